/*
 * Makes signed tokens, and the Ed25519 key pairs they need, through OpenSSL. Make loads the
 * private key, encodes the payload with Base64Url, signs the resulting text and appends the
 * signature in the same encoding; MakeKeyPair writes a private key file in the form Make reads.
 * OpenSSL objects sit in unique_ptrs and open files in File, so an early return releases them.
 */
#include "engine/sdk/PlatformToken.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace engine {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Owns one C file handle. f is null when the file could not be opened, so users check it before
// passing it on.
struct File {
    explicit File(const std::filesystem::path& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (f) std::fclose(f);
    }
    FILE* f;
};

}  // namespace

// Base64 with the URL alphabet and no "=" padding. `bits` counts the input bits not yet written.
// The single byte 77 (01001101) writes 010011, digit "T", then its last two bits filled up to
// 010000, digit "Q", giving "TQ".
std::string PlatformToken::Base64Url(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // At most 12 bits are pending at a time; older ones shift out of the top, and the mask
        // below ignores what remains of them.
        value = (value << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kDigits[(value >> bits) & 0x3f]);
        }
    }
    // Two or four bits are left when the length is not a multiple of three; zeros fill them up on
    // the right.
    if (bits > 0) out.push_back(kDigits[(value << (6 - bits)) & 0x3f]);
    return out;
}

std::optional<std::string> PlatformToken::Make(const std::filesystem::path& privateKeyPem, int platform,
                                               const std::string& userId, std::int64_t expiresUnixSeconds) {
    KeyPtr key(nullptr, &EVP_PKEY_free);
    {
        File file(privateKeyPem, "r");
        if (file.f) key.reset(PEM_read_PrivateKey(file.f, nullptr, nullptr, nullptr));
    }
    // A PEM file can hold another kind of key that loads well, so the type is checked too.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) {
        Log::Write(LogLevel::Error, "PlatformToken: no Ed25519 signing key in " + Log::Quoted(privateKeyPem.string()));
        return std::nullopt;
    }
    OrderedJson payload = OrderedJson::object();
    payload["platform"] = platform;
    payload["userId"] = userId;
    payload["expires"] = expiresUnixSeconds;
    // The signature covers exactly this text, "v1." included, so it must go into the token
    // unchanged.
    const std::string text = "v1." + Base64Url(payload.dump());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is 64 bytes. The variable goes in as the buffer's capacity and comes
    // back as the length written.
    std::size_t size = 64;
    std::string signature(64, '\0');
    // Ed25519 hashes internally: the digest argument must be null, and the message is signed in
    // one call instead of through updates.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1) {
        Log::Write(LogLevel::Error, "PlatformToken: signing failed");
        return std::nullopt;
    }
    signature.resize(size);
    return text + "." + Base64Url(signature);
}

bool PlatformToken::MakeKeyPair(const std::filesystem::path& privateKeyPem, const std::filesystem::path& publicKeyPem) {
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1) return false;
    // Takes ownership of the raw pointer that key generation filled, so the returns below free the
    // key.
    KeyPtr key(made, &EVP_PKEY_free);
    {
        // Mode "w" empties an existing file, so a key stored there before is gone once this
        // succeeds.
        File priv(privateKeyPem, "w");
        if (!priv.f) return false;
        // The signing key is readable by its owner only.
        std::error_code ec;
        std::filesystem::permissions(privateKeyPem, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
        // The null cipher writes the key unencrypted; Make supplies no passphrase when it loads
        // it.
        if (PEM_write_PrivateKey(priv.f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) return false;
    }
    File pub(publicKeyPem, "w");
    return pub.f && PEM_write_PUBKEY(pub.f, key.get()) == 1;
}

}  // namespace engine
