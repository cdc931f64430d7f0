// board_sim --stage FILE [--seed N] [--dt SECONDS] [--script FILE] [--auto] [--policy hint|random]
//           [--quick-end] [--data-dir DIR] [--develop] [--trace]
//
// Plays the stage file headless through the match controller from a script (standard input
// when no --script is given) and prints one JSON object with the final board, the moves, the
// hits, the collected targets, the messages sent, the flow and the level's result with its
// rewards, windows, analytics events and stored keys. With --auto the auto-player plays after
// the script until the level ends; --trace adds every presentation request ("presentation") and
// the collect slots' counts ("targets"). Exit codes: 0 the script ran, 1 a bad command line, an
// unreadable file or a data folder that cannot be made or written, 2 the stage was refused or the
// level proved unplayable (its board kept cascading), 3 a script error, 4 the level waited on
// something that never came.

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

#include "app/CommandLine.h"
#include "app/ProgramSettings.h"
#include "engine/core/EngineSettings.h"
#include "board/BoardSim.h"
#include "level/StageData.h"
#include "match/LevelDriver.h"
#include "shell/HollowetopApp.h"

namespace {

// The one line of a path the option names and the tool cannot use, and the status it exits with.
int Refuse(const std::string& option, const std::string& problem) {
    std::cerr << "board_sim: " << option << ": " << problem << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stagePath;
    std::string scriptPath;
    LevelDriverOptions options;
    std::string policy = "hint";
    CLI::App app("Plays a stage file headless through the match controller and prints the result as JSON.",
                 "board_sim");
    app.add_option("--stage", stagePath, "the stage file to play")->type_name("FILE")->required();
    app.add_option("--seed", options.seed, "the random seed (default: the stage file's)")
        ->type_name("N")
        ->check(commandline::Check(
            [](const std::string& text) { return commandline::IsWholeNumber<int>(text, std::numeric_limits<int>::min()); },
            "takes a whole number"));
    app.add_option("--dt", options.dt, "the frame time in seconds (default 1/60)")
        ->type_name("SECONDS")
        ->check(commandline::Check(
            [](const std::string& text) {
                char* end = nullptr;
                const float dt = std::strtof(text.c_str(), &end);
                return !text.empty() && end == text.c_str() + text.size() && dt > 0.0f && std::isfinite(dt);
            },
            "takes a positive number"));
    app.add_option("--script", scriptPath, "the script to play (default: standard input)")->type_name("FILE");
    app.add_flag("--auto", options.autoPlay, "the auto-player plays after the script until the level ends");
    app.add_option("--policy", policy, "the auto-player's moves: the hint's best swap or a random legal one")
        ->type_name("hint|random")
        ->check(CLI::IsMember({"hint", "random"}));
    app.add_flag("--quick-end", options.quickEnd, "the auto-player presses the skip button of the end bonus");
    app.add_option("--data-dir", options.dataDir, "keep the preference store in DIR between runs (default: in memory)")
        ->type_name("DIR")
        ->check(commandline::NotEmpty("a folder name"));
    app.add_flag("--develop", options.develop, "honour the developer switches");
    app.add_flag("--trace", options.trace,
                 "add every presentation request and the collect slots' displayed counts to the report");
    if (const auto status = commandline::Parse(app, argc, argv, 1)) return *status;
    // The content of this build: setting records, animation and step tables.
    engine::EngineSettings::Set(hollowtop::ProgramEngineSettings({}));
    // The level's windows, the tutorial and the pop-up queues, as the game wires them at start.
    HollowetopApp::InstallLinks();
    options.policy = policy == "random" ? AutoPlayer::Policy::Random : AutoPlayer::Policy::Hint;

    std::string stageText;
    if (const std::string problem = commandline::ReadOptionFile(stagePath, stageText); !problem.empty()) {
        return Refuse("--stage", "cannot read \"" + stagePath + "\" (" + problem + ")");
    }
    std::string script;
    if (scriptPath.empty()) {
        std::ostringstream all;
        all << std::cin.rdbuf();
        script = all.str();
    } else if (const std::string problem = commandline::ReadOptionFile(scriptPath, script); !problem.empty()) {
        return Refuse("--script", "cannot read \"" + scriptPath + "\" (" + problem + ")");
    }
    // The data folder is made only once the files have been read, so a refused run leaves none.
    if (!options.dataDir.empty()) {
        if (const std::string problem = commandline::DataFolderProblem(options.dataDir); !problem.empty()) {
            return Refuse("--data-dir", problem);
        }
    }

    StageData stage;
    std::string error;
    if (!BoardSim::ReadStage(stageText, stage, &error)) {
        std::cerr << "board_sim: " << error << "\n";
        return 2;
    }
    const BoardSimResult result = LevelDriver::Run(stage, script, options);
    if (result.exitCode != 0) {
        std::cerr << "board_sim: " << result.error << "\n";
        return result.exitCode;
    }
    std::cout << result.output << "\n";
    return 0;
}
