#pragma once
// The command line of the program and the name of its store file (the program's tests use the
// same name).

#include <filesystem>
#include <optional>
#include <string>

#include "framework/tools/text/DotNet.h"

namespace hollowtop {

// The preference store's file inside the data folder.
inline constexpr const char* kStoreFileName = "prefs.sqlite";
// The log of the latest start inside the data folder; the logs of the starts before it are kept
// beside it as hollowtop.1.log (the one before) to hollowtop.4.log.
inline constexpr const char* kLogFile = "logs/hollowtop.log";
inline constexpr int kKeptLogs = 5;

struct ProgramOptions {
    bool headless = false;
    // The first-launch intro runs when a window is shown; --intro runs it headless too.
    bool intro = false;
    // Frames to run; none means until the window is closed (or for ever when headless).
    std::optional<long long> frames;
    std::filesystem::path dataDir;
    // Where the last frame is written as PNG at the end of the run; empty for none.
    std::filesystem::path screenshot;
    bool develop = false;
    // Every log line on the terminal, not only the errors.
    bool verbose = false;
    // The base URL of every cloud site for this run; empty for the settings' table.
    std::string cloudUrl;
    // An input recording played from the first frame; empty for none.
    std::filesystem::path replay;
    // Developer options of the level launcher; honoured only with --develop.
    std::optional<int> stage;
    std::optional<int> seed;
    bool autoplay = false;
    std::filesystem::path script;
    std::filesystem::path stageFile;
    // A window popped once the map has loaded (develop runs).
    std::string pop;
    // The stand-ins' fixture read once the managers are made (develop runs).
    std::filesystem::path fixture;
    // Develop runs: the local time the clock starts at (the local offset then 0); it runs on with
    // the frames from there.
    std::optional<DateTime> now;
    // Develop runs: end by this fault (segv, abort or throw) once the login screen has loaded, so
    // that the crash reporter's report can be read at the next start.
    std::string crash;
    // The script runs in the level launcher (with a stage, seed, stage file or the auto-player)
    // rather than in the game itself.
    bool InLauncher() const { return stage || seed || autoplay || !stageFile.empty(); }
};

// Parses the command line into `options`. Gives nothing when the program is to run; otherwise the
// status to exit with: 0 after --help wrote the usage to standard output, 2 after a mistake was
// told in one line on standard error.
std::optional<int> ParseProgramOptions(int argc, const char* const* argv, ProgramOptions& options);

}  // namespace hollowtop
