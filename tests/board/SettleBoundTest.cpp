// A board that never comes to rest: every birth cell drops a single colour, so each refill
// matches again at once. The level ends as unplayable after the cascade bound, with one error
// line, instead of running without end.

#include <algorithm>

#include "PlayTestSupport.h"
#include "engine/core/Log.h"

namespace {

// Element and colour of every cell's piece, row by row.
std::string Pieces(GameLogicCore& core) {
    std::string out;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 9; ++x) {
            const LogicBlock* p = core.Board().GetBlock(x, y);
            out += p ? std::to_string(ToInt(p->element)) + ":" + std::to_string(ToInt(p->color)) + " " : ". ";
        }
        out += "\n";
    }
    return out;
}

class SettleBoundTest : public boardtest::SimFixture {
protected:
    // Stage 10 with every birth cell's colour list set to `colours`.
    static StageData Stage10Dropping(std::vector<int> colours) {
        StageData s = boardtest::AuthoredStage(10);
        EXPECT_FALSE(s.dropData.target.Empty());
        for (auto& [cell, rules] : s.dropData.target) rules.colorWeight = colours;
        return s;
    }

    std::vector<std::string> errors;
    void SetUp() override {
        SimFixture::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        SimFixture::TearDown();
    }
};

TEST_F(SettleBoundTest, ABoardThatNeverRestsEndsTheLevelAsUnplayable) {
    const StageData stage = Stage10Dropping({1});
    BoardSimOptions options;
    options.seed = 4242;
    const BoardSimResult r = BoardSim::Run(stage, "swap 1 3 2 3\nswap 5 9 6 9\n", options);
    EXPECT_EQ(r.exitCode, 2) << r.error;
    EXPECT_NE(r.error.find("line 1: stage 10 is unplayable"), std::string::npos) << r.error;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stage 10: the board did not come to rest after 200 cascades"), std::string::npos)
        << errors[0];
}

TEST_F(SettleBoundTest, TheEndedLevelTakesNoMoveAndItsBoardStandsStill) {
    const StageData stage = Stage10Dropping({1});
    BoardSim::ResetRunState();
    GameLogicCore core;
    ASSERT_TRUE(core.Init(stage, 4242));
    BoardSim::Frame(core, 1.0f / 60.0f);
    ASSERT_TRUE(BoardSim::PlayerSwap(core, Position(1, 3), Position(2, 3)).result);
    EXPECT_FALSE(BoardSim::RunUntilStill(core, 1.0f / 60.0f));
    EXPECT_EQ(core.Result(), GameLogicCore::StageResult::Unplayable);
    EXPECT_EQ(core.CascadeCount(), GameLogicCore::kMaxCascades + 1);
    EXPECT_EQ(errors.size(), 1u);

    EXPECT_FALSE(BoardSim::PlayerSwap(core, Position(5, 9), Position(6, 9)).result);
    const std::string before = Pieces(core);
    for (int i = 0; i < 60; ++i) BoardSim::Frame(core, 1.0f / 60.0f);
    EXPECT_EQ(Pieces(core), before);
    EXPECT_EQ(errors.size(), 1u);
}

// Two colours from every birth cell cascade long but come to rest, and the count starts again
// at every move.
TEST_F(SettleBoundTest, TwoColoursComeToRestWithinTheBound) {
    const StageData stage = Stage10Dropping({1, 2});
    BoardSim::ResetRunState();
    GameLogicCore core;
    ASSERT_TRUE(core.Init(stage, 4242));
    BoardSim::Frame(core, 1.0f / 60.0f);
    int moves = 0;
    while (moves < 10 && core.Board().leftSteps > 0 && !core.IsStageFinish() && core.Help(true)) {
        const ExchangeReslut hint = core.m_help;
        const bool accepted = hint.action == ExchangeReslut::ExchangeAction::P1_Click
                                  ? core.TapSpecial(hint.p1)
                                  : BoardSim::PlayerSwap(core, hint.p1, hint.p2).result;
        ASSERT_TRUE(accepted);
        ASSERT_TRUE(BoardSim::RunUntilStill(core, 1.0f / 60.0f)) << "move " << moves;
        EXPECT_EQ(core.CascadeCount(), 0);
        ++moves;
    }
    EXPECT_GT(moves, 0);
    EXPECT_NE(core.Result(), GameLogicCore::StageResult::Unplayable);
    EXPECT_TRUE(errors.empty());
}

// A host that hears the end of the drop for itself and makes its moves on the board directly,
// as the match controller does: the count still starts again whenever the board rests, so a
// long level of short chains never reaches the bound.
class SelfDrivenCore : public GameLogicCore {
public:
    void OnGameDropFinish() override { ++dropEnds; }
    int dropEnds = 0;
};

TEST_F(SettleBoundTest, TheCountStartsAgainWhenTheBoardRestsWhoeverMakesTheMoves) {
    const StageData stage = Stage10Dropping({1, 2});
    BoardSim::ResetRunState();
    SelfDrivenCore core;
    ASSERT_TRUE(core.Init(stage, 4242));
    BoardSim::Frame(core, 1.0f / 60.0f);
    int cascaded = 0;
    for (int moves = 0; moves < 10 && core.Board().leftSteps > 0 && core.Help(true); ++moves) {
        const ExchangeReslut hint = core.m_help;
        if (hint.action == ExchangeReslut::ExchangeAction::P1_Click) break;
        ExchangeReslut r = core.Board().CanExchange(hint.p1, hint.p2, false);
        ASSERT_TRUE(r.result);
        core.Board().ProcessExchange(r);
        BoardSim::Frame(core, 1.0f / 60.0f);
        int most = 0;
        for (int frame = 0; frame < 20000 && !BoardSim::IsStill(core); ++frame) {
            BoardSim::Frame(core, 1.0f / 60.0f);
            most = std::max(most, core.CascadeCount());
        }
        ASSERT_TRUE(BoardSim::IsStill(core)) << "move " << moves;
        cascaded += most;
        EXPECT_EQ(core.CascadeCount(), 0) << "move " << moves;
    }
    EXPECT_GT(core.dropEnds, 0);
    EXPECT_GT(cascaded, 10);  // the chains were long, together well past one move's worth
    EXPECT_NE(core.Result(), GameLogicCore::StageResult::Unplayable);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
