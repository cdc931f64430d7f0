/*
 * Reads UTF-8 strictly, one code point at a time, on top of a single decoder. IsBlank and Sanitize
 * both walk the text by the length Decode returns, which is at least 1 even for a bad byte, so
 * their loops always end. No state is kept between calls.
 */
#include "framework/tools/text/Utf8Text.h"

namespace utf8 {

bool IsWhiteSpace(char32_t c) {
    if (c == 0x20 || (c >= 0x09 && c <= 0x0D)) return true;
    if (c < 0x85) return false;
    switch (c) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// `pos` must be below text.size(), since the lead byte is read without a check. E3 80 80 gives
// 0x3, then 0xC0, then 0x3000, with length 3.
CodePoint Decode(std::string_view text, std::size_t pos) {
    constexpr CodePoint invalid{0xFFFD, 1};
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1};
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so none of
    // them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return invalid;
    }
    // This check comes before the loop so that it can read every continuation byte without testing
    // the end again.
    if (pos + length > text.size()) return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return invalid;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return invalid;
    return {value, length};
}

bool IsBlank(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const CodePoint cp = Decode(text, pos);
        // An invalid byte reads as U+FFFD, which is not white space, so damaged text does not
        // count as blank.
        if (!IsWhiteSpace(cp.value)) return false;
        pos += cp.length;
    }
    return true;
}

std::string Sanitize(std::string_view bytes, bool stripBom) {
    if (stripBom && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const CodePoint cp = Decode(bytes, pos);
        // The length tells a decoding failure from a real U+FFFD in the input, which is three
        // bytes long and is copied unchanged.
        if (cp.value == 0xFFFD && cp.length == 1 && static_cast<unsigned char>(bytes[pos]) >= 0x80) {
            out += "\xEF\xBF\xBD";
        } else {
            out.append(bytes.substr(pos, cp.length));
        }
        pos += cp.length;
    }
    return out;
}

}  // namespace utf8
