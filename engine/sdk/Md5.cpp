/*
 * Computes MD5 digests with OpenSSL's EVP interface and writes them as hexadecimal text. Both
 * entry points take a started context from NewContext, feed it bytes and end in Finish: one with a
 * single update, the other block by block. An empty text from Finish means failure, since a real
 * digest is never empty; HexDigest logs it, while FileHexDigest passes the reason to its caller.
 */
#include "engine/sdk/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

Context NewContext() {
    Context context(EVP_MD_CTX_new());
    // A context that cannot be started, for instance where the library does not offer MD5, is
    // freed here and reported as null.
    if (context && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1) return context;
    return nullptr;
}

std::string Finish(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xAF becomes "a" and then "f".
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0F];
    }
    return text;
}

void ReportFailure() {
    Log::Write(LogLevel::Error, "Md5: the crypto library could not compute an MD5 digest");
}

}  // namespace

std::string Md5::HexDigest(std::string_view bytes) {
    Context context = NewContext();
    if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) {
        ReportFailure();
        return {};
    }
    std::string text = Finish(context.get());
    if (text.empty()) ReportFailure();
    return text;
}

std::optional<std::string> Md5::FileHexDigest(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    Context context = NewContext();
    if (!context) {
        if (error) *error = "the crypto library could not start an MD5 digest";
        return std::nullopt;
    }
    std::array<char, 64 * 1024> block{};
    while (file) {
        file.read(block.data(), std::streamsize(block.size()));
        // The last read normally comes up short and puts the stream in a failed state, yet its
        // bytes still count. A file of 100000 bytes gives 65536 and then 34464, after which the
        // loop ends. An empty file gives 0 and yields the digest of no bytes.
        const std::streamsize got = file.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), block.data(), std::size_t(got)) != 1) {
            if (error) *error = "the crypto library failed while digesting " + path.string();
            return std::nullopt;
        }
    }
    // The loop ends at the end of the file and on a read error alike; bad() tells the second from
    // the first.
    if (file.bad()) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::string text = Finish(context.get());
    if (text.empty()) {
        if (error) *error = "the crypto library could not finish the MD5 digest of " + path.string();
        return std::nullopt;
    }
    return text;
}

}  // namespace engine
