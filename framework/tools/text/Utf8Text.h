#pragma once
// UTF-8 helpers shared by the JSON and digest tools: white space as the platform classifies it
// (ASCII blanks and line ends and the other Unicode spaces), and lenient decoding of bytes
// that may not be valid UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// True for the code points that count as white space: U+0009 to U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
bool IsWhiteSpace(char32_t c);

// The code point that starts at `pos` and its length in bytes; an invalid or cut-off sequence
// reads as U+FFFD of length 1.
struct CodePoint {
    char32_t value;
    std::size_t length;
};
CodePoint Decode(std::string_view text, std::size_t pos);

// True when the text is empty or holds only white space.
bool IsBlank(std::string_view text);

// The bytes as UTF-8 text: every invalid sequence becomes U+FFFD, and a leading byte-order
// mark is dropped when `stripBom` is set.
std::string Sanitize(std::string_view bytes, bool stripBom = false);

}  // namespace utf8
