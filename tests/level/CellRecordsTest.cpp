// Positions, directions and the run-time rules of the cell, drop and collect records.

#include <gtest/gtest.h>

#include "level/BoardRecords.h"
#include "level/ElementTable.h"
#include "level/Position.h"
#include "level/StageData.h"

namespace {

// The row-major rule is index = y * 9 + x on a board 9 wide and 11 high, so indexes run from 0 to
// 98. The loop takes each one through FromInt and back, so a change of board width or order in
// only one of the two directions shows up.
TEST(PositionTest, CellIndexRoundTripsOverTheBoard) {
    for (int index = 0; index < StageLayout::CellCount; ++index) {
        const Position p = Position::FromInt(index);
        EXPECT_TRUE(p.IsAvailable());
        EXPECT_EQ(p.ToInt(), index);
    }
    // The bottom-right cell: 10 * 9 + 8 = 98.
    EXPECT_EQ(Position::FromInt(98), Position(8, 10));
    EXPECT_EQ(Position::ToInt(8, 10), 98);
    // Integer division truncates toward zero, as stored indexes of -1 rely on.
    EXPECT_EQ(Position::CreatePosition(-1), Position(-1, 0));
}

TEST(PositionTest, DistancesAndText) {
    EXPECT_EQ(Position::GetSqrtDistance({0, 0}, {3, 4}), 25);
    EXPECT_FLOAT_EQ(Position::GetDistance({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(Position(3, -2).ToString(), "(3,-2)");
    EXPECT_NE(Position(1, 2), Position(2, 1));
}

TEST(PositionTest, AvailabilityMarkers) {
    Position p(4, 4);
    p.MakeItUnAvailable();
    EXPECT_FALSE(p.IsAvailable());
    // The marked position is unavailable but is not the shared constant, so code that asks whether
    // a position is usable must call IsAvailable and not compare with UnAvailablePos.
    EXPECT_NE(p, Position::UnAvailablePos);
    EXPECT_EQ(Position::UnAvailablePos, Position(-99999, -99999));
    EXPECT_FALSE(Position(9, 0).IsAvailable());
    EXPECT_FALSE(Position(0, 11).IsAvailable());

    // IsRealAvailable tests against these static bounds, and both ends are inclusive: (1,8) sits
    // on the start column and the end row and passes, while (0,5) fails because column 0 lies
    // before BlockXStart.
    BoardArea::BlockXStart = 1;
    BoardArea::BlockXEnd = 7;
    BoardArea::BlockYStart = 2;
    BoardArea::BlockYEnd = 8;
    EXPECT_TRUE(Position(1, 8).IsRealAvailable());
    EXPECT_FALSE(Position(0, 5).IsRealAvailable());
    // The bounds are static and outlive this test, so they go back to zero for whatever runs next
    // in the same process.
    BoardArea::BlockXStart = BoardArea::BlockXEnd = BoardArea::BlockYStart = BoardArea::BlockYEnd = 0;
}

TEST(PositionTest, MegaPositionsAreFreshEachCallAndWrap) {
    // The static counter is raised before it is added to both coordinates, so from 1000 the first
    // call on (0,0) gives 1001 and the second 1002.
    Position::add = 1000;
    EXPECT_EQ(Position(0, 0).GetMegaPosition(), Position(1001, 1001));
    EXPECT_EQ(Position(0, 0).GetMegaPosition(), Position(1002, 1002));
    // Past the limit the counter falls back to 1000 before it is raised, so (1,2) becomes (1 +
    // 1001, 2 + 1001) = (1002,1003).
    Position::add = 2000000001;
    EXPECT_EQ(Position(1, 2).GetMegaPosition(), Position(1002, 1003));
    Position::add = 1000;
}

TEST(PositionTest, StepsAndDirectionsBetweenCells) {
    // after2 is the cell two steps from (4,4). Rows grow downward, so Up leads to (4,2) and Down
    // to (4,6); None and EDir_InSitu stay where they are.
    struct Case {
        TDirection dir;
        Position after2;
    };
    const Case cases[] = {
        {TDirection::EDir_Up, {4, 2}},        {TDirection::EDir_Right, {6, 4}},    {TDirection::EDir_Down, {4, 6}},
        {TDirection::EDir_Left, {2, 4}},      {TDirection::EDir_RightUp, {6, 2}},  {TDirection::EDir_RightDown, {6, 6}},
        {TDirection::EDir_LeftDown, {2, 6}},  {TDirection::EDir_LeftUp, {2, 2}},   {TDirection::None, {4, 4}},
        {TDirection::EDir_InSitu, {4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepFrom({4, 4}, c.dir, 2), c.after2) << ToInt(c.dir);
        EXPECT_EQ(StepFrom({4, 4}, c.dir, 0), Position(4, 4));
        // Only moving directions can be recovered from two cells. None and EDir_InSitu both end on
        // the start cell, which DirectionBetween cannot tell apart.
        if (IsMovingDirection(ToInt(c.dir))) {
            EXPECT_EQ(DirectionBetween({4, 4}, c.after2), c.dir);
        }
    }
    // Equal cells give EDir_LeftUp and not None, so a caller that may hold the same cell twice has
    // to compare them first.
    EXPECT_EQ(DirectionBetween({3, 4}, {3, 4}), TDirection::EDir_LeftUp);
    EXPECT_EQ(DirectionBetween({3, 4}, {4, 5}), TDirection::EDir_RightDown);
}

TEST(ExchangeResultTest, DirectionOfASwap) {
    // With p1 at (2,2) and p2 one column to its right, P2_To_P1 reports Right and P1_To_P2 reports
    // Left. Without result set, the action is not looked at and the answer is None.
    ExchangeReslut r;
    r.p1 = {2, 2};
    r.p2 = {3, 2};
    EXPECT_EQ(r.GetDir(), TDirection::None);  // not a valid swap
    r.result = true;
    r.action = ExchangeReslut::ExchangeAction::P2_To_P1;
    EXPECT_EQ(r.GetDir(), TDirection::EDir_Right);
    r.action = ExchangeReslut::ExchangeAction::P1_To_P2;
    EXPECT_EQ(r.GetDir(), TDirection::EDir_Left);
    r.action = ExchangeReslut::ExchangeAction::P1_Click;
    EXPECT_EQ(r.GetDir(), TDirection::EDir_InSitu);
    EXPECT_FALSE(ExchangeReslut::UnAvailableResult.result);
}

TEST(CollectItemTest, FinishedNeedsATargetAndItsNumber) {
    StageData::CollectItem t;
    t.targetNum = 3;
    t.currentNum = 5;
    EXPECT_FALSE(t.IsFinished());  // empty slot, whatever its counts
    t.target = GameElements::Ice;
    EXPECT_TRUE(t.IsFinished());
    // A target number of 0 does not count as reached, although 5 >= 0 holds.
    t.targetNum = 0;
    EXPECT_FALSE(t.IsFinished());

    t.targetNum = 4;
    t.currentNum = 2;
    // This temporary count must not survive the fresh copy. The copy takes its temporary numbers
    // from currentNum 2 and targetNum 4, so it is unfinished; a kept 9 would have made it
    // finished.
    t.temp_currentNum = 9;
    const StageData::CollectItem copy(t, kFreshCopy);
    EXPECT_EQ(copy.temp_currentNum, 2);
    EXPECT_EQ(copy.temp_targetNum, 4);
    EXPECT_FALSE(copy.IsTempFinished());
}

TEST(DropDataTest, NormalDropFollowsThePriorityAndCounts) {
    StageData::DropData d;
    d.specialDropConfigs.emplace_back(0, GameElements::Block, 1);
    // Added after Block on purpose: the pick goes by element priority and not by the order of the
    // configs.
    d.specialDropConfigs.emplace_back(2, GameElements::Bomb, 1);
    // Bomb comes before Block in the priority list; a Block config is never used up.
    EXPECT_EQ(d.GetNormalDropConfig()->element, GameElements::Bomb);
    // Asking for a config also counts a drop, so this second call uses up the Bomb's limit of 2
    // and the five calls below fall through to Block.
    EXPECT_EQ(d.GetNormalDropConfig()->element, GameElements::Bomb);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.GetNormalDropConfig()->element, GameElements::Block);
    EXPECT_TRUE(d.GetDropConfig(GameElements::Bomb)->DropFinished());

    // A fresh copy starts the drop counts again and keeps the colours.
    d.colorWeight = {2, 2, 3};
    const StageData::DropData copy(d, kFreshCopy);
    // Index 1 is the Bomb config, whose count had reached its limit in the source.
    EXPECT_EQ(copy.specialDropConfigs[1].dropCount, 0);
    EXPECT_TRUE(copy.HasCustomColorWeight());

    StageData::DropData none;
    // With no config for an element of the priority list the result is null, so callers must check
    // before they read the element.
    none.specialDropConfigs.emplace_back(5, GameElements::Box, 1);  // not a drop priority element
    EXPECT_EQ(none.GetNormalDropConfig(), nullptr);
}

TEST(SmallRecordsTest, DefaultsAndConstructors) {
    EXPECT_EQ(StageData::FukubukuroData().Weight, std::vector<int>(5, 1));
    // Five weights are kept: a longer list loses its tail, here the 2 and the 1, and the default
    // is five ones.
    EXPECT_EQ(StageData::FukubukuroData({7, 6, 5, 4, 3, 2, 1}).Weight, (std::vector<int>{7, 6, 5, 4, 3}));
    const StageData::IceCageData cage;
    EXPECT_EQ(cage.elements, GameElements::Block);
    EXPECT_EQ(cage.hp, 1);
    EXPECT_EQ(StageData::Portal().from, Position::UnAvailablePos);
    EXPECT_EQ(StageData::Floor().last, Position::UnAvailablePos);
    EXPECT_EQ(StageData::DataItem::CreateOne().Grids.size(), 11u);
    EXPECT_TRUE(StageData::DataItem().IsHole());

    // ResetDropData clears the drop start, type and offset but leaves CurFromIndex, so resetting a
    // drop does not restart the turn order of a cell with several sources.
    StageData::PathData p;
    p.DropStartPos = {1, 1};
    p.DropType = StageData::PathDropType::Slant;
    p.DropOffset = 3.0f;
    p.CurFromIndex = 2;
    p.ResetDropData();
    EXPECT_EQ(p.DropStartPos, Position::UnAvailablePos);
    EXPECT_EQ(p.DropType, StageData::PathDropType::None);
    EXPECT_EQ(p.DropOffset, 0.0f);
    EXPECT_EQ(p.CurFromIndex, 2);  // the turn counters stay
}

TEST(ElementTableTest, DefaultLayersAndMaximumHp) {
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::Curtain), 10);
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::Foam), 8);
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::HardTiles), 8);
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::GameAreaSeed), 4);
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::TreasureMap), 5);
    EXPECT_EQ(ElementTable::GetElementLayer(GameElements::MoleBox), 7);
    // A value outside the enum falls back to layer 5 instead of failing.
    EXPECT_EQ(ElementTable::GetElementLayer(static_cast<GameElements>(99)), 5);
    EXPECT_EQ(ElementTable::GetElementMaxHp(GameElements::NeonBox), 9);
    EXPECT_EQ(ElementTable::GetElementMaxHp(GameElements::JuiceBox), 10);
    EXPECT_EQ(ElementTable::GetElementMaxHp(GameElements::BowlingBox), 7);
    EXPECT_EQ(ElementTable::GetElementMaxHp(GameElements::TreasureBottle), 2);
    EXPECT_EQ(ElementTable::GetElementMaxHp(GameElements::TreasureMap), 1);
    EXPECT_EQ(ElementName(GameElements::SoftSweets), "SoftSweets");
    EXPECT_EQ(ElementFromName("MoleBox"), GameElements::MoleBox);
    // Max stands for an unknown name, so a caller of ElementFromName has to test for it before
    // using the result.
    EXPECT_EQ(ElementFromName("Nothing"), GameElements::Max);
}

}  // namespace
