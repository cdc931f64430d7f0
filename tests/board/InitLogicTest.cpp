// The rule side of the controller: the opening fill and its count of fills, collect counting
// against the stage's targets, the hint search's choice, and the player's swaps and taps.

#include <climits>
#include <fstream>
#include <sstream>

#include "PlayTestSupport.h"

namespace {

using boardtest::CapturedLog;
using boardtest::Rows;
using E = GameElements;

// Fixture that drives a GameLogicCore as a whole rather than a bare board. Each test calls Init
// with its own stage and seed, then reads the outcome through Board() and the core's counters.
// Nothing moves by itself: time passes only when a test runs frames.
class InitLogicTest : public ::testing::Test {
protected:
    boardtest::GeometryGuard geometry;
    // Run state is reset before the core is built and again after it is destroyed, so the core's
    // whole life lies between two resets.
    void SetUp() override {
        GameDebug::CloseLog = true;
        StageStepTuning::SetCurrent(nullptr);
        BoardSim::ResetRunState();
        core = std::make_unique<GameLogicCore>();
    }
    void TearDown() override {
        // The core has to go here explicitly. As a member it would otherwise outlive TearDown, and
        // its destructor would run after the last reset.
        core.reset();
        BoardSim::ResetRunState();
        GameDebug::CloseLog = false;
    }
    // Stage 5 is read from stage5_1.json. A file that does not open is not checked here; it just
    // hands empty text to ReadStage. The check is an EXPECT because ASSERT's bare return does not
    // compile in a function that returns a value, so after a failed read the test carries on with
    // whatever the stage holds.
    static StageData AuthoredStage(int number) {
        std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage" +
                         std::to_string(number) + "_1.json");
        std::stringstream text;
        text << in.rdbuf();
        StageData s;
        std::string error;
        EXPECT_TRUE(BoardSim::ReadStage(text.str(), s, &error)) << error;
        return s;
    }
    // Snapshot of the board, column by column, with cell (x, y) at index x * 11 + y; (2, 3) is
    // entry 25. An empty cell is stored as MaxCount, which keeps it distinct from a piece whose
    // colour is None.
    std::vector<TBlockColor> Colours() {
        std::vector<TBlockColor> out;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                const LogicBlock* p = core->Board().GetBlock(x, y);
                out.push_back(p ? p->color : TBlockColor::MaxCount);
            }
        }
        return out;
    }
    void Frame() { BoardSim::Frame(*core, 1.0f / 60.0f); }

    std::unique_ptr<GameLogicCore> core;
};

TEST_F(InitLogicTest, TheOpeningOfAnAuthoredStageHasAMoveAndNoReadyMatch) {
    const StageData stage = AuthoredStage(5);
    ASSERT_TRUE(core->Init(stage, 17));
    GameArea& board = core->Board();
    EXPECT_GE(core->OpeningFillCount(), 1);
    EXPECT_TRUE(core->Help(false));
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            // Cells without the Generate flag may be empty, so they are left out of both checks
            // below.
            if (!board.HasFlag(x, y, GridFlag::Generate)) continue;
            ASSERT_NE(board.GetBlock(x, y), nullptr) << x << "," << y;
            EXPECT_FALSE(board.IsHaveLine({x, y})) << x << "," << y;
        }
    }
    EXPECT_EQ(core->m_gameFlow, TGameFlow::EGameState_Playing);
    // The same seed gives the same opening.
    const std::vector<TBlockColor> first = Colours();
    // Init runs again on the same core, so this also shows that nothing of the first opening leaks
    // into the second.
    ASSERT_TRUE(core->Init(stage, 17));
    EXPECT_EQ(Colours(), first);
}

TEST_F(InitLogicTest, PresetPiecesKeepTheirColourAndLayerPiecesTheirElement) {
    StageData s = boardtest::StageFromRows(Rows(6, "......"));
    boardtest::PutLayer(s, 2, 2, E::Block, 1, TBlockColor::Color3);
    boardtest::PutLayer(s, 4, 4, E::Egg, 1);
    ASSERT_TRUE(core->Init(s, 3));
    GameArea& board = core->Board();
    ASSERT_NE(board.GetBlock(2, 2), nullptr);
    EXPECT_EQ(board.GetBlock(2, 2)->color, TBlockColor::Color3);
    EXPECT_TRUE(board.GetBlock(2, 2)->fixedColor);
    EXPECT_EQ(board.GetBlock(4, 4)->element, E::Egg);
    EXPECT_EQ(board.GetBlock(4, 4)->color, TBlockColor::None);
}

// Two cells cannot hold a run of three, so no fill ever offers a move. Init gives up one fill past
// its limit yet still returns true, and the level starts anyway.
TEST_F(InitLogicTest, ABoardWithoutAnyMoveIsFilled501TimesWithOneLogLine) {
    CapturedLog log;
    ASSERT_TRUE(core->Init(boardtest::StageFromRows({".."}), 3));
    EXPECT_EQ(core->OpeningFillCount(), GameLogicCore::kMaxOpeningFills + 1);
    EXPECT_EQ(log.Count("找了500次也没找到可用开局"), 1);
    EXPECT_EQ(core->m_gameFlow, TGameFlow::EGameState_Playing);
    EXPECT_NE(core->Board().GetBlock(0, 0), nullptr);  // play starts on the last fill
}

TEST_F(InitLogicTest, CollectsCountAtOnceAndFinishTheTargetWhenTheyLand) {
    StageData s = boardtest::StageFromRows(Rows(4, "...."));
    s.CollectTargets[0].targetNum = 2;  // two pieces of colour 1
    ASSERT_TRUE(core->Init(s, 3));
    GameArea& board = core->Board();
    for (int i = 0; i < 10; ++i) Frame();
    // A flying piece counts at once; its target is finished once both have landed.
    EXPECT_TRUE(core->AddCollect(0, 0, E::Block, TBlockColor::Color1, -1.0f, {}));
    EXPECT_EQ(board.CollectTargets[0].currentNum, 1);
    EXPECT_FALSE(core->AddCollect(0, 0, E::Block, TBlockColor::Color2, -1.0f, {}));
    bool started = false;
    // This piece flies for 0.2 s. The count reaches 2 of 2 at once, but the stage check stays off
    // until the landing; the 20 frames below cover about 0.33 s.
    EXPECT_TRUE(core->AddCollect(1, 0, E::Block, TBlockColor::Color1, 0.2f, [&] { started = true; }));
    EXPECT_EQ(board.CollectTargets[0].currentNum, 2);
    EXPECT_FALSE(core->needCheckStage);
    // One, not two: the earlier collect with -1.0f adds nothing to the flights in the air.
    EXPECT_EQ(core->FlightsInAir(), 1);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(started);
    EXPECT_EQ(core->FlightsInAir(), 0);
    EXPECT_TRUE(core->IsStageFinish());
    // A finished target takes no more.
    EXPECT_FALSE(core->AddCollect(0, 0, E::Block, TBlockColor::Color1, -1.0f, {}));
    EXPECT_EQ(board.CollectTargets[0].currentNum, 2);
}

TEST_F(InitLogicTest, AnIceTargetWaitsForEveryIceBoxTarget) {
    StageData s = boardtest::StageFromRows(Rows(4, "...."));
    // Clears the colour target the helper stage comes with, so slot 0 holds nothing but Ice.
    s.CollectTargets[0] = {};
    s.CollectTargets[0].target = E::Ice;
    s.CollectTargets[0].targetNum = 1;
    s.CollectTargets[1].target = E::IceBox;
    s.CollectTargets[1].targetNum = 1;
    ASSERT_TRUE(core->Init(s, 3));
    // False does not mean refused here: target 0 finishes below without another Ice collect, once
    // the IceBox has been counted.
    EXPECT_FALSE(core->AddCollect(0, 0, E::Ice, TBlockColor::None, -1.0f, {}));  // a burst, no flight
    EXPECT_FALSE(core->CollectItemIsFinished(0));
    EXPECT_TRUE(core->AddCollect(0, 0, E::IceBox, TBlockColor::None, -1.0f, {}));
    EXPECT_TRUE(core->CollectItemIsFinished(0));
}

TEST_F(InitLogicTest, ATimeRewardStageCountsOnlyItsRewards) {
    StageData s = boardtest::StageFromRows(Rows(4, "...."));
    s.Type = stagedata::StageType::TimeReward;
    s.StageDuration = 60;
    s.RewardCoin = 7;
    ASSERT_TRUE(core->Init(s, 3));
    for (int i = 0; i < 10; ++i) Frame();
    // Refused although the helper stage carries a colour 1 target, since the stage type decides
    // what counts.
    EXPECT_FALSE(core->AddCollect(0, 0, E::Block, TBlockColor::Color1, -1.0f, {}));
    EXPECT_TRUE(core->AddCollect(0, 0, E::Reward, TBlockColor::None, -1.0f, {}));
    Frame();
    EXPECT_EQ(core->m_stageRewardCoin, 7);
}

// Two rewards of 2,000,000,000 add up to 4,000,000,000, beyond INT_MAX (2,147,483,647). The sum
// must stop there, as signed overflow is undefined.
TEST_F(InitLogicTest, ATimeRewardStagesCoinsStopAtTheLargestBalance) {
    StageData s = boardtest::StageFromRows(Rows(4, "...."));
    s.Type = stagedata::StageType::TimeReward;
    s.StageDuration = 60;
    s.RewardCoin = 2000000000;
    ASSERT_TRUE(core->Init(s, 3));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(core->AddCollect(0, 0, E::Reward, TBlockColor::None, -1.0f, {}));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(core->m_stageRewardCoin, INT_MAX);
}

TEST_F(InitLogicTest, TheHintPrefersTwoSpecialsOverAnyPlainSwap) {
    ASSERT_TRUE(core->Init(boardtest::StageFromRows(Rows(5, ".....")), 3));
    GameArea& board = core->Board();
    ASSERT_TRUE(core->Help(true));
    EXPECT_GT(core->GetHelpScore(core->m_help), 0);
    // Put a rainbow beside a bomb: that pair wins with (28 + 18 + 2) x 1000.
    board.m_blocks[1][1]->SetElement(E::Rainbow, false);
    board.m_blocks[1][1]->color = TBlockColor::None;
    board.m_blocks[2][1]->SetElement(E::Bomb, false);
    board.m_blocks[2][1]->color = TBlockColor::None;
    // The pieces were edited directly on the board, so m_help still holds the earlier choice until
    // the search runs again.
    ASSERT_TRUE(core->Help(true));
    EXPECT_EQ(core->m_help.p1, Position(1, 1));
    EXPECT_EQ(core->m_help.p2, Position(2, 1));
    EXPECT_EQ(core->GetHelpScore(core->m_help), (28 + 18 + 2) * 1000);
}

TEST_F(InitLogicTest, SwapsAndTapsCostAStepOnlyWhenTheyAct) {
    ASSERT_TRUE(core->Init(boardtest::StageFromRows(Rows(5, ".....")), 3));
    GameArea& board = core->Board();
    Frame();
    const int steps = board.leftSteps;
    EXPECT_FALSE(BoardSim::PlayerSwap(*core, {0, 0}, {2, 0}).result);  // not neighbours
    EXPECT_FALSE(core->TapSpecial({0, 0}));              // a plain piece
    EXPECT_EQ(board.leftSteps, steps);
    ASSERT_TRUE(core->Help(true));
    // Copied, because m_help is overwritten by any later search.
    const ExchangeReslut hint = core->m_help;
    EXPECT_TRUE(BoardSim::PlayerSwap(*core, hint.p1, hint.p2).result);
    EXPECT_EQ(board.leftSteps, steps - 1);
    // The cascade has to end before a piece is edited by its cell: during it, (2, 2) may be empty
    // or its piece may be about to fall.
    ASSERT_TRUE(BoardSim::RunUntilStill(*core, 1.0f / 60.0f));
    // A line special fires on a tap and costs a step.
    board.m_blocks[2][2]->SetElement(E::LineHorizontal, false);
    EXPECT_TRUE(core->TapSpecial({2, 2}));
    EXPECT_EQ(board.leftSteps, steps - 2);
    ASSERT_TRUE(BoardSim::RunUntilStill(*core, 1.0f / 60.0f));
    EXPECT_FALSE(board.HasEatCommand());
}

}  // namespace
