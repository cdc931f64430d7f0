#pragma once
// UTF-8 text as code points and back. Invalid bytes decode as U+FFFD, so any byte string is
// accepted.

#include <string>
#include <string_view>

std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view text);
// Lower case for ASCII and Latin-1 letters; other code points are left unchanged.
char32_t ToLowerCodePoint(char32_t c);
// Upper case of the invariant culture for the letters of Latin-1, Latin Extended-A, basic Greek
// and Cyrillic; other code points, and letters without a single upper-case code point (such as
// "ß"), are left unchanged.
char32_t ToUpperInvariantCodePoint(char32_t c);
std::string ToUpperInvariant(std::string_view text);
