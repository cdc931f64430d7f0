// The race board's name rule as a table: the lengths at the edges (in UTF-16 units, so a
// character beyond the basic plane counts two), "user" in any case, blanks and bad words.

#include <gtest/gtest.h>

#include <string>

#include "framework/tools/text/FilterWord.h"
#include "ui/events/UIMergeRaceName.h"

TEST(MergeRaceNameTest, NamesAreRefusedByLengthMarkOrWord) {
    FilterWord filter;
    filter.LoadDictionary({"badword"});
    struct Case {
        std::string name;
        const char* refusal;
    };
    const Case cases[] = {
        {"Jo", "UI_Name_TooShort"},                        // 2 units
        {"Joe", ""},                                       // 3 units
        {"\xF0\x9F\x98\x80x", ""},                         // an emoji (2 units) and a letter: 3
        {"\xF0\x9F\x98\x80", "UI_Name_TooShort"},          // an emoji alone: 2
        {std::string(20, 'a'), ""},                        // 20 units
        {std::string(21, 'a'), "UI_Name_TooLong"},         // 21 units
        {std::string(19, 'a') + "\xF0\x9F\x98\x80", "UI_Name_TooLong"},  // 19 + 2
        {"user", "UI_Name_Illegal"},
        {"MyUsername", "UI_Name_Illegal"},
        {"uSeR42", "UI_Name_Illegal"},
        {"   ", "UI_Name_Illegal"},
        {"", "UI_Name_Illegal"},
        {"abadwordz", "UI_Name_Illegal"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIMergeRaceNameRule::Refusal(c.name, &filter), c.refusal) << c.name;
    EXPECT_EQ(UIMergeRaceNameRule::Refusal("Joe", nullptr), "UI_Name_Illegal") << "no filter, no name";
}
