// The swap test and the cell predicates that decide whether pieces may move or be swapped.

#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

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


// ---- Checks inside a scope ----

// A scope lets the checks keep what they learn of cells across calls; on a board that stays
// still it must answer every swap test and match check exactly as single checks do. The boards
// are random mixes of few colours (so there are many runs and squares), holes, empty cells,
// cages, specials, eggs, pieces in motion and covering layers.
TEST_F(BoardTest, ChecksInsideAScopeAnswerAsSingleChecks) {
    std::mt19937 random(2024);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char kCodes[] = "1111222233a#.HVBRFE";
    static const GameElements kCovers[] = {E::Foam, E::HardTiles, E::Box, E::Ice, E::Cage};
    static const BlockState kStates[] = {BlockState::Moving, BlockState::MovingEnd, BlockState::Eating};
    for (int round = 0; round < 40; ++round) {
        Rows rows(GameArea::kCountY, std::string(GameArea::kCountX, '1'));
        for (std::string& row : rows) {
            for (char& c : row) c = kCodes[pick(static_cast<int>(sizeof kCodes) - 1)];
        }
        StageData s = boardtest::StageFromRows(rows);
        for (int k = 0; k < 8; ++k) {
            const int x = pick(GameArea::kCountX);
            const int y = pick(GameArea::kCountY);
            if (boardtest::CodeAt(rows, x, y) != '#') boardtest::PutLayer(s, x, y, kCovers[pick(5)]);
        }
        BindStage(s);
        Place(rows);
        for (int k = 0; k < 6; ++k) {
            if (LogicBlock* p = board->GetBlock(pick(GameArea::kCountX), pick(GameArea::kCountY))) {
                p->m_state = kStates[pick(3)];
            }
        }

        // Every neighbouring pair both ways, and a few pairs off the board's edge.
        std::vector<std::pair<Position, Position>> pairs;
        for (int x = -1; x <= GameArea::kCountX; ++x) {
            for (int y = -1; y <= GameArea::kCountY; ++y) {
                for (const Position& q : {Position(x + 1, y), Position(x, y + 1)}) {
                    pairs.emplace_back(Position(x, y), q);
                    pairs.emplace_back(q, Position(x, y));
                }
            }
        }
        auto matchList = [this](const GameArea::MatchResult& m) {
            std::vector<Position> cells;
            for (int i = 0; i < m.totalSameColorCount; ++i) cells.push_back(board->allEatBlockPos[static_cast<std::size_t>(i)]);
            return std::make_tuple(m.reslut, m.genElement, m.genPos, cells);
        };
        auto run = [&](bool helpCheck) {
            std::vector<std::tuple<bool, ExchangeReslut::ExchangeAction, GameElements, GameElements, GameElements,
                                   std::optional<std::vector<Position>>>>
                swaps;
            for (const auto& [p1, p2] : pairs) {
                const ExchangeReslut r = board->CanExchange(p1, p2, helpCheck);
                swaps.emplace_back(r.result, r.action, r.p1Element, r.p2Element, r.gen, r.helplist);
            }
            std::vector<decltype(matchList(GameArea::MatchResult{}))> matches;
            for (const auto& [p1, p2] : pairs) {
                matches.push_back(matchList(board->ValidateMatch3(p1)));
                matches.push_back(matchList(board->ValidateMatch3(p1, p2, board->GetBlockColor(p2))));
                // A partner that is not a neighbour.
                const Position far(p2.x + (p2.x - p1.x), p2.y + (p2.y - p1.y));
                matches.push_back(matchList(board->ValidateMatch3(p1, far, board->GetBlockColor(far))));
            }
            return std::make_pair(swaps, matches);
        };
        for (bool helpCheck : {false, true}) {
            const auto single = run(helpCheck);
            const GameArea::CheckScope scope(*board);
            const auto scoped = run(helpCheck);
            ASSERT_EQ(single.first, scoped.first) << "swap tests differ in round " << round;
            ASSERT_EQ(single.second, scoped.second) << "match checks differ in round " << round;
        }
    }
}

TEST_F(BoardTest, AScopeForgetsWhatItLearnedWhenItCloses) {
    BindRows({"1211"});
    {
        const GameArea::CheckScope outer(*board);
        EXPECT_TRUE(board->CanExchange({0, 0}, {1, 0}, false).result);
        {
            const GameArea::CheckScope inner(*board);
            EXPECT_TRUE(board->CanExchange({0, 0}, {1, 0}, false).result);
        }
        // Still inside the outer scope, which keeps what it learned.
        EXPECT_TRUE(board->CanExchange({0, 0}, {1, 0}, false).result);
    }
    // The board changes between two searches; the next scope and single checks see it.
    PlacePiece(3, 0, E::Block, TBlockColor::Color2);
    EXPECT_FALSE(board->CanExchange({0, 0}, {1, 0}, false).result);
    const GameArea::CheckScope again(*board);
    EXPECT_FALSE(board->CanExchange({0, 0}, {1, 0}, false).result);
}

}  // namespace
