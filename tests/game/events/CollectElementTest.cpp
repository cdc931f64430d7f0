// The collect element event: its weekly windows on the clock, the record of a window (stored in
// field order, read back defensively, kept when the clock is set back), the ladder's crediting,
// the pieces counted in a level and their popups, and the icons of its rewards.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "engine/core/Log.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "tests/game/support/CollectElementTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using M = CollectElementManager;
using K = M::EType;
using collect_test::Setting;

// A bundle with one Money entry. The type is ResType::Money, so a test that pays this out must
// compare the player's Money, not the Coins its name suggests.
CommonRewards Coins(int count) {
    CommonRewards r;
    CommonReward c;
    c.type = ResType::Money;
    c.count = count;
    r.commonReward.push_back(c);
    return r;
}

// The popups, the tally, the active flag and the links are statics of the manager class, and the
// two settings are singletons, so they outlive the manager a test makes. SetUp and TearDown
// therefore save, fill and clear them around each test.
class CollectElementTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // Only Error lines are kept, because the tests count them. The sink captures this, so
        // TearDown has to replace it before the fixture object goes.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        // The manager is made only when no instance exists yet, so the pointer may stay null for
        // the whole test.
        if (!GameRewardManager::Instance()) rewards = std::make_unique<GameRewardManager>();
        savedLinks = M::links;
        // Stage 15 is past the opening level of 12 and the switch is on, which leaves the clock
        // and the two settings to decide whether the event opens.
        Settings().OpenCollectElementLevel = 12;
        ModuleSwitch::Instance()->CollectElement = {"CollectElement", true};
        LocalUser::Current()->AvailabeStage = 15;
        // Purple Monday to Thursday, fly bombs Thursday to Sunday, as the content has them.
        UseKinds(Setting(GameElements::Block, TBlockColor::Color1, {10, 20}), Setting(GameElements::FlyBomb, TBlockColor::None, {5}));
    }
    void TearDown() override {
        manager.reset();
        rewards.reset();
        M::links = savedLinks;
        M::popups.clear();
        M::m_isActive = false;
        M::m_cacheCount = 0;
        CollectBlueBlockSetting::SetInstance(nullptr);
        CollectFlyBombSetting::SetInstance(nullptr);
        engine::Log::SetSink({});
        ProfileTest::TearDown();
    }
    // Both settings are taken by value, and their start day and length are overwritten here
    // whatever the caller had set. Day 1 is Monday and each window lasts three days, so purple
    // runs from Monday 00:00 to Thursday 00:00, just where the fly bombs begin. Giving both the
    // same start day makes the windows overlap.
    static void UseKinds(CollectElementSetting purple, CollectElementSetting flyBomb, int purpleStart = 1, int flyStart = 4) {
        purple.m_startDay = purpleStart;
        purple.m_totalDays = 3;
        flyBomb.m_startDay = flyStart;
        flyBomb.m_totalDays = 3;
        auto p = std::make_unique<CollectBlueBlockSetting>();
        p->collectInfo = purple;
        CollectBlueBlockSetting::SetInstance(std::move(p));
        auto f = std::make_unique<CollectFlyBombSetting>();
        f->collectInfo = flyBomb;
        CollectFlyBombSetting::SetInstance(std::move(f));
    }
    // Acts as a restart: the old manager is destroyed first, then the new one reads the stored
    // record in its constructor. A test that wants a certain record must therefore write it to DB
    // before calling this.
    void Make() {
        manager.reset();
        manager = std::make_unique<M>();
    }
    std::unique_ptr<GameRewardManager> rewards;
    // The level's links as the match installs them, put back after each test.
    M::Links savedLinks;
    std::unique_ptr<M> manager;
    // Error lines logged since SetUp or the last clear(), so a test clears it just before the step
    // whose errors it counts.
    std::vector<std::string> errors;
};

TEST_F(CollectElementTest, EachKindOpensInItsWeeklyWindowAndTheMapEntryMakesItsRecord) {
    struct Case {
        const char* now;
        bool active;
        int type;  // -1: no record
        const char* start;
    };
    const Case cases[] = {
        {"2026-12-20 13:00:00", false, -1, ""},                   // Sunday: neither window
        {"2026-12-21 00:00:10", true, 0, "2026-12-21 00:00:00"},  // Monday: purple from 00:00
        {"2026-12-23 23:59:59", true, 0, "2026-12-21 00:00:00"},  // the same week's record
        {"2026-12-24 00:00:00", true, 1, "2026-12-24 00:00:00"},  // Thursday: purple ends, fly bombs begin
    };
    Make();
    // One manager goes through the cases in order with the clock moving forward, so a case also
    // checks what happens to the record left by the one before: Wednesday keeps Monday's record,
    // Thursday replaces it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        SetLocalNow(*ParseSortableDateTime(c.now));
        manager->DetectActive();
        EXPECT_EQ(M::IsActive(), c.active);
        // This has to be an ASSERT, since the checks below dereference the optional.
        ASSERT_EQ(manager->CurrentData.has_value(), c.type >= 0);
        if (c.type < 0) {
            EXPECT_FALSE(DB::HasKey(M::DB_CollectElementData));
            continue;
        }
        EXPECT_EQ(manager->CurrentData->type, c.type);
        // The start is that of the window, not the moment of the visit: at Monday 00:00:10 the
        // record still says 00:00:00.
        EXPECT_EQ(manager->CurrentData->startTime, ParseSortableDateTime(c.start)->Ticks);
    }
    // On a Sunday the purple window's start is the Monday six days before, and it is closed.
    SetLocalNow(*ParseSortableDateTime("2026-12-20 13:00:00"));
    EXPECT_EQ(M::GetStartTime(K::CollectPurple), *ParseSortableDateTime("2026-12-14 00:00:00"));
    EXPECT_FALSE(M::IsOpenTime(K::CollectPurple));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(CollectElementTest, TheStoredRecordKeepsItsFieldOrderAndBadRecordsAreRefused) {
    SetLocalNow(*ParseSortableDateTime("2026-12-21 08:00:00"));
    Make();
    manager->DetectActive();
    const std::int64_t monday = ParseSortableDateTime("2026-12-21 00:00:00")->Ticks;
    // The whole text is compared, so renaming, adding or reordering a field of the record fails
    // here. The record is made at 08:00, yet it holds the ticks of Monday 00:00.
    EXPECT_EQ(DB::GetString(M::DB_CollectElementData),
              "{\"startTime\":" + std::to_string(monday) +
                  ",\"type\":0,\"currentLevel\":0,\"currentExp\":0,\"hasFirstShow\":false,\"lastGetCount\":0}");

    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        int level, exp;
    };
    const std::string start = std::to_string(monday);
    // The ladder is {10, 20}. Level 9 is cut to 2, the number of levels, and its experience drops
    // to 0. Experience of -3 becomes 0, and 10 at level 0, which needs 10, becomes 9, one short of
    // a level that would otherwise have been paid.
    const Case cases[] = {
        {"not JSON", "{", false, 0, 0},
        {"a type of neither kind", R"({"startTime":)" + start + R"(,"type":2})", false, 0, 0},
        {"a level beyond the ladder reads as finished", R"({"startTime":)" + start + R"(,"type":0,"currentLevel":9,"currentExp":4})", true, 2, 0},
        {"negative experience", R"({"startTime":)" + start + R"(,"type":0,"currentLevel":1,"currentExp":-3})", true, 1, 0},
        {"experience beyond the level's need", R"({"startTime":)" + start + R"(,"type":0,"currentLevel":0,"currentExp":10})", true, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        DB::SetString(M::DB_CollectElementData, c.text);
        Make();
        // Loading logs one error for a bad record, whether the record is refused or only
        // corrected.
        EXPECT_EQ(errors.size(), 1u);
        ASSERT_EQ(manager->CurrentData.has_value(), c.loaded);
        if (!c.loaded) continue;
        EXPECT_EQ(manager->GetCurrentLevel(), c.level);
        EXPECT_EQ(manager->GetCurrentExp(), c.exp);
    }
}

TEST_F(CollectElementTest, AClockSetBackKeepsALaterRecordAndTheEventWaitsForTheRun) {
    SetLocalNow(*ParseSortableDateTime("2026-12-28 08:00:00"));
    Make();
    manager->DetectActive();
    manager->CurrentData->currentExp = 7;
    // Changing CurrentData touches memory only; without Save() the next manager would not find the
    // 7.
    manager->CurrentData->Save();
    const std::string stored = DB::GetString(M::DB_CollectElementData);
    // A week back: the record is of a later window than this week's.
    SetLocalNow(*ParseSortableDateTime("2026-12-21 08:00:00"));
    Make();
    // Cleared after Make(), so the single error expected below comes from the two DetectActive()
    // calls: the second one does not repeat it.
    errors.clear();
    manager->DetectActive();
    manager->DetectActive();
    EXPECT_FALSE(M::IsActive());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(DB::GetString(M::DB_CollectElementData), stored);
    // The clock right again: the record goes on where it was.
    SetLocalNow(*ParseSortableDateTime("2026-12-28 09:00:00"));
    Make();
    manager->DetectActive();
    EXPECT_TRUE(M::IsActive());
    EXPECT_EQ(manager->GetCurrentExp(), 7);
}

TEST_F(CollectElementTest, OverlappingWindowsAndUnusableLaddersKeepTheEventInactive) {
    SetLocalNow(*ParseSortableDateTime("2026-12-21 08:00:00"));
    // Both kinds start on Monday here, so their three days coincide and neither may open.
    UseKinds(Setting(GameElements::Block, TBlockColor::Color1, {10}), Setting(GameElements::FlyBomb, TBlockColor::None, {5}), 1, 1);
    Make();
    manager->DetectActive();
    EXPECT_FALSE(M::IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("活动开启时间配置重叠了！"), std::string::npos);

    // A ladder without levels and a ladder with a level that needs 0 pieces are both unusable,
    // even though the clock is inside the purple window.
    for (const std::vector<int>& needs : {std::vector<int>{}, std::vector<int>{10, 0}}) {
        errors.clear();
        UseKinds(Setting(GameElements::Block, TBlockColor::Color1, needs), Setting(GameElements::FlyBomb, TBlockColor::None, {5}));
        Make();
        manager->DetectActive();
        EXPECT_FALSE(M::IsActive());
    }
}

TEST_F(CollectElementTest, CreditedPiecesClimbTheLadderPayingEachLevelOnce) {
    SetLocalNow(*ParseSortableDateTime("2026-12-21 08:00:00"));
    auto purple = Setting(GameElements::Block, TBlockColor::Color1, {10, 20});
    purple.m_rewardConfig[0].m_rewards = Coins(100);
    purple.m_rewardConfig[1].m_rewards = Coins(250);
    UseKinds(purple, Setting(GameElements::FlyBomb, TBlockColor::None, {5}));
    struct Case {
        const char* name;
        int difficulty;
        int startExp;
        int pieces;
        int level, exp, credited;
        long long money;
    };
    // Difficulty 0, 1 and 2 multiply the pieces by 1, 3 and 5. In the first case 5 + 40 = 45: 10
    // finish level 0, 20 finish level 1, and the 15 left have no level to go to; 100 + 250 = 350
    // is paid. In the second 4 * 3 = 12 finishes level 0 and leaves 2. In the third 1 * 5 = 5 of
    // the 10 needed.
    const Case cases[] = {
        {"40 pieces finish both levels, 15 lost", 0, 5, 40, 2, 0, 40, 350},
        {"a hard stage triples", 1, 0, 4, 1, 2, 12, 100},
        {"a very hard stage gives five times", 2, 0, 1, 0, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The analytics and the stored record of the case before are dropped, or its level-up
        // event and its progress would show up in this one.
        AnalyticsLog::Reset();
        DB::DeleteKey(M::DB_CollectElementData);
        // The player's money carries over from case to case, so only the difference is compared.
        const long long moneyBefore = int(LocalUser::Current()->Money);
        Make();
        manager->DetectActive();
        ASSERT_TRUE(M::IsActive());
        manager->CurrentData->currentExp = c.startExp;
        M::links.stageDifficulty = [&] { return c.difficulty; };
        M::m_cacheCount = c.pieces;
        M::CollectTaskTarget();
        EXPECT_EQ(M::m_cacheCount, 0);
        EXPECT_EQ(manager->GetCurrentLevel(), c.level);
        EXPECT_EQ(manager->GetCurrentExp(), c.exp);
        // The count is taken after the multiplier and includes pieces that no level could use: 4
        // pieces on a hard stage read 12, and the first case reads 40 despite the 15 lost.
        EXPECT_EQ(manager->GetLastElementCount(), c.credited);
        EXPECT_EQ(int(LocalUser::Current()->Money) - moneyBefore, c.money);
        EXPECT_EQ(Events("GA").size() > 0 && Find("GA", "collectelement:levelup:purple:1") != nullptr, c.level >= 1);
        // The stored record says what was paid.
        M::CollectElementData stored;
        // Read back from DB rather than from the manager, because a restart goes by the stored
        // level: were it behind, the same level could be paid again.
        ASSERT_TRUE(engine::ParseRecord(DB::GetString(M::DB_CollectElementData), stored));
        EXPECT_EQ(stored.currentLevel, c.level);
        if (c.level < 2) continue;
        // The finished ladder counts nothing more and shows the finish flag.
        EXPECT_TRUE(manager->IsCurrentFinished());
        EXPECT_EQ(manager->GetCurrentRewardsIcon(), "c_flag_finish");
        EXPECT_EQ(manager->GetCurrentRewardsCount(), "");
        EXPECT_EQ(manager->GetCurrentReward(), nullptr);
        // The flow is counting here, so a tally of 0 can only come from the finished ladder.
        M::links.countingFlow = [] { return true; };
        M::ListenActionPos(Position(1, 1), GameElements::Block, TBlockColor::Color1);
        EXPECT_EQ(M::m_cacheCount, 0);
        M::links.countingFlow = nullptr;
    }
}

TEST_F(CollectElementTest, PiecesCountOnlyInPlayAndShowAsOnePopupPerMove) {
    SetLocalNow(*ParseSortableDateTime("2026-12-21 08:00:00"));
    Make();
    manager->DetectActive();
    bool playing = true;
    // The link reads the local flag by reference, so the test can start and stop play by changing
    // it.
    M::links.countingFlow = [&] { return playing; };
    const Position cell(3, 4);
    for (int i = 0; i < 5; ++i) M::ListenActionPos(cell, GameElements::Block, TBlockColor::Color1);
    // Another colour, another element and a piece outside play do not count.
    M::ListenActionPos(cell, GameElements::Block, TBlockColor::Color2);
    M::ListenActionPos(cell, GameElements::FlyBomb, TBlockColor::None);
    playing = false;
    M::ListenActionPos(cell, GameElements::Block, TBlockColor::Color1);
    EXPECT_EQ(M::m_cacheCount, 5);
    // Five pieces were counted, so the first four effects show nothing and the fifth brings the
    // one popup for them all. Play has already stopped by now, which does not hold the popup back.
    for (int i = 0; i < 4; ++i) M::PlayCollectElementEffect(cell);
    EXPECT_TRUE(M::popups.empty());
    M::PlayCollectElementEffect(cell);
    ASSERT_EQ(M::popups.size(), 1u);
    EXPECT_EQ(M::popups[0].text, "+5");
    EXPECT_EQ(M::popups[0].cell, cell);
    // Pieces that leave without a hit count as many as the popup shows.
    playing = true;
    // Three pieces at once: the tally goes from 5 to 8 and the popup is there without any effect
    // being played, carrying the delay it was given.
    M::CollectImmediate(1, 1, 3, GameElements::Block, TBlockColor::Color1, 0.2f);
    EXPECT_EQ(M::m_cacheCount, 8);
    EXPECT_EQ(M::popups.back().text, "+3");
    EXPECT_FLOAT_EQ(M::popups.back().delay, 0.2f);
    // A stage start drops a lost level's tally.
    M::ResetTaskTempTarget();
    EXPECT_EQ(M::m_cacheCount, 0);
    EXPECT_TRUE(M::popups.empty());
}

TEST_F(CollectElementTest, RewardIconsFollowTheKindAndTheAmount) {
    // The amounts sit on both sides of the two limits: 1000 already has the second icon and 5000
    // the third.
    const std::pair<int, const char*> money[] = {{999, "c_collect_gem1"}, {1000, "c_collect_gem2"}, {4999, "c_collect_gem2"}, {5000, "c_collect_gem3"}};
    for (const auto& [count, icon] : money) EXPECT_EQ(M::GetRewardMoney(count), icon) << count;
    const std::pair<GameItem, const char*> items[] = {
        {GameItem::Item_InfiniteRainbow, "c_flag_rainbow"}, {GameItem::ItemPreGame_Bomb, "c_flag_bomb_big"},
        {GameItem::ItemInGame_EatLineHor, "c_flag_dril"},   {GameItem::Item_CollectDouble, "c_flag_double"},
        {GameItem::Item_TeamLive, ""},
    };
    for (const auto& [item, icon] : items) {
        CommonReward r;
        r.type = ResType::Item;
        r.gameItem = item;
        EXPECT_EQ(M::GetRewardIcon(r), icon);
    }
    // A set iconId decides the icon of the whole bundle, although the bundle holds nothing but an
    // amount of money.
    CommonRewards box = Coins(10);
    box.iconId = 2;
    EXPECT_EQ(M::GetRewardsIcon(box), "c_gift_2");
    // The element name follows the kind of the current record, so the clock goes to a Thursday for
    // the fly bombs and then to the next Monday for purple, on the same manager.
    SetLocalNow(*ParseSortableDateTime("2026-12-24 08:00:00"));
    Make();
    manager->DetectActive();
    EXPECT_EQ(M::GetElementStr(), "element_bomb_fly");
    SetLocalNow(*ParseSortableDateTime("2026-12-28 08:00:00"));
    manager->DetectActive();
    EXPECT_EQ(M::GetElementStr(), "element_item1");
}

}  // namespace
