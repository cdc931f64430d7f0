// The setting-sail event: the win streak as the manager keeps it in memory and in the store, its
// once-a-day analytics, its tip pop-up; a level started at a streak brings the streak's rewards
// on the boat before the stage-window boosters; and the extra steps reach the counter only when
// their flight lands.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/support/BoardViewTestSupport.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "board/GameRule.h"
#include "engine/render/SpriteRenderer.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "player/LocalUser.h"
#include "ui/level/UISettingSail.h"
#include "ui/level/UIStage.h"

namespace {

using E = GameElements;
using S = SettingSailManager;

// Drives the event at four depths, each with its own fixture: the manager alone on an in-memory
// store, a running level, a level with its board views and top bar, and the event's own window.
// The streak lives twice, in the static TmpProgress and in the store under kProgressKey, and the
// two part while a level runs: the store drops to 0 at the start and the result is worked out from
// memory. A new manager loads its streak from the store, so a test writes the key first and
// constructs the manager afterwards. The statics outlive any manager, which is why the fixtures
// reset them before and after each test.
void ResetSail() {
    S::m_isActive = false;
    S::TmpProgress = 0;
    S::loseProgress = 0;
    S::needPlayWinEffect = false;
}

// The streak rewards the tests configure: one line at streak 1, a line and a bomb at streak 2, a
// rainbow at streak 0 only where a test adds it.
void UseRewards(bool withStreakZero = false) {
    // Installing a new record replaces the previous one whole, so a test can call this again after
    // SetUp to get the other table. The streak-0 entry goes in last on purpose for the lookup:
    // entries are found by their streak number, and a lookup by position would give streak 0 the
    // single line instead of the rainbow.
    auto record = std::make_unique<SettingSailSetting>();
    const auto reward = [](GameItem item) {
        CommonReward r;
        r.type = ResType::Item;
        r.gameItem = item;
        r.count = 1;
        return r;
    };
    record->m_configs.push_back({1, {reward(GameItem::ItemPreGame_Line)}});
    record->m_configs.push_back({2, {reward(GameItem::ItemPreGame_Line), reward(GameItem::ItemPreGame_Bomb)}});
    if (withStreakZero) record->m_configs.push_back({0, {reward(GameItem::ItemPreGame_Rainbow)}});
    SettingSailSetting::SetInstance(std::move(record));
}

// Counts over the whole log since its last reset, so the results are running totals and not the
// events of the latest step.
int EventCount(std::string_view service, std::string_view name) {
    const auto& events = AnalyticsLog::Events();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const AnalyticsLog::Event& e) {
        return e.service == service && e.name == name;
    }));
}

class SettingSailManagerTest : public ::testing::Test {
protected:
    // The store has to be open and the statics cleared before the manager is constructed, because
    // its constructor loads the streak from the store.
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        AnalyticsLog::Reset();
        ResetSail();
        UseRewards();
        sail = std::make_unique<S>();
    }
    // The manager goes before the settings it reads, and the statics are cleared again because
    // destroying the manager leaves them standing for the next test.
    void TearDown() override {
        sail.reset();
        ResetSail();
        SettingSailSetting::SetInstance(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        HollowtopSettingData::SetInstance(nullptr);
    }
    // One level from start to result. GetReward comes before OnGameStart because the rewards
    // follow the stored streak, which the start sets to 0. OnGameEnd then works from the streak in
    // memory: a win at 2 takes the store from 2 to 0 and on to 3. The default of -1 tells a
    // missing key from a stored 0.
    void Play(bool win) {
        sail->GetReward();
        sail->OnGameStart();
        EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), 0) << "the stored streak is 0 during the level";
        sail->OnGameEnd(win);
    }
    std::unique_ptr<S> sail;
};

TEST_F(SettingSailManagerTest, WinsRaiseTheStreakToThreeAndALossEndsIt) {
    struct Step {
        const char* name;
        char action;  // 'w' won, 'l' lost, 'd' a new login day
        // The streak in memory, the streak in the store, and the streak that the latest loss
        // ended. The last one is not cleared by later wins.
        int tmp, stored, lose;
        bool effect;
        int ranks[3];  // "boat_rank" + 1..3 events sent so far
    };
    // The rows run in order on one manager, so each starts from the state the row above left. For
    // example, the loss at 3 leaves 0, 0 and 3; the next win gives 1, 1 and still 3. Each rank
    // event is sent once until a new login day reopens it, so the first-rank total stays at 1
    // through the second climb and reaches 2 after the day change. The third rank stays at 1
    // because the streak does not get back to 3.
    const Step steps[] = {
        {"first win", 'w', 1, 1, 0, true, {1, 0, 0}},
        {"second win", 'w', 2, 2, 0, true, {1, 1, 0}},
        {"third win", 'w', 3, 3, 0, true, {1, 1, 1}},
        {"a fourth win changes nothing", 'w', 3, 3, 0, false, {1, 1, 1}},
        {"a loss at 3", 'l', 0, 0, 3, false, {1, 1, 1}},
        {"win again", 'w', 1, 1, 3, true, {1, 1, 1}},
        {"streak 2 again the same day: no second event", 'w', 2, 2, 3, true, {1, 1, 1}},
        {"a loss at 2", 'l', 0, 0, 2, false, {1, 1, 1}},
        {"a new login day", 'd', 0, 0, 2, false, {1, 1, 1}},
        {"win after the new day", 'w', 1, 1, 2, true, {2, 1, 1}},
        {"streak 2 after the new day sends its event again", 'w', 2, 2, 2, true, {2, 2, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Lowered before each step so the check sees what this step raised. Otherwise the true of
        // the third win could still be standing at the fourth, which must raise nothing.
        S::needPlayWinEffect = false;
        if (s.action == 'd') sail->ClearData();
        else Play(s.action == 'w');
        EXPECT_EQ(S::TmpProgress, s.tmp);
        EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), s.stored);
        EXPECT_EQ(S::loseProgress, s.lose);
        EXPECT_EQ(S::needPlayWinEffect, s.effect);
        // The event names count from 1 and the array from 0, so boat_rank2 is compared with
        // ranks[1]. Both services must hold the same total.
        for (int n = 1; n <= 3; ++n) {
            const std::string rank = "boat_rank" + std::to_string(n);
            EXPECT_EQ(EventCount("GA", rank), s.ranks[n - 1]) << rank;
            EXPECT_EQ(EventCount("FireBase", rank), s.ranks[n - 1]) << rank;
        }
    }
}

TEST_F(SettingSailManagerTest, TheRewardsFollowTheStoredStreakAndAKilledLevelStartsAtZero) {
    UseRewards(true);
    // Assigning a new manager directly would construct it before the old one is destroyed.
    // Releasing the old one first keeps a single manager alive, as after a restart.
    sail = nullptr;
    DB::SetInt(S::kProgressKey, 2);
    sail = std::make_unique<S>();
    EXPECT_EQ(S::TmpProgress, 2);
    // Streak 2 is configured with a line and a bomb, hence two rewards.
    ASSERT_EQ(sail->GetReward().size(), 2u);
    // The level starts and the game is killed: the next run reads 0 and gets the streak-0 items.
    sail->OnGameStart();
    sail = nullptr;
    // A killed process loses its statics, but the test process keeps them: TmpProgress would still
    // hold 2 from the run before.
    ResetSail();
    sail = std::make_unique<S>();
    EXPECT_EQ(S::TmpProgress, 0);
    const std::vector<CommonReward> rewards = sail->GetReward();
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].gameItem, GameItem::ItemPreGame_Rainbow);
    // No entry for the streak: no items. A stored streak outside 0 to 3 reads as 0.
    DB::SetInt(S::kProgressKey, 3);
    EXPECT_TRUE(sail->GetReward().empty());
    // 3 was in range and merely had no entry, whereas 9 is out of range and is read as 0.
    DB::SetInt(S::kProgressKey, 9);
    EXPECT_EQ(sail->Progress(), 0);
    sail->Init();
    EXPECT_EQ(S::TmpProgress, 0);
}

TEST_F(SettingSailManagerTest, TheEventRunsFromItsOpenStageWhileItsSwitchIsOn) {
    auto settings = std::make_unique<HollowtopSettingData>();
    // The open stage itself counts as open: 9 is inactive and 10 is active.
    settings->OpenSettingSailLevel = 10;
    HollowtopSettingData::SetInstance(std::move(settings));
    struct Case {
        bool on;
        int stage;
        bool active;
    };
    // The order matters. The second case leaves the event active, so the third also shows that
    // DetectActive turns a running event off, and that the switch outweighs a stage far past the
    // opening.
    for (const Case c : {Case{true, 9, false}, Case{true, 10, true}, Case{false, 30, false}}) {
        SCOPED_TRACE(std::to_string(c.on) + " at stage " + std::to_string(c.stage));
        auto switches = std::make_unique<ModuleSwitch>();
        switches->SettingSail = {"SettingSail", c.on};
        ModuleSwitch::SetInstance(std::move(switches));
        LocalUser::Current()->AvailabeStage = c.stage;
        sail->DetectActive();
        EXPECT_EQ(S::IsActive(), c.active);
    }
}

// NeedPopTipWindow is more than a query. Called while the event is active it just reads the flag,
// but the call made while it is inactive is what clears the stored flag and lets the tip pop
// again.
TEST_F(SettingSailManagerTest, TheTipPopsOncePerActivePeriod) {
    // Set directly, so neither a switch nor an open stage has to be configured.
    S::m_isActive = true;
    EXPECT_TRUE(sail->NeedPopTipWindow());
    sail->OnPopTipWindow();
    EXPECT_FALSE(sail->NeedPopTipWindow());
    EXPECT_EQ(DB::GetInt(S::kPopTipKey), 1);
    // A restart reads the flag back.
    sail = nullptr;
    sail = std::make_unique<S>();
    EXPECT_FALSE(sail->NeedPopTipWindow());
    // Found inactive: the flag goes, so the next active period pops the tip again.
    S::m_isActive = false;
    EXPECT_FALSE(sail->NeedPopTipWindow());
    EXPECT_EQ(DB::GetInt(S::kPopTipKey), 0);
    S::m_isActive = true;
    EXPECT_TRUE(sail->NeedPopTipWindow());
}

TEST_F(SettingSailManagerTest, EachRewardUsedIsReportedAsSpent) {
    S::StatisticsItem(GameItem::ItemPreGame_Bomb);
    ASSERT_EQ(EventCount("FireBase", "spend_virtual_currency"), 1);
    // The last event of any service is taken, so the spend event must also be the latest one
    // logged.
    const AnalyticsLog::Event& e = AnalyticsLog::Events().back();
    EXPECT_EQ(e.params, (AnalyticsParams{{"virtual_currency_name", "SettingSailItem1"}, {"value", "1"}}));
}

// ---- A level started with the event active ----

class SettingSailLevelTest : public gametest::LevelTest {
protected:
    // No manager is made here. Its constructor reads the stored streak, which each test chooses
    // through SailAt.
    void SetUp() override {
        LevelTest::SetUp();
        ResetSail();
        UseRewards(true);
        // LastPlay and Starts search the entire record list, so plays left by an earlier test
        // would be counted as this one's.
        AgileManager::ClearRecords();
    }
    // The base class tears down first, while the manager and its settings still exist.
    void TearDown() override {
        LevelTest::TearDown();
        sail.reset();
        ResetSail();
        SettingSailSetting::SetInstance(nullptr);
    }
    // The event runs at `streak`, as the last result left it.
    void SailAt(int streak) {
        // Written before the construction below, which copies it into TmpProgress.
        DB::SetInt(S::kProgressKey, streak);
        sail = std::make_unique<S>();
        S::m_isActive = true;
    }
    // Runs through the whole list without stopping, so the latest match wins, and returns null if
    // the name was never played. The pointer leads into the live list and must not be kept while
    // frames run.
    const AgileManager::PlayRecord* LastPlay(std::string_view name) const {
        const AgileManager::PlayRecord* found = nullptr;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays())
            if (r.agile == name) found = &r;
        return found;
    }
    // Start times in the order of play, empty if nothing matched. The tests compare them with the
    // boat's start, since the absolute clock value means nothing to them.
    std::vector<float> Starts(std::string_view name) const {
        std::vector<float> out;
        for (const AgileManager::PlayRecord& r : AgileManager::Plays())
            if (r.agile == name) out.push_back(r.startTime);
        return out;
    }
    std::unique_ptr<S> sail;
};

TEST_F(SettingSailLevelTest, AtStreakTwoTheBoatBringsItsItemsBeforeTheStageWindowBoosters) {
    SailAt(2);
    // The booster is both added to the player's items and chosen for the stage before Start, so
    // that it is queued together with the two streak rewards.
    GameUserItemManager::AddItem(GameItem::ItemPreGame_Rainbow, 1, 0, "test");
    GameLogic::StartStageItemList.push_back(GameItem::ItemPreGame_Rainbow);
    ASSERT_TRUE(Start(FullStage(1)));
    logic->KeepDistanceForRainbow(false);
    int sailItems = 0;
    // The comparison adds 0 or 1 per entry, which counts the streak rewards and leaves the booster
    // out.
    for (const auto& i : logic->PrePlayingItemQueue()) sailItems += i.type == GameLogic::PrePlayingItems::Type::SettingSail;
    EXPECT_EQ(sailItems, 2);
    EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), 0) << "stored 0 while the level runs";
    // Memory keeps 2 although the store already says 0. A finished level can therefore still go on
    // to 3, while a killed one loses the streak.
    EXPECT_EQ(S::TmpProgress, 2);
    EXPECT_EQ(EventCount("FireBase", "spend_virtual_currency"), 3);  // the booster and both rewards
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_PrePlaying; }));
    EXPECT_TRUE(logic->HasSettingSailItem());
    // A copy: the record list grows as the level plays on.
    const AgileManager::PlayRecord* found = LastPlay("SailBoat_2");
    ASSERT_NE(found, nullptr);
    const AgileManager::PlayRecord boatPlay = *found;
    const AgileManager::PlayRecord* boat = &boatPlay;
    // The boat is chosen by the streak: at 2 the second one plays and the first one does not.
    EXPECT_EQ(LastPlay("SailBoat_1"), nullptr);
    EXPECT_EQ(Played("sound_settingsailshow"), 1);
    // The stage-window rainbow (queue index 0) starts 2 s after the boat sets out.
    const std::vector<float> pops = Starts("PreGameItem");
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_NEAR(pops[0] - boat->startTime, 2.0f, 1e-3f);
    // The placement's cells, as it ends (the list is emptied with it).
    std::vector<Position> used;
    // The list is copied before the state is tested, on every pass, so the last filled list
    // survives in the local variable even though the placement empties the original.
    ASSERT_TRUE(RunUntil([&] {
        if (!logic->UsedPrePlayingItemPos().empty()) used = logic->UsedPrePlayingItemPos();
        return Flow() == TGameFlow::EGameState_Playing;
    }));
    // Both rewards flew 1 s into the boat's run, then popped in at their cells.
    const std::vector<float> flights = Starts("Sail_ItemFly");
    ASSERT_EQ(flights.size(), 2u);
    for (float f : flights) EXPECT_NEAR(f - boat->startTime, 1.0f, 0.05f);
    // One pop-in for the booster and one for each of the two rewards.
    EXPECT_EQ(Starts("PreGameItem").size(), 3u);
    ASSERT_EQ(used.size(), 3u);
    std::vector<E> placed;
    // The cells come in queue order, with the booster at index 0, although its pop-in starts 2 s
    // into the boat's run and the rewards leave the deck at 1 s. The line and the bomb follow in
    // the order of their configuration.
    for (const Position& p : used) placed.push_back(Board().GetBlock(p)->element);
    EXPECT_EQ(placed[0], E::Rainbow);
    // The reward does not fix the direction of the line, so either one is accepted.
    EXPECT_TRUE(placed[1] == E::LineVertical || placed[1] == E::LineHorizontal) << ToInt(placed[1]);
    EXPECT_EQ(placed[2], E::Bomb);
    EXPECT_EQ(logic->SettingSailCount(), 2);
    EXPECT_TRUE(logic->PrePlayingItemQueue().empty());
    EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), 0);
}

TEST_F(SettingSailLevelTest, AWinRaisesTheStreakAndARealLossEndsIt) {
    struct Case {
        const char* name;
        bool win;
        int tmp, stored, lose;
    };
    for (const Case c : {Case{"won", true, 3, 3, 0}, Case{"lost", false, 0, 0, 2}}) {
        SCOPED_TRACE(c.name);
        // On the second pass the first level is unloaded while its manager still exists; on the
        // first pass there is no level yet.
        if (logic) logic->UnloadGame();
        logic.reset();
        sail.reset();
        // Clears what the won case left behind. Its raised win effect would otherwise fail the
        // lost case, which expects none.
        ResetSail();
        SailAt(2);
        ASSERT_TRUE(Start(FullStage(1)));
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_Playing && LevelDriver::IsStill(*logic); }));
        if (c.win) {
            ReachGoal();
            logic->CheckStageFinish();
        } else {
            logic->GameReallyFail();
        }
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
        // Both cases start from 2 in memory and 0 in the store. The win gives 3 in both places;
        // the loss gives 0 in both and records the 2 that was lost.
        EXPECT_EQ(S::TmpProgress, c.tmp);
        EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), c.stored);
        EXPECT_EQ(S::loseProgress, c.lose);
        EXPECT_EQ(S::needPlayWinEffect, c.win);
    }
}

TEST_F(SettingSailLevelTest, StreakZeroRewardsArePlacedWithoutABoatAndThePlacementEnds) {
    // Streak 0 with the event active still has rewards, because this fixture configures the
    // streak-0 entry.
    SailAt(0);
    ASSERT_TRUE(Start(FullStage(1)));
    ASSERT_EQ(logic->PrePlayingItemQueue().size(), 1u);
    ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_PrePlaying; }));
    std::vector<Position> used;
    // With no boat under way, reaching the playing state shows that the placement does not wait
    // for one to finish.
    ASSERT_TRUE(RunUntil([&] {
        if (!logic->UsedPrePlayingItemPos().empty()) used = logic->UsedPrePlayingItemPos();
        return Flow() == TGameFlow::EGameState_Playing;
    }, 3000));
    EXPECT_EQ(LastPlay("SailBoat_1"), nullptr);
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(Board().GetBlock(used[0])->element, E::Rainbow);
}

TEST_F(SettingSailLevelTest, AnInactiveEventQueuesNothingAndKeepsTheStoredStreak) {
    SailAt(2);
    // SailAt switches the event on, so it is switched off again before the level starts. An
    // inactive event must not zero the store either, or the player would lose the 2 by playing
    // during a pause.
    S::m_isActive = false;
    ASSERT_TRUE(Start(FullStage(1)));
    EXPECT_TRUE(logic->PrePlayingItemQueue().empty());
    EXPECT_EQ(DB::GetInt(S::kProgressKey, -1), 2);
}

}  // namespace

// ---- With the board's views and the top bar ----

namespace {

// Runs the level together with its board views, so a test can look at the objects on the board's
// particle node and at the text of the top bar.
class SettingSailViewTest : public gametest::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        ResetSail();
        UseRewards();
    }
    void TearDown() override {
        BoardViewTest::TearDown();
        sail.reset();
        ResetSail();
        SettingSailSetting::SetInstance(nullptr);
    }
    // The stage is copied into the fixture because the global keeps a pointer to it and callers
    // pass a temporary. The top bar is made before the controller so that it is present when the
    // level initialises. A false result means that Init refused the level, and the start effect is
    // not played.
    bool Begin(const StageData& s, bool withBar) {
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        if (withBar) top = MakeWindow<UIGameTop>();
        logic = scene->MakeController();
        if (!logic->Init(5)) return false;
        logic->PlayStartEffect();
        return true;
    }
    // Looks at the direct children of the particle node and matches the start of their names.
    // Inactive objects are skipped, so a hidden effect counts as gone, and a missing node gives an
    // empty list.
    std::vector<engine::GameObject*> Shown(std::string_view templateName) {
        std::vector<engine::GameObject*> out;
        engine::Transform* node = logic->View()->m_particleNode;
        for (int i = 0; node && i < node->childCount(); ++i) {
            engine::GameObject* o = node->GetChild(i)->gameObject();
            if (o->activeSelf() && o->name().starts_with(templateName)) out.push_back(o);
        }
        return out;
    }
    // False both for a child that is hidden and for one that does not exist. A test that needs to
    // tell them apart has to look up the transform itself.
    static bool ChildShown(engine::GameObject* o, const std::string& name) {
        engine::Transform* t = AppExtensions::FindTransform(o->transform(), name);
        return t && t->gameObject()->activeSelf();
    }
    std::unique_ptr<S> sail;
};

TEST_F(SettingSailViewTest, TheBoatOfTheStreakSailsInAndItsItemsFlyToTheirCells) {
    DB::SetInt(S::kProgressKey, 2);
    sail = std::make_unique<S>();
    S::m_isActive = true;
    ASSERT_TRUE(Begin(FullStage(1), false));
    ASSERT_TRUE(RunWindowsUntil([this] { return Flow() == TGameFlow::EGameState_PrePlaying; }, 3000));
    Windows(0.2f);
    const std::vector<engine::GameObject*> boats = Shown("Sail2");
    ASSERT_EQ(boats.size(), 1u);
    EXPECT_TRUE(Shown("Sail1").empty());
    engine::GameObject* boat = boats.front();
    // Sailing in from the left toward the board's middle, one reward on deck per item.
    EXPECT_LT(boat->transform()->position().x, GameLogic::GameAreaOffetset.x - 10.0f);
    EXPECT_TRUE(ChildShown(boat, "Item1"));
    EXPECT_TRUE(ChildShown(boat, "Item2"));
    // Looked up directly because the third item must be absent from this boat, not just hidden.
    EXPECT_EQ(AppExtensions::FindTransform(boat->transform(), "Item3"), nullptr);
    // A second into the run the rewards leave the deck and fly.
    Windows(1.0f);
    EXPECT_FALSE(ChildShown(boat, "Item1"));
    EXPECT_FALSE(ChildShown(boat, "Item2"));
    EXPECT_GE(Shown("Effect_CollectFly").size(), 2u);
    std::vector<Position> used;
    ASSERT_TRUE(RunWindowsUntil([&] {
        if (!logic->UsedPrePlayingItemPos().empty()) used = logic->UsedPrePlayingItemPos();
        return Flow() == TGameFlow::EGameState_Playing;
    }, 3000));
    ASSERT_EQ(used.size(), 2u);
    // IsBomb has to hold for line pieces as well, since the two rewards of streak 2 are a line and
    // a bomb.
    for (const Position& p : used) EXPECT_TRUE(GameRule::IsBomb(Board().GetBlock(p)->element)) << p.x << "," << p.y;
    Windows(1.5f);
    EXPECT_TRUE(Shown("Sail2").empty()) << "the boat has sailed on";
}

TEST_F(SettingSailViewTest, TheStepCounterShowsTheOldNumberUntilTheExtraStepsLand) {
    ASSERT_TRUE(Begin(FullStage(1), true));
    // Waits until the bar shows the board's own count, so that the number saved below is a settled
    // starting point for both.
    ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic) && TextOf(top, "StepNum") == std::to_string(Board().leftSteps); }, 3000));
    Windows(0.5f);
    const int before = Board().leftSteps;
    AddStepConfig offer;
    offer.step = 5;
    logic->AddStepExtras(offer, false, false, false);
    // The board has its five steps at once; just the displayed number waits for the flight.
    EXPECT_EQ(Board().leftSteps, before + 5);
    const float length = AgileManager::Length("AddStep_Effect_Fly");
    ASSERT_GT(length, 0.2f);
    Windows(0.1f);
    EXPECT_EQ(Shown("Effect_AddStepFly").size(), 1u) << "something flies to the counter";
    // Together with the 0.1 s above, this stops 0.15 s before the end of the flight. With a flight
    // of 1 s the check would come at 0.85 s, when the old number must still be showing.
    Windows(length - 0.25f);
    EXPECT_EQ(TextOf(top, "StepNum"), std::to_string(before));
    ASSERT_TRUE(RunWindowsUntil([&] { return TextOf(top, "StepNum") == std::to_string(before + 5); }, 120));
}

}  // namespace

namespace {

class SettingSailWindowTest : public gametest::LevelWindowTest {
protected:
    void TearDown() override {
        LevelWindowTest::TearDown();
        sail.reset();
        ResetSail();
    }
    // Builds the window from its real prefab, so the tag and button names are those of the asset.
    // An unreadable file leaves the text empty, which fails the parse and returns null. EXPECT is
    // used because ASSERT needs a function that returns void; the caller asserts on the pointer
    // instead.
    UISettingSail* MakeSailWindow() {
        std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/ui/ui_settingsail/UISettingSail.prefab");
        std::stringstream text;
        text << in.rdbuf();
        auto json = engine::ParseJson(text.str());
        EXPECT_TRUE(json);
        if (!json) return nullptr;
        gametest::StripSprites(*json);
        engine::TemplateContext context{UISettingSail::kClassName, {}};
        return UIWindowManager::Create<UISettingSail>(engine::ObjectTemplates::Build(*json, nullptr, context));
    }
    std::unique_ptr<S> sail;
};

TEST_F(SettingSailWindowTest, TheWindowTagsTheCurrentStreakAndMarksItsTipShown) {
    sail = std::make_unique<S>();
    S::m_isActive = true;
    UISettingSail* window = MakeSailWindow();
    ASSERT_NE(window, nullptr);
    for (int streak = 0; streak <= 3; ++streak) {
        SCOPED_TRACE(streak);
        // The window takes the streak from memory, so the store is left alone here.
        S::TmpProgress = streak;
        UIWindowManager::PopSub<UISettingSail>(window);
        ASSERT_TRUE(RunWindowsUntil([&] { return window->Activite(); }, 120));
        Windows(0.5f);
        // Exactly the tag of the current streak shows: at 2 the second one, at 0 none of the
        // three.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(window->TagShown(i), i == streak) << i;
        // Opening the window is enough to mark the tip. The flag stays set for the later passes,
        // so the first pass is the one that proves it.
        EXPECT_FALSE(sail->NeedPopTipWindow());
        EXPECT_EQ(DB::GetInt(S::kPopTipKey), 1);
        // Opened over the stage window, its play button only closes it.
        Click(window, "PlayBtn");
        // The window is reused for the next streak, so it must be fully closed before it is popped
        // again.
        ASSERT_TRUE(RunWindowsUntil([&] { return !window->Activite(); }, 120));
        EXPECT_FALSE(UIWindowManager::IsActive<UIStage>());
    }
}

}  // namespace
