#pragma once
// .NET-style value forms that stored data and log lines rely on, kept in one place: the general
// number format, invariant-culture parsing, date ticks (100 ns since 0001-01-01), day of year and
// week of year.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>



// General ("G") format of a float: at most `precision` significant digits, no trailing zeros,
// "." as decimal point, exponent form such as 1.234568E+07 when the exponent is below -5 or at
// least the precision. Not-a-number and infinities print as "NaN", "Infinity", "-Infinity".
std::string FormatG(double value, int precision);
inline std::string FormatFloat(float value) { return FormatG(value, 7); }
inline std::string FormatDouble(double value) { return FormatG(value, 15); }
// "True" / "False", as .NET writes booleans.
inline const char* FormatBool(bool value) { return value ? "True" : "False"; }

// Fixed and percent forms as the game's runtime writes them: the value is first taken to
// `significant` digits (15 for a double, 7 for a float), then rounded to two decimals with halves
// away from zero, so 2.675 gives "2.68" and 0.125f gives "0.13". A result that rounds to zero
// has no sign. Not-a-number and infinities print as in FormatG.
// "F2": two decimals, no grouping ("-1234.50").
std::string FormatFixed2(double value, int significant = 15);
inline std::string FormatFixed2(float value) { return FormatFixed2(double(value), 7); }
// "P2": the value times 100 with two decimals, thousands grouped by ",", a space and "%"
// ("12.35 %", "-1,234.50 %"). The scaling is done on the decimal digits, so it adds no error.
std::string FormatPercent2(double value, int significant = 15);
inline std::string FormatPercent2(float value) { return FormatPercent2(double(value), 7); }
// "{0:D4}": the whole number with at least four digits, zero-padded after the sign ("0007",
// "-0042", "123456").
std::string FormatD4(std::int64_t value);

// Invariant-culture parsing of a whole text (surrounding blanks allowed, nothing else); nullopt
// when the text is not a number of that kind or does not fit.
std::optional<int> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseLong(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "True"/"False" without regard to case.
std::optional<bool> ParseBool(std::string_view text);

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
enum class CalendarWeekRule { FirstDay = 0, FirstFullWeek = 1, FirstFourDayWeek = 2 };

// A calendar date and time held as .NET ticks. The time zone is not part of the value: local and
// UTC values are kept apart by the code that makes them.
struct DateTime {
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t Ticks = 0;

    static DateTime FromTicks(std::int64_t ticks);
    // Out-of-range parts are clamped into the calendar (month 1..12, day 1..days of month).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromTimePoint(std::chrono::system_clock::time_point tp);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int((Ticks / TicksPerHour) % 24); }
    int Minute() const { return int((Ticks / TicksPerMinute) % 60); }
    int Second() const { return int((Ticks / TicksPerSecond) % 60); }
    int Millisecond() const { return int((Ticks / TicksPerMillisecond) % 1000); }
    // 1..366.
    int DayOfYear() const;
    ::DayOfWeek DayOfWeek() const { return ::DayOfWeek(int((Ticks / TicksPerDay + 1) % 7)); }
    DateTime Date() const { return DateTime{Ticks - Ticks % TicksPerDay}; }
    std::int64_t UnixSeconds() const { return (Ticks - UnixEpochTicks) / TicksPerSecond; }

    // Adding saturates at the calendar's ends instead of wrapping.
    DateTime AddTicks(std::int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

    // Total seconds from `other` to this value.
    double SecondsSince(DateTime other) const { return double(Ticks - other.Ticks) / TicksPerSecond; }

    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;
    // "yyyy.MM.dd".
    std::string ToDottedDate() const;
    // "MMM dd" of the invariant culture: the English month abbreviation and a two-digit day.
    std::string ToMonthDay() const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Week of the year as .NET's calendar computes it for the given rule and first day of the week.
int GetWeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDayOfWeek);

// Date texts of the invariant culture.
// General date, "MM/dd/yyyy HH:mm:ss" (12/20/2026 13:22:35).
std::string FormatInvariantGeneralDate(DateTime value);
// Reads the invariant culture's date forms: month/day/year with an optional 24-hour time
// (one or two digits each, as the general form writes and as people type it), and ISO 8601
// ("2026-12-20", "2026-12-20 13:22:35", "2026-12-20T13:22:35.123", with "Z" or an offset such as
// "+08:00", which is turned into UTC). Nullopt for anything else or an impossible date.
std::optional<DateTime> ParseInvariantDate(std::string_view text);
// Exactly "yyyy-MM-dd HH:mm:ss" with a real date and time of day (the form the tools and the
// developer runs take a start time in); nullopt for anything else.
std::optional<DateTime> ParseSortableDateTime(std::string_view text);
// ISO 8601 form of a date-time as JSON writers put it, "2026-12-20T13:22:35" with the fraction of
// a second (up to seven digits, no trailing zeros) when there is one.
std::string FormatIso8601(DateTime value);
// An HTTP date header as UTC: "Sun, 06 Nov 1994 08:49:37 GMT", or with a numeric offset
// ("Sun, 06 Nov 1994 16:49:37 +0800", "+08:00"), which is turned into UTC; otherwise the general
// invariant reading above. Nullopt when it cannot be read.
std::optional<DateTime> ParseHttpDate(std::string_view text);

// The plain text of a JSON value, as .NET gives a value's text: a string's own text, a number's
// plain form (integers in decimal, other numbers in the shortest form that reads back), "True" or
// "False", "" for null, and the compact JSON text of an object or array. Two values whose texts are
// equal count as unchanged in difference uploads (the number 5 and the text "5").
std::string JsonValueText(const nlohmann::ordered_json& value);
std::string JsonValueText(const nlohmann::json& value);
