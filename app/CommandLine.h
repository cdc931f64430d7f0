#pragma once
// The command-line handling every program of the project shares, over CLI11: --help writes the
// usage to standard output and the program exits 0; a mistake (an unknown option, a missing or
// bad value) is told in one line on standard error, "<program>: <what> (see --help)", and the
// program exits with its own status for a bad command line.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace commandline {

// Parses argv into `app`'s options. Gives nothing when the program is to run, else the status to
// exit with.
inline std::optional<int> Parse(CLI::App& app, int argc, const char* const* argv, int badCommandLineStatus) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        // An unknown argument is named before any missing one: CLI11 checks the required options
        // first, which would send the user after the wrong mistake.
        const std::vector<std::string> unknown = app.remaining(true);
        std::string what = e.what();
        if (!unknown.empty()) {
            const std::string& first = unknown.front();
            what = (first.rfind('-', 0) == 0 ? "unknown option \"" : "unexpected argument \"") + first + "\"";
        }
        // CLI11 may put a reason over several lines; the error stays one line.
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "%s: %s (see --help)\n", app.get_name().c_str(), what.c_str());
        return badCommandLineStatus;
    }
    return std::nullopt;
}

// A check of an option's value: `message` (followed by the value) when `accept` refuses it.
inline CLI::Validator Check(std::function<bool(const std::string&)> accept, std::string message) {
    return CLI::Validator(
        [accept = std::move(accept), message = std::move(message)](std::string& value) {
            return accept(value) ? std::string() : message + ", not \"" + value + "\"";
        },
        "", "Check");
}

// A check that refuses an empty value: an empty file or folder name would mean the working folder.
inline CLI::Validator NotEmpty(const std::string& what) {
    return Check([](const std::string& value) { return !value.empty(); }, "needs " + what);
}

// True when the whole text is a whole number of type T, at least `min`.
template <typename T>
bool IsWholeNumber(const std::string& text, T min) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= min;
}

// Reads the whole file a path option names into `out`. Empty when it was read, else why not: a
// folder opens as a file but fails at its first read, so it is named before the file is opened.
inline std::string ReadOptionFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::error_code(errno, std::generic_category()).message();
    // A read of the stream, unlike a stream buffer iterator, turns a read error into the stream's
    // bad state instead of an exception.
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) out.append(buffer, static_cast<std::size_t>(in.gcount()));
    return in.bad() ? "a read error" : "";
}

// Empty when the data folder exists or can be made and takes new files, else what is wrong with
// it. The store falls back to memory on a folder it cannot use, which would keep nothing of the run.
// A file is made and removed again to find out: permission bits do not tell (the superuser passes
// them on a folder where no file can be made, as in /proc).
inline std::string DataFolderProblem(const std::string& dir) {
    const std::string quoted = "\"" + dir + "\"";
    std::error_code ec;
    if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec)) return quoted + " is not a folder";
    std::filesystem::create_directories(dir, ec);
    if (ec) return "the folder " + quoted + " cannot be made (" + ec.message() + ")";
    std::string probe = (std::filesystem::path(dir) / ".write-check-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return "the folder " + quoted + " cannot be written (" + std::error_code(errno, std::generic_category()).message() +
               ")";
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
}

}  // namespace commandline
