// The frame update: no gravity on a still board, one settle per chain of drops and cascades,
// landings that fire matches, and the timed obstacle checks.

#include "PlayTestSupport.h"

namespace {

using boardtest::PlayTest;
using boardtest::Rows;
using E = GameElements;

class UpdateTest : public PlayTest {};

TEST_F(UpdateTest, AStillBoardRunsNoGravityEvenWithAnEmptyBirthCell) {
    StageData s = boardtest::StageFromRows({".", "1"});
    StageData::DropData d;
    d.specialDropConfigs.emplace_back(0, E::Block, 1);
    s.dropData.target.Add(0, d);
    BindStage(s);
    Place({".", "1"});
    board->ClearArea();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_FALSE(board->Droping);
    EXPECT_EQ(play.dropFinished, 0);
}

TEST_F(UpdateTest, AMoveSettlesOnceAfterItsLastDropAndCascade) {
    // Row 2 holds the swap; every eaten cell is refilled from the top row's birth cells.
    Rows rows = NoMatchRows(5, 6);
    rows[2] = "11211";
    rows[3] = "34143";
    StageData s = boardtest::StageFromRows(rows);
    StageData::DropData d;
    d.specialDropConfigs.emplace_back(0, E::Block, 1);
    for (int x = 0; x < 5; ++x) s.dropData.target.Add(Position::ToInt(x, 0), d);
    s.ColorCount = 5;
    s.ColorWeight.target = {1, 2, 3, 4, 5};
    BindStage(s);
    Place(rows);
    board->ClearArea();
    const std::vector<int> columnsBefore = board->m_randomColunms;
    const ExchangeReslut r = board->CanExchange({2, 2}, {2, 3}, false);
    ASSERT_TRUE(r.result);
    board->ProcessExchange(r);
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(play.dropFinished, 1);
    EXPECT_EQ(play.waitUser, 1);
    EXPECT_FALSE(board->m_stepChange);
    // Every cell is filled again and at rest, with no hit mark left.
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 6; ++y) {
            const LogicBlock* p = board->GetBlock(x, y);
            ASSERT_NE(p, nullptr) << x << "," << y;
            EXPECT_EQ(p->m_state, BlockState::Normal);
            EXPECT_EQ(p->hitBy, HitType::None);
        }
    }
    // The settle reshuffled the column order with the board's seeded source (same columns).
    std::vector<int> sortedAfter = board->m_randomColunms;
    std::sort(sortedAfter.begin(), sortedAfter.end());
    std::vector<int> sortedBefore = columnsBefore;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
}

TEST_F(UpdateTest, ALandingThatCompletesALineFiresItAndLocksTheFrame) {
    // The piece slides from (0, 0) into (1, 1) and lands on two of its colour.
    BindPlay({"1#", "#.", "#1", "#1"});
    for (int x = 0; x < 9; ++x) board->SetSlantDropingLock(x, 11);
    ASSERT_TRUE(board->NormalDropDown());
    bool locked = false;
    for (int i = 0; i < 60 && !locked; ++i) {
        Frame();
        locked = board->LockFrame;
    }
    EXPECT_TRUE(locked);
    for (int y = 1; y <= 3; ++y) EXPECT_NE(BlockCommand(1, y, Position(1, 3)), nullptr) << y;
}

TEST_F(UpdateTest, AFruitLandingOnAnExitLeavesTheBoardAndLocksTheFrame) {
    StageData s = boardtest::StageFromRows({".", "."});
    s.FruitExitMap = {Position::ToInt(0, 1)};
    BindStage(s);
    board->ClearArea();
    PlacePiece(0, 0, E::Fruit, TBlockColor::None);
    ASSERT_TRUE(board->NormalDropDown());
    bool locked = false;
    for (int i = 0; i < 60 && !locked; ++i) {
        Frame();
        locked = board->LockFrame;
    }
    EXPECT_TRUE(locked);
    // Marked destroyed at the landing and freed by the same frame's command pass.
    EXPECT_EQ(board->GetBlock(0, 1), nullptr);
}

TEST_F(UpdateTest, TheChessCheckRunsInTheSecondUpdateAfterAMove) {
    BindPlay({"12"});
    board->hasChess = true;
    board->checkChessStep = 2;
    Frame();
    EXPECT_EQ(play.chessChecks, 0);
    Frame();
    EXPECT_EQ(play.chessChecks, 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(play.chessChecks, 1);
}

TEST_F(UpdateTest, TheSharedDelayRunsDownOncePerArmedMechanism) {
    BindPlay({"12"});
    board->hasLantern = true;
    board->hasBowTie = true;
    board->checkLantern = 5;
    board->checkBowTie = 5;
    board->m_bowTieDelayTime = 1.0f;
    Frame();
    EXPECT_NEAR(board->m_bowTieDelayTime, 1.0f - 2.0f * play.frameDelta, 1e-5f);
    EXPECT_EQ(board->checkLantern, 5);  // the countdowns wait for the delay
    // Once the delay is spent, each countdown counts the updates in which its check may run.
    board->m_bowTieDelayTime = 0.0f;
    board->checkLantern = 2;
    board->checkBowTie = 1;
    Frame();
    EXPECT_EQ(play.bowTieChecks, 1);
    EXPECT_FALSE(board->hasBowTie);
    EXPECT_EQ(play.lanternChecks, 0);
    Frame();
    EXPECT_EQ(play.lanternChecks, 1);
    EXPECT_FALSE(board->hasLantern);
}

TEST_F(UpdateTest, SusliksHitOnceRegrowWhenTheBoardSettlesAfterAMove) {
    StageData s = boardtest::StageFromRows({"12"});
    boardtest::PutLayer(s, 0, 0, E::Susliks, 1);
    BindStage(s);
    Place({"12"});
    board->ClearArea();
    board->m_stepChange = true;
    board->OnDropEnd();
    const int layer = board->GetElementLayerIndex(E::Susliks);
    EXPECT_EQ(board->GridDatas[0][0]->Grids[static_cast<std::size_t>(layer)].hp, 2);
}

}  // namespace
