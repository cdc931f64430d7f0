/*
 * Packs and unpacks data in the gzip format, as raw bytes or as Base64 text. GZipCompressString
 * feeds its text to Compress and encodes the result; GZipDecompressString decodes, calls
 * Decompress and passes the bytes through utf8::Sanitize. Both byte functions collect their output
 * through a fixed 16 KiB block, so the final size need not be known beforehand. Bad input and zlib
 * errors are logged and come back as an empty vector, nullopt or an empty string.
 */
#include "framework/tools/encoding/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>

#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"

namespace {

constexpr std::string_view kTag = "ZipHelper";
// deflate's window of 2^15 bytes, plus 16: write and read a gzip wrapper rather than zlib's.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kLevel = 6;
constexpr std::size_t kBlock = 16 * 1024;

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters for each group of three bytes, the last one rounded up: 4 bytes make 2
    // groups and 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes, highest first.
        // The bytes of "Man" give 19, 22, 5 and 46, which is "TWFu".
        const std::uint32_t v =
            (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left over gives two characters and "==", two bytes give three and "=": "M" becomes
    // "TQ==", "Ma" becomes "TWE=".
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= std::uint32_t(bytes[i + 1]) << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Standard Base64 with padding; blanks and line ends between characters are skipped, as the
// usual decoders do. Nullopt, with the reason, for anything else.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, std::string& error) {
    // Blanks are removed first, so the length test and the positions in error messages count only
    // the remaining characters.
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        symbols += c;
    }
    if (symbols.size() % 4 != 0) {
        error =
            "its length of " + std::to_string(symbols.size()) + " Base64 characters is not a multiple of 4";
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (!symbols.empty() && symbols.back() == '=') {
        padding = 1;
        // Reading the second to last character is within bounds, because a text that is not empty
        // has at least four characters after the length test.
        if (symbols[symbols.size() - 2] == '=') padding = 2;
    }
    std::vector<std::uint8_t> out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        std::uint32_t v = 0;
        const bool last = i + 4 == symbols.size();
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = symbols[i + k];
            int value = Base64Value(c);
            if (value < 0) {
                // "=" counts as zero bits only in the padding at the very end. "A===" is refused
                // at character 1, since at most the last two places may be padding.
                if (c == '=' && last && k >= 4 - padding) {
                    value = 0;
                } else {
                    error = "character " + std::to_string(i + k) + " is not Base64";
                    return std::nullopt;
                }
            }
            v = (v << 6) | std::uint32_t(value);
        }
        out.push_back(std::uint8_t(v >> 16));
        // Each padding character takes away one byte of the last group, so "TQ==" yields the
        // single byte 77.
        if (!last || padding < 2) out.push_back(std::uint8_t(v >> 8));
        if (!last || padding < 1) out.push_back(std::uint8_t(v));
    }
    return out;
}

// A view without a copy: the text must outlive the span.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> ZipHelper::Compress(std::span<const std::uint8_t> rawData) {
    std::vector<std::uint8_t> out;
    z_stream zs{};
    if (deflateInit2(&zs, kLevel, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        GameDebug::LogError(kTag, "Compress: the compressor could not start");
        return out;
    }
    out.reserve(rawData.size() / 2 + 64);
    std::size_t fed = 0;
    std::array<std::uint8_t, kBlock> block{};
    int status = Z_OK;
    do {
        // zlib counts input in 32-bit units, so larger inputs are fed in pieces.
        if (zs.avail_in == 0 && fed < rawData.size()) {
            const std::size_t piece = std::min<std::size_t>(rawData.size() - fed, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(rawData.data() + fed);
            zs.avail_in = uInt(piece);
            fed += piece;
        }
        zs.next_out = block.data();
        zs.avail_out = uInt(block.size());
        // Z_FINISH may be given only once all input has been handed over, and then stays set until
        // the stream ends. Empty input gets it on the first call and yields a complete gzip stream
        // with no content.
        status = deflate(&zs, fed == rawData.size() ? Z_FINISH : Z_NO_FLUSH);
        out.insert(out.end(), block.data(), block.data() + (block.size() - zs.avail_out));
    } while (status == Z_OK || status == Z_BUF_ERROR);
    deflateEnd(&zs);
    if (status != Z_STREAM_END) {
        GameDebug::LogError(kTag, "Compress: the compressor failed");
        // Drops the partial output, so a caller gets either a complete stream or nothing.
        out.clear();
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> ZipHelper::Decompress(std::span<const std::uint8_t> zippedData) {
    // The whole input is handed to zlib at once here, and its input counter is an unsigned int.
    if (zippedData.size() > UINT_MAX) {
        GameDebug::LogError(kTag, "Decompress: the packed data is larger than 4 GiB; refused");
        return std::nullopt;
    }
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK) {
        GameDebug::LogError(kTag, "Decompress: the decompressor could not start");
        return std::nullopt;
    }
    zs.next_in = const_cast<Bytef*>(zippedData.data());
    zs.avail_in = uInt(zippedData.size());
    std::vector<std::uint8_t> out;
    std::array<std::uint8_t, kBlock> block{};
    std::string error;
    while (true) {
        zs.next_out = block.data();
        zs.avail_out = uInt(block.size());
        const int status = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = block.size() - zs.avail_out;
        // Tested before the block is appended, so the output never grows past the limit, however
        // small the packed data is. The sum runs across all gzip members.
        if (out.size() + produced > MaxUnpackedBytes) {
            error = "the data unpacks past " + std::to_string(MaxUnpackedBytes) + " bytes; refused";
            break;
        }
        out.insert(out.end(), block.data(), block.data() + produced);
        if (status == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            // Another gzip member may follow, as gzip tools write and read them.
            if (inflateReset(&zs) != Z_OK) {
                error = "the decompressor could not restart";
                break;
            }
            continue;
        }
        if (status == Z_OK) continue;
        // With a fresh output block each round, this code and no input left mean that the stream
        // wants more bytes than there are. Empty input ends here too.
        if (status == Z_BUF_ERROR && zs.avail_in == 0) {
            error = "the gzip data is cut off";
        } else {
            error =
                std::string("not gzip data (") + (zs.msg ? zs.msg : "error " + std::to_string(status)) + ")";
        }
        break;
    }
    // Every way out of the loop passes here, so zlib's state is freed on errors as well.
    inflateEnd(&zs);
    if (!error.empty()) {
        GameDebug::LogError(kTag, "Decompress: " + error);
        return std::nullopt;
    }
    return out;
}

std::string ZipHelper::GZipCompressString(std::string_view rawString) {
    // Empty text stays empty in both directions, with no gzip header. An empty result for other
    // text means that Compress failed.
    if (rawString.empty()) return {};
    return Base64Encode(Compress(Bytes(rawString)));
}

std::string ZipHelper::GZipDecompressString(std::string_view zippedString) {
    if (zippedString.empty()) return {};
    std::string error;
    auto packed = Base64Decode(zippedString, error);
    if (!packed) {
        GameDebug::LogError(kTag, "GZipDecompressString: the packed text is not Base64: " + error);
        return {};
    }
    auto bytes = Decompress(*packed);
    // Failure gives the same empty string as empty input; the difference shows only in the log.
    if (!bytes) return {};
    const std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // This path is for text. Decompress returns the unpacked bytes unaltered.
    return utf8::Sanitize(raw);
}
