#pragma once
// The platform's proof of a sign-in: "v1." + base64url(payload) + "." + base64url(signature),
// the payload the compact JSON {"platform": P, "userId": ID, "expires": Unix seconds}, the
// signature Ed25519 over the text before the last ".". The token is a credential: callers keep
// it in memory and never log it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class PlatformToken {
public:
    PlatformToken() = delete;

    // Signs a token with the Ed25519 private key in the PEM file; none (with an error line that
    // names the file, never a key or a token) when the key cannot be read.
    static std::optional<std::string> Make(const std::filesystem::path& privateKeyPem, int platform,
                                           const std::string& userId, std::int64_t expiresUnixSeconds);
    // Writes a new Ed25519 key pair as PEM (the private key and its public half).
    static bool MakeKeyPair(const std::filesystem::path& privateKeyPem, const std::filesystem::path& publicKeyPem);

    static std::string Base64Url(const std::string& bytes);
};

}  // namespace engine
