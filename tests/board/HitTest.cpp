// Hit processing: a merge makes its special and frees the other pieces, a lucky bag opens the
// same way from the same seed, side hits reach obstacles by the hit's strength, layer obstacles
// wear down and go, and a hit on a record kind without its record does nothing.

#include "PlayTestSupport.h"

namespace {

using boardtest::CapturedLog;
using boardtest::PlayTest;
using boardtest::Rows;
using E = GameElements;

class HitTest : public PlayTest {
protected:
    void Hit(Position cell, HitType type, Position action, GameElements element = E::None) {
        board->CreateEatCommand(cell, action, element).SetHitBy(type).Start();
    }
    int LayerHp(int x, int y, GameElements e) {
        const int l = board->GetElementLayerIndex(e);
        return board->GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]->Grids[static_cast<std::size_t>(l)].hp;
    }
};

TEST_F(HitTest, AMergeMakesItsSpecialAndFreesTheOtherPieces) {
    BindPlay({"1111"});
    ASSERT_TRUE(board->Match3({1, 0}));
    LogicBlock* born = board->GetBlock(1, 0);
    Frame();
    EXPECT_EQ(board->GetBlock(1, 0), born);
    EXPECT_EQ(born->element, E::LineVertical);
    EXPECT_EQ(born->hp, 1);
    EXPECT_EQ(born->m_state, BlockState::Normal);
    for (int x : {0, 2, 3}) EXPECT_EQ(board->GetBlock(x, 0), nullptr) << x;
}

TEST_F(HitTest, APlainMatchDestroysItsPiecesAfterTheirEatTime) {
    BindPlay({"111"});
    ASSERT_TRUE(board->Match3({0, 0}));
    Frame();
    for (int x = 0; x < 3; ++x) {
        ASSERT_NE(board->GetBlock(x, 0), nullptr);
        EXPECT_EQ(board->GetBlock(x, 0)->m_state, BlockState::Destorying);
    }
    for (int i = 0; i < 30; ++i) Frame();  // the default eat time is 0.3 s
    for (int x = 0; x < 3; ++x) EXPECT_EQ(board->GetBlock(x, 0), nullptr);
    EXPECT_FALSE(board->HasEatCommand());
}

TEST_F(HitTest, ALuckyBagOpensTheSameWayFromTheSameSeed) {
    GameElements opened[2] = {E::None, E::None};
    for (GameElements& result : opened) {
        BindStage(boardtest::StageFromRows({"1."}), 41);
        board->ClearArea();
        PlacePiece(0, 0, E::Fukubukuro, TBlockColor::None, 1);
        Hit({0, 0}, HitType::Bomb, {5, 5});
        Frame();
        result = ElementAt(0, 0);
        EXPECT_EQ(board->GetBlock(0, 0)->hp, 1);
        EXPECT_EQ(board->GetBlock(0, 0)->subElement, E::None);
    }
    EXPECT_TRUE(GameRule::IsBomb(opened[0]));
    EXPECT_EQ(opened[0], opened[1]);
}

TEST_F(HitTest, SideHitsReachObstaclesByTheStrengthOfTheHit) {
    // (0, 0) is eaten; a box sits on (1, 0) and a glass box on (0, 1).
    StageData s = boardtest::StageFromRows({"12", "3."});
    boardtest::PutLayer(s, 1, 0, E::Box, 1);
    boardtest::PutLayer(s, 0, 1, E::GlassBox, 1);
    BindStage(s);
    Place({"12", "3."});
    board->ClearArea();
    // A line hit side-matches only glass boxes.
    Hit({0, 0}, HitType::LineBomb, {0, 0});
    Frame();
    EXPECT_EQ(board->GetCommandContainer(1, 0)->GetGridCommandCount(), 0);
    EXPECT_EQ(board->GetCommandContainer(0, 1)->GetGridCommandCount(), 1);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(board->HasGridElement(0, 1, E::GlassBox));
    EXPECT_TRUE(board->HasGridElement(1, 0, E::Box));
    // A match hit side-matches every side-matchable neighbour.
    PlacePiece(0, 0, E::Block, TBlockColor::Color1);
    Hit({0, 0}, HitType::Match, {0, 0});
    Frame();
    EXPECT_EQ(board->GetCommandContainer(1, 0)->GetGridCommandCount(), 1);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(board->HasGridElement(1, 0, E::Box));
}

TEST_F(HitTest, ALayerObstacleLosesOneHpPerHitAndGoesAtZero) {
    StageData s = boardtest::StageFromRows({"."});
    boardtest::PutLayer(s, 0, 0, E::Box, 2);
    BindStage(s);
    board->ClearArea();
    Hit({0, 0}, HitType::Bomb, {3, 3});
    Frame();
    EXPECT_EQ(LayerHp(0, 0, E::Box), 1);
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(board->HasGridElement(0, 0, E::Box));
    Hit({0, 0}, HitType::Bomb, {4, 4});
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(board->HasGridElement(0, 0, E::Box));
    EXPECT_FALSE(board->HasEatCommand());
}

TEST_F(HitTest, AHitOnABasketCellWithoutItsRecordDoesNothingAndIsLoggedOnce) {
    BindPlay({"."});
    board->SetLayer(0, 0, E::BlueBasket, 3, TBlockColor::None);
    CapturedLog log;
    Hit({0, 0}, HitType::Bomb, {3, 3}, E::BlueBasket);
    Hit({0, 0}, HitType::Bomb, {4, 4}, E::BlueBasket);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(board->HasGridElement(0, 0, E::BlueBasket));
    EXPECT_EQ(log.Count("no BlueBasket record"), 1);
}

TEST_F(HitTest, AFruitOnAnExitCellLeavesWhenNothingCoversIt) {
    StageData s = boardtest::StageFromRows({".", "."});
    s.FruitExitMap = {Position::ToInt(0, 1)};
    boardtest::PutLayer(s, 0, 0, E::Box, 1);
    BindStage(s);
    PlacePiece(0, 1, E::Fruit, TBlockColor::None);
    EXPECT_TRUE(board->TryEatFruit(0, 1));
    EXPECT_EQ(board->GetBlock(0, 1)->m_state, BlockState::Destory);
    // Not on an exit, or under a box: it stays.
    PlacePiece(0, 0, E::Fruit, TBlockColor::None);
    EXPECT_FALSE(board->TryEatFruit(0, 0));
}

}  // namespace
