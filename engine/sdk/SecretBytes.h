#pragma once
// Secret bytes from the operating system's random source (getrandom), for secrets the program
// makes for itself. There is no fallback to a weaker source: when the source fails, no secret is
// made and the caller decides what to do without one.

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

class SecretBytes {
public:
    SecretBytes() = delete;

    // `count` random bytes written as 2 * count lower-case hex digits; none when the source
    // failed (logged once per failure, never with any byte drawn).
    static std::optional<std::string> Hex(std::size_t count);

    // Tests: the next draws fail as if the source were unavailable.
    static inline bool failForTests = false;
};

}  // namespace engine
