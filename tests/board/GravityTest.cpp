// Gravity: straight falls and their timing, refill from a birth cell, diagonal fill order and
// its locks, portals, drop paths with their feeders, and the guards against bad path data.

#include <cmath>

#include "PlayTestSupport.h"

namespace {

using boardtest::CapturedLog;
using boardtest::PlayTest;
using boardtest::Rows;
using E = GameElements;

class GravityTest : public PlayTest {
protected:
    void OpenLocks() {
        for (int x = 0; x < 9; ++x) board->SetSlantDropingLock(x, 11);
    }
    static StageData::DropData BlockDrops() {
        StageData::DropData d;
        d.specialDropConfigs.emplace_back(0, E::Block, 1);
        return d;
    }
    // The seconds a straight fall of `rows` cells takes with the record's motion.
    float FallTime(int rows) {
        const double a = Cfg().DropAcc;
        const double b = Cfg().DropSpeed;
        return static_cast<float>((-b + std::sqrt(b * b + 4.0 * a * rows)) / (2.0 * a));
    }
};

TEST_F(GravityTest, APieceFallsThroughAGapOfThreeInOneMove) {
    BindPlay({"1", ".", ".", ".", "2"});
    LogicBlock* piece = board->GetBlock(0, 0);
    ASSERT_TRUE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(0, 3), piece);
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_EQ(piece->m_state, BlockState::Moving);
    EXPECT_EQ(piece->droppingFrom, Position(0, 0));
    // Drawn three cells up at the start; after 0.1 s it has passed one cell.
    EXPECT_EQ(piece->y_move, -330);
    board->CurTime += 0.1f;
    board->ProcessBlockOffsetMove(0, 3);
    EXPECT_NEAR(piece->y_move, -220, 1);
    EXPECT_EQ(piece->x_move, 0);
    // It arrives when the closed-form fall has covered three cells.
    board->CurTime = piece->dropingStartTime + FallTime(3) - 0.002f;
    board->ProcessBlockOffsetMove(0, 3);
    EXPECT_EQ(piece->m_state, BlockState::Moving);
    board->CurTime = piece->dropingStartTime + FallTime(3) + 0.002f;
    board->ProcessBlockOffsetMove(0, 3);
    EXPECT_EQ(piece->m_state, BlockState::MovingEnd);
    EXPECT_EQ(piece->y_move, 0);
}

TEST_F(GravityTest, AnArrivedPieceThatGoesOnKeepsItsFall) {
    BindPlay({".", "1", ".", "2"});
    LogicBlock* piece = board->GetBlock(0, 1);
    piece->m_state = BlockState::MovingEnd;
    piece->droppingFrom = Position(0, 0);
    piece->dropingStartTime = 9.9f;
    ASSERT_TRUE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(0, 2), piece);
    EXPECT_FLOAT_EQ(piece->dropingStartTime, 9.9f);
    EXPECT_EQ(piece->droppingFrom, Position(0, 0));
    // The same piece at rest starts a fresh fall.
    board->MakeBlockFree(0, 2);
    LogicBlock* resting = PlacePiece(0, 1, E::Block, TBlockColor::Color1);
    ASSERT_TRUE(board->NormalDropDown());
    EXPECT_FLOAT_EQ(resting->dropingStartTime, board->CurTime);
    EXPECT_EQ(resting->droppingFrom, Position(0, 1));
}

TEST_F(GravityTest, ABirthCellRefillsItsColumnLowestPieceFirst) {
    StageData s = boardtest::StageFromRows({".", ".", ".", "1"});
    s.dropData.target.Add(0, BlockDrops());
    BindStage(s);
    Place({".", ".", ".", "1"});
    board->ClearArea();
    ASSERT_TRUE(board->NormalDropDown());
    for (int b = 0; b < 3; ++b) {
        const LogicBlock* piece = board->GetBlock(0, b);
        ASSERT_NE(piece, nullptr) << b;
        EXPECT_EQ(piece->m_state, BlockState::Moving);
        EXPECT_EQ(piece->droppingFrom, Position(0, -1));
        EXPECT_EQ(piece->y_move, -100000);
        EXPECT_NEAR(piece->dropingStartTime, board->CurTime + Cfg().DropSpace * static_cast<float>(2 - b), 1e-5f);
    }
    // The column is full: nothing more to do.
    EXPECT_FALSE(board->NormalDropDown());
}

TEST_F(GravityTest, DiagonalGapsAreFilledFromTheLeftFirstThenAlternately) {
    BindPlay({"1#2", "#.#"});
    OpenLocks();
    ASSERT_TRUE(board->m_bDropFromLeft);
    ASSERT_TRUE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(1, 1)->color, TBlockColor::Color1);
    EXPECT_EQ(board->GetBlock(1, 1)->droppingFrom, Position(0, 0));
    EXPECT_FALSE(board->m_bDropFromLeft);
    // A diagonal slide spans one column and one row over 1 / SlideSpeed seconds.
    LogicBlock* slid = board->GetBlock(1, 1);
    EXPECT_EQ(slid->x_move, -110);
    EXPECT_EQ(slid->y_move, -110);
    board->MakeBlockFree(1, 1);
    PlacePiece(0, 0, E::Block, TBlockColor::Color3);
    OpenLocks();
    ASSERT_TRUE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(1, 1)->color, TBlockColor::Color2);
}

TEST_F(GravityTest, DiagonalFillWaitsForEatCommandsAboveAndForColumnLocks) {
    BindPlay({"131", "#.#"});
    LogicBlock* above = board->GetBlock(1, 0);
    above->m_state = BlockState::Eating;
    board->CreateEatCommand({1, 0}, {1, 0}, E::None).SetHitBy(HitType::Match).StartDelay(5.0f).Start();
    OpenLocks();
    EXPECT_FALSE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(1, 1), nullptr);
    // Without the command the neighbour slides in, unless the column is locked at that row.
    GameArea::GetCommandContainer(1, 0)->Clear();
    board->SetSlantDropingLock(1, 1);
    EXPECT_FALSE(board->NormalDropDown());
    OpenLocks();
    EXPECT_TRUE(board->NormalDropDown());
    EXPECT_NE(board->GetBlock(1, 1), nullptr);
}

TEST_F(GravityTest, RefillThatCannotMakeAPieceLeavesTheCellEmptyAndLogsOnce) {
    StageData s = boardtest::StageFromRows({".", "."});
    StageData::DropData none;
    none.specialDropConfigs.emplace_back(0, E::Cake, 3);  // no cake may drop, no block config
    s.dropData.target.Add(0, none);
    BindStage(s);
    board->ClearArea();
    CapturedLog log;
    EXPECT_FALSE(board->NormalDropDown());
    EXPECT_FALSE(board->NormalDropDown());
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_EQ(board->GetBlock(0, 1), nullptr);
    EXPECT_EQ(log.Count("无法生成块"), 2);  // one line for each of the two cells, not per call
}

TEST_F(GravityTest, APortalCarriesAPieceToItsExit) {
    StageData s = boardtest::StageFromRows({"1#.", "##."});
    StageData::Portal portal;
    portal.from = Position(0, 0);
    portal.to = Position(2, 0);
    s.PortalMap.target.Add(Position::ToInt(2, 0), portal);
    s.GridSettings.target[static_cast<std::size_t>(Position::ToInt(2, 0))].target = {1, 0, 1, 0, 0};
    BindStage(s);
    Place({"1#.", "##."});
    board->ClearArea();
    LogicBlock* piece = board->GetBlock(0, 0);
    OpenLocks();
    ASSERT_TRUE(board->NormalDropDown());
    // Through the portal into (2, 0), drawn coming from just above the exit...
    EXPECT_EQ(board->GetBlock(2, 0), piece);
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_EQ(piece->droppingFrom, Position(2, -1));
    // ...and once it arrives, straight on down to (2, 1).
    ASSERT_TRUE(RunUntilRest());
    EXPECT_EQ(board->GetBlock(2, 1), piece);
}

TEST_F(GravityTest, APortalFlagWithoutItsEntryTakesNothingAndIsLoggedOnce) {
    BindPlay({"1#.", "##."});
    board->GridSettings[static_cast<std::size_t>(Position::ToInt(2, 0))] = {1, 0, 1, 0, 0};
    CapturedLog log;
    OpenLocks();
    EXPECT_FALSE(board->NormalDropDown());
    EXPECT_FALSE(board->NormalDropDown());
    EXPECT_EQ(log.Count("has no portal entry"), 1);
    EXPECT_NE(board->GetBlock(0, 0), nullptr);
}

// A path stage: (0,0) -> (1,0) -> (2,0), with its birth cell at the path's start.
class PathTest : public GravityTest {
protected:
    static void SetPath(StageData& s, int x, int y, std::vector<int> from, int to) {
        StageData::PathData p;
        p.fromGrids = std::move(from);
        p.toGrid = to;
        s.Datas.target(x, y)->Path = p;
    }
};

TEST_F(PathTest, ABirthCellFillsItsPathFurthestPieceFirst) {
    StageData s = boardtest::StageFromRows({"..."});
    s.UsePathDrop = true;
    SetPath(s, 0, 0, {-1, -1, -1, -1}, 1);
    SetPath(s, 1, 0, {0, -1, -1, -1}, 2);
    SetPath(s, 2, 0, {1, -1, -1, -1}, -1);
    s.dropData.target.Add(0, BlockDrops());
    BindStage(s);
    board->ClearArea();
    ASSERT_TRUE(board->DropDown(0.0f));
    for (int x = 0; x < 3; ++x) {
        const LogicBlock* piece = board->GetBlock(x, 0);
        ASSERT_NE(piece, nullptr) << x;
        // Drawn coming from the cell before the birth cell, against the flow.
        EXPECT_EQ(piece->droppingFrom, Position(-1, 0));
        EXPECT_NEAR(piece->dropingStartTime, board->CurTime + Cfg().DropSpace * static_cast<float>(2 - x), 1e-5f);
    }
    ASSERT_TRUE(RunUntilRest());
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(board->GetBlock(x, 0)->m_state, BlockState::Normal);
        EXPECT_EQ(board->GridDatas[static_cast<std::size_t>(x)][0]->Path->DropType, StageData::PathDropType::None);
    }
}

TEST_F(PathTest, ACellFedByTwoCellsTakesFromThemInTurn) {
    // (0,0) and (2,0) both flow into (1,0), which ends the path.
    StageData s = boardtest::StageFromRows({"1.2"});
    s.UsePathDrop = true;
    SetPath(s, 0, 0, {-1, -1, -1, -1}, 1);
    SetPath(s, 2, 0, {-1, -1, -1, -1}, 1);
    SetPath(s, 1, 0, {0, 2, -1, -1}, -1);
    BindStage(s);
    Place({"1.2"});
    board->ClearArea();
    ASSERT_TRUE(board->PathDropDown());
    EXPECT_EQ(board->GetBlock(1, 0)->color, TBlockColor::Color1);
    board->MakeBlockFree(1, 0);
    PlacePiece(0, 0, E::Block, TBlockColor::Color3);
    ASSERT_TRUE(board->PathDropDown());
    EXPECT_EQ(board->GetBlock(1, 0)->color, TBlockColor::Color2);
}

TEST_F(PathTest, PathWalksStopOnACycleThatTheLoaderWouldRefuse) {
    // Bound as a plain path (0,0) -> (1,0) -> (2,0) -> (3,0), the end.
    StageData s = boardtest::StageFromRows({"1..."});
    s.UsePathDrop = true;
    SetPath(s, 0, 0, {-1, -1, -1, -1}, 1);
    SetPath(s, 1, 0, {0, -1, -1, -1}, 2);
    SetPath(s, 2, 0, {1, -1, -1, -1}, 3);
    SetPath(s, 3, 0, {2, -1, -1, -1}, -1);
    BindStage(s);
    Place({"1..."});
    board->ClearArea();
    // On the bound board (1,0) and (2,0) now lead into each other, and the end is fed by (0,0):
    // the piece's walk to the furthest free cell goes round the ring until its bound.
    board->GridDatas[2][0]->Path->toGrid = 1;
    board->GridDatas[1][0]->Path->fromGrids = {0, 2, -1, -1};
    board->GridDatas[3][0]->Path->fromGrids = {0, -1, -1, -1};
    board->RefreshDropPath();
    LogicBlock* piece = board->GetBlock(0, 0);
    ASSERT_NE(piece, nullptr);
    OpenLocks();
    ASSERT_TRUE(board->PathDropDown());
    // 99 steps from (1,0), alternating (2,0), (1,0), ...: the odd last step leaves it on (2,0).
    static_assert(GameArea::kMaxPathSteps == 99);
    EXPECT_EQ(board->GetBlock(2, 0), piece);
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    EXPECT_EQ(board->GetBlock(1, 0), nullptr);
    EXPECT_EQ(board->GetBlock(3, 0), nullptr);
    EXPECT_EQ(piece->droppingFrom, Position(0, 0));
    EXPECT_EQ(piece->m_state, BlockState::Moving);

    // Its fall ends on that cell, where it waits to go on into (1,0), which no walk from the end
    // reaches: frame after frame the board stays as the stop left it, and nothing else moves.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(board->GetBlock(2, 0), piece);
    EXPECT_EQ(piece->m_state, BlockState::MovingEnd);
    EXPECT_EQ(piece->color, TBlockColor::Color1);
    EXPECT_EQ(piece->x_move, 0);
    EXPECT_EQ(piece->y_move, 0);
    for (int x : {0, 1, 3}) EXPECT_EQ(board->GetBlock(x, 0), nullptr) << x;
}

}  // namespace
