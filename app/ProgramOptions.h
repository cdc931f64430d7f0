#pragma once
// The command line of the program and where its data lives. Header-only so the program's tests
// can use the same file name and defaults.

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebUrl.h"

namespace hollowtop {

// The preference store's file inside the data folder.
inline constexpr const char* kStoreFileName = "prefs.sqlite";

inline constexpr const char* kUsage =
    "Usage: hollowtop [options]\n"
    "  --headless       run the frame loop without a window, with a fixed 1/60 s step\n"
    "  --frames N       stop after N frames\n"
    "  --screenshot FILE\n"
    "                   at the end of the run, write the last frame drawn as a PNG file\n"
    "  --data-dir DIR   keep the preference store and caches in DIR\n"
    "                   (default: $XDG_DATA_HOME/hollowtop or ~/.local/share/hollowtop)\n"
    "  --develop        honour develop mode as stored (developer runs)\n"
    "  --cloud-url URL  use URL (http or https) as the base of every cloud site for this run\n"
    "  --help           show this text\n";

struct ProgramOptions {
    bool headless = false;
    // Frames to run; none means until the window is closed (or for ever when headless).
    std::optional<long long> frames;
    std::filesystem::path dataDir;
    // Where the last frame is written as PNG at the end of the run; empty for none.
    std::filesystem::path screenshot;
    bool develop = false;
    bool help = false;
    // The base URL of every cloud site for this run; empty for the settings' table.
    std::string cloudUrl;
};

// The XDG data folder for hollowtop; empty when neither XDG_DATA_HOME nor HOME is usable.
inline std::filesystem::path DefaultDataDir() {
    // XDG asks for an absolute path; a relative XDG_DATA_HOME is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "hollowtop";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "hollowtop";
    }
    return {};
}

// Parses the arguments after the program name. On a mistake returns nullopt and sets `error`
// to a one-line description.
inline std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args, std::string& error) {
    ProgramOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--develop") {
            options.develop = true;
        } else if (arg == "--frames") {
            const std::string* text = value("--frames");
            if (!text) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(text->c_str(), &end, 10);
            if (text->empty() || *end != '\0' || errno != 0 || n < 0) {
                error = "--frames needs a whole number of frames, 0 or more, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.frames = n;
        } else if (arg == "--screenshot") {
            const std::string* text = value("--screenshot");
            if (!text) return std::nullopt;
            if (text->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshot = *text;
        } else if (arg == "--cloud-url") {
            const std::string* text = value("--cloud-url");
            if (!text) return std::nullopt;
            if (!engine::IsWebUrl(*text)) {
                error = "--cloud-url needs an http or https URL";
                return std::nullopt;
            }
            options.cloudUrl = *text;
        } else if (arg == "--data-dir") {
            const std::string* text = value("--data-dir");
            if (!text) return std::nullopt;
            if (text->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            options.dataDir = *text;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace hollowtop
