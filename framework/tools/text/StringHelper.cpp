/*
 * Turns countdowns, integer lists and small numbers into display text, and reads integer lists
 * back. Countdown calls that take whole seconds, or that report the seconds left, end in
 * ClockText, which formats the clock and compares the total with m_lastSecond to signal a new
 * second. Those calls share that field, while the span-only overload keeps no state and switches
 * to days for long spans.
 */
#include "framework/tools/text/StringHelper.h"

#include <fmt/format.h>

std::string StringHelper::Format(std::string pattern, std::string_view value) {
    // The search resumes behind the inserted value; a value holding {0} would otherwise be
    // expanded again without end.
    for (std::size_t at = pattern.find("{0}"); at != std::string::npos; at = pattern.find("{0}", at + value.size()))
        pattern.replace(at, 3, value);
    return pattern;
}

std::string StringHelper::GetTimeCountDownString(TimeSpan ts) {
    const std::int64_t days = ts.Days();
    const int hours = ts.Hours();
    if (days > 0) {
        if (hours < 1) return fmt::format("{} day", days);
        return fmt::format("{}d {}h", days, hours);
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, ts.Minutes(), ts.Seconds());
}

std::string StringHelper::ClockText(std::int64_t total, std::int64_t* leftSecond, bool* secondChange) {
    // Zero stands for no value yet, so the first call stores total and reports no change. After
    // that the flag goes up only when total drops below the stored value: 10, 10, 9 reports on the
    // third call.
    if (m_lastSecond == 0) m_lastSecond = total;
    const std::int64_t hours = total / 3600;
    const std::int64_t minutes = (total / 60) % 60;
    const std::int64_t seconds = total - hours * 3600 - minutes * 60;
    // A span that has already passed reads as zero; the seconds part alone misses whole negative
    // hours such as -3600.
    if (seconds < 0 || total < 0) {
        if (leftSecond) *leftSecond = 0;
        return "00:00:00";
    }
    if (leftSecond) *leftSecond = total;
    if (m_lastSecond > total) {
        m_lastSecond = total;
        if (secondChange) *secondChange = true;
    }
    return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

std::string StringHelper::GetTimeCountDownString(std::int64_t& leftSecond, bool& secondChange, TimeSpan timeSpan) {
    // ClockText only ever sets the flag to true, so it has to be cleared here first.
    leftSecond = 0;
    secondChange = false;
    return ClockText(timeSpan.Ticks / DateTime::TicksPerSecond, &leftSecond, &secondChange);
}

std::string StringHelper::GetTimeCountDownString(DateTime start, DateTime end, std::int64_t& leftSecond,
                                                 bool& secondChange) {
    return GetTimeCountDownString(leftSecond, secondChange, TimeSpan{end.Ticks - start.Ticks});
}

std::string StringHelper::GetTimeCountDownString(int leftTime, bool showHour) {
    std::string text = ClockText(leftTime, nullptr, nullptr);
    if (showHour) return text;
    // Negative remainders would print minus signs, hence the early return; 3725 goes on to give
    // 02:05.
    if (text == "00:00:00" && leftTime < 0) return "00:00";
    // Minutes and seconds only: the hours are dropped.
    const std::int64_t minutes = (std::int64_t(leftTime) / 60) % 60;
    const std::int64_t seconds = std::int64_t(leftTime) % 60;
    return fmt::format("{:02}:{:02}", minutes, seconds);
}

std::vector<int> StringHelper::TransStringToIntArray(const std::string* str, int arraySize) {
    const std::size_t size = arraySize > 0 ? std::size_t(arraySize) : 0;
    std::vector<int> zeros(size, 0);
    if (!str) return zeros;
    // Kept apart from zeros so that a bad or surplus number discards what was read before it. With
    // size 4, "1,,2|3" gives 1, 2, 3, 0, while "1,x" gives four zeros.
    std::vector<int> result(size, 0);
    std::size_t index = 0;
    std::size_t start = 0;
    const std::string& text = *str;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(",|", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            auto value = ParseInt(std::string_view(text).substr(start, end - start));
            if (!value || index >= size) return zeros;
            result[index++] = *value;
        }
        start = end + 1;
    }
    return result;
}

std::string StringHelper::TransArrayIntToString(const std::vector<int>* arrays) {
    if (!arrays) return "0";
    std::optional<int> stage = ReachedStage ? ReachedStage() : std::nullopt;
    // An unset ReachedStage arrives here as nullopt and gives "0" too.
    if (!stage || *stage < 1 || arrays->empty()) return "0";
    std::string text;
    for (std::size_t i = 0; i < arrays->size(); ++i) {
        if (i) text += ',';
        text += std::to_string((*arrays)[i]);
    }
    return text;
}

std::string StringHelper::GetChineseSingleNumber(int number) {
    static const char* digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (number < 1 || number > 9) return "";
    return digits[number - 1];
}

std::string StringHelper::GetChineseNumber(int number) {
    if (number > 999) return "";
    // Zero and negative numbers become empty text through GetChineseSingleNumber.
    if (number < 10) return GetChineseSingleNumber(number);
    const int h = number / 100, t = (number / 10) % 10, u = number % 10;
    // Ten to nineteen drop the leading 一, so 15 is 十五, while 115 keeps it as 一百一十五.
    if (number < 20) return "十" + GetChineseSingleNumber(u);
    if (number < 100) return GetChineseSingleNumber(t) + "十" + GetChineseSingleNumber(u);
    if (t == 0 && u == 0) return GetChineseSingleNumber(h) + "百";
    if (t == 0) return GetChineseSingleNumber(h) + "百零" + GetChineseSingleNumber(u);
    return GetChineseSingleNumber(h) + "百" + GetChineseSingleNumber(t) + "十" + GetChineseSingleNumber(u);
}
