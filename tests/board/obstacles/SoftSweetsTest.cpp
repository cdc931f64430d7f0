// Soft sweets: a big piece bursts into two medium pieces, a medium one into two small ones, and a
// piece with no room to be thrown is counted at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObstacleSimSupport.h"
#include "board/obstacles/ObstacleTable.h"

namespace {

using boardtest::StageFromRows;
using obstacletest::Collected;
using obstacletest::LayersOf;
using obstacletest::OrderedJson;
using obstacletest::Repeat;
using E = GameElements;
using C = TBlockColor;
using Sweet = StageData::SoftSweetsData;
using Rules = obstacles::SoftSweetsRules;

const boardtest::Rows kFull(11, std::string(9, '.'));

StageData SweetsStage() {
    StageData s = StageFromRows(kFull);
    Sweet big;
    big.position = {3, 3};
    big.hp = 2;  // a stage piece always starts big, at 4 hp
    s.SoftSweetsBoxData.Records().push_back(big);
    s.CollectTargets[1].target = E::SoftSweets;
    s.CollectTargets[1].targetNum = 10;
    return s;
}

TEST(SoftSweetsShapeTest, AMediumPieceCoversItsOwnTwoCells) {
    const Sweet lying(2, 5, 2, 2, false);
    const Sweet standing(2, 5, 2, 2, true);
    const struct {
        int x, y;
        bool lying, standing;
    } cases[] = {{2, 5, true, true}, {3, 5, true, false}, {2, 6, false, true}, {3, 6, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(lying.InRange(c.x, c.y), c.lying) << c.x << "," << c.y;
        EXPECT_EQ(standing.InRange(c.x, c.y), c.standing) << c.x << "," << c.y;
    }
}

class SweetsSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(SweetsSimTest, ABigPieceIsAlwaysWorthFourCounts) {
    const StageData s = SweetsStage();
    std::string script = Repeat("hit 3 3 Bomb", 3);
    const OrderedJson three = Run(s, script);
    ASSERT_TRUE(three.contains("obstacles"));
    EXPECT_EQ(three["obstacles"][0]["hp"], 1);
    EXPECT_EQ(LayersOf(three, "SoftSweets").size(), 4u);

    script += "hit 4 4 Bomb\n";
    OrderedJson j = Run(s, script);
    // The burst throws two medium pieces onto the board, each owning two cells at layer hp 2.
    int medium = 0;
    for (const OrderedJson& r : j["obstacles"]) medium += r["made"] == true && r["MaxHp"] == 2 ? 1 : 0;
    EXPECT_EQ(medium, 2);
    EXPECT_EQ(LayersOf(j, "SoftSweets").size(), 4u);
    for (const auto& l : LayersOf(j, "SoftSweets")) EXPECT_EQ(l.hp, 2);

    // Hit every live piece until none is left: four counts in all.
    for (int round = 0; round < 8 && j.contains("obstacles"); ++round) {
        bool live = false;
        for (const OrderedJson& r : j["obstacles"]) {
            if (r["kind"] != "SoftSweets" || r["hp"].get<int>() < 1) continue;
            live = true;
            script += Repeat("hit " + std::to_string(r["anchor"]["x"].get<int>()) + " " +
                                 std::to_string(r["anchor"]["y"].get<int>()) + " Bomb",
                             r["hp"].get<int>());
        }
        if (!live) break;
        j = Run(s, script);
    }
    EXPECT_EQ(Collected(j, "SoftSweets"), 4);
    EXPECT_TRUE(LayersOf(j, "SoftSweets").empty());
}

// The board driven directly, with a host that records every count.
class CountingHost : public StandaloneBoardHost {
public:
    struct Count {
        Position cell;
        GameElements element;
        TBlockColor color;
    };
    std::vector<Count> counts;
    bool AddCollect(int x, int y, GameElements element, TBlockColor color, float, std::function<void()>) override {
        counts.push_back({Position(x, y), element, color});
        return false;
    }
    int Of(GameElements element, TBlockColor color = TBlockColor::None) const {
        int n = 0;
        for (const Count& c : counts) n += c.element == element && c.color == color ? 1 : 0;
        return n;
    }
};

class SweetsPlayTest : public boardtest::PlayTest {
protected:
    CountingHost counting;
    // Binds the stage on a board whose host counts, with eggs everywhere but the given plain
    // blocks of colour 3.
    void BindWith(std::initializer_list<Position> plain) {
        board.reset();
        board = std::make_unique<GameArea>(&counting);
        board->Init();
        board->SetPlayHost(&play);
        board->CurTime = Timer::s_currentGameTime;
        BindStage(SweetsStage());
        boardtest::Rows rows(11, std::string(9, 'E'));
        for (const Position& p : plain) rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)] = '3';
        Place(rows);
        board->ClearArea();
        counting.counts.clear();
    }
    void BurstBig() {
        Sweet& big = board->softSweetsData.softSweets()[0];
        big.hp = 0;
        Rules::EatBlockEnd(*board, board->softSweetsData, 3, 3);
    }
};

TEST_F(SweetsPlayTest, NoRoomCountsTheWholePieceAtOnce) {
    BindWith({});
    BurstBig();
    EXPECT_EQ(counting.Of(E::SoftSweets), 4);
    EXPECT_EQ(board->softSweetsData.Count(), 0);
    EXPECT_TRUE(board->softSweetsData.tempCreationSoftSweets.empty());
}

TEST_F(SweetsPlayTest, AThrownPieceTakesOverTheBlocksItLandsOn) {
    // One free standing pair: a standing piece is thrown there or, by the draws, none is.
    BindWith({{6, 6}, {6, 7}});
    BurstBig();
    const auto& made = board->softSweetsData.tempCreationSoftSweets;
    ASSERT_LE(made.size(), 1u);
    EXPECT_EQ(counting.Of(E::SoftSweets) + 2 * static_cast<int>(made.size()), 4);
    EXPECT_EQ(counting.Of(E::Block, C::Color3), 2 * static_cast<int>(made.size()));
    if (!made.empty()) {
        EXPECT_EQ(made[0].position, Position(6, 6));
        EXPECT_TRUE(made[0].showState);
        EXPECT_EQ(board->GetBlock(6, 6), nullptr);
        EXPECT_TRUE(board->HasGridElement(6, 7, E::SoftSweets));
    }
}

TEST_F(SweetsPlayTest, AMediumPieceWithOneFreeCellCountsOneAndThrowsOne) {
    BindWith({{1, 9}});
    Sweet medium(5, 5, 0, 2, false);
    board->softSweetsData.tempCreationSoftSweets.push_back(medium);
    board->SetLayer(5, 5, E::SoftSweets, 2, C::None);
    board->SetLayer(6, 5, E::SoftSweets, 2, C::None);
    Rules::EatBlockEnd(*board, board->softSweetsData, 6, 5);
    EXPECT_EQ(counting.Of(E::SoftSweets), 1);
    EXPECT_EQ(counting.Of(E::Block, C::Color3), 1);
    EXPECT_FALSE(board->HasGridElement(5, 5, E::SoftSweets));
    EXPECT_FALSE(board->HasGridElement(6, 5, E::SoftSweets));
    const auto& made = board->softSweetsData.tempCreationSoftSweets;
    ASSERT_EQ(made.size(), 2u);  // the spent medium piece stays, and the new small one
    EXPECT_EQ(made[1].position, Position(1, 9));
    EXPECT_EQ(made[1].MaxHp, 1);
    // The spent piece's cells are never thrown to again.
    EXPECT_TRUE(board->softSweetsData.IsRangeTempSoftSweets(6, 5));
    // Left to count: the stage's big piece, four, and the small one; the spent medium piece is
    // worth nothing.
    EXPECT_EQ(board->GetElementCount(E::SoftSweets, C::None), 4 + 1);
}

TEST_F(SweetsPlayTest, TheCountLeftIsWhatThePiecesOnTheBoardAreStillWorth) {
    BindWith({{6, 6}, {6, 7}, {1, 1}, {1, 2}, {3, 8}, {4, 8}});
    EXPECT_EQ(board->GetElementCount(E::SoftSweets, C::None), 4);
    BurstBig();
    // The pieces thrown are worth two each, and with what was counted at once make up the four.
    int live = 0;
    for (const Sweet& r : board->softSweetsData.tempCreationSoftSweets) live += r.hp > 0 ? r.MaxHp : 0;
    EXPECT_EQ(board->GetElementCount(E::SoftSweets, C::None), live);
    EXPECT_EQ(counting.Of(E::SoftSweets) + live, 4);
}

}  // namespace
