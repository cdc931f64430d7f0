#pragma once
// UTF-8 text as code points and back. Invalid bytes decode as U+FFFD, so any byte string is
// accepted.

#include <string>
#include <string_view>

std::u32string Utf8ToCodePoints(std::string_view text);
std::string CodePointsToUtf8(std::u32string_view text);
// Lower case for ASCII and Latin-1 letters; other code points are left unchanged.
char32_t ToLowerCodePoint(char32_t c);
