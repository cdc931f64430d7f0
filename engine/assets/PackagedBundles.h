#pragma once
// The folder of bundles the program is shipped with (the package's bundle folder), as the program
// set it in the engine's settings.

#include <filesystem>

namespace engine {

class PackagedBundles {
public:
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
};

}  // namespace engine
