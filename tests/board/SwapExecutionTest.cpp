// Executing accepted swaps: the special combinations with the cells they hit and when, a special
// swapped with a plain piece or into an empty cell, and the step a move costs.

#include <any>
#include <cmath>

#include "PlayTestSupport.h"

namespace {

using boardtest::PlayTest;
using boardtest::Rows;
using E = GameElements;

// The tests put chosen pieces on a board without matches, get a swap accepted by CanExchange and
// hand its result to ProcessExchange. They then read the hit commands waiting on the cells, looked
// up by target cell and by the cell the hit comes from, and compare kind and start time with the
// settings in Cfg(). Except in the one test that calls Frame(), no update runs after the swap, so
// commands are seen as queued, before they take effect. Calls that leave the board, such as
// effects and flying bombs, are read from the lists in play.
class SwapExecutionTest : public PlayTest {
protected:
    // A full board without matches, with pieces of `a` at p1 and `b` at p2, swapped.
    void Swap(Position p1, GameElements a, Position p2, GameElements b, TBlockColor bColor = TBlockColor::None) {
        // The board is bound before the two pieces are placed, so they replace whatever the rows
        // had there. Since the rows hold no match, hits found later come from the swapped pair.
        BindPlay(NoMatchRows());
        PlacePiece(p1.x, p1.y, a, TBlockColor::None);
        if (b == E::None) {
            board->MakeBlockFree(p2.x, p2.y);
        } else {
            PlacePiece(p2.x, p2.y, b, bColor);
        }
        // With false as the last argument no list of cells to highlight is built; only the
        // decision matters here.
        const ExchangeReslut r = board->CanExchange(p1, p2, false);
        ASSERT_TRUE(r.result);
        now = board->CurTime;
        board->ProcessExchange(r);
    }
    // Board time just before the swap is executed, the base that the expected start times are
    // added to.
    float now = 0.0f;
};

// The square around (4, 6) covers x 0 to 8 and y 2 to 10, so only rows 0 and 1 stay untouched.
TEST_F(SwapExecutionTest, TwoBombsHitANineByNineSquareRingByRing) {
    const Position p1(4, 5);
    const Position p2(4, 6);
    Swap(p1, E::Bomb, p2, E::Bomb);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            GridEatingCommand* cmd = BlockCommand(x, y, p2);
            // The ring is the larger of the two axis distances, which makes the rings square: (0,
            // 3) is 4 columns and 3 rows away, so it lies in ring 4 and is hit at 1.5 s plus four
            // intervals.
            const int ring = std::max(std::abs(x - p2.x), std::abs(y - p2.y));
            if (ring > 4) {
                EXPECT_EQ(cmd, nullptr) << x << "," << y;
                continue;
            }
            ASSERT_NE(cmd, nullptr) << x << "," << y;
            EXPECT_EQ(cmd->GetHitBy(), HitType::Bomb);
            EXPECT_NEAR(cmd->EatStartTime(), now + 1.5f + Cfg().BombEffectInterval * static_cast<float>(ring), 1e-4f);
        }
    }
    // The pair itself is hit from p1 with each other's kind; neither fires anything.
    EXPECT_NE(BlockCommand(p1.x, p1.y, p1), nullptr);
    EXPECT_NE(BlockCommand(p2.x, p2.y, p1), nullptr);
    EXPECT_EQ(ElementAt(p1.x, p1.y), E::Block);
    EXPECT_EQ(ElementAt(p2.x, p2.y), E::Block);
    // The delay equals that of the outermost ring, so the timed checks that wait for it cannot run
    // before the last bomb hit is due.
    EXPECT_NEAR(board->m_bowTieDelayTime, 1.5f + 4 * Cfg().BombEffectInterval, 1e-4f);
    EXPECT_EQ(play.stepEffects, 1);
    EXPECT_FALSE(board->StopDropping);
}

TEST_F(SwapExecutionTest, BombWithLineSweepsThreeRowsAndThreeColumns) {
    const Position p1(4, 5);
    const Position p2(5, 5);
    Swap(p1, E::Bomb, p2, E::LineHorizontal);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            // The lanes are columns 4 to 6 and rows 4 to 6. A cell needs to be in just one of
            // them: (0, 4) is hit through its row, (0, 0) is not hit at all.
            const bool inLanes = std::abs(x - p2.x) <= 1 || std::abs(y - p2.y) <= 1;
            // The count takes hits from any origin, so the check doesn't depend on which cell a
            // lane starts from.
            EXPECT_EQ(BlockCommandCount(x, y) > 0, inLanes) << x << "," << y;
        }
    }
    // The bomb's cell gets one hit of no kind from its row lane, none from its column lane.
    GridEatingCommand* centre = BlockCommand(p2.x, p2.y, p2);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->GetHitBy(), HitType::None);
    EXPECT_EQ(BlockCommandCount(p2.x, p2.y), 2);  // that one and the pair's own hit from p1
    // The lanes start 0.58 s after the swap.
    EXPECT_NEAR(centre->EatStartTime(), now + 0.58f + Cfg().Line_Bomb_EffectStartDelay, 1e-4f);
}

TEST_F(SwapExecutionTest, RainbowWithBlockHitsEveryBlockOfItsColourAtOnce) {
    const Position p1(4, 5);
    const Position p2(5, 5);
    BindPlay(NoMatchRows());
    // The colour has to be read before the swap, which moves this block to p1 and puts the rainbow
    // in p2. The block at p1 is then one of the targets checked below.
    const TBlockColor c = board->GetBlock(p2)->color;
    PlacePiece(p1.x, p1.y, E::Rainbow, TBlockColor::None);
    board->ProcessExchange(board->CanExchange(p1, p2, false));
    const float hitAt = board->CurTime + Cfg().RainbowEatDelayTime;
    int targets = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            const LogicBlock* piece = board->GetBlock(x, y);
            if (!piece || piece->color != c || Position(x, y) == p2) continue;
            GridEatingCommand* cmd = BlockCommand(x, y, Position(x, y));
            ASSERT_NE(cmd, nullptr) << x << "," << y;
            EXPECT_EQ(cmd->GetHitBy(), HitType::Rainbow);
            EXPECT_NEAR(cmd->EatStartTime(), hitAt, 1e-4f);
            ++targets;
        }
    }
    // Guards against a loop that skipped nearly every cell and so checked nothing.
    EXPECT_GT(targets, 10);
    // The rainbow, now in p2, is hit by itself at the same moment.
    GridEatingCommand* self = BlockCommand(p2.x, p2.y, p2);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->GetHitBy(), HitType::Rainbow);
    ASSERT_EQ(play.effects.size(), 1u);
    EXPECT_EQ(play.effects[0].special, TSpecialEffect::EEatAColor);
    EXPECT_NEAR(play.effects[0].duration, Cfg().RainbowEatDelayTime + Cfg().EatTime, 1e-4f);
}

TEST_F(SwapExecutionTest, RainbowWithLineTurnsTheMostFrequentColourIntoAlternatingLines) {
    const Position p1(4, 5);
    const Position p2(5, 5);
    BindPlay(NoMatchRows());
    PlacePiece(p1.x, p1.y, E::Rainbow, TBlockColor::None);
    PlacePiece(p2.x, p2.y, E::LineHorizontal, TBlockColor::None);
    // Asked for after both specials are placed and before the swap, because the swap itself
    // converts pieces.
    const TBlockColor c = board->GetMaxColor();
    board->ProcessExchange(board->CanExchange(p1, p2, false));
    // Targets in column order, rows inside: vertical, horizontal, vertical, ...; each later one
    // fires one interval later. The partner (now a block of that colour at p1) is one of them.
    int k = 0;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            GridEatingCommand* cmd = BlockCommand(x, y, Position(x, y));
            // Only cells that carry a hit from themselves advance k, so the loops must keep x
            // outside and y inside. The third target found has k = 2: a vertical line, due two
            // intervals after the first.
            if (!cmd || Position(x, y) == p2) continue;
            EXPECT_EQ(board->GetBlock(x, y)->color, c);
            EXPECT_EQ(ElementAt(x, y), k % 2 == 0 ? E::LineVertical : E::LineHorizontal) << k;
            EXPECT_NEAR(cmd->EatStartTime(),
                        board->CurTime + Cfg().RainbowEatDelayTime + Cfg().RainbowToLineBombInterval * static_cast<float>(k),
                        1e-4f);
            ++k;
        }
    }
    EXPECT_GT(k, 10);
}

TEST_F(SwapExecutionTest, TwoLinesSweepTheRowAndColumnOfTheSecondCell) {
    const Position p1(4, 5);
    const Position p2(5, 5);
    Swap(p1, E::LineHorizontal, p2, E::LineVertical);
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            GridEatingCommand* cmd = BlockCommand(x, y, p2);
            if (x != p2.x && y != p2.y) {
                EXPECT_EQ(cmd, nullptr) << x << "," << y;
                continue;
            }
            ASSERT_NE(cmd, nullptr) << x << "," << y;
            EXPECT_EQ(cmd->GetHitBy(), HitType::LineBomb);
            // In the crossing row or column one of the two terms is zero, so the sum is the
            // distance along the lane: (0, 5) is 5 cells from (5, 5) and is hit five intervals
            // after the swap.
            const int distance = std::abs(x - p2.x) + std::abs(y - p2.y);
            EXPECT_NEAR(cmd->EatStartTime(), now + Cfg().EatLineEffectInterval * static_cast<float>(distance), 1e-4f);
        }
    }
}

TEST_F(SwapExecutionTest, TwoRainbowsHitEveryCellByItsDistanceFromTheirMidpoint) {
    const Position p1(4, 5);
    const Position p2(4, 6);
    Swap(p1, E::Rainbow, p2, E::Rainbow);
    float latest = 0.0f;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            GridEatingCommand* cmd = BlockCommand(x, y, p2);
            ASSERT_NE(cmd, nullptr) << x << "," << y;
            EXPECT_EQ(cmd->GetHitBy(), HitType::DoubleRainbow);
            // The midpoint of (4, 5) and (4, 6) is (4, 5.5). The farthest cells are the corners
            // (0, 0) and (8, 0), at the root of 16 + 30.25, about 6.8 cells; they set the value of
            // latest.
            const float distance = std::hypot(static_cast<float>(x - 4), static_cast<float>(y) - 5.5f);
            const float delay = Cfg().DoubleRainbowEatDelay + distance * Cfg().DoubleRainbowEatInterval;
            EXPECT_NEAR(cmd->EatStartTime(), now + delay, 1e-4f) << x << "," << y;
            latest = std::max(latest, delay);
        }
    }
    // p1 also takes the double-rainbow hit of the pair itself.
    ASSERT_NE(BlockCommand(p1.x, p1.y, p1), nullptr);
    EXPECT_EQ(BlockCommand(p1.x, p1.y, p1)->GetHitBy(), HitType::DoubleRainbow);
    ASSERT_FALSE(play.effects.empty());
    // The effect lasts until the farthest cell has been hit and its eating time has passed.
    EXPECT_NEAR(play.effects.back().duration, latest + Cfg().EatTime, 1e-4f);
}

TEST_F(SwapExecutionTest, RainbowWithBombOrFlyingBombConvertsTheTargets) {
    struct Case {
        GameElements partner;
        bool sharedAction;   // bombs made by one rainbow hit from the rainbow's cell
        float perTarget;     // extra delay per converted target
    };
    // For the bomb the factor 0 puts all targets at the same moment; for the flying bomb the
    // target with index k comes k intervals later, counted in column order.
    for (const Case c : {Case{E::Bomb, true, 0.0f}, Case{E::FlyBomb, false, Cfg().RainbowToFlyBombInterval}}) {
        const Position p1(4, 5);
        const Position p2(5, 5);
        BindPlay(NoMatchRows());
        PlacePiece(p1.x, p1.y, E::Rainbow, TBlockColor::None);
        PlacePiece(p2.x, p2.y, c.partner, TBlockColor::None);
        board->ProcessExchange(board->CanExchange(p1, p2, false));
        int k = 0;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                // After the swap p2 holds the rainbow, so the converted cells are recognised by
                // carrying the partner's element.
                if (Position(x, y) == p2 || ElementAt(x, y) != c.partner) continue;
                GridEatingCommand* cmd = BlockCommand(x, y, c.sharedAction ? p2 : Position(x, y));
                ASSERT_NE(cmd, nullptr) << x << "," << y;
                EXPECT_EQ(cmd->GetHitBy(), HitType::Rainbow);
                EXPECT_NEAR(cmd->EatStartTime(),
                            board->CurTime + Cfg().RainbowEatDelayTime + c.perTarget * static_cast<float>(k), 1e-4f);
                ++k;
            }
        }
        EXPECT_GT(k, 10) << ToInt(c.partner);
    }
}

TEST_F(SwapExecutionTest, FlyingBombCombinationsCallTheFlyingBombManager) {
    struct Case {
        GameElements partner;
        // The special the recorded flying bomb call is expected to carry.
        GameElements carried;
        int count;
    };
    for (const Case c : {Case{E::FlyBomb, E::FlyBomb, 3}, Case{E::Bomb, E::Bomb, 1}, Case{E::LineVertical, E::LineVertical, 1}}) {
        // Emptied for each case, so that the sizes of 1 below count only the calls of this swap.
        play.flyBombs.clear();
        play.immediates.clear();
        Swap({4, 5}, E::FlyBomb, {4, 6}, c.partner);
        ASSERT_EQ(play.flyBombs.size(), 1u);
        EXPECT_EQ(play.flyBombs[0].start, Position(4, 6));
        EXPECT_TRUE(play.flyBombs[0].crossHit);
        EXPECT_EQ(play.flyBombs[0].special, c.carried);
        ASSERT_EQ(play.immediates.size(), 1u);
        EXPECT_EQ(play.immediates[0].count, c.count);
        EXPECT_EQ(play.immediates[0].element, E::FlyBomb);
    }
}

// The hit on the line in p2 comes from p1. It triggers the line only when a frame processes it,
// which is why the sweep is checked after Frame().
TEST_F(SwapExecutionTest, SpecialWithPlainPieceFiresInItsNewCell) {
    const Position p1(4, 5);
    const Position p2(5, 5);
    Swap(p1, E::LineVertical, p2, E::Block, TBlockColor::Color1);
    GridEatingCommand* fire = BlockCommand(p2.x, p2.y, p1);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->GetHitBy(), HitType::LineBomb);
    EXPECT_EQ(ElementAt(p2.x, p2.y), E::LineVertical);
    // Once the hit takes effect the line sweeps its column.
    Frame();
    EXPECT_GT(BlockCommandCount(p2.x, 0), 0);
    EXPECT_GT(BlockCommandCount(p2.x, 10), 0);
    // The neighbouring column stays free at its top, which shows that the line fires along its
    // column and does not widen.
    EXPECT_EQ(BlockCommandCount(p2.x + 1, 0), 0);
}

TEST_F(SwapExecutionTest, SpecialIntoAnEmptyCellFiresThereAndCostsAStep) {
    // A value no step count takes, so a message that never arrives is told apart from one that
    // does.
    int sent = -1;
    MessageCenter::Message listen(this, "steps", [&sent](const MessageCenter::Values& v) {
        sent = std::any_cast<int>(v.at(0));
    });
    MessageCenter::AddListener("ON_STEPS_CHANGE", listen);
    const Position p1(4, 5);
    const Position p2(4, 6);
    Swap(p1, E::Bomb, p2, E::None);
    // The callback holds a reference to the local variable sent, so it must be removed before this
    // function returns.
    MessageCenter::RemoveListener("ON_STEPS_CHANGE", listen);
    EXPECT_EQ(ElementAt(p2.x, p2.y), E::Bomb);
    // The two cells trade contents, so the emptiness of p2 ends up in p1.
    EXPECT_EQ(board->GetBlock(p1), nullptr);
    EXPECT_NE(BlockCommand(p2.x, p2.y, p1), nullptr);
    EXPECT_EQ(board->leftSteps, board->TotalStep - 1);
    EXPECT_EQ(sent, board->TotalStep - 1);
    EXPECT_EQ(play.standardResets, 1);
    EXPECT_TRUE(board->m_stepChange);
}

TEST_F(SwapExecutionTest, TwoPlainPiecesMatchOnBothSides) {
    // Swapping the middle pieces of the first two rows turns 11211 into 11111 and 22122 into
    // 22222. Both sides are eaten, although the swap test names only one of them as the winner.
    BindPlay({"11211", "22122", "34343"});
    const Position p1(2, 0);
    const Position p2(2, 1);
    board->ProcessExchange(board->CanExchange(p1, p2, false));
    for (int x = 0; x < 5; ++x) {
        EXPECT_NE(BlockCommand(x, 0, p1), nullptr) << x;
        EXPECT_NE(BlockCommand(x, 1, p2), nullptr) << x;
    }
    // Each run of five makes a rainbow at its own swapped cell.
    EXPECT_EQ(BlockCommand(2, 0, p1)->GetGenElement(), E::Rainbow);
    EXPECT_EQ(BlockCommand(2, 1, p2)->GetGenElement(), E::Rainbow);
}

TEST_F(SwapExecutionTest, MostFrequentColourLetsSurplusColourSixWinOnlyWhenStrictlyMore) {
    StageData s = boardtest::StageFromRows({"1166", "1166"});
    // With five colours in the stage, colour six lies outside the normal range.
    s.ColorCount = 5;
    BindStage(s);
    Place({"1166", "1166"});
    // Four pieces of each colour: on a tie the regular colour wins. In the next layout three face
    // five, so colour six wins.
    EXPECT_EQ(board->GetMaxColor(), TBlockColor::Color1);
    Place({"1166", "1666"});
    EXPECT_EQ(board->GetMaxColor(), TBlockColor::Color6);
    Place({"....", "...."});
    EXPECT_EQ(board->GetMaxColor(), TBlockColor::None);
}

TEST_F(SwapExecutionTest, AMoveArmsTheTimedChecksOfThePiecesOnTheBoard) {
    BindPlay(NoMatchRows());
    // The two pieces stand in opposite corners, away from the swapped pair, so the move has to
    // find them wherever they are.
    PlacePiece(0, 0, E::Chess, TBlockColor::None);
    // Set by hand so that the last check can show the move clearing it.
    PlacePiece(8, 10, E::Lantern, TBlockColor::None)->hasinStep = true;
    PlacePiece(4, 5, E::Bomb, TBlockColor::None);
    board->ProcessExchange(board->CanExchange({4, 5}, {4, 6}, false));
    EXPECT_TRUE(board->hasChess);
    EXPECT_TRUE(board->hasLantern);
    EXPECT_FALSE(board->hasBowTie);
    // A countdown of 2 makes the check run in the second update after the move, not in the first.
    EXPECT_EQ(board->checkChessStep, 2);
    EXPECT_EQ(board->checkLantern, 2);
    EXPECT_FALSE(board->GetBlock(8, 10)->hasinStep);
}

}  // namespace
