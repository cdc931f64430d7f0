// Determinism: a scripted session of an authored stage with a fixed seed gives a pinned hash of
// the simulator's report, and the same run twice in one process gives the same report.
//
// The script stays clear of a dead board and of the stage's end. When a rule change moves the
// report on purpose, re-pin the hash from the failure message after checking the new report.
// Re-pinned when flying bombs began to fly: the fired bomb's plane now hits (two FlyBomb hits),
// which changed the board under the last four swaps, so those were chosen again.

#include <fstream>
#include <sstream>

#include "PlayTestSupport.h"
#include "framework/tools/encoding/WrenfoldMd5Helper.h"

namespace {

constexpr const char* kScript = R"(# stage 10, seed 4242: fourteen swaps, a line and a flying bomb made and the bomb fired
swap 1 3 2 3
swap 5 9 6 9
swap 2 3 3 3
swap 7 3 7 4
swap 2 8 3 8
swap 7 7 8 7
swap 6 5 7 5
frames 5
swap 6 5 7 5
swap 5 8 5 9
swap 2 5 3 5
swap 1 4 1 5
swap 0 4 1 4
swap 0 4 0 5
swap 0 5 1 5
still
)";

constexpr const char* kPinnedHash = "f515122133d978fc9b1ab1c8187a0a71";

class GoldenTest : public boardtest::SimFixture {
protected:
    static StageData Stage10() {
        std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage10_1.json");
        std::stringstream text;
        text << in.rdbuf();
        StageData s;
        std::string error;
        EXPECT_TRUE(BoardSim::ReadStage(text.str(), s, &error)) << error;
        return s;
    }
};

TEST_F(GoldenTest, AScriptedSessionReplaysToThePinnedHash) {
    const StageData stage = Stage10();
    BoardSimOptions options;
    options.seed = 4242;
    const BoardSimResult first = BoardSim::Run(stage, kScript, options);
    ASSERT_EQ(first.exitCode, 0) << first.error;
    const BoardSimResult second = BoardSim::Run(stage, kScript, options);
    ASSERT_EQ(second.exitCode, 0) << second.error;
    EXPECT_EQ(first.output, second.output);

    const auto report = engine::OrderedJson::parse(first.output);
    EXPECT_EQ(report["seed"], 4242);
    EXPECT_EQ(report["steps"], 16);
    ASSERT_EQ(report["moves"].size(), 14u);
    for (const auto& move : report["moves"]) EXPECT_TRUE(move["accepted"].get<bool>());
    EXPECT_EQ(report["messages"].size(), 15u);  // the binding and every move
    EXPECT_EQ(WrenfoldMd5Helper::GetStringMD5(first.output), kPinnedHash);
}

}  // namespace
