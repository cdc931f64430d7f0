// board_sim --stage FILE [--seed N] [--dt SECONDS] [--script FILE]
//
// Plays the stage file headless from a script (standard input when no --script is given) and
// prints one JSON object with the final board, the moves, the hits, the collected targets and
// the messages sent. Exit codes: 0 the script ran, 1 a bad command line or an unreadable file,
// 2 the stage was refused or the level proved unplayable (its board kept cascading), 3 a script
// error, 4 the board never came to rest.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "board/BoardSim.h"
#include "level/StageData.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    std::string stagePath;
    std::string scriptPath;
    BoardSimOptions options;
    CLI::App app("Plays a stage file headless from a script and prints the result as JSON.", "board_sim");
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
    if (const auto status = commandline::Parse(app, argc, argv, 1)) return *status;

    std::string stageText;
    if (!ReadFile(stagePath, stageText)) {
        std::cerr << "board_sim: cannot read " << stagePath << "\n";
        return 1;
    }
    std::string script;
    if (scriptPath.empty()) {
        std::ostringstream all;
        all << std::cin.rdbuf();
        script = all.str();
    } else if (!ReadFile(scriptPath, script)) {
        std::cerr << "board_sim: cannot read " << scriptPath << "\n";
        return 1;
    }

    StageData stage;
    std::string error;
    if (!BoardSim::ReadStage(stageText, stage, &error)) {
        std::cerr << "board_sim: " << error << "\n";
        return 2;
    }
    const BoardSimResult result = BoardSim::Run(stage, script, options);
    if (result.exitCode != 0) {
        std::cerr << "board_sim: " << result.error << "\n";
        return result.exitCode;
    }
    std::cout << result.output << "\n";
    return 0;
}
