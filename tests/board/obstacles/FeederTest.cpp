// The feeders: blue baskets, crucibles and seed boxes supply what a target asks for, then close.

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

const boardtest::Rows kFull(11, std::string(9, '.'));

template <class R, class D>
void AddFeeder(D& dictionary, int x, int y, int hp) {
    R r;
    if constexpr (requires { r.point; }) {
        r.point = {x, y};
    } else {
        r.position = {x, y};
    }
    r.hp = hp;
    dictionary.target.Add(Position::ToInt(x, y), r);
}

StageData BasketStage(int targetNum, int baskets = 1, const boardtest::Rows& rows = kFull) {
    StageData s = StageFromRows(rows);
    s.ColorWeight.target = {1, 2, 3, 4, 5};
    for (int i = 0; i < baskets; ++i) AddFeeder<StageData::BlueBasket>(s.BlueBaskets, i, 0, 1);
    s.CollectTargets[1].target = E::Block;
    s.CollectTargets[1].color = C::Color6;
    s.CollectTargets[1].targetNum = targetNum;
    return s;
}

const OrderedJson* Record(const OrderedJson& j, const std::string& kind) {
    if (!j.contains("obstacles")) return nullptr;
    for (const OrderedJson& r : j["obstacles"]) {
        if (r["kind"] == kind) return &r;
    }
    return nullptr;
}

int Colour6Blocks(const OrderedJson& j) {
    int n = 0;
    for (const OrderedJson& c : j["cells"]) {
        if (!c["block"].is_null() && c["block"]["element"] == "Block" && c["block"]["color"] == "Color6") ++n;
    }
    return n;
}

class FeederSimTest : public obstacletest::ObstacleSimTest {};

TEST_F(FeederSimTest, ABasketThrowsThreeThenTwoAndCloses) {
    const StageData s = BasketStage(5);
    const OrderedJson first = Run(s, "hit 0 0 Bomb\n");
    const OrderedJson* basket = Record(first, "BlueBasket");
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ((*basket)["hp"], 3);  // refilled
    EXPECT_EQ((*basket)["m_totalGenCount"], 3);
    EXPECT_EQ((*basket)["m_finishedCount"], 3);
    EXPECT_EQ((*basket)["IsClose"], false);
    EXPECT_EQ(LayersOf(first, "BlueBasket")[0].hp, 3);
    EXPECT_GE(Colour6Blocks(first) + Collected(first, "Block", "Color6"), 3);

    const OrderedJson second = Run(s, Repeat("hit 0 0 Bomb", 2) + Repeat("hit 0 0 Bomb", 3));
    basket = Record(second, "BlueBasket");
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ((*basket)["m_totalGenCount"], 5);
    EXPECT_EQ((*basket)["IsClose"], true);
    // Closed: hits pass it by.
    EXPECT_EQ((*basket)["hp"], 3);
}

StageData CrucibleStage(int targetNum, const boardtest::Rows& rows = kFull) {
    StageData s = StageFromRows(rows);
    AddFeeder<StageData::Crucible>(s.Crucibles, 0, 0, 1);
    s.CollectTargets[1].target = E::Pumpkin;
    s.CollectTargets[1].targetNum = targetNum;
    return s;
}

int Pumpkins(const OrderedJson& j) {
    int n = 0;
    for (const OrderedJson& c : j["cells"]) n += !c["block"].is_null() && c["block"]["element"] == "Pumpkin" ? 1 : 0;
    return n;
}

TEST_F(FeederSimTest, ACrucibleSuppliesNoMoreThanItsTarget) {
    const StageData s = CrucibleStage(4);
    const OrderedJson first = Run(s, "hit 0 0 Bomb\n");
    const OrderedJson* crucible = Record(first, "Crucible");
    ASSERT_NE(crucible, nullptr);
    EXPECT_EQ((*crucible)["m_gatherCount"], 3);
    EXPECT_EQ((*crucible)["m_fieldCount"], 3);
    EXPECT_EQ(Pumpkins(first), 3);
    // The second opening throws the one still needed, and the crucibles close.
    const OrderedJson second = Run(s, Repeat("hit 0 0 Bomb", 4));
    crucible = Record(second, "Crucible");
    ASSERT_NE(crucible, nullptr);
    EXPECT_EQ((*crucible)["m_gatherCount"], 4);
    EXPECT_EQ((*crucible)["IsClose"], true);
    EXPECT_EQ(Pumpkins(second), 4);
}

TEST_F(FeederSimTest, AStageAfterOneWithCruciblesPlaysAsWhenPlayedFirst) {
    StageData plain = StageFromRows(kFull);
    const std::string moves = "swap 4 4 4 5\nswap 2 2 3 2\nswap 6 6 6 7\n";
    const OrderedJson before = Run(plain, moves);
    // A crucible stage whose pumpkins were partly counted at once leaves its kind's counts
    // apart, and closed; the next binding starts the kind afresh.
    StageData::Crucible::m_gatherCount = 5;
    StageData::Crucible::m_fieldCount = 2;
    StageData::Crucible::IsClose = true;
    EXPECT_EQ(Run(plain, moves).dump(), before.dump());
    EXPECT_TRUE(obstacles::CrucibleRules::CheckMatch());
    EXPECT_FALSE(obstacles::CrucibleRules::IsClose);
}

TEST_F(FeederSimTest, ASeedBoxAtOneHpRefillsAndThrowsInTheSameHit) {
    StageData s = StageFromRows(kFull);
    AddFeeder<StageData::SeedBoxData>(s.SeedBox, 0, 0, 1);
    s.CollectTargets[1].target = E::GameAreaSeed;
    s.CollectTargets[1].targetNum = 2;
    const OrderedJson j = Run(s, "hit 0 0 Bomb\n");
    const OrderedJson* box = Record(j, "SeedBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ((*box)["hp"], 3);
    EXPECT_EQ((*box)["m_TotalGenCount"], 2);
    EXPECT_EQ((*box)["IsClose"], true);
    const auto seeds = LayersOf(j, "GameAreaSeed");
    ASSERT_EQ(seeds.size(), 2u);
    for (const auto& seed : seeds) EXPECT_EQ(seed.hp, 2);

    // At 2 hp a hit only lowers it.
    AddFeeder<StageData::SeedBoxData>(s.SeedBox, 8, 10, 2);
    const OrderedJson other = Run(s, "hit 8 10 Bomb\n");
    EXPECT_TRUE(LayersOf(other, "GameAreaSeed").empty());
}

// The baskets close with one closing sound each.
class SoundHost : public boardtest::RecordingPlayHost {
public:
    std::vector<std::string> sounds;
    void PlaySound(const std::string& s) override { sounds.push_back(s); }
};

class FeederPlayTest : public boardtest::PlayTest {};

TEST_F(FeederPlayTest, WhatFindsNoCellIsCountedAtOnce) {
    BindStage(BasketStage(5));
    // Eggs everywhere but two plain blocks: one of the three items has no cell.
    boardtest::Rows rows(11, std::string(9, 'E'));
    rows[5][2] = '1';
    rows[7][6] = '2';
    Place(rows);
    board->ClearArea();
    obstacles::BlueBasketRules::GenBlockStart(*board, *board->BlueBaskets.GetBlock(0, 0));
    EXPECT_EQ(StageData::BlueBasket::m_totalGenCount, 3);
    EXPECT_EQ(BlockCommandCount(2, 5), 1);
    EXPECT_EQ(BlockCommandCount(6, 7), 1);
    EXPECT_EQ(board->BlueBaskets.GetBlock(0, 0)->genPos.size(), 2u);
}

// A pumpkin's flight empties its piece at once; a match below can make that piece fall before the
// pumpkin lands. The landing changes the piece where it now stands, never the one that took its
// cell, so no emptied piece is left on the board for good.
TEST_F(FeederPlayTest, APumpkinLandsOnItsPieceWhereverItHasFallen) {
    BindPlay(NoMatchRows());
    LogicBlock* flown = board->GetBlock(2, 5);
    ASSERT_NE(flown, nullptr);
    const int id = flown->id;
    const TBlockColor oldColor = flown->color;
    flown->SetElement(E::None, true);
    // The emptied piece falls one cell, and a new block takes its old cell.
    board->MakeBlockFree(2, 6);
    board->m_blocks[2][6] = flown;
    board->m_blocks[2][5] = nullptr;
    PlacePiece(2, 5, E::Block, C::Color1);
    int arrived = 0;
    host.LandFlyCreation({2, 5}, id, oldColor, E::Pumpkin, C::None, [&] { ++arrived; });
    EXPECT_EQ(board->GetBlock(2, 6)->element, E::Pumpkin);
    EXPECT_EQ(board->GetBlock(2, 6)->hp, GameRule::GetElementMaxHp(E::Pumpkin));
    EXPECT_EQ(board->GetBlock(2, 5)->element, E::Block);
    EXPECT_EQ(board->GetBlock(2, 5)->color, C::Color1);
    EXPECT_EQ(arrived, 1);

    // A piece that has left the board changes nothing; the arrival still runs.
    const int gone = board->GetBlock(4, 4)->id;
    board->MakeBlockFree(4, 4);
    host.LandFlyCreation({4, 4}, gone, C::Color2, E::Pumpkin, C::None, [&] { ++arrived; });
    EXPECT_EQ(board->GetBlock(4, 4), nullptr);
    EXPECT_EQ(arrived, 2);
}

TEST_F(FeederPlayTest, ClosingPlaysOneSoundPerBasket) {
    SoundHost sounds;
    BindStage(BasketStage(2, 3));
    board->SetPlayHost(&sounds);
    Place(NoMatchRows());
    board->ClearArea();
    obstacles::BlueBasketRules::GenBlockStart(*board, *board->BlueBaskets.GetBlock(0, 0));
    int closes = 0;
    for (const std::string& s : sounds.sounds) closes += s == "sound_bluebasket_close" ? 1 : 0;
    EXPECT_EQ(closes, 3);
    EXPECT_TRUE(obstacles::BlueBasketRules::IsClose);
    EXPECT_EQ(StageData::BlueBasket::m_totalGenCount, 2);
    // A new binding opens them again.
    BindStage(BasketStage(2, 3));
    EXPECT_FALSE(obstacles::BlueBasketRules::IsClose);
    EXPECT_EQ(StageData::BlueBasket::m_totalGenCount, 0);
}

}  // namespace
