#include <gtest/gtest.h>

#include "framework/tools/text/DotNet.h"

namespace {

TEST(DotNetTest, GeneralFloatFormat) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{12.5, "12.5"},          {3.14159265, "3.141593"}, {0.0, "0"},
                 {1e7, "1E+07"},          {12345678, "1.234568E+07"}, {0.0001, "0.0001"},
                 {0.00001, "1E-05"},      {-2.5, "-2.5"},           {1234567, "1234567"}};
    for (const auto& c : cases) EXPECT_EQ(FormatG(c.value, 7), c.text) << c.value;
}

TEST(DotNetTest, InvariantParsing) {
    EXPECT_EQ(ParseInt(" 42 "), 42);
    EXPECT_EQ(ParseInt("-7"), -7);
    EXPECT_FALSE(ParseInt("4x"));
    EXPECT_FALSE(ParseInt(""));
    EXPECT_FALSE(ParseInt("99999999999"));
    EXPECT_EQ(ParseLong("-5"), -5);
    EXPECT_FLOAT_EQ(*ParseFloat("1.5"), 1.5f);
    EXPECT_FALSE(ParseFloat("1,5"));
    EXPECT_EQ(ParseBool("TRUE"), true);
    EXPECT_EQ(ParseBool("false"), false);
    EXPECT_FALSE(ParseBool("yes"));
}

TEST(DotNetTest, TicksAndCalendar) {
    DateTime epoch = DateTime::FromParts(1970, 1, 1);
    EXPECT_EQ(epoch.Ticks, DateTime::UnixEpochTicks);
    DateTime leapEnd = DateTime::FromParts(2024, 12, 31, 23, 59, 58);
    EXPECT_EQ(leapEnd.DayOfYear(), 366);
    EXPECT_EQ(leapEnd.AddSeconds(2).DayOfYear(), 1);
    EXPECT_EQ(leapEnd.AddSeconds(2).Year(), 2025);
    EXPECT_EQ(leapEnd.Hour(), 23);
    EXPECT_EQ(leapEnd.Second(), 58);
    EXPECT_EQ(DateTime::FromParts(2026, 12, 26).DayOfWeek(), DayOfWeek::Saturday);
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).Ticks, 0);
    EXPECT_EQ(DateTime{DateTime::MaxTicks}.AddDays(1).Ticks, DateTime::MaxTicks);
    EXPECT_EQ(DateTime::FromParts(2023, 2, 31).Day(), 28);
}

TEST(DotNetTest, WeekOfYear) {
    // 2026-01-01 is a Thursday.
    auto d = [](int y, int m, int day) { return DateTime::FromParts(y, m, day); };
    EXPECT_EQ(GetWeekOfYear(d(2026, 1, 1), CalendarWeekRule::FirstDay, DayOfWeek::Sunday), 1);
    EXPECT_EQ(GetWeekOfYear(d(2026, 1, 4), CalendarWeekRule::FirstDay, DayOfWeek::Sunday), 2);
    EXPECT_EQ(GetWeekOfYear(d(2026, 1, 4), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday), 1);
    EXPECT_EQ(GetWeekOfYear(d(2026, 1, 5), CalendarWeekRule::FirstFourDayWeek, DayOfWeek::Monday), 2);
    EXPECT_EQ(GetWeekOfYear(d(2026, 1, 1), CalendarWeekRule::FirstFullWeek, DayOfWeek::Monday), 52);
    EXPECT_EQ(GetWeekOfYear(d(2026, 12, 26), CalendarWeekRule::FirstDay, DayOfWeek::Sunday), 52);
}

}  // namespace
