#pragma once
// Text conversions used by the game's features: countdown clock texts, integer arrays as
// comma-separated text for the cloud record, and Chinese numerals.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tools/text/DotNet.h"

class StringHelper {
public:
    // A time span in .NET ticks (100 ns), as the countdown texts take it.
    struct TimeSpan {
        std::int64_t Ticks = 0;
        static TimeSpan FromSeconds(double seconds) { return {std::int64_t(seconds * DateTime::TicksPerSecond)}; }
        std::int64_t Days() const { return Ticks / DateTime::TicksPerDay; }
        int Hours() const { return int((Ticks / DateTime::TicksPerHour) % 24); }
        int Minutes() const { return int((Ticks / DateTime::TicksPerMinute) % 60); }
        int Seconds() const { return int((Ticks / DateTime::TicksPerSecond) % 60); }
        double TotalSeconds() const { return double(Ticks) / DateTime::TicksPerSecond; }
    };

    // The last total of seconds seen by the clock-text overloads (shared by all three).
    static inline std::int64_t m_lastSecond = 0;

    // The player's reached stage, read by TransArrayIntToString; empty while there is no player
    // profile. The game shell installs it when the profile exists.
    static inline std::function<std::optional<int>()> ReachedStage;

    // The pattern with every "{0}" replaced by the value; a pattern without it comes back as it is.
    static std::string Format(std::string pattern, std::string_view value);

    // "N day" / "Nd Hh" for spans of a day or more, else "HH:MM:SS".
    static std::string GetTimeCountDownString(TimeSpan ts);
    static std::string GetTimeCountDownString(std::int64_t& leftSecond, bool& secondChange, TimeSpan timeSpan);
    static std::string GetTimeCountDownString(DateTime start, DateTime end, std::int64_t& leftSecond,
                                              bool& secondChange);
    static std::string GetTimeCountDownString(int leftTime, bool showHour);

    // Exactly arraySize ints parsed from text split at "," and "|"; all zeros on any failure.
    static std::vector<int> TransStringToIntArray(const std::string* str, int arraySize);
    static std::vector<int> TransStringToIntArray(const std::string& str, int arraySize) {
        return TransStringToIntArray(&str, arraySize);
    }
    // The ints joined by ","; "0" for no array, an empty one, or a player below stage 1.
    static std::string TransArrayIntToString(const std::vector<int>* arrays);
    static std::string TransArrayIntToString(const std::vector<int>& arrays) { return TransArrayIntToString(&arrays); }

    static std::string GetChineseNumber(int number);
    static std::string GetChineseSingleNumber(int number);

private:
    static std::string ClockText(std::int64_t total, std::int64_t* leftSecond, bool* secondChange);
};
