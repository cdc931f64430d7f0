#pragma once
// The engine's log: one line per call at information or error level. Lines go to standard error
// unless a sink is installed (tests capture lines through one).

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& line);
    // Installs a sink in place of standard error; an empty sink restores standard error.
    static void SetSink(Sink sink);
    // A text in double quotes for a log line, with control characters, quotes and backslashes
    // shown as \xNN, so that a value from outside can never start a line of its own.
    static std::string Quoted(std::string_view text);
};

}  // namespace engine
