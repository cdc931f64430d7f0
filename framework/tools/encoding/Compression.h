#pragma once
// The compact transport form of a text: its UTF-8 bytes compressed as one gzip stream (deflate
// at level 6), then written in standard Base64 with padding and no line breaks. Any gzip tool
// reads it back: `base64 -d | gunzip`.
//
// Packed data comes from servers, so unpacking is bounded: data that is not Base64 or not gzip,
// is cut off, or unpacks past MaxUnpackedBytes gives nothing (the empty text, or nullopt for
// bytes) with one error line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ZipHelper {
public:
    static constexpr std::size_t MaxUnpackedBytes = 16u * 1024u * 1024u;

    ZipHelper() = delete;

    // The packed text; the empty text for an empty input.
    static std::string GZipCompressString(std::string_view rawString);
    // The text back from a packed text; the empty text for an empty or unreadable input. Bytes
    // that are not UTF-8 come back as U+FFFD.
    static std::string GZipDecompressString(std::string_view zippedString);

    // The gzip stream of the bytes.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> rawData);
    // The bytes of one gzip stream (or of several written one after another).
    static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> zippedData);
};
