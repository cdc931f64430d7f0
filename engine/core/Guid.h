#pragma once
// Random identifiers in the usual GUID text form, 8-4-4-4-12 lower-case hex digits
// ("3f2504e0-4f89-41d3-9a0c-0305e82c3301"), with the version-4 and variant bits set.
//
// They come from a generator of their own, seeded once from the system's entropy source, so
// drawing them never moves engine::Random (which tests seed) and two runs never repeat an id.
// Main thread only.

#include <string>

namespace engine {

class Guid {
public:
    static std::string NewText();
};

}  // namespace engine
