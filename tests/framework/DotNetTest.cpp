#include <gtest/gtest.h>

#include <utility>
#include <limits>
#include <nlohmann/json.hpp>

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

namespace {

TEST(DotNetTest, FixedAndPercentForms) {
    struct Case {
        double value;
        const char* fixed;
        const char* percent;
    } cases[] = {
        {0.0, "0.00", "0.00 %"},
        {1.0, "1.00", "100.00 %"},
        {0.125, "0.13", "12.50 %"},           // an exact half rounds away from zero
        {-0.125, "-0.13", "-12.50 %"},
        {2.675, "2.68", "267.50 %"},          // taken to 15 digits first, then rounded
        {1.005, "1.01", "100.50 %"},
        {0.12345, "0.12", "12.35 %"},
        {-0.004, "0.00", "-0.40 %"},          // a value that rounds to zero has no sign
        {-0.00004, "0.00", "0.00 %"},
        {9.995, "10.00", "999.50 %"},         // the carry adds a digit
        {-1234.5, "-1234.50", "-123,450.00 %"},
        {12345678.9, "12345678.90", "1,234,567,890.00 %"},
        {1e20, "100000000000000000000.00", "10,000,000,000,000,000,000,000.00 %"},
        {0.000049999, "0.00", "0.00 %"},
        {0.00005, "0.00", "0.01 %"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFixed2(c.value), c.fixed) << c.value;
        EXPECT_EQ(FormatPercent2(c.value), c.percent) << c.value;
    }
    // A float is taken to 7 digits: 1.005f is 1.00499999523 in binary.
    EXPECT_EQ(FormatFixed2(1.005f), "1.01");
    EXPECT_EQ(FormatPercent2(0.33333334f), "33.33 %");
    EXPECT_EQ(FormatFixed2(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatPercent2(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(DotNetTest, PaddedWholeNumbersAndDottedDates) {
    struct Case {
        std::int64_t value;
        const char* text;
    } cases[] = {{0, "0000"},
                 {7, "0007"},
                 {42, "0042"},
                 {9999, "9999"},
                 {123456, "123456"},
                 {-5, "-0005"},
                 {-12345, "-12345"},
                 {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const auto& c : cases) EXPECT_EQ(FormatD4(c.value), c.text) << c.value;

    EXPECT_EQ(DateTime::FromParts(2026, 3, 7, 23, 59, 59).ToDottedDate(), "2026.03.07");
    EXPECT_EQ(DateTime::FromParts(987, 12, 31).ToDottedDate(), "0987.12.31");
    EXPECT_EQ(DateTime{0}.ToDottedDate(), "0001.01.01");
    EXPECT_EQ(DateTime::FromParts(2026, 1, 9).ToMonthDay(), "Jan 09");
    EXPECT_EQ(DateTime::FromParts(2027, 12, 31, 23, 59).ToMonthDay(), "Dec 31");
    EXPECT_EQ(DateTime::FromParts(2028, 2, 29).ToMonthDay(), "Feb 29");
}

}  // namespace
TEST(DotNetDates, GeneralAndIsoFormsWriteAndReadBack) {
    const DateTime t = DateTime::FromParts(2026, 12, 20, 13, 22, 35);
    EXPECT_EQ(FormatInvariantGeneralDate(t), "12/20/2026 13:22:35");
    EXPECT_EQ(FormatInvariantGeneralDate(DateTime::FromParts(2026, 1, 2, 3, 4, 5)), "01/02/2026 03:04:05");
    EXPECT_EQ(FormatIso8601(t), "2026-12-20T13:22:35");
    EXPECT_EQ(FormatIso8601(t.AddTicks(1'230'000)), "2026-12-20T13:22:35.123");

    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    const Case cases[] = {
        {"12/20/2026 13:22:35", t},
        {"1/2/2026 3:04:05", DateTime::FromParts(2026, 1, 2, 3, 4, 5)},
        {"12/20/2026", DateTime::FromParts(2026, 12, 20)},
        {"2026-12-20T13:22:35", t},
        {"2026-12-20 13:22:35", t},
        {"2026-12-20T21:22:35+08:00", t},
        {"2026-12-20T13:22:35Z", t},
        {"2026-12-20T13:22:35.5", t.AddTicks(5'000'000)},
        {"02/30/2026 10:00:00", std::nullopt},
        {"13/01/2026", std::nullopt},
        {"20/12/2026 25:00:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        {"12/20/2026 13:22:35 junk", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInvariantDate(c.text), c.expected) << c.text;
}

TEST(DotNetDates, SortableFormIsReadExactly) {
    const std::pair<const char*, std::optional<DateTime>> cases[] = {
        {"2026-12-20 13:00:00", DateTime::FromParts(2026, 12, 20, 13, 0, 0)},
        {"2028-02-29 23:59:59", DateTime::FromParts(2028, 2, 29, 23, 59, 59)},
        {"2026-02-29 00:00:00", std::nullopt},
        {"2026-12-20 24:00:00", std::nullopt},
        {"2026-12-20T13:00:00", std::nullopt},
        {"2026-12-20 13:00", std::nullopt},
        {"2026-12-2 13:00:00 ", std::nullopt},
        {"2026-+2-20 13:00:00", std::nullopt},
        {"0000-01-01 00:00:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ParseSortableDateTime(text), expected) << text;
}

TEST(DotNetDates, HttpDatesReadAsUtc) {
    const DateTime expected = DateTime::FromParts(1994, 11, 6, 8, 49, 37);
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), expected);
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 16:49:37 +0800"), expected);
    EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 16:49:37 GMT+08:00"), expected);
    EXPECT_EQ(ParseHttpDate("11/06/1994 08:49:37"), expected);
    EXPECT_EQ(ParseHttpDate("Sun, 31 Feb 1994 08:49:37 GMT"), std::nullopt);
    EXPECT_EQ(ParseHttpDate("not a date GMT"), std::nullopt);
    EXPECT_EQ(ParseHttpDate(""), std::nullopt);
}

TEST(DotNetJson, ValueTextsFollowThePlainForms) {
    using J = nlohmann::ordered_json;
    struct Case {
        J value;
        const char* text;
    };
    const Case cases[] = {
        {J("5"), "5"},          {J(5), "5"},
        {J(-12), "-12"},        {J(2.5), "2.5"},
        {J(0.1), "0.1"},        {J(true), "True"},
        {J(false), "False"},    {J(nullptr), ""},
        {J::parse(R"({"a":[1,"x"]})"), R"({"a":[1,"x"]})"},
        {J::array(), "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonValueText(c.value), c.text) << c.value.dump();
    EXPECT_EQ(JsonValueText(J(5)), JsonValueText(J("5")));
}
