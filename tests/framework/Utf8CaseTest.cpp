// The invariant upper case of UTF-8 text: letters of the scripts it knows change, everything else
// (digits, marks, letters with no single upper-case form, invalid bytes) passes through as it is.

#include <gtest/gtest.h>

#include <string>

#include "framework/tools/text/Utf8.h"

TEST(Utf8CaseTest, UpperInvariantMapsKnownLettersAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"user", "USER"},
        {"uSeR_42!", "USER_42!"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},          // été -> ÉTÉ
        {"\xC3\xBF", "\xC5\xB8"},                             // ÿ -> Ÿ
        {"\xC3\x9F", "\xC3\x9F"},                             // ß has no single upper case
        {"\xC3\xB7", "\xC3\xB7"},                             // the division sign is no letter
        {"\xC4\x81\xC4\xBA\xC5\xBA", "\xC4\x80\xC4\xB9\xC5\xB9"},  // ā ĺ ź: both pairings of Extended-A
        {"\xC4\xB1", "I"},                                    // dotless i
        {"\xCF\x83\xCF\x82", "\xCE\xA3\xCE\xA3"},             // σς -> ΣΣ
        {"\xD0\xB4\xD1\x91", "\xD0\x94\xD0\x81"},             // дё -> ДЁ
        {"\xE6\xB5\x8B", "\xE6\xB5\x8B"},                     // a CJK character stays
        {"\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80X"},           // an emoji stays, the letter after it changes
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ToUpperInvariant(c.in), c.out) << c.in;
}
