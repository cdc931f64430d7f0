// The match detector on small boards drawn as rows of piece codes (see BoardTestSupport.h).

#include <algorithm>

#include "BoardTestSupport.h"

namespace {

using boardtest::BoardTest;
using boardtest::Rows;
using E = GameElements;

const Position kNone = Position::UnAvailablePos;

struct ShapeCase {
    const char* name;
    Rows rows;
    Position at;
    bool matches;
    GameElements gen;
    int count;
    Position genPos;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class MatchShapeTest : public BoardTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(MatchShapeTest, FindsShapeCountAndBirthCell) {
    const ShapeCase& c = GetParam();
    BindRows(c.rows);
    const GameArea::MatchResult r = board->ValidateMatch3(c.at);
    EXPECT_EQ(r.reslut, c.matches);
    if (c.matches) {
        EXPECT_EQ(r.genElement, c.gen);
        EXPECT_EQ(r.totalSameColorCount, c.count);
        EXPECT_EQ(r.genPos, c.genPos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchShapeTest,
    ::testing::Values(
        ShapeCase{"VerticalFourMakesHorizontalLine", {"1", "1", "1", "1", "2"}, {0, 1}, true, E::LineHorizontal, 4, {0, 1}},
        ShapeCase{"HorizontalFourMakesVerticalLine", {"21111"}, {2, 0}, true, E::LineVertical, 4, {2, 0}},
        ShapeCase{"LShapeMakesBomb", {"111", "1..", "1.."}, {0, 0}, true, E::Bomb, 5, {0, 0}},
        ShapeCase{"TShapeMakesBomb", {"111", ".1.", ".1."}, {1, 0}, true, E::Bomb, 5, {1, 0}},
        ShapeCase{"CrossMakesBomb", {".1.", "111", ".1."}, {1, 1}, true, E::Bomb, 5, {1, 1}},
        ShapeCase{"FourAndThreeMakeBombNotLine", {"1111", "1...", "1..."}, {0, 0}, true, E::Bomb, 6, {0, 0}},
        ShapeCase{"FiveMakesRainbow", {"11111"}, {2, 0}, true, E::Rainbow, 5, {2, 0}},
        ShapeCase{"FiveWinsOverCrossRun", {"..1..", "11111", "..1.."}, {2, 1}, true, E::Rainbow, 7, {2, 1}},
        ShapeCase{"SquareMakesFlyBombOfFour", {"11", "11"}, {0, 0}, true, E::FlyBomb, 4, {0, 0}},
        ShapeCase{"SquareAtLowerRightCorner", {"11", "11"}, {1, 1}, true, E::FlyBomb, 4, {1, 1}},
        ShapeCase{"RunOfThreeAndSquareMakeFlyBombOfFive", {"111", "11."}, {0, 0}, true, E::FlyBomb, 5, {0, 0}},
        ShapeCase{"PlainThree", {"2111"}, {1, 0}, true, E::Block, 3, kNone},
        ShapeCase{"TwoIsNoMatch", {"112"}, {0, 0}, false, E::Block, 1, kNone},
        ShapeCase{"DiagonalIsNoMatch", {"12", "21"}, {0, 0}, false, E::Block, 1, kNone},
        ShapeCase{"MaxCountColourNeverMatches", {"777"}, {0, 0}, false, E::Block, 1, kNone},
        ShapeCase{"EmptyCellNeverMatches", {".11"}, {0, 0}, false, E::Block, 1, kNone},
        // An ice cage cannot hold the special: it is born on the first matched cell that can.
        ShapeCase{"CagedOriginMovesBirthCell", {"a", "1", "1", "1"}, {0, 0}, true, E::LineHorizontal, 4, {0, 1}},
        ShapeCase{"AllCagedIsPlainMatch", {"aaaa"}, {0, 0}, true, E::Block, 4, kNone}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, MatchListHoldsTheRunsThenTheSquareCells) {
    BindRows({"111", "11."});
    const GameArea::MatchResult r = board->ValidateMatch3({0, 0});
    ASSERT_EQ(r.totalSameColorCount, 5);
    const std::vector<Position> cells(board->allEatBlockPos.begin(), board->allEatBlockPos.begin() + 5);
    // The tested cell, the horizontal run, the diagonal, then the neighbour off the run's axis.
    EXPECT_EQ(cells, (std::vector<Position>{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 1}}));
}

// Cage and grow grass moved under the pieces (so they do not lock the cell) still keep specials
// out of their cell.
TEST_F(BoardTest, CageAndGrowGrassKeepTheSpecialOut) {
    for (GameElements blocker : {E::Cage, E::GrowGrass}) {
        StageData s = boardtest::StageFromRows({"1", "1", "1", "1"});
        s.ElementLayerIndex[static_cast<std::size_t>(ToInt(blocker))] = 3;
        boardtest::PutLayer(s, 0, 1, blocker, 1, TBlockColor::None, 3);
        BindStage(s);
        Place({"1", "1", "1", "1"});
        const GameArea::MatchResult r = board->ValidateMatch3({0, 1});
        EXPECT_TRUE(r.reslut) << ToInt(blocker);
        EXPECT_EQ(r.genElement, E::LineHorizontal);
        EXPECT_EQ(r.genPos, Position(0, 0)) << ToInt(blocker);
    }
}

TEST_F(BoardTest, NoMatchOnceTheFlowIsPastEffectTime) {
    BindRows({"111"});
    host.flow = TGameFlow::EGameState_EffectTime;
    EXPECT_TRUE(board->ValidateMatch3({0, 0}).reslut);
    for (TGameFlow late : {TGameFlow::EGameState_EndEatingSpecial, TGameFlow::EGameState_End,
                           TGameFlow::EGameState_PrePlaying}) {
        host.flow = late;
        EXPECT_FALSE(board->ValidateMatch3({0, 0}).reslut);
    }
}

TEST_F(BoardTest, AnObstacleAboveThePieceLocksItOutOfMatches) {
    StageData s = boardtest::StageFromRows({"111"});
    boardtest::PutLayer(s, 1, 0, E::Cage);
    BindStage(s);
    Place({"111"});
    EXPECT_EQ(board->GetBlockColor({1, 0}), TBlockColor::None);
    EXPECT_FALSE(board->ValidateMatch3({0, 0}).reslut);
}

// Swap mode: the piece of colour fromColor arrives at toPos from fromPos, and fromPos then holds
// the piece that stood at toPos.
TEST_F(BoardTest, SwapSimulationCountsThePartnerCellWithTheMovingColour) {
    BindRows({"2311"});
    EXPECT_FALSE(board->ValidateMatch3({1, 0}, {0, 0}, TBlockColor::Color2).reslut);
    // The partner (2,0) would hold the 3, which ends the run to the right.
    EXPECT_FALSE(board->ValidateMatch3({1, 0}, {2, 0}, TBlockColor::Color1).reslut);
    const GameArea::MatchResult r = board->ValidateMatch3({1, 0}, {0, 0}, TBlockColor::Color1);
    EXPECT_TRUE(r.reslut);
    EXPECT_EQ(r.totalSameColorCount, 3);
}

TEST_F(BoardTest, IsHaveLineSeesThreesAndSquaresOnly) {
    struct Case {
        Rows rows;
        Position at;
        bool line;
    };
    const Case cases[] = {
        {{"111"}, {0, 0}, true},  {{"111"}, {1, 0}, true},      {{"112"}, {0, 0}, false},
        {{"1", "1", "1"}, {0, 2}, true}, {{"11", "11"}, {1, 0}, true}, {{"12", "21"}, {0, 0}, false},
        {{".11"}, {0, 0}, false}, {{"1.1"}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        BindRows(c.rows);
        EXPECT_EQ(board->IsHaveLine(c.at), c.line) << c.rows[0] << " at " << c.at.ToString();
    }
}

// ---- Landing check ----

TEST_F(BoardTest, LandingFiresTheBestMatchFromTheCornerOfAnL) {
    // The block landed at (0,2) sees a run of three; the corner (2,2) of its match sees the L.
    BindRows({"231", "321", "111"});
    ASSERT_TRUE(board->BetterMatch3(0, 2));
    for (const Position& p : {Position(0, 2), Position(1, 2), Position(2, 2), Position(2, 1), Position(2, 0)}) {
        EXPECT_EQ(GameArea::GetCommandContainer(p.x, p.y)->GetBlockCommandCount(), 1) << p.ToString();
    }
    EXPECT_FALSE(board->HasEatCommand(0, 0));
    // The bomb is born at the corner; every other cell is hit as part of the merge.
    EXPECT_EQ(board->GetBlock(2, 2)->m_state, BlockState::GenerateBomb);
    EXPECT_EQ(board->GetBlock(0, 2)->m_state, BlockState::Merging);
    EXPECT_EQ(board->GetBlock(2, 0)->hitBy, HitType::MergeBomb);
}

TEST_F(BoardTest, LandingWaitsForTheBlockAboveOrAMovingNeighbour) {
    BindRows({"1", "1", "1"});
    EXPECT_FALSE(board->BetterMatch3(0, 1));  // the block above has the same colour
    board->GetBlock(0, 0)->m_state = BlockState::Moving;
    EXPECT_FALSE(board->BetterMatch3(0, 0));  // a piece within two rows is still falling
    EXPECT_FALSE(board->HasEatCommand());
    board->GetBlock(0, 0)->m_state = BlockState::Normal;
    EXPECT_TRUE(board->BetterMatch3(0, 0));
}

// ---- Firing and side hits ----

TEST_F(BoardTest, Match3HitsEveryCellOnceWithThePlainMatchKind) {
    BindRows({"1112"});
    ASSERT_TRUE(board->Match3({0, 0}));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(board->GetBlock(x, 0)->m_state, BlockState::Eating);
        EXPECT_EQ(board->GetBlock(x, 0)->hitBy, HitType::Match);
    }
    EXPECT_FALSE(board->HasEatCommand(3, 0));
    EXPECT_FALSE(board->Match3({3, 0}));
}

TEST_F(BoardTest, SideMatchHitsSideMatchableObstaclesOnly) {
    StageData s = boardtest::StageFromRows({"...", "...", "..."});
    boardtest::PutLayer(s, 1, 0, E::Box);    // side-matchable, above
    boardtest::PutLayer(s, 2, 1, E::Ice);    // not side-matchable (below the block layer), right
    boardtest::PutLayer(s, 1, 2, E::Statue);  // not side-matchable, below
    BindStage(s);
    Place({"...", "E..", "..."});
    board->SideMatch(1, 1, {1, 1}, HitType::Match, TBlockColor::Color1, false);
    EXPECT_EQ(GameArea::GetCommandContainer(1, 0)->GetGridCommandCount(), 1);
    EXPECT_FALSE(board->HasEatCommand(2, 1));
    EXPECT_FALSE(board->HasEatCommand(1, 2));
    EXPECT_EQ(GameArea::GetCommandContainer(0, 1)->GetBlockCommandCount(), 1);  // the egg

    // A hammer passes nothing on; a weak side match only reaches glass boxes.
    for (auto& column : GameArea::m_gridCommand) {
        for (auto& cell : column) cell.Clear();
    }
    board->SideMatch(1, 1, {1, 1}, HitType::Item, TBlockColor::Color1, false);
    board->SideMatch(1, 1, {1, 1}, HitType::Match, TBlockColor::Color1, true);
    EXPECT_FALSE(board->HasEatCommand());
}

TEST_F(BoardTest, CascadeScanFiresEveryMatchInTheColumnOrder) {
    BindRows({"111", "222", "312"});
    board->ClearArea();
    EXPECT_TRUE(board->MatchGameZone());
    EXPECT_EQ(board->GetBlock(0, 0)->m_state, BlockState::Eating);
    EXPECT_EQ(board->GetBlock(0, 1)->m_state, BlockState::Eating);
    EXPECT_EQ(board->GetBlock(0, 2)->m_state, BlockState::Normal);
    EXPECT_FALSE(board->MatchGameZone());
}

}  // namespace
