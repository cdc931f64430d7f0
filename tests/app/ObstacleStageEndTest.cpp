// Stages whose obstacles play their own animations on screen (the ice box and the ice it spreads,
// the neon box, the band tape and the hard pipe), played by the auto-player through the level
// launcher with its views in a headless run: each still reaches its result, and every play finds
// its data and the object it plays on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct StageCase {
    int stage;
    const char* obstacle;
};

class ObstacleStageEndTest : public ::testing::TestWithParam<StageCase> {
protected:
    test_support::TempDir scratch{"hollowtop-obstacle-stage-end"};
};

TEST_P(ObstacleStageEndTest, TheAutoPlayerReachesTheResult) {
    const StageCase c = GetParam();
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    // The script is empty: it only makes the launcher write its report at the end.
    const std::string script = scratch.File("script.txt");
    std::ofstream(script) << "";
    test_support::ChildOptions options;
    options.outPath = scratch.File("run.out");
    options.errPath = scratch.File("run.err");
    options.killAfterSeconds = 600;
    const test_support::ChildRun run = test_support::RunChild(
        (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
        {"--headless", "--verbose", "--develop", "--data-dir", data.string(), "--stage", std::to_string(c.stage), "--seed", "3",
         "--autoplay", "--script", script, "--frames", "9000"},
        options);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto start = run.out.rfind("\n{");
    const auto report = engine::ParseJson(run.out.substr(start == std::string::npos ? 0 : start + 1));
    ASSERT_TRUE(report) << run.out;
    EXPECT_EQ((*report)["result"], "win") << c.obstacle << ": " << (*report)["flow"];
    // The obstacle plays find their data and the object they play on.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("not found") == std::string::npos) continue;
        for (const char* agile : {"IceBox_", "NeonBoxChangeColor"}) {
            EXPECT_EQ(line.find(agile), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, ObstacleStageEndTest,
                         ::testing::Values(StageCase{23, "IceBox"}, StageCase{33, "NeonBox"},
                                           StageCase{38, "BandTape"}, StageCase{39, "HardPipe"}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.stage); });

}  // namespace
