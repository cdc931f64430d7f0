#pragma once
// MD5 digests (RFC 1321) through the platform's crypto library, written as 32 lower-case
// hexadecimal digits. Used for content checks, never for anything that must resist an
// attacker.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Md5 {
public:
    // The digest of the bytes.
    static std::string HexDigest(std::string_view bytes);
    // The digest of a file's bytes, read in blocks; nullopt (and the reason in *error) when the
    // file cannot be opened or read.
    static std::optional<std::string> FileHexDigest(const std::filesystem::path& path,
                                                    std::string* error = nullptr);
};

}  // namespace engine
