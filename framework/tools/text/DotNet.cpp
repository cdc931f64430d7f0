/*
 * Converts numbers, dates and JSON values to and from text in fixed layouts. The parsers answer
 * malformed input with nullopt, and reject leftovers after the part they understood. Dates pass
 * through a DateTime tick count, from which std::chrono derives the calendar fields; the date
 * parsers check their fields before calling FromParts, because that function clamps a bad date
 * instead of refusing it. Fixed decimals are rounded on printed decimal digits in RoundDecimal,
 * and FixedForm adds sign, grouping and suffix.
 */
#include "framework/tools/text/DotNet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>



namespace {

// The result is a view into the caller's characters, so it must not outlive them. Only space, tab,
// carriage return and line feed count as blanks.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
                             text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// std::from_chars accepts neither leading blanks nor a plus sign, so both are removed before the
// call.
template <class T>
std::optional<T> ParseIntegral(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Two failures meet here: a number too large for T sets ec, and text such as "12x" stops the
    // read before the end.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// std::from_chars ignores the C locale, so the decimal separator is a point on every machine;
// exponents such as "1e3" are read too.
template <class T>
std::optional<T> ParseFloating(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Whole days between tick 0 and 1 January 1970, the day from which std::chrono::sys_days counts.
constexpr std::int64_t DaysBeforeEpoch = DateTime::UnixEpochTicks / DateTime::TicksPerDay;

std::chrono::year_month_day ToYmd(std::int64_t ticks) {
    // The division drops the time of day. It rounds downwards only for ticks of 0 or more, which
    // the clamping in FromTicks and AddTicks provides.
    std::int64_t days = ticks / DateTime::TicksPerDay - DaysBeforeEpoch;
    return std::chrono::year_month_day{std::chrono::sys_days{std::chrono::days{days}}};
}

}  // namespace

// The precision counts significant digits, not decimals; 17 are enough to tell any two doubles
// apart. NaN and the infinities are spelled out first because printf would write them as NAN and
// INF.
std::string FormatG(double value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", precision, value);
    return buf;
}

std::optional<int> ParseInt(std::string_view text) { return ParseIntegral<int>(text); }
std::optional<std::int64_t> ParseLong(std::string_view text) { return ParseIntegral<std::int64_t>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }

std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    // Only the first argument is lowered, so the second must be given in lower case.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == y;
               });
    };
    if (equalsNoCase(text, "true")) return true;
    if (equalsNoCase(text, "false")) return false;
    return std::nullopt;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month is clamped to keep the table index in range: month 0 answers for January and 13 for
// December.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

DateTime DateTime::FromTicks(std::int64_t ticks) { return DateTime{std::clamp<std::int64_t>(ticks, 0, MaxTicks)}; }

// Date fields are clamped, but time fields are not: 31 February 2023 becomes 28 February, while
// hour 25 carries over to 01:00 of the next day. The final tick count is clamped as a whole.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    // Needs the year and month already clamped, since the last valid day depends on both.
    day = std::clamp(day, 1, DaysInMonth(year, month));
    using namespace std::chrono;
    sys_days d{std::chrono::year{year} / std::chrono::month{unsigned(month)} / std::chrono::day{unsigned(day)}};
    std::int64_t days = d.time_since_epoch().count() + DaysBeforeEpoch;
    std::int64_t ticks = days * TicksPerDay + std::int64_t(hour) * TicksPerHour + std::int64_t(minute) * TicksPerMinute +
                         std::int64_t(second) * TicksPerSecond + std::int64_t(millisecond) * TicksPerMillisecond;
    return FromTicks(ticks);
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    constexpr std::int64_t maxSeconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond;
    constexpr std::int64_t minSeconds = -UnixEpochTicks / TicksPerSecond;
    // Clamping before the multiplication keeps a huge second count from overflowing the 64-bit
    // ticks.
    seconds = std::clamp(seconds, minSeconds, maxSeconds);
    return FromTicks(UnixEpochTicks + seconds * TicksPerSecond);
}

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point tp) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(tp.time_since_epoch()).count();
    // A tick is 100 nanoseconds, hence ten per microsecond; anything finer than a microsecond was
    // cut off by the cast.
    return FromTicks(UnixEpochTicks + us * 10);
}

int DateTime::Year() const { return int(ToYmd(Ticks).year()); }
int DateTime::Month() const { return int(unsigned(ToYmd(Ticks).month())); }
int DateTime::Day() const { return int(unsigned(ToYmd(Ticks).day())); }

// Counts whole days since midnight of 1 January and adds 1, so any time on 1 January gives 1 and 1
// February gives 32.
int DateTime::DayOfYear() const {
    DateTime first = FromParts(Year(), 1, 1);
    return int((Ticks - first.Ticks) / TicksPerDay) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // The limit is compared before adding, because the sum itself could overflow. Results outside
    // the range stop at MaxTicks or 0.
    if (ticks > 0 && Ticks > MaxTicks - ticks) return DateTime{MaxTicks};
    if (ticks < 0 && Ticks < -ticks) return DateTime{0};
    return DateTime{Ticks + ticks};
}

DateTime DateTime::AddSeconds(double seconds) const {
    // Rounds to the nearest tick and checks the range while still in double, since casting an
    // out-of-range double to an integer is undefined. NaN leaves the date unchanged, and
    // infinities end at the limits.
    double ticks = std::round(seconds * double(TicksPerSecond));
    if (std::isnan(ticks)) return *this;
    if (ticks >= double(MaxTicks)) return DateTime{MaxTicks};
    if (ticks <= -double(MaxTicks)) return DateTime{0};
    return AddTicks(std::int64_t(ticks));
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(), Minute(),
                  Second());
    return buf;
}

std::string DateTime::ToDottedDate() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", Year(), Month(), Day());
    return buf;
}

std::string DateTime::ToMonthDay() const {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s %02d", kMonths[(Month() - 1) % 12], Day());
    return buf;
}

namespace {

// The value's magnitude as decimal digits rounded to `significant` digits, then to `decimals`
// places after the point with halves away from zero; `shift` moves the point right first (2 for a
// percent). Returns the integer and fraction digits; `zero` tells whether every digit is 0.
struct FixedDigits {
    std::string whole;
    std::string fraction;
    bool zero = true;
};

// Works on decimal text so that binary error doesn't decide a half. For 0.12345 with 15
// significant digits, 2 decimals and shift 2, the digits are 12345 followed by zeros and the point
// comes after two of them; four digits stay, the fifth is 5, and the result is 12 and 35.
FixedDigits RoundDecimal(double magnitude, int significant, int decimals, int shift) {
    significant = std::clamp(significant, 1, 17);
    char buf[64];
    // This first rounding hides the binary tail: 1.005 is stored slightly below its written value,
    // but 15 digits print it as 1.005 exactly, which then rounds up to 1.01.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, magnitude);
    // buf is "d.ddde[+-]XX": gather the digits and the power of ten of the first one.
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    }
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    exponent += shift;
    // Digits before the point: exponent + 1 (may be 0 or negative for values below 1).
    int pointAt = exponent + 1;
    const int keep = pointAt + decimals;  // digits that stay
    // The first digit lies beyond the place after the last kept one, so the value is under half a
    // unit: 0.0004 at two decimals becomes 0.00. A keep of exactly 0 must still go on, because
    // 0.005 rounds up to 0.01.
    if (keep < 0) {
        digits.clear();
        pointAt = 0;
    } else if (keep < int(digits.size())) {
        const bool up = digits[std::size_t(keep)] >= '5';
        digits.resize(std::size_t(keep));
        if (up) {
            // Carries through the nines. If it runs off the front, a new leading 1 moves the
            // point: 9.995 keeps 999, turns them into 000, then becomes 1000 with two digits
            // before the point, giving 10.00.
            int i = keep - 1;
            while (i >= 0 && digits[std::size_t(i)] == '9') digits[std::size_t(i--)] = '0';
            if (i >= 0) {
                ++digits[std::size_t(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointAt;
            }
        }
    }
    // Place the point: pad with zeros on either side as needed.
    if (pointAt <= 0) {
        // A negative pointAt counts the zeros between the point and the first digit: digit 5 with
        // pointAt -1 becomes the fraction 05.
        digits.insert(0, std::size_t(-pointAt), '0');
        pointAt = 0;
    }
    const std::size_t needed = std::size_t(pointAt + decimals);
    // Large values have more places than significant digits; the missing ones are filled with
    // zeros, as for 1e20 printed with 15 digits.
    if (digits.size() < needed) digits.append(needed - digits.size(), '0');
    FixedDigits out;
    out.whole = digits.substr(0, std::size_t(pointAt));
    out.fraction = digits.substr(std::size_t(pointAt));
    const auto first = out.whole.find_first_not_of('0');
    out.whole = first == std::string::npos ? "0" : out.whole.substr(first);
    // Judged after rounding, so that FixedForm can tell a value that has vanished from a small one
    // that remains.
    out.zero = digits.find_first_not_of('0') == std::string::npos;
    return out;
}

std::string GroupThousands(const std::string& whole) {
    std::string out;
    const std::size_t n = whole.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(whole[i]);
    }
    return out;
}

std::string FixedForm(double value, int significant, int shift, bool group, const char* suffix) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const FixedDigits d = RoundDecimal(std::fabs(value), significant, 2, shift);
    // The sign is dropped when rounding leaves only zeros, so -0.001 prints as 0.00 and not -0.00.
    std::string out = (value < 0 && !d.zero) ? "-" : "";
    out += group ? GroupThousands(d.whole) : d.whole;
    out += '.';
    out += d.fraction;
    out += suffix;
    return out;
}

}  // namespace

std::string FormatFixed2(double value, int significant) { return FixedForm(value, significant, 0, false, ""); }

std::string FormatPercent2(double value, int significant) { return FixedForm(value, significant, 2, true, " %"); }

std::string FormatD4(std::int64_t value) {
    // The magnitude in unsigned arithmetic, so the smallest value has one too.
    const std::uint64_t magnitude = value < 0 ? ~std::uint64_t(value) + 1 : std::uint64_t(value);
    std::string digits = std::to_string(magnitude);
    // The padding counts digits without the sign, so -7 becomes -0007; longer numbers keep all
    // their digits.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// Shifts the day of the year by the position of 1 January in its week, then divides by seven. 1
// January 2023 was a Sunday; with Monday as first day the offset is 6, so under FirstDay that
// Sunday is week 1 and the next day already week 2.
int GetWeekOfYear(DateTime date, CalendarWeekRule rule, DayOfWeek firstDayOfWeek) {
    const int firstDay = int(firstDayOfWeek);
    const int dayOfYear = date.DayOfYear() - 1;  // 0-based
    // Day of the week of 1 January, as an offset from the first day of the week.
    const int jan1 = int(DateTime::FromParts(date.Year(), 1, 1).DayOfWeek());
    const int offset = (jan1 - firstDay + 7) % 7;
    switch (rule) {
        case CalendarWeekRule::FirstDay:
            return (dayOfYear + offset) / 7 + 1;
        case CalendarWeekRule::FirstFullWeek:
        case CalendarWeekRule::FirstFourDayWeek: {
            const int fullDays = rule == CalendarWeekRule::FirstFullWeek ? 7 : 4;
            // Days of the year's first partial week; it counts as week 1 only when long enough.
            const int firstWeekDays = (7 - offset) % 7;
            int week;
            if (dayOfYear < firstWeekDays) {
                week = firstWeekDays >= fullDays ? 1 : 0;
            } else {
                week = (dayOfYear - firstWeekDays) / 7 + 1 + (firstWeekDays >= fullDays ? 1 : 0);
            }
            // For 1 January 2023 under FirstFourDayWeek with Monday first, the partial week has
            // one day, so the answer is that of 31 December 2022: 52. The recursion goes one level
            // deep, as 31 December lies far beyond any partial first week.
            if (week == 0) {
                // The date belongs to the last week of the year before.
                return GetWeekOfYear(DateTime::FromParts(date.Year() - 1, 12, 31), rule, firstDayOfWeek);
            }
            return week;
        }
    }
    return 1;
}



namespace {

// A small cursor over a date text.
struct DateScanner {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // Answers '\0' at the end of the text, so Take and the digit loops stop there without a bounds
    // check of their own.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    void SkipBlanks() {
        while (Peek() == ' ') ++pos;
    }
    // Reads between minDigits and maxDigits decimal digits.
    std::optional<int> Number(int minDigits, int maxDigits, int* digits = nullptr) {
        int value = 0, count = 0;
        // Stopping at maxDigits leaves further digits for the next read, which is how "+0530"
        // splits into 05 and 30. The callers ask for four digits at most, so the value can't
        // overflow.
        while (count < maxDigits && Peek() >= '0' && Peek() <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++count;
        }
        if (count < minDigits) return std::nullopt;
        if (digits) *digits = count;
        return value;
    }
};

// Needed ahead of FromParts, which would quietly turn 31 February into a real date. A second of 60
// is refused as well.
bool ValidParts(int year, int month, int day, int hour, int minute, int second) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// "hh:mm[:ss[.fffffff]]" into the ticks of the day; nullopt when malformed.
std::optional<std::int64_t> ReadTime(DateScanner& in, int& hour, int& minute, int& second) {
    // The return value holds only the fraction of a second in ticks; hour, minute and second leave
    // through the references, and only on success. Their ranges are left to ValidParts.
    auto h = in.Number(1, 2);
    if (!h || !in.Take(':')) return std::nullopt;
    auto m = in.Number(2, 2);
    if (!m) return std::nullopt;
    int s = 0;
    std::int64_t fraction = 0;
    if (in.Take(':')) {
        auto sec = in.Number(2, 2);
        if (!sec) return std::nullopt;
        s = *sec;
        if (in.Take('.')) {
            int digits = 0;
            std::int64_t f = 0;
            while (in.Peek() >= '0' && in.Peek() <= '9') {
                // Seven digits reach down to one tick; further ones are consumed but dropped.
                // Shorter fractions are scaled up below, so ".5" becomes 5,000,000 ticks.
                if (digits < 7) {
                    f = f * 10 + (in.Peek() - '0');
                    ++digits;
                }
                ++in.pos;
            }
            if (digits == 0) return std::nullopt;
            while (digits++ < 7) f *= 10;
            fraction = f;
        }
    }
    hour = *h;
    minute = *m;
    second = s;
    return fraction;
}

// "Z", "+hh:mm", "+hhmm" or "+hh" as seconds east of UTC; 0 with nothing there.
std::optional<int> ReadOffset(DateScanner& in) {
    if (in.Take('Z')) return 0;
    const char sign = in.Peek();
    // Without a sign, only the end of the text counts as "no offset"; any other character is an
    // error.
    if (sign != '+' && sign != '-') return in.AtEnd() ? std::optional<int>(0) : std::nullopt;
    ++in.pos;
    auto h = in.Number(2, 2);
    if (!h) return std::nullopt;
    int m = 0;
    // The colon is optional and so are the minutes: "+05:30" and "+0530" both give 19800 seconds.
    in.Take(':');
    if (auto mm = in.Number(2, 2)) m = *mm;
    if (*h > 14 || m > 59) return std::nullopt;
    const int seconds = *h * 3600 + m * 60;
    return sign == '-' ? -seconds : seconds;
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Month comes before day: 5 March 2024 at midnight gives "03/05/2024 00:00:00", a form that
// ParseInvariantDate reads back through its slash branch.
std::string FormatInvariantGeneralDate(DateTime value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", value.Month(), value.Day(), value.Year(),
                  value.Hour(), value.Minute(), value.Second());
    return buf;
}

std::optional<DateTime> ParseSortableDateTime(std::string_view text) {
    // The length test must come first, since the fixed positions are indexed directly. Blanks are
    // not trimmed here, so surrounding spaces make the text invalid.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // Every other character is a digit, so no sign or space slips through the number reads.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16) continue;
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    // Dereferencing the result relies on the digit check above: at most four plain digits always
    // parse to an int.
    const auto part = [&](std::size_t at, std::size_t n) { return *ParseInt(text.substr(at, n)); };
    const int y = part(0, 4), mo = part(5, 2), d = part(8, 2), h = part(11, 2), mi = part(14, 2), s = part(17, 2);
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return DateTime::FromParts(y, mo, d, h, mi, s);
}

std::optional<DateTime> ParseInvariantDate(std::string_view text) {
    DateScanner in{Trim(text)};
    if (in.text.empty()) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fraction = 0;
    int offsetSeconds = 0;
    int firstDigits = 0;
    auto first = in.Number(1, 4, &firstDigits);
    if (!first) return std::nullopt;
    // The width of the first number and the character after it pick the layout: four digits and a
    // dash mean year first, one or two digits and a slash mean month first.
    if (firstDigits == 4 && in.Take('-')) {
        // ISO 8601.
        auto m = in.Number(2, 2);
        if (!m || !in.Take('-')) return std::nullopt;
        auto d = in.Number(2, 2);
        if (!d) return std::nullopt;
        year = *first;
        month = *m;
        day = *d;
        // The time is optional, and an offset is read only after a time in this layout; the slash
        // layout takes none.
        if (in.Take('T') || in.Take(' ')) {
            auto f = ReadTime(in, hour, minute, second);
            if (!f) return std::nullopt;
            fraction = *f;
            auto offset = ReadOffset(in);
            if (!offset) return std::nullopt;
            offsetSeconds = *offset;
        }
    } else if (firstDigits <= 2 && in.Take('/')) {
        auto d = in.Number(1, 2);
        if (!d || !in.Take('/')) return std::nullopt;
        auto y = in.Number(4, 4);
        if (!y) return std::nullopt;
        month = *first;
        day = *d;
        year = *y;
        in.SkipBlanks();
        if (!in.AtEnd()) {
            auto f = ReadTime(in, hour, minute, second);
            if (!f) return std::nullopt;
            fraction = *f;
        }
    } else {
        return std::nullopt;
    }
    // Requiring the end of the text rejects trailing characters that neither layout consumed.
    if (!in.AtEnd() || !ValidParts(year, month, day, hour, minute, second)) return std::nullopt;
    DateTime value = DateTime::FromParts(year, month, day, hour, minute, second);
    // The offset is seconds east of UTC, so it is subtracted: 02:00 at +02:00 becomes 00:00.
    // Without an offset the time stays as written.
    return value.AddTicks(fraction).AddTicks(-std::int64_t(offsetSeconds) * DateTime::TicksPerSecond);
}

std::string FormatIso8601(DateTime value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(), value.Day(),
                  value.Hour(), value.Minute(), value.Second());
    std::string out = buf;
    std::int64_t fraction = value.Ticks % DateTime::TicksPerSecond;
    // Trailing zeros are cut, so 5,000,000 ticks print as ".5". The test for 0 matters to the
    // trimming loop, which relies on meeting a nonzero digit. No zone mark is written.
    if (fraction != 0) {
        char frac[16];
        std::snprintf(frac, sizeof frac, ".%07lld", static_cast<long long>(fraction));
        std::string f = frac;
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    return out;
}

std::optional<DateTime> ParseHttpDate(std::string_view text) {
    std::string upper(Trim(text));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool hasOffset = upper.find("+0") != std::string::npos;
    // Text with neither "+0" nor GMT in it is not treated as an HTTP date and goes to the general
    // parser.
    if (!hasOffset && upper.find("GMT") == std::string::npos) return ParseInvariantDate(text);

    // "ddd, dd MMM yyyy HH:mm:ss" followed by "GMT" or a numeric offset.
    std::string cleaned(Trim(text));
    if (hasOffset) {
        // With a numeric offset the word GMT adds nothing, and removing it lets "GMT+0200" reach
        // ReadOffset as "+0200".
        for (std::size_t at; (at = cleaned.find("GMT")) != std::string::npos;) cleaned.erase(at, 3);
    }
    // The scanner only views cleaned, so the string must not change from here on.
    DateScanner in{cleaned};
    if (in.text.size() < 4) return std::nullopt;
    bool knownDay = false;
    // The weekday must be a known name, but it is not compared with the date itself.
    for (const char* name : kDays) knownDay = knownDay || SameNoCase(in.text.substr(0, 3), name);
    if (!knownDay) return std::nullopt;
    in.pos = 3;
    if (!in.Take(',')) return std::nullopt;
    in.SkipBlanks();
    auto day = in.Number(2, 2);
    if (!day || !in.Take(' ')) return std::nullopt;
    int month = 0;
    for (int i = 0; i < 12 && in.pos + 3 <= in.text.size(); ++i)
        if (SameNoCase(in.text.substr(in.pos, 3), kMonths[i])) month = i + 1;
    if (month == 0) return std::nullopt;
    in.pos += 3;
    if (!in.Take(' ')) return std::nullopt;
    auto year = in.Number(4, 4);
    if (!year || !in.Take(' ')) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    auto fraction = ReadTime(in, hour, minute, second);
    if (!fraction) return std::nullopt;
    in.SkipBlanks();
    int offsetSeconds = 0;
    if (hasOffset) {
        auto offset = ReadOffset(in);
        if (!offset) return std::nullopt;
        offsetSeconds = *offset;
        in.SkipBlanks();
    } else {
        // The rest must be exactly GMT, so moving on by three lands at the end of the text.
        if (in.text.substr(in.pos) != "GMT") return std::nullopt;
        in.pos += 3;
    }
    if (!in.AtEnd() || !ValidParts(*year, month, *day, hour, minute, second)) return std::nullopt;
    // "Tue, 05 Mar 2024 12:00:00 +0200" becomes 10:00 in UTC, while a GMT text has offset 0 and
    // stays unchanged.
    return DateTime::FromParts(*year, month, *day, hour, minute, second)
        .AddTicks(-std::int64_t(offsetSeconds) * DateTime::TicksPerSecond);
}

namespace {

// A template because json and ordered_json are separate types with the same interface. Strings
// come out without quotes or escapes, unlike in dump().
template <class J>
std::string ValueText(const J& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.template get_ref<const std::string&>();
        case nlohmann::json::value_t::boolean:
            return FormatBool(value.template get<bool>());
        case nlohmann::json::value_t::number_integer:
            return std::to_string(value.template get<std::int64_t>());
        // Kept apart from the signed case so that values above the signed 64-bit maximum print
        // correctly.
        case nlohmann::json::value_t::number_unsigned:
            return std::to_string(value.template get<std::uint64_t>());
        case nlohmann::json::value_t::number_float: {
            const double d = value.template get<double>();
            // The shortest general form that reads back to the same double.
            std::string text = FormatG(d, 15);
            // Fifteen digits give 0.1 as "0.1", which reads back equal. The sum 0.1 + 0.2 would
            // print as "0.3" and read back different, so it falls to 17 digits:
            // 0.30000000000000004.
            if (auto back = ParseDouble(text); !back || *back != d) text = FormatG(d, 17);
            return text;
        }
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return {};
        // Arrays and objects end up here and are written as compact JSON.
        default:
            return value.dump();
    }
}

}  // namespace

std::string JsonValueText(const nlohmann::ordered_json& value) { return ValueText(value); }
std::string JsonValueText(const nlohmann::json& value) { return ValueText(value); }
