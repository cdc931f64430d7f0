#pragma once
// Tagged one-line logging. Every line reads
//   <WrenfoldApp><TAG>---[GAME TIME]---MESSAGE
// with the game time in the general float format. Log is silent while CloseLog is set;
// DebugTrace and LogError always write.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/tools/text/DotNet.h"

class GameDebug {
public:
    static inline bool CloseLog = false;

    template <class T>
    static void Log(std::string_view tag, const T& message) {
        if (CloseLog) return;
        WriteInfo(tag, Text(message));
    }
    static void Log(std::string_view tag, std::nullptr_t) {
        if (CloseLog) return;
        WriteInfo(tag, {});
    }
    template <class T>
    static void DebugTrace(std::string_view tag, const T& message) {
        WriteInfo(tag, Text(message));
    }
    static void LogError(std::string_view tag, std::string_view message);

    // The whole line for a tag and message at the current game time.
    static std::string FormatLine(std::string_view tag, std::string_view message);

    // Text form of a log message: texts as they are, numbers in the general format, booleans as
    // True/False, and anything with a ToString() member through it.
    static std::string Text(std::string_view s) { return std::string(s); }
    static std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
    static std::string Text(const std::string& s) { return s; }
    static std::string Text(bool b) { return FormatBool(b); }
    static std::string Text(float f) { return FormatFloat(f); }
    static std::string Text(double d) { return FormatDouble(d); }
    template <std::integral T>
    static std::string Text(T v) {
        return std::to_string(v);
    }
    template <class T>
        requires std::is_enum_v<T>
    static std::string Text(T v) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(v));
    }
    template <class T>
        requires requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; }
    static std::string Text(const T& v) {
        return v.ToString();
    }

private:
    static void WriteInfo(std::string_view tag, std::string_view message);
};
