// economy_sim --data-dir DIR [--sdk-settings FILE] [--flags FILE] [--now TIME]
//             [--script FILE] [--fixture FILE] [--kill-at-frame K] [--kill-in-grant] [--develop]
//
// The economy headless: opens the preference store in DIR as the program does, reads the SDK
// settings (FILE, default DIR/settings.json when it exists) and the remote flags from FILE, sets
// every clock to TIME (local "yyyy-MM-dd HH:mm:ss", default now), makes what the start makes of
// the platform layer and the economy in the start's order, sets the stand-ins from the fixture
// FILE (the program's --fixture), settles the paid orders a killed run left, then runs the script (standard input without --script; '#' starts a comment) with one
// 1/60 s frame after each command, and prints one JSON object of the economy's state.
//
// Exit codes: 0 the script ran, 1 a bad command line, an unreadable file or a data folder that
// cannot be made or written, 3 a script error (naming its line). --kill-at-frame K ends the tool
// with SIGKILL at the start of frame K, and --kill-in-grant between a grant and its once-mark, as
// tests of a killed program.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "app/CommandLine.h"
#include "app/ProgramOptions.h"
#include "app/ProgramSettings.h"
#include "tools/economy_sim/EconomySim.h"

namespace {

// The one line of a path the option names and the tool cannot use, and the status it exits with.
int Refuse(const std::string& option, const std::string& problem) {
    std::cerr << "economy_sim: " << option << ": " << problem << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    EconomySim::Options options;
    std::string scriptPath;
    std::string now;
    long long killAt = 0;
    CLI::App app("Runs the economy headless from a script and prints its state as JSON.", "economy_sim");
    app.add_option("--data-dir", options.dataDir, "the folder of the preference store and the store's ledger")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder name"));
    app.add_option("--sdk-settings", options.sdkSettings, "the SDK settings file (default: DIR/settings.json)")
        ->type_name("FILE");
    app.add_option("--flags", options.flags, "the remote flags, a JSON object of flag names")->type_name("FILE");
    app.add_option("--now", now, "the local time of every clock (default: now)")->type_name("\"yyyy-MM-dd HH:mm:ss\"");
    app.add_option("--script", scriptPath, "the script (default: standard input)")->type_name("FILE");
    app.add_option("--fixture", options.fixture, "the stand-ins' fixture, a JSON object of class names")->type_name("FILE");
    app.add_option("--kill-at-frame", killAt, "end with SIGKILL at the start of frame K")
        ->type_name("K")
        ->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<long long>(text, 1); },
            "takes a whole number from 1"));
    app.add_flag("--kill-in-grant", options.kill.inGrant,
                 "end with SIGKILL between a grant and its once-mark (inside their write batch)");
    app.add_flag("--develop", options.develop, "honour the developer switches");
    if (const auto status = commandline::Parse(app, argc, argv, 1)) return *status;

    if (!now.empty()) {
        options.now = EconomySim::ParseLocalTime(now);
        if (!options.now) {
            std::cerr << "economy_sim: --now \"" << now << "\" is not a time of the form yyyy-MM-dd HH:mm:ss\n";
            return 1;
        }
    }
    if (killAt > 0) options.kill.atFrame = killAt;
    // The files are read here only to be checked: the economy reads them again as the start does.
    const std::pair<const char*, const std::string&> files[] = {
        {"--sdk-settings", options.sdkSettings}, {"--flags", options.flags}, {"--fixture", options.fixture}};
    for (const auto& [option, file] : files) {
        std::string ignored;
        if (file.empty()) continue;
        if (const std::string problem = commandline::ReadOptionFile(file, ignored); !problem.empty()) {
            return Refuse(option, "cannot read \"" + file + "\" (" + problem + ")");
        }
    }
    std::string script;
    if (scriptPath.empty()) {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (const std::string problem = commandline::ReadOptionFile(scriptPath, script); !problem.empty()) {
        return Refuse("--script", "cannot read \"" + scriptPath + "\" (" + problem + ")");
    }
    // The data folder is made only once the files have been read, so a refused run leaves none.
    if (const std::string problem = commandline::DataFolderProblem(options.dataDir); !problem.empty()) {
        return Refuse("--data-dir", problem);
    }

    engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(options.dataDir));
    EconomySim sim(options);
    sim.Boot();
    std::string error;
    const bool ran = sim.RunScript(script, error);
    std::cout << sim.Report().dump() << "\n";
    sim.Shutdown();
    if (!ran) {
        std::cerr << "economy_sim: " << error << "\n";
        return 3;
    }
    return 0;
}
