/*
 * Pins the exact results of the StringHelper conversions and of FilterWord's matching and masking.
 * The countdown and integer-list tests drive static members, m_lastSecond and ReachedStage, and
 * clear them at their end so that no value leaks into another test. FilterWord permits one live
 * instance at a time, so each filter test must let its object go before the next begins.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/StringHelper.h"

namespace {

using TS = StringHelper::TimeSpan;

TEST(StringHelperTest, CountdownTexts) {
    EXPECT_EQ(StringHelper::GetTimeCountDownString(TS::FromSeconds(86400)), "1 day");
    EXPECT_EQ(StringHelper::GetTimeCountDownString(TS::FromSeconds(2 * 86400 + 5 * 3600)), "2d 5h");
    EXPECT_EQ(StringHelper::GetTimeCountDownString(TS::FromSeconds(3 * 3600 + 4 * 60 + 5)), "03:04:05");

    // The overload with `changed` compares with this static, so it has to start at 0: 7384 is then
    // merely recorded, and 7383 differs from it and reports a change.
    StringHelper::m_lastSecond = 0;
    std::int64_t left = -1;
    bool changed = true;
    EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TS::FromSeconds(7384)), "02:03:04");
    EXPECT_EQ(left, 7384);
    EXPECT_FALSE(changed);  // the first call only records the total
    EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TS::FromSeconds(7383)), "02:03:03");
    EXPECT_TRUE(changed);
    EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TS::FromSeconds(-30)), "00:00:00");
    EXPECT_EQ(left, 0);
    // A whole negative hour is still a span that has passed.
    EXPECT_EQ(StringHelper::GetTimeCountDownString(left, changed, TS::FromSeconds(-3600)), "00:00:00");

    // 3700 s is 1 h 1 min 40 s. With false the hour is dropped, not folded into the minutes as
    // 61:40.
    EXPECT_EQ(StringHelper::GetTimeCountDownString(3700, false), "01:40");
    EXPECT_EQ(StringHelper::GetTimeCountDownString(3700, true), "01:01:40");
    EXPECT_EQ(StringHelper::GetTimeCountDownString(-5, false), "00:00");
    StringHelper::m_lastSecond = 0;
}

TEST(StringHelperTest, IntArrays) {
    using V = std::vector<int>;
    EXPECT_EQ(StringHelper::TransStringToIntArray("1,2|3", 5), (V{1, 2, 3, 0, 0}));
    // Three values do not fit two slots, and the result is all zeros, not a shortened list. One
    // unreadable piece, as in the next case, has the same effect.
    EXPECT_EQ(StringHelper::TransStringToIntArray("1,2|3", 2), (V{0, 0}));
    EXPECT_EQ(StringHelper::TransStringToIntArray("1,x", 3), (V{0, 0, 0}));
    EXPECT_EQ(StringHelper::TransStringToIntArray(" -4 ,,7", 2), (V{-4, 7}));
    EXPECT_EQ(StringHelper::TransStringToIntArray(nullptr, 2), (V{0, 0}));
    EXPECT_EQ(StringHelper::TransStringToIntArray("1", -3), V{});

    StringHelper::ReachedStage = [] { return std::optional<int>(5); };
    EXPECT_EQ(StringHelper::TransArrayIntToString(V{4, 0, 12}), "4,0,12");
    EXPECT_EQ(StringHelper::TransArrayIntToString(V{}), "0");
    EXPECT_EQ(StringHelper::TransArrayIntToString(nullptr), "0");
    StringHelper::ReachedStage = [] { return std::optional<int>(0); };
    EXPECT_EQ(StringHelper::TransArrayIntToString(V{4}), "0");
    StringHelper::ReachedStage = nullptr;  // no player profile yet
    EXPECT_EQ(StringHelper::TransArrayIntToString(V{4}), "0");
}

// 999 still has a text, while 0, negatives and 1000 give an empty one. 10 and 15 drop the leading
// 一, 110 keeps it, and 105 needs 零 for its empty tens place.
TEST(StringHelperTest, ChineseNumerals) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {{7, "七"},       {0, ""},           {-3, ""},      {10, "十"},        {15, "十五"},
                 {20, "二十"},    {47, "四十七"},    {300, "三百"}, {105, "一百零五"}, {110, "一百一十"},
                 {999, "九百九十九"}, {1000, ""}};
    for (const auto& c : cases) EXPECT_EQ(StringHelper::GetChineseNumber(c.n), c.text) << c.n;
}

TEST(FilterWordTest, DetectsAndMasksBadWords) {
    FilterWord filter;  // loads the shipped list
    EXPECT_THROW(FilterWord second, std::logic_error);
    filter.LoadDictionary({"abc", "坏蛋", "ＸＹＺ"});
    // IsIllegal returns false when a listed word is found, whatever its letter case, and true when
    // nothing matches.
    EXPECT_FALSE(filter.IsIllegal("xxABCxx"));
    EXPECT_TRUE(filter.IsIllegal("ab c"));
    EXPECT_FALSE(filter.IsIllegal("坏a蛋"));  // a letter between the ideographs does not hide them
    EXPECT_FALSE(filter.IsIllegal("xyz"));    // the list is folded to half-width lower case
    EXPECT_TRUE(filter.IsIllegal(""));
    EXPECT_TRUE(filter.IsIllegal("Hollowtop"));
    EXPECT_FALSE(filter.IsIllegal("what the fuck"));  // from the shipped list
    // Each character gets one mask, not each UTF-8 byte: 坏蛋 is six bytes but becomes two marks.
    EXPECT_EQ(filter.ReplaceBadWord("zabcz", U'*'), "z***z");
    EXPECT_EQ(filter.ReplaceBadWord("好坏蛋", U'*'), "好**");
}

TEST(FilterWordTest, SecondInstanceAllowedAfterTheFirstIsGone) {
    { FilterWord first; }
    EXPECT_NO_THROW(FilterWord again);
}

}  // namespace
