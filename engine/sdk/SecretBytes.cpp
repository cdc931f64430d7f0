#include "engine/sdk/SecretBytes.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

std::optional<std::string> SecretBytes::Hex(std::size_t count) {
    if (failForTests) {
        Log::Write(LogLevel::Error, "SecretBytes: the random source is unavailable");
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(count);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked for large requests or when interrupted.
    for (int attempts = 0; filled < count && attempts < 16; ++attempts) {
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            Log::Write(LogLevel::Error, std::string("SecretBytes: getrandom failed: ") + std::strerror(errno));
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled < count) {
        Log::Write(LogLevel::Error, "SecretBytes: getrandom gave too few bytes");
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (unsigned char b : bytes) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0x0f]);
    }
    return text;
}

}  // namespace engine
