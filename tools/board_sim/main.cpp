// board_sim --stage FILE [--seed N] [--dt SECONDS] [--script FILE]
//
// Plays the stage file headless through the match controller from a script (standard input
// when no --script is given) and prints one JSON object with the final board, the moves, the
// hits, the collected targets, the messages sent, the flow and the level's result with its
// rewards, windows, analytics events and stored keys. Exit codes: 0 the script ran, 1 a bad
// command line or an unreadable file, 2 the stage was refused, 3 a script error, 4 the level
// waited on something that never came.

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "board/BoardSim.h"
#include "level/StageData.h"
#include "match/LevelDriver.h"

namespace {

int Usage(const std::string& why) {
    std::cerr << "board_sim: " << why << "\n"
              << "usage: board_sim --stage FILE [--seed N] [--dt SECONDS] [--script FILE]\n";
    return 1;
}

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
    LevelDriverOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return Usage("missing value after " + std::string(arg));
        const std::string value = argv[++i];
        if (arg == "--stage") {
            stagePath = value;
        } else if (arg == "--script") {
            scriptPath = value;
        } else if (arg == "--seed") {
            const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), options.seed);
            if (ec != std::errc() || ptr != value.data() + value.size()) return Usage("--seed takes a whole number");
        } else if (arg == "--dt") {
            char* end = nullptr;
            const float dt = std::strtof(value.c_str(), &end);
            if (end != value.c_str() + value.size() || !(dt > 0.0f)) return Usage("--dt takes a positive number");
            options.dt = dt;
        } else {
            return Usage("unknown option " + std::string(arg));
        }
    }
    if (stagePath.empty()) return Usage("--stage is required");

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
    const BoardSimResult result = LevelDriver::Run(stage, script, options);
    if (result.exitCode != 0) {
        std::cerr << "board_sim: " << result.error << "\n";
        return result.exitCode;
    }
    std::cout << result.output << "\n";
    return 0;
}
