// event_sim --data-dir DIR [--sdk-settings FILE] [--flags FILE] [--now TIME] [--script FILE]
//           [--cloud-url URL] [--random-seed S] [--kill-at-frame K] [--kill-in-grant] [--develop]
//
// The live events headless: the game started through its loader as the program starts it, with
// the store in DIR, the SDK settings of FILE (default DIR/settings.json when it exists), the
// remote flags of FILE and the local cloud server at URL (without it every cloud request fails,
// as offline). The clock starts at TIME (local "yyyy-MM-dd HH:mm:ss", the local offset 0, default
// now) and moves 1/60 s a frame; the engine's global generator starts from S (default 0). The
// login's play button leads to the map, then the script runs (standard input without --script;
// '#' starts a comment) with one frame after each command, and one JSON object of the live
// events' state is printed.
//
// Exit codes: 0 the script ran, 1 a bad command line, an unreadable file or a data folder that
// cannot be made or written, 3 a script error (naming its line). --kill-at-frame K ends the tool
// with SIGKILL at the start of frame K, and --kill-in-grant between a grant and its once-mark, as
// tests of a killed program.

#include <iostream>
#include <iterator>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "app/ProgramOptions.h"
#include "app/ProgramSettings.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "tools/event_sim/EventSim.h"

namespace {

int Refuse(const std::string& option, const std::string& problem) {
    std::cerr << "event_sim: " << option << ": " << problem << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    EventSim::Options options;
    std::string scriptPath;
    std::string now;
    long long killAt = 0;
    long long seed = 0;
    CLI::App app("Runs the game's live events headless from a script and prints their state as JSON.", "event_sim");
    app.add_option("--data-dir", options.dataDir, "the folder of the preference store")
        ->type_name("DIR")
        ->required()
        ->check(commandline::NotEmpty("a folder name"));
    app.add_option("--sdk-settings", options.sdkSettings, "the SDK settings file (default: DIR/settings.json)")
        ->type_name("FILE");
    app.add_option("--flags", options.flags, "the remote flags, a JSON object of flag names")->type_name("FILE");
    app.add_option("--now", now, "the local time the clock starts at (default: now)")->type_name("\"yyyy-MM-dd HH:mm:ss\"");
    app.add_option("--script", scriptPath, "the script (default: standard input)")->type_name("FILE");
    app.add_option("--cloud-url", options.cloudUrl, "the local cloud server (default: none, offline)")->type_name("URL");
    app.add_option("--random-seed", seed, "the engine's global generator at start (default: 0)")
        ->type_name("S")
        ->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<long long>(text, 0) && std::stoll(text) <= 0xffffffffLL; },
            "takes a whole number from 0 to 4294967295"));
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
        options.now = ParseSortableDateTime(now);
        if (!options.now) {
            std::cerr << "event_sim: --now \"" << now << "\" is not a time of the form yyyy-MM-dd HH:mm:ss\n";
            return 1;
        }
    }
    if (killAt > 0) options.kill.atFrame = killAt;
    options.randomSeed = static_cast<unsigned>(seed);
    const std::pair<const char*, const std::string&> files[] = {{"--sdk-settings", options.sdkSettings},
                                                                {"--flags", options.flags}};
    for (const auto& [option, file] : files) {
        std::string ignored;
        if (file.empty()) continue;
        if (const std::string problem = commandline::ReadOptionFile(file, ignored); !problem.empty()) {
            return Refuse(option, "cannot read \"" + file + "\" (" + problem + ")");
        }
    }
    std::string text;
    if (scriptPath.empty()) {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (const std::string problem = commandline::ReadOptionFile(scriptPath, text); !problem.empty()) {
        return Refuse("--script", "cannot read \"" + scriptPath + "\" (" + problem + ")");
    }
    if (const std::string problem = commandline::DataFolderProblem(options.dataDir); !problem.empty()) {
        return Refuse("--data-dir", problem);
    }
    const auto script = simkit::ReadScript(text);
    for (const simkit::ScriptLine& line : script) {
        if (line.words[0] == "screenshot") options.draw = true;
    }

    engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(options.dataDir));
    // The log goes to the data folder as the program keeps it; the terminal shows its errors.
    engine::Log::SetTerminalLevel(engine::LogLevel::Error);
    engine::Log::OpenFile(std::filesystem::path(options.dataDir) / hollowtop::kLogFile, hollowtop::kKeptLogs);
    EventSim sim(options);
    sim.Boot();
    std::string error;
    const bool ran = sim.RunScript(script, error);
    std::cout << sim.Report().dump() << "\n";
    sim.Shutdown();
    engine::Log::CloseFile();
    if (!ran) {
        std::cerr << "event_sim: " << error << "\n";
        return 3;
    }
    return 0;
}
