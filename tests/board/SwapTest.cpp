// The swap test and the cell predicates that decide whether pieces may move or be swapped.

#include "BoardTestSupport.h"

namespace {

using boardtest::BoardTest;
using boardtest::Rows;
using E = GameElements;
using Action = ExchangeReslut::ExchangeAction;

struct SwapCase {
    const char* name;
    Rows rows;
    Position p1;
    Position p2;
    bool result;
    Action action;
    GameElements gen;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwapCaseTest : public BoardTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapCaseTest, DecidesResultActionAndSpecial) {
    const SwapCase& c = GetParam();
    BindRows(c.rows);
    const ExchangeReslut r = board->CanExchange(c.p1, c.p2, false);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.p1, c.p1);
    EXPECT_EQ(r.p2, c.p2);
    EXPECT_FALSE(r.helplist.has_value());
    if (c.result) {
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.gen, c.gen);
    } else {
        EXPECT_EQ(r.GetDir(), TDirection::None);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwapCaseTest,
    ::testing::Values(
        // Plain pieces: the side with the strictly larger match wins; a tie goes to p2's side.
        SwapCase{"OnlyP2SideMatches", {"1211"}, {0, 0}, {1, 0}, true, Action::P2_To_P1, E::Block},
        SwapCase{"LargerP1SideWins", {"11211", "32123"}, {2, 0}, {2, 1}, true, Action::P1_To_P2, E::Rainbow},
        SwapCase{"TieGoesToP2Side", {"11211", "22122"}, {2, 0}, {2, 1}, true, Action::P2_To_P1, E::Rainbow},
        SwapCase{"SameColoursMatchWhereTheBoardDoes", {"111"}, {0, 0}, {1, 0}, true, Action::P2_To_P1, E::Block},
        SwapCase{"NoMatchNoResult", {"12"}, {0, 0}, {1, 0}, false, Action::P1_To_P2, E::None},
        SwapCase{"TwoEmptyCells", {".."}, {0, 0}, {1, 0}, false, Action::P1_To_P2, E::None},
        SwapCase{"PlainPieceIntoAHole", {"1"}, {0, 0}, {1, 0}, false, Action::P1_To_P2, E::None},
        SwapCase{"EggAndBlockWithoutMatch", {"E1", "11"}, {0, 0}, {1, 0}, false, Action::P1_To_P2, E::None},
        SwapCase{"CagedPieceIsNotSwappable", {"a211"}, {0, 0}, {1, 0}, false, Action::P1_To_P2, E::None},
        // Specials are accepted whatever the colours; a rainbow with anything but a plain block
        // is fired in place.
        SwapCase{"RainbowWithBlock", {"R1"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"RainbowWithEmptyCell", {"R."}, {0, 0}, {1, 0}, true, Action::P1_Click, E::None},
        SwapCase{"RainbowWithEgg", {"RE"}, {0, 0}, {1, 0}, true, Action::P1_Click, E::None},
        SwapCase{"BlockWithRainbow", {"1R"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"EggWithRainbow", {"ER"}, {0, 0}, {1, 0}, true, Action::P1_Click, E::None},
        SwapCase{"RainbowWithLine", {"RH"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"TwoRainbows", {"RR"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"LineWithBomb", {"HB"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"FlyBombWithBlock", {"F2"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None},
        SwapCase{"BombIntoAHole", {"B"}, {0, 0}, {1, 0}, true, Action::P1_To_P2, E::None}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

TEST_F(BoardTest, DirectionOfAnAcceptedSwap) {
    BindRows({"R1", "1."});
    EXPECT_EQ(board->CanExchange({0, 0}, {1, 0}, false).GetDir(), TDirection::EDir_Left);  // P1_To_P2: p2 to p1
    EXPECT_EQ(board->CanExchange({0, 0}, {0, 1}, false).GetDir(), TDirection::EDir_Up);
    EXPECT_EQ(board->CanExchange({0, 0}, {1, 1}, false).GetDir(), TDirection::EDir_InSitu);  // click
    BindRows({"1211"});
    EXPECT_EQ(board->CanExchange({0, 0}, {1, 0}, false).GetDir(), TDirection::EDir_Right);  // P2_To_P1: p1 to p2
}

TEST_F(BoardTest, HintSearchListsTheCellsToHighlight) {
    BindRows({"1211"});
    const ExchangeReslut match = board->CanExchange({0, 0}, {1, 0}, true);
    ASSERT_TRUE(match.helplist.has_value());
    // The moving piece's cell, then the matched cells other than the cell it moves into.
    EXPECT_EQ(*match.helplist, (std::vector<Position>{{0, 0}, {2, 0}, {3, 0}}));

    BindRows({"R.", "1."});
    EXPECT_EQ(*board->CanExchange({0, 0}, {1, 0}, true).helplist, (std::vector<Position>{{0, 0}}));
    EXPECT_EQ(*board->CanExchange({0, 0}, {0, 1}, true).helplist, (std::vector<Position>{{0, 0}, {0, 1}}));

    BindRows({"12"});
    EXPECT_FALSE(board->CanExchange({0, 0}, {1, 0}, true).helplist.has_value());
}

TEST_F(BoardTest, AnObstacleOnTopTakesThePieceOutOfTheSwap) {
    StageData s = boardtest::StageFromRows({"1211"});
    boardtest::PutLayer(s, 1, 0, E::Cage);
    BindStage(s);
    Place({"1211"});
    const ExchangeReslut r = board->CanExchange({1, 0}, {0, 0}, false);
    EXPECT_EQ(r.p1Element, E::None);
    EXPECT_EQ(r.p2Element, E::Block);
    EXPECT_FALSE(r.result);
    EXPECT_FALSE(board->ValidateBlockToExchange({1, 0}));
    EXPECT_FALSE(board->CheckGridExchangeAble(1, 0));
}

TEST_F(BoardTest, NoSwapMatchesPastEffectTime) {
    BindRows({"1211"});
    host.flow = TGameFlow::EGameState_EndStepRewarding;
    EXPECT_FALSE(board->CanExchange({0, 0}, {1, 0}, false).result);
    // Specials do not depend on the match detector.
    BindRows({"HB"});
    EXPECT_TRUE(board->CanExchange({0, 0}, {1, 0}, false).result);
}

// ---- Cell predicates ----

TEST_F(BoardTest, FoamAndHardTilesLetPiecesFallButWhatLiesUnderThemDecides) {
    StageData s = boardtest::StageFromRows({"1111"});
    boardtest::PutLayer(s, 0, 0, E::Foam);       // layer 8 alone: movable
    boardtest::PutLayer(s, 1, 0, E::HardTiles);  // layer 8 alone: movable
    boardtest::PutLayer(s, 2, 0, E::Foam);       // foam over a cage (layer 7): locked
    boardtest::PutLayer(s, 2, 0, E::Cage);
    boardtest::PutLayer(s, 3, 0, E::Box);        // layer 6: locked
    BindStage(s);
    Place({"1111"});
    EXPECT_TRUE(board->ValidateGridMoveAbleState(0, 0));
    EXPECT_TRUE(board->ValidateGridMoveAbleState(1, 0));
    EXPECT_FALSE(board->ValidateGridMoveAbleState(2, 0));
    EXPECT_FALSE(board->ValidateGridMoveAbleState(3, 0));
    EXPECT_FALSE(board->ValidateGridMoveAbleState(4, 0));  // a hole
    // Foam still keeps the piece out of matches and swaps.
    EXPECT_EQ(board->GetBlockColor({0, 0}), TBlockColor::None);
    EXPECT_FALSE(board->GetBlock(0, 0)->ExchangeAble(0, 0));
    EXPECT_TRUE(board->GetBlock(0, 0)->DropDownAble(0, 0));
}

TEST_F(BoardTest, EmptyCellIsSwappableOnlyWithNothingAboveTheBlockLayer) {
    StageData s = boardtest::StageFromRows({"...", "..."});
    boardtest::PutLayer(s, 1, 0, E::Box);
    boardtest::PutLayer(s, 2, 0, E::Ice);  // below the block layer
    BindStage(s);
    EXPECT_TRUE(board->ValidateBlockToExchange({0, 0}));
    EXPECT_FALSE(board->ValidateBlockToExchange({1, 0}));
    EXPECT_TRUE(board->ValidateBlockToExchange({2, 0}));
    EXPECT_FALSE(board->ValidateBlockToExchange({5, 5}));
    EXPECT_FALSE(board->ValidateBlockToExchange({-1, 0}));
}

TEST_F(BoardTest, TouchStartWhileTheBoardIsBusy) {
    BindRows({"111", "111", "11."});
    // Idle: pieces by their own rule, empty cells always.
    EXPECT_TRUE(board->CheckGridExchangeAble(0, 0));
    EXPECT_TRUE(board->CheckGridExchangeAble(2, 2));
    board->Droping = true;
    // Busy: an empty cell only above its column's diagonal-drop lock.
    board->m_slantDropingLock[2] = 2;
    EXPECT_FALSE(board->CheckGridExchangeAble(2, 2));
    board->m_slantDropingLock[2] = 3;
    EXPECT_TRUE(board->CheckGridExchangeAble(2, 2));
    // A piece that will fall into the gap below it is refused.
    EXPECT_FALSE(board->CheckGridExchangeAble(2, 1));
    // A piece whose lower-right neighbour is busy is refused; the lower-left one decides next.
    board->GetBlock(1, 1)->m_state = BlockState::Eating;
    EXPECT_FALSE(board->CheckGridExchangeAble(0, 0));
    EXPECT_FALSE(board->CheckGridExchangeAble(2, 0));
    EXPECT_TRUE(board->CheckGridExchangeAble(1, 0));  // both lower neighbours are still
    EXPECT_FALSE(board->CheckGridExchangeAble(1, 1));  // an eating piece is not swappable
}

TEST_F(BoardTest, SwappingTwoCellsMovesOnlyThePieces) {
    BindRows({"12"});
    LogicBlock* a = board->GetBlock(0, 0);
    LogicBlock* b = board->GetBlock(1, 0);
    board->TryExchange({0, 0}, {1, 0});
    EXPECT_EQ(board->GetBlock(0, 0), b);
    EXPECT_EQ(board->GetBlock(1, 0), a);
    board->TryExchange({0, 0}, {9, 0});  // off the board: nothing
    EXPECT_EQ(board->GetBlock(0, 0), b);
}

}  // namespace
