// The battle pass: its period from the local clock and the one-time migration, experience and
// levels, claims, the ticket's grant (current and ended period), the settling of an ended pass
// across runs (a run without the pass between, the clock set back), the tip pop-up, and the
// readers of its stored record and its setting records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/json/WFJson.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/MatchConfig.h"
#include "tests/game/support/EconomyTestSupport.h"

namespace {

using Flow = BattlePassData::RewardFlow;

// Money rewards whose counts name their level and track: level n pays n coins of money on the
// free track and 100 + n on the premium one, so a sum tells which sets were granted.
std::unique_ptr<BattlePassConfig> MoneyConfig(int levels = 30) {
    auto config = std::make_unique<BattlePassConfig>();
    for (int lv = 1; lv <= levels; ++lv) {
        // The list index is lv - 1, so level 1 sits at index 0, just as it does in getRewards.
        // Level 3 pays 3 on the free track and 103 on the premium one. Passing 29 or 31 for levels
        // makes lists that are too short or too long.
        config->freeRewards.push_back({{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, lv, 0}}, 0});
        config->paidRewards.push_back({{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 100 + lv, 0}}, 0});
    }
    return config;
}

// Levels 1 to 9 take 50, 10 to 19 take 80, 20 to 29 take 100.
BattlePassExpConfig::LevelToExpConfigs Table(int lt, int scale = 1) {
    // Each pair holds the first level past its bracket and the exp one level takes, so {10, 50}
    // covers levels below 10 and level 10 itself takes 80. The scale makes two tables
    // distinguishable by their first value, 50 against 100.
    return {lt, {{10, 50 * scale}, {20, 80 * scale}, {30, 100 * scale}}};
}

// The score of a win depends on this value, which the manager reads through the function installed
// in SetUp. A test can therefore change it between two calls without a new start.
int g_difficulty = 0;
int Difficulty() { return g_difficulty; }

// Each test gets full settings, an open stage and a clock inside period 365, then drives managers
// made by Start(). A manager's fields last only until the next Start(), while the store carries
// over, so tests simulate several runs by saving, moving the clock and starting again. The static
// flags, the installed difficulty function and the settings outlive a test, which is why SetUp
// sets them and TearDown clears them.
class BattlePassTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        BattlePassConfig::SetInstance(MoneyConfig());
        auto exp = std::make_unique<BattlePassExpConfig>();
        exp->expConfigs = {Table(0)};
        BattlePassExpConfig::SetInstance(std::move(exp));
        auto switches = std::make_unique<ModuleSwitch>();
        switches->BattlePass = {"BattlePass", true};
        ModuleSwitch::SetInstance(std::move(switches));
        LocalUser::Current()->SetAvailabeStage(20);
        g_difficulty = 0;
        BattlePassLink::Install(&Difficulty);
        App::LastVersionNum = 1;
        BattlePassManager::m_isActive = false;
        BattlePassManager::LevelUp = false;
        BattlePassManager::lastAddExp = 0;
        // Sunday 20 December 2026 lies in period 365, which ends on Friday the 25th at midnight.
        // Literal ids 365 and 366 in the tests rest on this date.
        SetNow(2026, 12, 20, 13);
    }
    void TearDown() override {
        // The manager goes first, while the settings and the difficulty function it was started
        // with are still in place.
        pass.reset();
        BattlePassManager::m_isActive = false;
        BattlePassManager::LevelUp = false;
        BattlePassLink::Install(nullptr);
        BattlePassConfig::SetInstance(nullptr);
        BattlePassExpConfig::SetInstance(nullptr);
        MasterProjectSetting::ResetCurrent();
        ModuleSwitch::SetInstance(nullptr);
        EconomyTest::TearDown();
    }
    static void SetNow(int y, int mo, int d, int h = 0, int mi = 0) {
        const DateTime t = DateTime::FromParts(y, mo, d, h, mi);
        engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(t.UnixSeconds())));
    }
    // A start: the manager made anew over the same store, its period fixed, the map's detection.
    BattlePassManager& Start() {
        // Assigning alone would build the new manager while the old one still exists, so the old
        // one is dropped first. This also ends every reference an earlier Start() returned; after
        // a second start, use the new reference or pass.
        pass.reset();
        pass = std::make_unique<BattlePassManager>();
        // InitData fixes the period and loads the record before DetectActive decides whether the
        // pass is active. Fields of CurrentData changed by hand are lost here unless they were
        // saved.
        pass->InitData();
        pass->DetectActive();
        return *pass;
    }
    static long long Money() { return LocalUser::Current()->Money; }
    static std::optional<BattlePassData> Stored() {
        // This reads the store and not the manager, so it shows what a next run would find. The
        // result is empty when the text does not parse, so callers that dereference it rely on a
        // start or a save having written a record.
        return BattlePassData::Parse(DB::GetString("UserBattlePassData", ""), "test");
    }
    // A ticket order of the journal as the store hands it back.
    static PurchaseManager::PurchaseOrder TicketOrder(int period) {
        // Only battlePassId selects the pass to be paid; it may name the running period or one
        // that has ended.
        PurchaseManager::PurchaseOrder order;
        order.orderId = "bp-1";
        order.kind = "BattlePass";
        order.values.battlePassId = period;
        return order;
    }

    std::unique_ptr<BattlePassManager> pass;
};

TEST_F(BattlePassTest, PeriodsRunFridayToFridayFromTheClock) {
    // Ids rise by one each week: period 100 ends on 2021-11-26 and period 365 on 2026-12-25, which
    // is 1855 days or 265 weeks later. The cases at 23:59 and 00:30 stand on both sides of the
    // turn at midnight.
    struct Case {
        int y, mo, d, h, mi;
        int id;
        const char* end;
    } cases[] = {
        {2026, 12, 20, 13, 0, 365, "2026-12-25 00:00:00"},
        {2026, 12, 25, 0, 30, 366, "2027-01-01 00:00:00"},
        {2026, 12, 24, 23, 59, 365, "2026-12-25 00:00:00"},
        {2021, 11, 25, 12, 0, 100, "2021-11-26 00:00:00"},
        {2020, 1, 1, 0, 0, 100, nullptr},  // before the first period: id 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
        // Each case needs an empty store. The third case goes back from period 366 to 365, and a
        // record left by the second would count as later than the clock and be kept.
        engine::PlayerPrefs::OpenInMemory();
        SetNow(c.y, c.mo, c.d, c.h, c.mi);
        BattlePassManager& p = Start();
        EXPECT_EQ(p.GetCurrentID(), c.id);
        EXPECT_EQ(p.CurrentData.id, c.id);
        if (c.end) {
            EXPECT_EQ(p.EndTime().ToString(), c.end);
        }
        EXPECT_EQ(Stored()->id, c.id) << "the new record is stored at start";
        EXPECT_EQ(p.GetLocalConfig()->id, c.id) << "every period stores its reward lists";
    }
}

TEST_F(BattlePassTest, TheMigrationRunsOnceForRecordsOfTheOldScheme) {
    // The weekly count gives 364 on the 14th and 365 on the 20th. In the first and fourth cases
    // the stored record is relabelled to 365 a week early, so that pass runs to the 25th. In the
    // second it is relabelled to the 365 already running, and no longer id is kept. With the
    // higher builds, record 300 stays as it is and counts as ended.
    struct Case {
        const char* name;
        int build;
        int project;
        int day;  // of December 2026: the 14th has d mod 14 = 3, the 20th d mod 14 = 9
        bool stored;
        int longer, id, storedId;
        const char* end;
    } cases[] = {
        {"10005, 113, d%14=3", 10005, 113, 14, true, 365, 365, 365, "2026-12-25 00:00:00"},
        {"10005, 113, d%14=9", 10005, 113, 20, true, 0, 365, 365, "2026-12-25 00:00:00"},
        {"10006, 113", 10006, 113, 14, true, 0, 364, 300, "2026-12-18 00:00:00"},
        {"20008, 109", 20008, 109, 14, true, 365, 365, 365, "2026-12-25 00:00:00"},
        {"20009, 109", 20009, 109, 14, true, 0, 364, 300, "2026-12-18 00:00:00"},
        {"first start", 10005, 113, 14, false, 0, 364, 364, "2026-12-18 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::OpenInMemory();
        flagTable->values["CurrentProject"] = "{\"code\": " + std::to_string(c.project) + "}";
        // The project is set anew for each case, so the one held from the case before must be
        // dropped before Start() asks for it.
        MasterProjectSetting::ResetCurrent();
        App::LastVersionNum = c.build;
        SetNow(2026, 12, c.day, 9);
        if (c.stored) {
            BattlePassData old;
            // Id 300 matches neither 364 nor 365, so the record's fate is visible: it either takes
            // the new id and keeps level 4, or turns up in EndedIds().
            old.id = 300;
            old.level = 4;
            old.Save();
        }
        BattlePassManager& p = Start();
        // The mark is set in every case, also when nothing was relabelled and on a first start
        // without a record.
        EXPECT_EQ(DB::GetInt("FixNewBattlePassWeekID"), 1);
        EXPECT_EQ(DB::GetInt("LongerBattlePassID"), c.longer);
        EXPECT_EQ(p.GetCurrentID(), c.id);
        EXPECT_EQ(p.EndTime().ToString(), c.end);
        // A relabelled record continues at its level; another period's record was ended.
        EXPECT_EQ(p.CurrentData.level, c.storedId == c.id && c.stored ? 4 : 1);
        EXPECT_EQ(p.EndedIds(), (c.stored && c.storedId != c.id ? std::vector<int>{300} : std::vector<int>{}));
        // The check ran: a later start with another build leaves it as it is.
        App::LastVersionNum = 1;
        // On the 21st all cases agree on 365: the lengthened passes already have that id, and for
        // the others period 364 ended on the 18th.
        SetNow(2026, 12, 21, 9);
        EXPECT_EQ(Start().GetCurrentID(), 365);
        EXPECT_EQ(DB::GetInt("LongerBattlePassID"), c.longer);
    }
}

TEST_F(BattlePassTest, LevelTablesAndTheirBrackets) {
    BattlePassData d;
    const BattlePassData::Table table = Table(0).levelExp;
    // The pairs take both edges of each bracket. Level 30 is the last one and takes 0, as there is
    // no level to climb to.
    for (auto [lv, exp] : {std::pair{1, 50}, {9, 50}, {10, 80}, {19, 80}, {20, 100}, {29, 100}, {30, 0}})
        EXPECT_EQ(d.GetNextLevelExp(&table, lv), exp) << lv;
    const BattlePassData::Table gap = {{10, 50}};
    EXPECT_EQ(d.GetNextLevelExp(&gap, 12), 0) << "a level the table misses takes 0 (ErrorExp!)";

    BattlePassExpConfig config;
    config.expConfigs = {Table(0, 1), Table(30, 2)};
    // The last table in list order whose lt is below App::LT is used, and the first table when
    // there is none. Bucket 30 is not above 30 and so stays with 50; bucket 31 gets 100.
    for (auto [lt, first] : {std::pair{0, 50}, {30, 50}, {31, 100}}) {
        App::LT = lt;
        EXPECT_EQ(config.GetCurrentConfig()->front().exp, first) << "bucket " << lt;
    }
    config.expConfigs = {Table(30, 2), Table(0, 1)};
    // With the order reversed, bucket 0 is above neither lt and falls back to the first table,
    // 100. Bucket 40 is above both, and the later entry wins with 50, although 30 is the closer
    // start. The order of the list therefore matters.
    for (auto [lt, first] : {std::pair{0, 100}, {1, 50}, {40, 50}}) {
        App::LT = lt;
        EXPECT_EQ(config.GetCurrentConfig()->front().exp, first) << "reversed, bucket " << lt;
    }
    // App::LT is static and this fixture's own SetUp does not set it, so the test puts a plain
    // value back for those that follow.
    App::LT = 1;
}

TEST_F(BattlePassTest, WinsAddTheirScoreAndClimbLevels) {
    BattlePassManager& p = Start();
    ASSERT_TRUE(BattlePassManager::IsActive());
    struct Case {
        int difficulty;
        int score;
    } scores[] = {{0, 1}, {1, 3}, {2, 5}, {7, 0}, {-1, 0}};
    // Difficulties outside 0 to 2 score 0, including the negative one, so such a win adds nothing.
    for (const Case& c : scores) {
        g_difficulty = c.difficulty;
        EXPECT_EQ(p.GetScore(), c.score) << c.difficulty;
    }
    // A win that crosses two levels: level 3 with 45 of 50, a 95-point win ends at level 5 with 40.
    auto exp = std::make_unique<MatchConfig>();
    // This multiple is the one used at difficulty 2; the ActivityRewardMultipleN of the level 30
    // test belongs to difficulty 0.
    exp->ActivityRewardMultipleVH = 95;
    MatchConfig::SetInstance(std::move(exp));
    g_difficulty = 2;
    p.CurrentData.level = 3;
    p.CurrentData.exp = 45;
    // 45 + 95 = 140; level 3 takes 50 and leaves 90, level 4 takes 50 and leaves 40, which is
    // short of the 50 for level 5. tmp_level and tmp_exp keep the state from before the win.
    p.OnGameWin();
    EXPECT_EQ(p.CurrentData.level, 5);
    EXPECT_EQ(p.CurrentData.exp, 40);
    EXPECT_EQ(p.tmp_level, 3);
    EXPECT_EQ(p.tmp_exp, 45);
    EXPECT_TRUE(BattlePassManager::LevelUp);
    EXPECT_EQ(BattlePassManager::lastAddExp, 95);
    EXPECT_EQ(Stored()->level, 5);
    // The quit window warns only when one win reaches the next level by itself.
    EXPECT_TRUE(p.IfWinCanLevelUp()) << "95 against the 50 that level 5 takes";
    g_difficulty = 0;
    EXPECT_FALSE(p.IfWinCanLevelUp()) << "1 against 50, whatever is collected already";
    // This fixture's TearDown does not clear MatchConfig, so a test that sets it has to remove it
    // itself.
    MatchConfig::SetInstance(nullptr);
}

TEST_F(BattlePassTest, ReachingLevel30FinishesThePassOnce) {
    auto exp = std::make_unique<MatchConfig>();
    // The whole climb takes 9 * 50 + 10 * 80 + 10 * 100 = 2250, so one win of 100000 passes the
    // end by far and the level must stop at 30.
    exp->ActivityRewardMultipleN = 100000;
    MatchConfig::SetInstance(std::move(exp));
    BattlePassManager& p = Start();
    p.OnGameWin();
    EXPECT_EQ(p.CurrentData.level, 30);
    EXPECT_TRUE(p.FinishPass());
    // The key ends in the period's id, so each period has its own mark for a finished pass.
    EXPECT_EQ(DB::GetInt("LogBattlePassFinish365"), 1);
    EXPECT_EQ(p.GetNextLevelExp(), 0);
    // Level 30 takes 0, and any score would reach that; the last level has to be excluded on its
    // own.
    EXPECT_FALSE(p.IfWinCanLevelUp());
    MatchConfig::SetInstance(nullptr);
}

TEST_F(BattlePassTest, ClaimsGrantOnceAndMarkTheirTrack) {
    BattlePassManager& p = Start();
    p.CurrentData.level = 3;
    const long long before = Money();
    // The second argument is true for the free track. A refused claim returns nullptr, and the
    // money sum below shows that refusals paid nothing.
    EXPECT_EQ(p.AcceptReward(3, false), nullptr) << "premium while unpaid";
    EXPECT_EQ(p.AcceptReward(4, true), nullptr) << "above the level";
    ASSERT_NE(p.AcceptReward(3, true), nullptr);
    EXPECT_EQ(p.CurrentData.getRewards[2], Flow::GetFree);
    EXPECT_EQ(p.AcceptReward(3, true), nullptr) << "claimed already";
    p.CurrentData.paid = true;
    ASSERT_NE(p.AcceptReward(3, false), nullptr);
    EXPECT_EQ(p.CurrentData.getRewards[2], Flow::GetAll);
    EXPECT_EQ(Money() - before, 3 + 103);
    EXPECT_EQ(Stored()->getRewards[2], Flow::GetAll);
    // Here the premium track is claimed first and the free one second. Both orders must end in
    // GetAll, or one claim would wipe out the other's mark.
    BattlePassData d;
    d.SetCollectData(1, false);
    EXPECT_EQ(d.getRewards[0], Flow::GetPaid);
    d.SetCollectData(1, true);
    EXPECT_EQ(d.getRewards[0], Flow::GetAll);
}

TEST_F(BattlePassTest, TheTicketPaysThePeriodItWasBoughtFor) {
    BattlePassManager& p = Start();
    // At level 2 the grant still pays only level 1's premium set, 101. The set of level 2 is left
    // to be claimed, so the sum is not 101 + 102.
    p.CurrentData.level = 2;
    int gifts = 0;
    Listen("ON_BUY_BATTLE_PASS", [&] { ++gifts; });
    const long long before = Money();
    BattlePassManager::GrantTicket(TicketOrder(365));
    EXPECT_TRUE(p.IsPaidUser());
    EXPECT_TRUE(Stored()->paid);
    EXPECT_EQ(p.CurrentData.getRewards[0], Flow::GetPaid) << "level 1's premium set at once";
    EXPECT_EQ(Money() - before, 101);
    EXPECT_EQ(gifts, 0) << "an order granted outside a live purchase sends no team gift";

    // The period ended before a second order was settled: the kept record becomes paid and its
    // settling grants the premium track too.
    engine::PlayerPrefs::OpenInMemory();
    SetNow(2026, 12, 20, 13);
    Start().CurrentData.level = 2;
    // The level was set only in memory, and the next start reads the store; without this save the
    // ended record would have level 1.
    pass->CurrentData.Save();
    SetNow(2026, 12, 25, 1);
    Start();
    ASSERT_EQ(pass->EndedIds(), std::vector<int>{365});
    BattlePassManager::GrantTicket(TicketOrder(365));
    EXPECT_FALSE(pass->IsPaidUser()) << "the new period stays unpaid";
    // The balance is taken after the grant, so the sum is what the settling alone pays. It
    // contains 101: unlike in the running period, the grant did not hand out level 1's premium set
    // beforehand.
    const long long start = Money();
    pass->TryGetLosedReward();
    EXPECT_EQ(Money() - start, 1 + 2 + 101 + 102);
    EXPECT_TRUE(pass->EndedIds().empty());
}

TEST_F(BattlePassTest, AnEndedPassIsSettledOnceAcrossRuns) {
    // Period 365: paid, level 12, levels 1 to 5 claimed on both tracks.
    BattlePassManager& p = Start();
    p.CurrentData.paid = true;
    p.CurrentData.level = 12;
    // Indexes 0 to 4 are levels 1 to 5. Marked as GetAll, they must be left out when the ended
    // pass is settled.
    for (int i = 0; i < 5; ++i) p.CurrentData.getRewards[i] = Flow::GetAll;
    p.CurrentData.Save();
    // The next period's first run has the pass off: nothing is settled, nothing lost.
    SetNow(2026, 12, 25, 0, 30);
    flagTable->values["CloudSwitchBattlePass"] = "0";
    BattlePassManager& off = Start();
    EXPECT_FALSE(BattlePassManager::IsActive());
    // While the pass is inactive this call must leave the ended record alone, since the later run
    // with the pass on still has to find it.
    off.TryGetLosedReward();
    EXPECT_EQ(off.GetCurrentID(), 366);
    // The stored record now belongs to period 366 and starts unpaid at level 1. The ended one is
    // kept apart from it, so starting a new period does not overwrite unclaimed rewards.
    EXPECT_FALSE(Stored()->paid);
    EXPECT_EQ(Stored()->level, 1);
    // A run with the pass on settles levels 6 to 12 of both tracks.
    flagTable->values.erase("CloudSwitchBattlePass");
    const long long before = Money();
    Start().TryGetLosedReward();
    long long expected = 0;
    // Levels 6 to 12 add up to 63, so the free track pays 63 and the premium one 700 + 63, which
    // makes 826.
    for (int lv = 6; lv <= 12; ++lv) expected += lv + 100 + lv;
    EXPECT_EQ(Money() - before, expected);
    EXPECT_TRUE(pass->EndedIds().empty());
    // The next run grants nothing.
    const long long after = Money();
    Start().TryGetLosedReward();
    EXPECT_EQ(Money(), after);
}

TEST_F(BattlePassTest, AClockSetBackKeepsTheLaterRecord) {
    // The 26th lies in period 366, so the date set next, the 20th, makes the stored record one
    // period later than the clock.
    SetNow(2026, 12, 26, 9);
    BattlePassManager& later = Start();
    later.CurrentData.level = 7;
    later.CurrentData.Save();
    // Created before the start with the clock set back, so that it catches the line written there.
    economytest::Lines lines;
    SetNow(2026, 12, 20, 9);
    BattlePassManager& back = Start();
    EXPECT_FALSE(BattlePassManager::IsActive());
    back.TryGetLosedReward();
    EXPECT_EQ(Stored()->id, 366);
    EXPECT_EQ(Stored()->level, 7);
    EXPECT_TRUE(back.EndedIds().empty());
    // Level 1's free set would be within reach at level 7; it is refused because the pass is
    // inactive while the clock is behind the record.
    EXPECT_EQ(back.AcceptReward(1, true), nullptr);
    // One line in total, although settling and claiming were both tried after the start.
    EXPECT_EQ(lines.Count("later than the clock's 365"), 1);
    SetNow(2026, 12, 26, 10);
    EXPECT_EQ(Start().CurrentData.level, 7) << "the pass goes on where it was";
    EXPECT_TRUE(BattlePassManager::IsActive());
}

TEST_F(BattlePassTest, TheTipComesOncePerPeriodAndAfterAnInactiveSpell) {
    BattlePassManager& p = Start();
    EXPECT_TRUE(p.NeedPopTipWindow());
    p.OnPopTipWindow();
    EXPECT_FALSE(p.NeedPopTipWindow());
    EXPECT_FALSE(Start().NeedPopTipWindow()) << "the same period, a new run";
    // Stage 1 is below the opening level of 10 set here, which makes the next start inactive. That
    // start also clears the mark of the shown tip, so the tip is due again once stage 20 reopens
    // the pass.
    LocalUser::Current()->SetAvailabeStage(1);
    auto setting = std::make_unique<HollowtopSettingData>();
    setting->OpenBattlePassLevel = 10;
    HollowtopSettingData::SetInstance(std::move(setting));
    EXPECT_FALSE(Start().NeedPopTipWindow());
    LocalUser::Current()->SetAvailabeStage(20);
    EXPECT_TRUE(Start().NeedPopTipWindow()) << "again after the pass was inactive";
    HollowtopSettingData::SetInstance(nullptr);
    // A new period pops it again.
    pass->OnPopTipWindow();
    SetNow(2026, 12, 25, 1);
    EXPECT_TRUE(Start().NeedPopTipWindow());
}

TEST_F(BattlePassTest, StoredRecordsAreReadAndMended) {
    // Values out of range are mended: level 40 becomes 30, level 0 becomes 1 and exp -5 becomes 0.
    // Claims are filled up to 30 entries. An id of the wrong type or text that is no JSON object
    // rejects the whole record, and the numbers of those rows are not compared.
    struct Case {
        const char* text;
        bool parses;
        int level, exp;
        std::size_t claims;
    } cases[] = {
        {R"({"id":365,"paid":true,"exp":4,"level":3,"getRewards":[1,2,3]})", true, 3, 4, 30},
        {R"({"id":365,"level":40,"exp":-5})", true, 30, 0, 30},
        {R"({"id":365,"level":0,"getRewards":[9]})", true, 1, 0, 30},
        {R"({"id":"x"})", false, 0, 0, 0},
        {"not json", false, 0, 0, 0},
        {"[1,2]", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<BattlePassData> d = BattlePassData::Parse(c.text, "test");
        ASSERT_EQ(d.has_value(), c.parses);
        if (!d) continue;
        EXPECT_EQ(d->level, c.level);
        EXPECT_EQ(d->exp, c.exp);
        EXPECT_EQ(d->getRewards.size(), c.claims);
    }
    // The id is absent and the record still parses; only a wrongly typed one is refused. Claim 3
    // is GetAll, and 7 stands for no known state, so it becomes GetNone without touching its
    // neighbours.
    const BattlePassData mended = *BattlePassData::Parse(R"({"getRewards":[1,2,3,7]})", "test");
    EXPECT_EQ(mended.getRewards[2], Flow::GetAll);
    EXPECT_EQ(mended.getRewards[3], Flow::GetNone);
    // A stored record that does not parse is no record: a fresh one replaces it, analytics run.
    DB::SetString("UserBattlePassData", "{broken");
    EXPECT_EQ(Start().CurrentData.level, 1);
    EXPECT_EQ(DB::GetInt("BPAnalytics"), 1);
}

TEST_F(BattlePassTest, BadSettingsKeepThePassInactive) {
    EXPECT_TRUE(MoneyConfig()->ShapeError().empty());
    // The track lists need at least 30 sets. One too few is an error that keeps the pass off,
    // while one too many is cut to 30 and the pass runs.
    EXPECT_NE(MoneyConfig(29)->ShapeError(), "");
    BattlePassConfig::SetInstance(MoneyConfig(29));
    Start();
    EXPECT_FALSE(BattlePassManager::IsActive()) << "29 sets";
    BattlePassConfig::SetInstance(MoneyConfig(31));
    EXPECT_EQ(Start().Config->freeRewards.size(), 30u) << "more than 30 serve the first 30";
    EXPECT_TRUE(BattlePassManager::IsActive());

    struct Case {
        const char* name;
        BattlePassExpConfig::LevelToExpConfigs table;
    } bad[] = {
        {"a zero level", {0, {{10, 50}, {20, 0}, {30, 100}}}},
        {"levels 20 to 29 missing", {0, {{10, 50}, {20, 80}}}},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        BattlePassExpConfig config;
        config.expConfigs = {c.table};
        EXPECT_NE(config.ShapeError(), "");
        // As a remote flag it is refused and the loaded tables serve.
        flagTable->values["BattlePassExpRemoteConfig"] = WFJson::ToEngineJson(config);
        EXPECT_EQ(Start().ExpConfigs.expConfigs.front().levelExp.size(), 3u);
        EXPECT_EQ(pass->GetNextLevelExp(25), 100);
        EXPECT_TRUE(BattlePassManager::IsActive());
        // As the loaded record it keeps the pass inactive.
        flagTable->values.erase("BattlePassExpRemoteConfig");
        // No other tables are left to fall back on now, so the error in the loaded ones decides.
        BattlePassExpConfig::SetInstance(std::make_unique<BattlePassExpConfig>(config));
        Start();
        EXPECT_FALSE(BattlePassManager::IsActive());
        // The next case again expects valid loaded tables behind its refused flag, so they are put
        // back at the end of each round.
        auto good = std::make_unique<BattlePassExpConfig>();
        good->expConfigs = {Table(0)};
        BattlePassExpConfig::SetInstance(std::move(good));
    }
    EXPECT_NE(BattlePassExpConfig().ShapeError(), "") << "no table";
}

}  // namespace
