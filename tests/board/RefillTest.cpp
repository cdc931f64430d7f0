// Refill: which drop rule a birth cell applies (interval drops, the normal percentage, the
// stage-wide counts, the special-drop priority), plain pieces in the end phase and the opening,
// custom colour lists, line avoidance, the colour help and the wanted colours.

#include "PlayTestSupport.h"

namespace {

using boardtest::PlayTest;
using boardtest::Rows;
using E = GameElements;

class RefillTest : public PlayTest {
protected:
    // A column of four cells whose birth cell (0, 0) drops by `rules`.
    void BindDrops(StageData::DropData rules, bool interval, std::vector<StageData::TotalDropCount> counts = {}) {
        StageData s = boardtest::StageFromRows({".", ".", ".", "."});
        s.useIntervalDrop = interval;
        s.dropCount = std::move(counts);
        s.dropData.target.Add(0, std::move(rules));
        BindStage(s);
        board->ClearArea();
    }
    GameElements Drop() {
        board->MakeBlockFree(0, 1);
        if (!board->CreateBlock(0, 1, 0, 0, false, false)) return E::None;
        return ElementAt(0, 1);
    }
    static StageData::DropData BlockAndCake(int percent) {
        StageData::DropData d;
        d.specialDropConfigs.emplace_back(0, E::Block, 1);
        d.specialDropConfigs.emplace_back(5, E::Cake, 3);
        d.normalPercent = percent;
        return d;
    }
};

TEST_F(RefillTest, IntervalDropsFollowTheNormalPercentageAndTheStageWideCounts) {
    struct Case {
        int percent;
        GameElements first;
    };
    // 100 always takes the normal path; 0, and exactly 1, always take the special path.
    for (const Case c : {Case{100, E::Block}, Case{0, E::Cake}, Case{1, E::Cake}}) {
        BindDrops(BlockAndCake(c.percent), true, {{E::Cake, 1}});
        EXPECT_EQ(Drop(), c.first) << c.percent;
        // The one cake of the stage is spent: the special path falls back to the block config.
        EXPECT_EQ(Drop(), E::Block) << c.percent;
        EXPECT_EQ(board->IsDropFinished(E::Cake), c.first == E::Cake) << c.percent;
    }
    // An element without a stage-wide entry never drops on an interval stage.
    BindDrops(BlockAndCake(0), true, {});
    EXPECT_EQ(Drop(), E::Block);
}

TEST_F(RefillTest, OnlyExhaustedSpecialsLeaveTheCellEmpty) {
    StageData::DropData cakes;
    cakes.specialDropConfigs.emplace_back(1, E::Cake, 3);
    cakes.normalPercent = 0;
    BindDrops(cakes, true, {{E::Cake, 0}});
    EXPECT_EQ(Drop(), E::None);
    EXPECT_EQ(board->GetBlock(0, 1), nullptr);
    // Without interval drops the config's own count decides: one cake, then nothing.
    BindDrops(cakes, false);
    EXPECT_EQ(Drop(), E::Cake);
    EXPECT_EQ(board->GetBlock(0, 1)->hp, 3);
    EXPECT_EQ(Drop(), E::None);
}

TEST_F(RefillTest, TheEndPhaseAndTheOpeningPlacePlainPiecesOnly) {
    BindDrops(BlockAndCake(0), true, {{E::Cake, 5}});
    play.stageFinish = true;
    EXPECT_EQ(Drop(), E::Block);
    // The opening's line-avoiding form places nothing during play.
    play.stageFinish = false;
    EXPECT_FALSE(board->CreateBlock(0, 1, 0, -1, true, false));
    EXPECT_TRUE(board->CreateBlock(0, 1, 0, -1, true, true));
    // A time-reward stage keeps its drop rules in the end phase.
    StageData s = boardtest::StageFromRows({".", "."});
    s.Type = stagedata::StageType::TimeReward;
    s.StageDuration = 60;
    s.useIntervalDrop = true;
    s.dropCount = {{E::Cake, 5}};
    s.dropData.target.Add(0, BlockAndCake(0));
    BindStage(s);
    play.stageFinish = true;
    EXPECT_EQ(Drop(), E::Cake);
}

TEST_F(RefillTest, ACustomColourListGivesTheColourOfNewPieces) {
    StageData::DropData d;
    d.specialDropConfigs.emplace_back(0, E::Block, 1);
    d.colorWeight = {4};
    BindDrops(d, false);
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Drop(), E::Block);
        EXPECT_EQ(board->GetBlock(0, 1)->color, TBlockColor::Color4);
    }
}

TEST_F(RefillTest, TheOpeningFillAvoidsReadyMadeLines) {
    StageData s = boardtest::StageFromRows({"11.", "22."});
    s.ColorCount = 3;
    BindStage(s);
    // Every draw gives colour 1 (a stage may not say so; the board's own list may).
    board->ColorWeight = {1};
    Place({"11.", "22."});
    ASSERT_TRUE(board->CreateBlock(2, 0, 2, -1, true, true));
    EXPECT_EQ(board->GetBlock(2, 0)->color, TBlockColor::Color2);
    EXPECT_FALSE(board->IsHaveLine({2, 0}));
    // (2, 1) would close 1 1 / 2 2 with colour 2 in the first try and colour 1 would make no
    // line; the colour walks on from the drawn one.
    ASSERT_TRUE(board->CreateBlock(2, 1, 2, -1, true, true));
    EXPECT_FALSE(board->IsHaveLine({2, 1}));
}

TEST_F(RefillTest, TheColourHelpAddsByTheNumberOfFreePieces) {
    struct Case {
        int free;
        bool on;
        int extra;
    };
    for (const Case c : {Case{25, true, 1}, Case{15, true, 2}, Case{31, false, 0}}) {
        BindPlay(Rows(11, "........."));
        int placed = 0;
        for (int y = 0; y < 11 && placed < c.free; ++y) {
            for (int x = 0; x < 9 && placed < c.free; ++x, ++placed) PlacePiece(x, y, E::Block, TBlockColor::Color1);
        }
        ASSERT_EQ(board->GetFreeBlockCount(), c.free);
        EXPECT_EQ(board->InitSubWeight(), c.on) << c.free;
        EXPECT_EQ(board->lastAddCount, c.extra) << c.free;
        EXPECT_EQ(board->SubColorWeight.size(), c.on ? board->ColorWeight.size() + static_cast<std::size_t>(c.extra) : 0u);
    }
    // More than six losses in a row with the protection on: always two, whatever the board holds.
    play.protect = true;
    play.failCount = 7;
    EXPECT_TRUE(board->InitSubWeight());
    EXPECT_EQ(board->lastAddCount, 2);
    EXPECT_TRUE(board->SetSubWeight());
}

TEST_F(RefillTest, TheColourHelpBoostsTheMostWeightedColourAndThinsOut) {
    StageData s = boardtest::StageFromRows(Rows(11, "........."));
    s.ColorWeight.target = {1, 1, 2, 3};
    BindStage(s);
    for (int i = 0; i < 15; ++i) PlacePiece(i % 9, i / 9, E::Block, TBlockColor::Color2);
    ASSERT_TRUE(board->InitSubWeight());
    EXPECT_EQ(board->SubColorWeight, (std::vector<int>{1, 1, 2, 3, 1, 1}));
    // At 21 to 30 free pieces one of the two extra entries goes; above 30 the help stops.
    for (int i = 15; i < 25; ++i) PlacePiece(i % 9, i / 9, E::Block, TBlockColor::Color2);
    EXPECT_TRUE(board->SetSubWeight());
    EXPECT_EQ(board->SubColorWeight.size(), 5u);
    EXPECT_EQ(board->lastAddCount, 1);
    for (int i = 25; i < 35; ++i) PlacePiece(i % 9, i / 9, E::Block, TBlockColor::Color2);
    EXPECT_FALSE(board->SetSubWeight());
}

TEST_F(RefillTest, WantedColoursFollowTheUnfinishedBlockTargets) {
    BindPlay({"12"});
    EXPECT_FALSE(board->IsCollectBlockColor(TBlockColor::Color1));  // not refreshed yet: empty
    board->RefreshCollectBlockColors();
    EXPECT_TRUE(board->IsCollectBlockColor(TBlockColor::Color1));
    EXPECT_FALSE(board->IsCollectBlockColor(TBlockColor::Color2));
    board->CollectTargets[0].currentNum = board->CollectTargets[0].targetNum;
    board->RefreshCollectBlockColors();
    EXPECT_FALSE(board->IsCollectBlockColor(TBlockColor::Color1));
}

}  // namespace
