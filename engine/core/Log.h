#pragma once
// The engine's log: one line per call at information or error level.
//
// Without a sink, a line goes to the log file when one is open and to standard error when its
// level reaches the terminal's level (every line by default; a program may keep the terminal to
// errors). A sink, when installed, takes every line in place of both (tests capture lines through
// one). Each line reaches the file in one write of its own, so a crash or a kill keeps every line
// written before it, whole.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, const std::string& line);
    // Installs a sink in place of the file and standard error; an empty sink restores them.
    static void SetSink(Sink sink);
    // An observer of error lines, called after each error line is written wherever it goes (the
    // crash reporter files them as non-fatal reports); an empty one removes it. A line written
    // from inside the observer does not reach it again.
    static void SetErrorObserver(std::function<void(const std::string&)> observer);

    // The lowest level that still reaches standard error: Info (the default) shows every line,
    // Error only the errors.
    static void SetTerminalLevel(LogLevel lowest);

    // Starts a new log file at `file`, which every later line is written to. The files of earlier
    // starts are kept beside it, the newest `keep` - 1 of them: the last one as <stem>.1<ext>, the
    // one before as <stem>.2<ext>, and so on; an older one is removed. The folder is made when
    // needed. A file that cannot be had is told in one error line (the terminal shows it) and the
    // log goes on without a file; the call then returns false.
    static bool OpenFile(const std::filesystem::path& file, int keep);
    // Closes the log file; later lines go to the terminal only.
    static void CloseFile();
    // The open log file; empty when there is none.
    static std::filesystem::path FilePath();

    // A text in double quotes for a log line, with control characters, quotes and backslashes
    // shown as \xNN, so that a value from outside can never start a line of its own.
    static std::string Quoted(std::string_view text);
};

}  // namespace engine
