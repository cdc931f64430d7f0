#pragma once
// Runs another program of the build to its end, as the program-level tests do: its standard
// output and error go to files, which are read back once it has ended.

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct ChildRun {
    int status = -1;  // the exit code; -1 when it did not start, was killed or did not exit normally
    int signal = 0;   // the signal that ended it, when one did (not the kill at the time limit)
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string outPath;  // standard output goes here; empty: to /dev/null
    std::string errPath;  // standard error goes here; empty: stays this process's
    // Above 0: a run still going after this many seconds is killed (status -1), a guard against
    // a hang far above any normal run's length.
    int killAfterSeconds = 0;
    // Takes DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER out of the child's environment.
    bool withoutDisplay = false;
};

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options);

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace test_support
