#pragma once
// The command-line handling every program of the project shares, over CLI11: --help writes the
// usage to standard output and the program exits 0; a mistake (an unknown option, a missing or
// bad value) is told in one line on standard error, "<program>: <what> (see --help)", and the
// program exits with its own status for a bad command line.

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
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

}  // namespace commandline
