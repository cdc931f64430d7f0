#pragma once
// Outside text of any length in an error line: its length and at most its first 200 bytes,
// control bytes escaped, so a line stays short and one line.

#include <string>
#include <string_view>

inline std::string TextExcerpt(std::string_view text, std::size_t limit = 200) {
    std::string out = "(" + std::to_string(text.size()) + " bytes) \"";
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > limit) out += "...";
    return out + "\"";
}
