// Determinism: a scripted session of an authored stage with a fixed seed gives a pinned hash of
// the simulator's report, and the same run twice in one process gives the same report.
//
// The script stays clear of a dead board and of the stage's end. When a rule change moves the
// report on purpose, re-pin the hash from the failure message after checking the new report.
// Re-pinned when flying bombs began to fly: the fired bomb's plane now hits (two FlyBomb hits),
// which changed the board under the last four swaps, so those were chosen again.

#include "PlayTestSupport.h"
#include "framework/tools/encoding/WrenfoldMd5Helper.h"
#include "framework/tools/time/Timer.h"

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
    static StageData Stage10() { return boardtest::AuthoredStage(10); }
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

// A level that ends in the middle of play (a cascade running, a delayed call queued on the
// game clock, both clocks well on) leaves nothing behind: the next level in the same process reports exactly
// what a fresh process reports.
TEST_F(GoldenTest, ALevelEndedWithDelayedCallsPendingDoesNotChangeTheNextLevel) {
    const StageData stage = Stage10();
    bool strayCallRan = false;
    {
        BoardSim::ResetRunState();
        GameLogicCore first;
        ASSERT_TRUE(first.Init(stage, 7));
        BoardSim::Frame(first, 1.0f / 60.0f);
        bool swapped = false;
        for (int x = BoardArea::BlockXStart; x < BoardArea::BlockXEnd && !swapped; ++x) {
            for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd && !swapped; ++y) {
                swapped = BoardSim::PlayerSwap(first, Position(x, y), Position(x + 1, y)).result;
            }
        }
        ASSERT_TRUE(swapped);
        for (int i = 0; i < 5; ++i) BoardSim::Frame(first, 1.0f / 60.0f);
        ASSERT_FALSE(BoardSim::IsStill(first));
        // A call of the level's own, due after the level has ended.
        Timer::AddDelayFunc(0.5f, [&strayCallRan] { strayCallRan = true; });
        ASSERT_GT(Timer::s_currentGameTime, 0.0f);
    }
    BoardSimOptions options;
    options.seed = 4242;
    const BoardSimResult second = BoardSim::Run(stage, kScript, options);
    ASSERT_EQ(second.exitCode, 0) << second.error;
    EXPECT_EQ(WrenfoldMd5Helper::GetStringMD5(second.output), kPinnedHash);
    EXPECT_FALSE(strayCallRan);
}

}  // namespace
