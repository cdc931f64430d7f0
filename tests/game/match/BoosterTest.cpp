// Boosters aimed at a cell and pre-game items: an item is spent only when its hit was made,
// the row booster starts at the first cell with grid data, and pre-game rainbows keep their
// distance. A booster aimed at a cell is armed in the top bar and applied by a tap on the board.

#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/LevelWindowTestSupport.h"

namespace {

using E = GameElements;

class BoosterTest : public gametest::LevelTest {};

// The boosters aimed at a cell, with the level's top bar.
class CellBoosterTest : public gametest::LevelWindowTest {
protected:
    bool StartAtRest(const StageData& s) {
        UnlockBoosterSlots();
        return StartWithBar(s) && AtRest();
    }
    bool AtRest() {
        return RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000);
    }
};

TEST_F(CellBoosterTest, TheHammerSpendsAnItemOnlyWhenItsHitWasMade) {
    boardtest::Rows rows(11, ".........");
    rows[3] = "...#.....";
    ASSERT_TRUE(StartAtRest(boardtest::StageFromRows(rows, 1)));
    GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 3, 0, "test");
    struct Case {
        const char* name;
        Position cell;
        bool used;
    };
    const std::vector<Case> cases = {
        {"a hole", Position(3, 3), false},
        {"a plain piece", Position(4, 4), true},
        {"the same cell again, its command still live", Position(4, 4), false},
    };
    int owned = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UseBooster(GameItem::ItemInGame_Hammer, c.cell), c.used);
        owned -= c.used ? 1 : 0;
        EXPECT_EQ(GameUserItemManager::GetItemCount(GameItem::ItemInGame_Hammer), owned);
        EXPECT_EQ(logic->UsingItem, GameItem::None) << "the tap ends the use mode either way";
    }
    EXPECT_EQ(Played("sound_usehammer"), 1);
    ASSERT_TRUE(AtRest());
}

TEST_F(CellBoosterTest, TheRowBoosterStartsAtTheFirstCellWithGridData) {
    boardtest::Rows rows(11, ".........");
    rows[5] = "##.......";
    ASSERT_TRUE(StartAtRest(boardtest::StageFromRows(rows, 1)));
    GameUserItemManager::AddItem(GameItem::ItemInGame_EatLineHor, 2, 0, "test");
    ASSERT_TRUE(UseBooster(GameItem::ItemInGame_EatLineHor, Position(6, 5)));
    const AgileManager::PlayRecord* drill = nullptr;
    for (const AgileManager::PlayRecord& r : AgileManager::Plays()) {
        if (r.agile == "Drill_Move") drill = &r;
    }
    ASSERT_NE(drill, nullptr);
    // The drill sets out from the board's middle on that row.
    EXPECT_EQ(drill->from.x, GameLogic::GameAreaOffetset.x);
    EXPECT_EQ(drill->from.y, logic->GetTransPos(2, 5).y);
    EXPECT_FALSE(UseBooster(GameItem::ItemInGame_EatLineHor, Position(0, 5))) << "a hole";
    ASSERT_TRUE(AtRest());
}

TEST_F(BoosterTest, PreGameRainbowsKeepTheirDistanceAndTheBombGoesFirst) {
    for (GameItem item : {GameItem::ItemPreGame_Rainbow, GameItem::ItemPreGame_Rainbow, GameItem::ItemPreGame_Bomb}) {
        GameUserItemManager::AddItem(item, 1, 0, "test");
        GameLogic::StartStageItemList.push_back(item);
    }
    ASSERT_TRUE(Start(FullStage(1)));
    EXPECT_EQ(logic->PrePlayingItemQueue().size(), 3u);
    EXPECT_EQ(GameUserItemManager::GetTotalItemCount(), 0);  // each chosen booster is spent
    logic->KeepDistanceForRainbow(true);
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_PrePlaying; }));
    const std::vector<Position> used = logic->UsedPrePlayingItemPos();
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(Board().GetBlock(used[0])->element, E::Bomb);
    for (std::size_t i = 1; i < used.size(); ++i) {
        EXPECT_EQ(Board().GetBlock(used[i])->element, E::Rainbow);
        for (std::size_t k = 0; k < i; ++k) {
            EXPECT_NE(std::abs(used[i].x - used[k].x) + std::abs(used[i].y - used[k].y), 1) << i << " next to " << k;
        }
    }
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_Playing; }));
    EXPECT_TRUE(logic->PrePlayingItemQueue().empty());
}

// The retry by ad gives the authored reward for the losses in a row: its steps land on the
// counter and its boosters are placed on the board. Without a loss, or without the ad, nothing.
TEST_F(BoosterTest, TheRetryAdRewardFollowsTheLossesInARow) {
    struct Case {
        int losses;
        bool ad;
        int steps;
        std::vector<E> placed;
    };
    const Case cases[] = {
        {0, true, 0, {}},
        {2, false, 0, {}},
        {1, true, 3, {}},  // steps alone are never lost for want of an item
        {2, true, 3, {E::LineHorizontal}},
        {3, true, 5, {E::Bomb}},
        {4, true, 5, {E::Bomb, E::Rainbow}},
        {9, true, 5, {E::Bomb, E::Rainbow}},  // past the list: its last entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.losses);
        if (logic) logic->UnloadGame();
        logic.reset();
        GameLogic::SetSameStageFailCount(c.losses);
        GameLogic::UseAdsItem = c.ad;
        ASSERT_TRUE(Start(FullStage(1)));
        // The stage's steps as tuned for the losses; the reward comes on top.
        const int tuned = Board().leftSteps;
        EXPECT_FALSE(GameLogic::UseAdsItem);
        // The placement runs over a few frames; then the board rests in play.
        for (int i = 0; i < 30; ++i) Frame();
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_Playing && LevelDriver::IsStill(*logic); }));
        EXPECT_TRUE(logic->PrePlayingItemQueue().empty());
        EXPECT_EQ(Board().leftSteps, tuned + c.steps);
        std::vector<E> specials;
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                const LogicBlock* p = Board().GetBlock(x, y);
                if (!p || p->element == E::Block) continue;
                // A line item draws its direction.
                specials.push_back(p->element == E::LineVertical ? E::LineHorizontal : p->element);
            }
        }
        std::sort(specials.begin(), specials.end());
        std::vector<E> expected = c.placed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(specials, expected);
    }
}

}  // namespace
