// The beginner ad gift, the beginner money gift and the time-limited gift packages on a test
// clock: activity, pop rules, the chain, the package rules and their countdowns, the grants, and
// the bad records and stored values that must end with an error line and a safe default.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/Resources.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/data/CountDownManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/settings/GameSettingLoader.h"
#include "framework/settings/records/FeatureSettings.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using Package = VolatileGiftManager::PackageItem;
using Gift = VolatileGiftManager::GiftItem;
using PackageType = VolatileGiftManager::PackageType;
using OpenCondition = VolatileGiftManager::OpenCondition;

// The item is only a filler for the aggregate: the tests that grant this reward look at the Money
// balance and nothing else.
CommonReward Money(int count) { return CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, count, 0}; }

// One allowed purchase by default, so a single GrantGift uses the gift up. The gift-limit test
// relies on that to close its packages with one or two grants.
Gift MakeGift(const std::string& id, int times = 1, std::vector<CommonReward> rewards = {Money(100)}) {
    Gift g;
    g.id = id;
    g.purchaseTimes = times;
    g.price = 1.99f;
    g.rewards = std::move(rewards);
    return g;
}

// A package that opens every day of the week, with two gifts.
Package EveryDay(const std::string& id, int priority) {
    Package p;
    p.id = id;
    p.priority = priority;
    p.openCondition = OpenCondition::ByWeek;
    p.weeks = {0, 1, 2, 3, 4, 5, 6};
    p.duration = 24;
    // The gift ids come from the package id, and the purchase counters are keyed by gift id:
    // package "Xmas" holds "XmasA", counted in "Buy_Times_XmasA".
    p.gifts = {MakeGift(id + "A"), MakeGift(id + "B")};
    return p;
}

// The fixture owns the managers under test and the services they need. Tests of packages go
// through Gifts() and Current(), while the ad and money tests build their manager themselves once
// the stage and the records are set.
class EconomyGiftsTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The source tree's content: the packaged records and the gift-package configuration.
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        // All three offers start switched on, so an inactive offer comes from the rule under test.
        // A test that needs an offer off flips its state and runs DetectActive again.
        auto switches = std::make_unique<ModuleSwitch>();
        switches->VolatileGift = {"VolatileGift", true};
        switches->BeginnerAdsGift = {"BeginnerAdsGift", true};
        switches->BeginnerMoneyGift = {"BeginnerMoneyGift", true};
        ModuleSwitch::SetInstance(std::move(switches));
        // The first-day package runs its window on a countdown held here, so this manager has to
        // exist before a gift manager evaluates anything.
        countdowns = std::make_unique<CountDownManager>();
        countdowns->Load();
        // The start makes the reward builder before the offers; their grants go through it.
        if (!GameRewardManager::Instance()) rewards = std::make_unique<GameRewardManager>();
        // Noon rather than midnight: package windows are stored from midnight of the day, so the
        // two moments differ by twelve hours and a test can tell which one was stored.
        SetLocalNow(DateTime::FromParts(2026, 6, 10, 12, 0, 0));
    }
    void TearDown() override {
        // The managers go before the countdowns they use, and the base teardown comes last. The
        // two setting records are static, so they are set back to null, or one test's packs would
        // reach the next.
        rewards.reset();
        gifts.reset();
        ads.reset();
        money.reset();
        countdowns.reset();
        BeginnerAdsGiftConfig::SetInstance(nullptr);
        BeginnerGiftRewardsSettingData::SetInstance(nullptr);
        ProfileTest::TearDown();
    }

    // A configured, active gift-package manager.
    VolatileGiftManager& Gifts(std::vector<Package> packages) {
        // The packages are copied into a new manager, so changing the caller's Package afterwards
        // has no effect until Gifts() is called again. Passing the configuration directly skips
        // the choice between the remote and the packaged one that InitData makes.
        gifts = std::make_unique<VolatileGiftManager>();
        gifts->SetConfig(VolatileGiftManager::GiftPackageConfig{std::move(packages)});
        gifts->DetectActive();
        return *gifts;
    }
    // This is a new evaluation, not a plain read: it can store a window date, start the next cycle
    // and announce the choice. The pointer leads into the manager's own package list, so it must
    // not be used after Gifts() has replaced the manager.
    const Package* Current() {
        gifts->RefreshGiftPackage();
        return gifts->GetCurrentPackage();
    }
    static void Stage(int stage) { LocalUser::Current()->AvailabeStage = stage; }

    // Declared first, so that even without the resets in TearDown it would be destroyed after the
    // other managers.
    std::unique_ptr<CountDownManager> countdowns;
    // Filled only when no reward manager existed at set-up, otherwise it stays null and the
    // existing instance handles the grants.
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<VolatileGiftManager> gifts;
    std::unique_ptr<BeginnerAdsGiftManager> ads;
    std::unique_ptr<BeginnerMoneyGiftManager> money;
};

// ---- Gift packages --------------------------------------------------------------------------

TEST_F(EconomyGiftsTest, TheActivePackageWithTheLowestPriorityWinsAndTiesKeepTheEarlierOne) {
    // The listener captures this vector by reference, so it has to be removed before the test body
    // ends.
    std::vector<const Package*> announced;
    MessageCenter::AddListener("ON_VOLATILE_GIFT_REFRESH",
                               MessageCenter::Message(nullptr, "test", [&](const MessageCenter::Values& values) {
                                   announced.push_back(std::any_cast<const Package*>(values.at(0)));
                               }));
    // The lowest number wins, so A with 2 loses. B and C tie at 1, and B stands earlier in the
    // list.
    Gifts({EveryDay("A", 2), EveryDay("B", 1), EveryDay("C", 1)});
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->id, "B");
    // Two announcements for the two Current() calls above: each refresh sends the chosen package,
    // even when the choice is the same as before.
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced.back()->id, "B");
    MessageCenter::RemoveListener("ON_VOLATILE_GIFT_REFRESH", MessageCenter::Message(nullptr, "test", {}));

    // Switched off: no package, and nothing is announced.
    ModuleSwitch::Instance()->VolatileGift.state = false;
    // The switch is changed first and detected afterwards, and only then is the package chosen
    // again.
    gifts->DetectActive();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(gifts->GetPackageWindow(), nullptr);
}

TEST_F(EconomyGiftsTest, ADatePackageOpensEachYearForItsDurationWithItsCountdownTexts) {
    Package christmas = EveryDay("Xmas", 0);
    christmas.openCondition = OpenCondition::ByDate;
    christmas.month = 12;
    christmas.day = 20;
    // 240 hours are ten days, so the window runs from 20 December 00:00 to 30 December 00:00.
    christmas.duration = 240;
    Gifts({christmas});
    struct Case {
        DateTime now;
        bool active;
        const char* countdown;
    };
    // Both ends belong to the window: at 30 December 00:00:00 the package is still open with
    // "00:00:00" left, and one second later it is closed. On the 25th, 120 hours are left and read
    // "5Day". One second into the 27th less than three days remain, and the text is a clock,
    // "71:59:59".
    const std::vector<Case> cases = {
        {DateTime::FromParts(2026, 12, 19, 23, 59, 59), false, ""},
        {DateTime::FromParts(2026, 12, 20), true, "10Day"},
        {DateTime::FromParts(2026, 12, 25), true, "5Day"},
        {DateTime::FromParts(2026, 12, 27, 0, 0, 1), true, "71:59:59"},
        {DateTime::FromParts(2026, 12, 28), true, "48:00:00"},
        {DateTime::FromParts(2026, 12, 30), true, "00:00:00"},
        {DateTime::FromParts(2026, 12, 30, 0, 0, 1), false, ""},
        // In January the window counts from the previous year's date.
        {DateTime::FromParts(2027, 1, 5), false, ""},
        {DateTime::FromParts(2026, 6, 10), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        SetLocalNow(c.now);
        EXPECT_EQ(Current() != nullptr, c.active);
        // The text belongs to the package chosen last, so it is read after Current() has evaluated
        // the new time. With no package open it is empty.
        EXPECT_EQ(gifts->GetPackageCountDownStr(), c.countdown);
    }
    // A window that began last December is still open in early January.
    christmas.day = 30;
    // From 30 December, 240 hours reach 9 January 00:00. At 5 January 00:00 that leaves 96 hours,
    // hence "4Day", though the configured date of the current year is still far ahead.
    christmas.duration = 240;
    Gifts({christmas});
    SetLocalNow(DateTime::FromParts(2027, 1, 5));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(gifts->GetPackageCountDownStr(), "4Day");
}

// The first window and its repeats are kept in stored values: the date the running cycle began and
// the number of further cycles used. Each evaluation compares the clock with these and may write
// them, so the steps have to run in order of time.
TEST_F(EconomyGiftsTest, ACyclePackageRunsItsCyclesWithTheirGapsAndStopsAfterItsLimit) {
    Package cycle = EveryDay("Cycle", 0);
    cycle.openCondition = OpenCondition::ByTimes;
    cycle.duration = 48;
    cycle.interval = 24;
    // One further cycle after the first, so the package opens twice in all.
    cycle.times = 1;
    const DateTime first = DateTime::FromParts(2026, 6, 10, 12, 0, 0);
    Gifts({cycle});
    SetLocalNow(first);
    EXPECT_NE(Current(), nullptr);
    // The window is stored from midnight although the first evaluation happens at noon, so the
    // first cycle ends 48 hours after midnight and not after noon.
    EXPECT_EQ(DB::GetLong("Active_Date_Cycle", 0), first.Date().Ticks);
    struct Step {
        double hoursAfterMidnight;
        bool active;
    };
    // The first cycle covers hours 0 to 48 and its gap lasts to hour 72, so 48.1 and 71.9 are
    // closed.
    const std::vector<Step> steps = {
        {47.9, true}, {48.1, false}, {71.9, false},
        // The gap has passed: the one further cycle starts at the evaluation, from that midnight.
        {84.0, true}, {84.0 + 36.0, true}, {72.0 + 48.0 + 1.0, false}, {72.0 + 48.0 + 24.0 + 1.0, false},
        {24.0 * 20, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hoursAfterMidnight);
        SetLocalNow(first.Date().AddHours(s.hoursAfterMidnight));
        EXPECT_EQ(Current() != nullptr, s.active);
    }
    // The first cycle is not counted, so the single repeat leaves 1, which equals the limit. That
    // is why hours 145 and 480 stay closed although another gap has passed.
    EXPECT_EQ(DB::GetInt("Active_Times_Cycle", 0), 1);
    // The repeat began at hour 84, noon of the fourth day. Its date is that day's midnight, hour
    // 72, so it ends at hour 120. The step 84 + 36 lands exactly on that end and is still open.
    EXPECT_EQ(DB::GetLong("Active_Date_Cycle", 0), first.Date().AddDays(3).Ticks);
}

TEST_F(EconomyGiftsTest, GiftLimitsDecideWhetherAPackageStaysOpen) {
    Package christmas = EveryDay("Xmas", 0);
    christmas.type = PackageType::Christmas;
    Package normal = EveryDay("Normal", 1);
    // Christmas has the lower priority number and hides the normal package while it is open, so
    // the normal one shows up only after the Christmas one has closed.
    Gifts({christmas, normal});
    EXPECT_EQ(Current()->id, "Xmas");

    // A bought gift is counted, its rewards granted with the source and gift id, and with one
    // gift left a Christmas package closes while a normal one stays open.
    const int moneyBefore = LocalUser::Current()->Money;
    VolatileGiftManager::GrantGift("XmasA", "VolatileGift", {Money(250)});
    VolatileGiftManager::GrantGift("NormalA", "VolatileGift", {Money(250)});
    EXPECT_EQ(DB::GetInt("Buy_Times_XmasA", 0), 1);
    EXPECT_EQ(LocalUser::Current()->Money, moneyBefore + 500);
    // The limit is one purchase and the counter now reads 1, so this gift is used up. XmasB has no
    // counter yet and can still be bought.
    EXPECT_FALSE(VolatileGiftManager::CanPurchaseGift(christmas.gifts[0]));
    EXPECT_TRUE(VolatileGiftManager::CanPurchaseGift(christmas.gifts[1]));
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->id, "Normal");
    // An empty reward list grants nothing but still counts as a purchase. NormalB was the last
    // gift left, so now the normal package closes too.
    VolatileGiftManager::GrantGift("NormalB", "VolatileGift", {});
    EXPECT_EQ(Current(), nullptr);
}

// Level, user type and purchase total must all hold at once. Each later step restores the
// condition broken before it and breaks another, so a null result points at one condition.
TEST_F(EconomyGiftsTest, CommonConditionsGateAPackage) {
    Package p = EveryDay("P", 0);
    p.level = 10;
    p.user = static_cast<int>(App::UserType::Purchased);
    p.totalPurchase = 4.99f;
    Gifts({p});
    Stage(10);
    App::SetUserType(App::UserType::Purchased);
    // The total equals the limit exactly, as the stage does: both limits are inclusive. The values
    // 9 and 4.98 further down are just below them.
    purchase_test::SetTotal(4.99f);
    EXPECT_NE(Current(), nullptr);
    Stage(9);
    EXPECT_EQ(Current(), nullptr);
    Stage(10);
    purchase_test::SetTotal(4.98f);
    EXPECT_EQ(Current(), nullptr);
    // The total is raised above its limit first, so that the missing user type is the only reason
    // left for closing.
    purchase_test::SetTotal(5.0f);
    App::ClearUserType(App::UserType::Purchased);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(EconomyGiftsTest, TheFirstDayPackageOpensForOneDayAtStageFiveForANewPlayer) {
    App::isVersionNewUser = true;
    Stage(3);
    // Below stage 5 the offer is not decided yet: the packaged configuration wins over the flag.
    flags->values["GiftPackageConfig"] = R"({"package":[{"id":"Remote","openCondition":1,"weeks":[0,1,2,3,4,5,6],
        "duration":24,"gifts":[{"id":"R1"}]}]})";
    // InitData picks the configuration when it is called, so the stage, the new-player mark and
    // the flag have to be set before it.
    gifts = std::make_unique<VolatileGiftManager>();
    gifts->InitData();
    ASSERT_FALSE(gifts->Packages().empty());
    EXPECT_EQ(gifts->Packages()[0].id, "FirstDay1");
    gifts->DetectActive();
    // The pointer stays usable only as long as this manager and its package list do. It is not
    // used after the manager is replaced below.
    const Package* firstDay = &gifts->Packages()[0];
    // Asking below stage 5 must not start the one-day window, or a slow player would lose the
    // offer before seeing it. The missing countdown on the next line shows that.
    EXPECT_FALSE(gifts->IsActivePackage(firstDay));
    EXPECT_FALSE(countdowns->HasCountDown(VolatileGiftManager::kFirstDayCountDown));

    // The first evaluation at stage 5 starts the one-day window.
    Stage(5);
    // The call does more than answer: it stores the "SetFirstDayGift" mark and starts the
    // countdown, from which the window's remaining time is then read.
    EXPECT_TRUE(gifts->IsActivePackage(firstDay));
    EXPECT_EQ(DB::GetInt("SetFirstDayGift", 0), 1);
    ASSERT_TRUE(countdowns->HasCountDown(VolatileGiftManager::kFirstDayCountDown));
    EXPECT_EQ(Current(), firstDay);
    EXPECT_STREQ(gifts->GetPackageWindow(), "UIFirstDayGift");
    AdvanceSeconds(60);
    // The remaining time moves on in Update. One day less 60 seconds is 23 hours and 59 minutes.
    countdowns->Update();
    EXPECT_EQ(gifts->GetPackageCountDownStr(), "23h 59m");

    // Buying a first-day gift ends the offer for good.
    VolatileGiftManager::GrantGift("FirstDayGift1", "FirstDayGiftA", {Money(10)});
    countdowns->Update();
    // The purchase is remembered in the stored "HasBuyFirstGiftBag" as well as by ending the
    // countdown, so a manager built later also sees the offer as over.
    EXPECT_FALSE(countdowns->HasCountDown(VolatileGiftManager::kFirstDayCountDown));
    EXPECT_EQ(DB::GetInt("HasBuyFirstGiftBag", 0), 1);
    EXPECT_FALSE(gifts->IsFirstDayGiftAvaliable(false));

    // Once the offer is over, the remote configuration replaces the packaged one.
    gifts = std::make_unique<VolatileGiftManager>();
    gifts->InitData();
    // One package with the id "Remote" can only come from the flag text, since the packaged list
    // begins with "FirstDay1".
    ASSERT_EQ(gifts->Packages().size(), 1u);
    EXPECT_EQ(gifts->Packages()[0].id, "Remote");
}

TEST_F(EconomyGiftsTest, DaysAwayReportedBeforeTheFirstEvaluationOpenTheComeBackPackage) {
    Package back = EveryDay("Back", 0);
    back.type = PackageType::ComeBack;
    back.openCondition = OpenCondition::ByComeBack;
    back.leaveDays = 3;
    back.duration = 72;
    // A leftover from an earlier window. If it survived the new opening, BackA would count as
    // already bought.
    DB::SetInt("Buy_Times_BackA", 1);
    gifts = std::make_unique<VolatileGiftManager>();
    // The start reports the gap while the manager is not configured yet.
    gifts->SetUserLeaveDays(4);
    // The reported four days are not put into the field yet, but they are not lost either: the
    // package opens once the manager has been configured and evaluated.
    EXPECT_EQ(gifts->userLeaveDays, 0);
    gifts->SetConfig(VolatileGiftManager::GiftPackageConfig{{back}});
    gifts->DetectActive();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(DB::GetLong("Active_Date_Back", 0), GlobalVars::TimeNow().Date().Ticks);
    // The new window gives fresh purchase limits.
    EXPECT_FALSE(DB::HasKey("Buy_Times_BackA"));
    // The gap has been used up by opening the window, so a later evaluation cannot open a second
    // one from the same absence.
    EXPECT_EQ(gifts->userLeaveDays, 0);

    // The window closes after its duration and its date is dropped.
    AdvanceSeconds(72 * 3600);
    // The window began at midnight, not at noon when it was evaluated. After 72 more hours the
    // clock is twelve hours past its end.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(DB::HasKey("Active_Date_Back"));
    // A gap shorter than leaveDays opens nothing.
    gifts->SetUserLeaveDays(2);
    // Two days are less than the three required, so the report is discarded and does not wait for
    // a later evaluation.
    EXPECT_EQ(gifts->userLeaveDays, 0);
    EXPECT_EQ(Current(), nullptr);
}

// A bad number must close only its package and leave a log line naming it. The numeric cases sit
// one step past their limits: ten years are 87600 hours or 3650 days, so 87601 and 3651 fail.
TEST_F(EconomyGiftsTest, PackagesOfImpossibleDatesOrNumbersNeverOpenAndSayWhy) {
    struct Case {
        const char* name;
        void (*change)(Package&);
        const char* line;
    };
    const std::vector<Case> cases = {
        {"30 February", [](Package& p) { p.openCondition = OpenCondition::ByDate, p.month = 2, p.day = 30; }, "礼包日期配置错误：P"},
        {"29 February of 2026", [](Package& p) { p.openCondition = OpenCondition::ByDate, p.month = 2, p.day = 29; },
         "礼包日期配置错误：P"},
        {"month 13", [](Package& p) { p.openCondition = OpenCondition::ByDate, p.month = 13, p.day = 1; }, "礼包日期配置错误：P"},
        {"duration above ten years", [](Package& p) { p.duration = 87601; }, "gift package P: duration"},
        {"negative duration", [](Package& p) { p.duration = -1; }, "gift package P: duration"},
        {"interval above ten years", [](Package& p) { p.interval = 87601; }, "gift package P: interval"},
        {"leaveDays above ten years", [](Package& p) { p.leaveDays = 3651; }, "gift package P: leaveDays"},
    };
    SetLocalNow(DateTime::FromParts(2026, 3, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const boardtest::CapturedLog log;
        Package p = EveryDay("P", 0);
        // 400 days is within the allowed duration and long enough to expose a silently corrected
        // date: if 30 February were read as 28 February, the package would be open on 1 March and
        // the case would fail.
        p.duration = 24 * 400;
        // Applied after the common values, so that the two duration cases override the 400 days.
        c.change(p);
        Gifts({p});
        EXPECT_EQ(Current(), nullptr);
        // At least one line rather than exactly one, because the test does not fix how often a
        // repeated evaluation reports the same package.
        EXPECT_GE(log.Count(c.line), 1);
    }
    // 29 February of a leap year is a real day.
    SetLocalNow(DateTime::FromParts(2028, 3, 1));
    Package leap = EveryDay("P", 0);
    leap.openCondition = OpenCondition::ByDate;
    leap.month = 2;
    leap.day = 29;
    // From 29 February 2028, 48 hours reach 2 March 00:00, so 1 March lies inside the window.
    leap.duration = 48;
    Gifts({leap});
    EXPECT_NE(Current(), nullptr);
}

TEST_F(EconomyGiftsTest, BadConfigurationTextsFallBackAndBadRewardsAreDropped) {
    // Not a new player, so the remote flag is read first; it does not parse.
    flags->values["GiftPackageConfig"] = "{\"package\": [";
    {
        // The inner block ends this capture before the second one starts, so the error count at
        // the end covers only ParseConfig.
        const boardtest::CapturedLog log;
        gifts = std::make_unique<VolatileGiftManager>();
        gifts->InitData();
        EXPECT_EQ(log.Count("GiftPackageConfig is null in cloud"), 1);
        EXPECT_TRUE(gifts->m_isInit);
        EXPECT_FALSE(gifts->Packages().empty());
    }
    // A reward of an unknown kind or item is dropped, a negative count reads as 0.
    const boardtest::CapturedLog log;
    const VolatileGiftManager::GiftPackageConfig config = VolatileGiftManager::ParseConfig(
        R"({"package":[{"id":"P","gifts":[{"id":"G","rewards":[
            {"type":9,"count":5},{"type":1,"gameItem":22,"count":1},{"type":1,"gameItem":-1,"count":1},
            {"type":0,"count":-5},{"type":5,"count":7}]}]}]})");
    const std::vector<CommonReward>& rewards = config.package.at(0).gifts.at(0).rewards;
    // Of five rewards three are dropped: kind 9, item 22 and item -1. The count of -5 is kept as
    // 0, and the last one passes unchanged.
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards[0].type, ResType::Money);
    EXPECT_EQ(rewards[0].count, 0);
    EXPECT_EQ(rewards[1].count, 7);
    // Three dropped rewards and one corrected count make four error lines.
    EXPECT_EQ(log.Errors(), 4);
    // Valid JSON, but a list where an object is expected. A wrong root throws, unlike a bad reward
    // inside a package, which is only dropped.
    EXPECT_THROW(VolatileGiftManager::ParseConfig("[1, 2]"), std::exception);
}

// ---- Beginner ad gift -----------------------------------------------------------------------

TEST_F(EconomyGiftsTest, TheAdGiftIsActiveFromStageThreeToTwentyUntilGranted) {
    ads = std::make_unique<BeginnerAdsGiftManager>();
    struct Case {
        int stage;
        int progress;
        bool active;
        bool red;
        bool pop;
    };
    // The gift is active at stages 3 to 20 while fewer than three ads are watched. The red mark
    // depends on the stage alone here: it is on from stage 12, even at 21 or with progress 3. The
    // window pops at 3, 12 and 20, but only while the gift is active, so the last row stays quiet.
    const std::vector<Case> cases = {
        {2, 0, false, false, false}, {3, 0, true, false, true},   {11, 1, true, false, false},
        {12, 2, true, true, true},   {19, 0, true, true, false},  {20, 2, true, true, true},
        {21, 2, false, true, false}, {12, 3, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        Stage(c.stage);
        // With an argument CurProgress stores the number of ads watched, without one it reads it.
        // It is set before DetectActive, which has to judge the new values.
        BeginnerAdsGiftManager::CurProgress(c.progress);
        ads->DetectActive();
        EXPECT_EQ(ads->IsActive(), c.active);
        EXPECT_EQ(BeginnerAdsGiftManager::IsRedAlert(), c.red);
        EXPECT_EQ(ads->NeedPop(), c.pop);
    }
    Stage(19);
    // One stage is left from 19 to 20, the last active stage.
    EXPECT_EQ(BeginnerAdsGiftManager::GetDeltaStage(), 1);
    // Showing the window at a stage records it, so the pop rule is false there afterwards.
    Stage(12);
    // The table's last row left progress at 3, which would make the gift inactive and the pop rule
    // false for the wrong reason.
    BeginnerAdsGiftManager::CurProgress(0);
    ads->DetectActive();
    BeginnerAdsGiftManager::SetPopedInStage(12);
    EXPECT_FALSE(ads->NeedPop());
    ModuleSwitch::Instance()->BeginnerAdsGift.state = false;
    ads->DetectActive();
    EXPECT_FALSE(ads->IsActive());
}

TEST_F(EconomyGiftsTest, TheThirdAdGrantsTheGiftOnceAndLaterAnswersChangeNothing) {
    auto config = std::make_unique<BeginnerAdsGiftConfig>();
    config->commonRewards.commonReward = {Money(300)};
    BeginnerAdsGiftConfig::SetInstance(std::move(config));
    ads = std::make_unique<BeginnerAdsGiftManager>();
    Stage(5);
    ads->DetectActive();
    const int before = LocalUser::Current()->Money;
    // The return value tells whether this ad granted the gift, so it is true for the third answer
    // only.
    EXPECT_FALSE(ads->OnAdsComplete());
    EXPECT_FALSE(ads->OnAdsComplete());
    EXPECT_EQ(LocalUser::Current()->Money, before);
    EXPECT_TRUE(ads->OnAdsComplete());
    EXPECT_EQ(LocalUser::Current()->Money, before + 300);
    EXPECT_FALSE(ads->IsActive());
    // A second answer of two quick presses: ignored, the gift stays granted once.
    EXPECT_FALSE(ads->OnAdsComplete());
    EXPECT_EQ(LocalUser::Current()->Money, before + 300);
    // Progress stops at 3 while the day's ad count below goes on to 4: the extra ad was watched,
    // it just no longer moves the gift.
    EXPECT_EQ(BeginnerAdsGiftManager::CurProgress(), 3);
    EXPECT_EQ(LocalUser::AdsCountToday(), 4);
    std::vector<std::string> watched;
    for (const std::string& name : Events("GA")) {
        // A match at position 0 means the name starts with the prefix, which keeps other analytics
        // events out of the list.
        if (name.rfind("NewcommerAdsGift:", 0) == 0) watched.push_back(name);
    }
    // The fourth answer reports "watch3" again, because the event carries the progress and that no
    // longer rises.
    const std::vector<std::string> want = {"NewcommerAdsGift:watch1", "NewcommerAdsGift:watch2",
                                           "NewcommerAdsGift:watch3", "NewcommerAdsGift:watch3"};
    EXPECT_EQ(watched, want);
    EXPECT_NE(Find("FireBase", "NewcommerAdsGift_watch3"), nullptr);
}

// ---- Beginner money gift --------------------------------------------------------------------

class BeginnerMoneyGiftTest : public EconomyGiftsTest {
protected:
    void SetUp() override {
        EconomyGiftsTest::SetUp();
        auto record = std::make_unique<BeginnerGiftRewardsSettingData>();
        record->openLevel = 6;
        // Each pack has its own code and amount: 20, 21 and 22 with 100, 200 and 300 money. Either
        // one tells a test which pack it got.
        for (int i = 0; i < 3; ++i) {
            BeginnerGiftRewardsSettingData::RewardItem pack;
            pack.purchaseCode = 20 + i;
            pack.rewards = {Money(100 * (i + 1))};
            record->purchaseData.push_back(pack);
        }
        // The record is installed before the manager is built, so the manager finds these packs
        // and not the packaged ones.
        BeginnerGiftRewardsSettingData::SetInstance(std::move(record));
        money = std::make_unique<BeginnerMoneyGiftManager>();
    }
    // A map entry and the frame after it.
    void Enter() {
        // Detection starts the chain or finds it again, and Update moves it on when a window has
        // run out. A test that lets time pass therefore needs the second call.
        money->DetectActive();
        money->Update();
    }
    // The stored position in the chain: -1 before it has started, otherwise 0 to 2.
    int Index() const { return BeginnerMoneyGiftManager::CurGiftIndex(); }
};

TEST_F(BeginnerMoneyGiftTest, TheChainStartsAtItsStageAndPopsAtOnceThenEveryThreeHours) {
    Stage(5);
    Enter();
    EXPECT_FALSE(money->IsActive());
    EXPECT_EQ(Index(), -1);
    Stage(6);
    Enter();
    ASSERT_TRUE(money->IsActive());
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(money->GetCurReward().purchaseCode, 20);
    AdvanceSeconds(60);
    money->Update();
    EXPECT_EQ(money->GetCdStr(), "23h 59m");
    // True although no three hours have passed, because the chain has just been opened for the
    // first time.
    EXPECT_TRUE(money->NeedPop());
    BeginnerMoneyGiftManager::SetLastGiftPopTime();
    // The first-open mark lasts until the next detection.
    Enter();
    EXPECT_FALSE(BeginnerMoneyGiftManager::IsFirstOpen());
    EXPECT_FALSE(money->NeedPop());
    // The interval is inclusive: 10799 seconds after the last pop is too early, and the next
    // second makes the full three hours.
    AdvanceSeconds(3 * 3600 - 1);
    EXPECT_FALSE(money->NeedPop());
    AdvanceSeconds(1);
    EXPECT_TRUE(money->NeedPop());
}

// The steps covered are: pack 0 expired leads to 2, pack 0 bought leads to 1, pack 2 bought leads
// to 1, and pack 1 ends the chain whether it is bought or expires.
TEST_F(BeginnerMoneyGiftTest, BoughtAndExpiredPacksMoveTheChainAsItsTableSays) {
    Stage(6);
    Enter();
    // Pack 0 left for 24 hours: pack 2 opens at once with a new window.
    AdvanceSeconds(24 * 3600 + 1);
    money->Update();
    EXPECT_EQ(Index(), 2);
    EXPECT_TRUE(money->IsActive());
    EXPECT_EQ(money->GetCurReward().purchaseCode, 22);
    // The new window starts when the change is noticed, not when the old one ended, so the player
    // gets the full 24 hours.
    EXPECT_EQ(BeginnerMoneyGiftManager::CurGiftUnlockDate(), GlobalVars::TimeNow().Ticks);
    // Pack 2 bought: its rewards, then pack 1.
    const int before = LocalUser::Current()->Money;
    money->GrantPack(2, money->GetCurReward().rewards);
    EXPECT_EQ(LocalUser::Current()->Money, before + 300);
    EXPECT_EQ(Index(), 1);
    // This reads 2 while CurGiftIndex reads 1, so the two similarly named functions are not
    // interchangeable.
    EXPECT_EQ(BeginnerMoneyGiftManager::GetCurGiftIndex(), 2);
    // Pack 1 bought: the chain is over for good.
    money->GrantPack(1, money->GetCurReward().rewards);
    EXPECT_FALSE(money->IsActive());
    EXPECT_TRUE(BeginnerMoneyGiftManager::IsOveraging());
    // A new map entry at a fitting stage must not restart a finished chain, because its end is
    // stored.
    Enter();
    EXPECT_FALSE(money->IsActive());
    EXPECT_FALSE(money->NeedPop());

    // Another chain: pack 0 bought leads to pack 1, whose window running out ends the chain.
    DB::DeleteAll();
    // With the stored values deleted, the chain begins at pack 0 again. The empty reward list in
    // the grant is enough, as only the step matters here.
    Enter();
    money->GrantPack(0, {});
    EXPECT_EQ(Index(), 1);
    AdvanceSeconds(24 * 3600 + 1);
    money->Update();
    EXPECT_TRUE(money->IsGiftTimeOut);
    EXPECT_TRUE(BeginnerMoneyGiftManager::IsOveraging());
    EXPECT_FALSE(money->IsActive());
}

TEST_F(BeginnerMoneyGiftTest, AWindowThatRanOutWhileTheGameWasClosedMovesOnAtTheFirstFrame) {
    Stage(6);
    Enter();
    // Dropping the manager plays the closed game: what remains is the stored index and unlock
    // date. It also has to go first because a second manager throws while one is alive, as checked
    // below.
    money.reset();
    AdvanceSeconds(30 * 3600);
    money = std::make_unique<BeginnerMoneyGiftManager>();
    EXPECT_THROW(BeginnerMoneyGiftManager(), std::logic_error);
    Enter();
    EXPECT_EQ(Index(), 2);
    AdvanceSeconds(60);
    money->Update();
    // Pack 2 has a full day from the return. Counted from the moment pack 0 expired, six of its
    // hours would already be gone.
    EXPECT_EQ(money->GetCdStr(), "23h 59m");
}

TEST_F(BeginnerMoneyGiftTest, BadStoredValuesAndShortPackListsEndInTheirDefaults) {
    Stage(6);
    {
        const boardtest::CapturedLog log;
        // Three unusable values: an index outside the chain, a negative date and a date one tick
        // past the largest.
        DB::SetInt(BeginnerMoneyGiftManager::kGiftIndexKey, 7);
        DB::SetLong(BeginnerMoneyGiftManager::kUnlockDateKey, -5);
        DB::SetLong(BeginnerMoneyGiftManager::kPopTimeKey, DateTime::MaxTicks + 1);
        Enter();
        EXPECT_TRUE(money->IsActive());
        // The bad index counts as a chain not yet started, and at stage 6 the same entry then
        // opens pack 0 with a window from now. The bad pop time does not hold the pop back either.
        EXPECT_EQ(Index(), 0);
        EXPECT_EQ(BeginnerMoneyGiftManager::CurGiftUnlockDate(), GlobalVars::TimeNow().Ticks);
        EXPECT_TRUE(money->IsTimePop());
        EXPECT_GE(log.Count("outside -1..2"), 1);
        EXPECT_GE(log.Count("is not a date"), 2);
    }
    // Fewer than three packs: inactive, never an index out of range.
    BeginnerGiftRewardsSettingData::Instance()->purchaseData.resize(2);
    const boardtest::CapturedLog log;
    Enter();
    Enter();
    EXPECT_FALSE(money->IsActive());
    // Two entries but one line: the short list is reported once, not at each detection.
    EXPECT_EQ(log.Count("fewer than three packs"), 1);
}

TEST_F(BeginnerMoneyGiftTest, ARemotePackListTooShortGivesWayToThePackagedRecord) {
    flags->values["BeginnerGiftRewardsSettingData"] = R"({"openLevel": 1, "purchaseData": [{"purchaseCode": 99}]})";
    const boardtest::CapturedLog log;
    // The loader tries the flag's record, rejects it for its single pack and takes the packaged
    // one from the resource root set in the fixture.
    GameSettingLoader::LoadSettingData();
    const BeginnerGiftRewardsSettingData* record = BeginnerGiftRewardsSettingData::Instance();
    ASSERT_NE(record, nullptr);
    // The fixture's own record has three packs as well, so this alone proves little. The nine
    // rewards checked below do, since the fixture's packs hold one each.
    EXPECT_EQ(record->purchaseData.size(), 3u);
    EXPECT_TRUE(record->ShapeError().empty());
    EXPECT_EQ(log.Count("BeginnerGiftRewardsSettingData from the remote flag: purchaseData holds 1 packs"), 1);
    // The packaged chain: one pack of nine rewards and one without a crossed-out price.
    EXPECT_EQ(record->purchaseData[1].rewards.size(), 9u);
    EXPECT_LE(record->purchaseData[2].oldPrice, 0.0f);
}

// ---- Purchases of the offers through the store stand-in ----------------------------------

class GiftPurchaseTest : public BeginnerMoneyGiftTest {
protected:
    void SetUp() override {
        BeginnerMoneyGiftTest::SetUp();
        purchase_test::Reset();
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        // Boxes shown by earlier tests would otherwise be counted, and one test here expects
        // exactly two.
        ShopManager::ClearShownBoxes();
    }
    void TearDown() override {
        // The purchase manager goes while the store and the pump it works with are still set up.
        manager.reset();
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        BeginnerMoneyGiftTest::TearDown();
    }
    // The store with a "store" section, the facade and the settling.
    void Start(const std::string& storeSection) {
        // The settings are loaded before the store is reset and the manager loads, so the
        // purchases in this test follow the given section.
        engine::SdkSettings::LoadText("{\"store\": " + storeSection + "}");
        engine::StoreService::Reset();
        manager = std::make_unique<PurchaseManager>();
        manager->Load();
        manager->SetManagersReady();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The pump runs first, so an answer that arrives in a frame can be handled by the
            // manager in that same frame. The tests run ten frames, well beyond the three the
            // store waits before answering.
            engine::SdkPump::Run();
            manager->Update();
        }
    }
    std::unique_ptr<PurchaseManager> manager;
};

TEST_F(GiftPurchaseTest, ABoughtPackGrantsOnceAndStepsTheChainWhileCancelAndErrorChangeNothing) {
    // The listed outcomes are used up in order, one for each purchase. The third purchase finds
    // the list empty and gets "complete".
    Start(R"({"answerFrames": 3, "outcomes": ["cancel", "error"], "outcome": "complete"})");
    Stage(6);
    Enter();
    std::vector<PurchaseManager::OrderState> answers;
    auto claim = [&] { money->ClaimRewards([&](PurchaseManager::OrderState state) { answers.push_back(state); }); };
    const int before = LocalUser::Current()->Money;
    for (int i = 0; i < 2; ++i) {
        claim();
        // A second press while the sheet is up is ignored.
        claim();
        Frames(10);
        EXPECT_EQ(Index(), 0);
        EXPECT_EQ(LocalUser::Current()->Money, before);
    }
    // Four presses led to two boxes, so each second press started no purchase of its own.
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 2u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Canceled");
    EXPECT_EQ(ShopManager::ShownBoxes()[1].title, "Purchase_TipTitle_Error");
    claim();
    Frames(10);
    const std::vector<PurchaseManager::OrderState> want = {PurchaseManager::OrderState::Cancel,
                                                           PurchaseManager::OrderState::Error,
                                                           PurchaseManager::OrderState::Complete};
    // Five presses gave three answers. An ignored press does not call its callback at all.
    EXPECT_EQ(answers, want);
    EXPECT_EQ(LocalUser::Current()->Money, before + 100);
    EXPECT_EQ(Index(), 1);
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 1);
    // The completed order has left the journal, so it cannot be granted a second time from there.
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    // The mark that blocks a second press is released after the answer, otherwise the next pack
    // could not be bought.
    EXPECT_FALSE(money->m_isBuying);
}

TEST_F(GiftPurchaseTest, ABoughtGiftIsCountedGrantedWithItsSourceAndEndsTheFirstDayOffer) {
    Start(R"({"answerFrames": 3})");
    App::isVersionNewUser = true;
    Stage(5);
    gifts = std::make_unique<VolatileGiftManager>();
    gifts->InitData();
    gifts->DetectActive();
    // This evaluation also starts the first-day window, which the purchase has to end.
    ASSERT_NE(Current(), nullptr);
    ASSERT_EQ(Current()->type, PackageType::FirstDay);
    const Gift* gift = gifts->FindGift("FirstDay1", "FirstDayGift1");
    ASSERT_NE(gift, nullptr);
    const int before = LocalUser::Current()->Money;
    gifts->BuyGift(*gift, "FirstDayGiftA");
    // The source is set as soon as the purchase starts, before the store answers, so that the
    // grant can later be reported under it.
    EXPECT_EQ(GlobalVars::PurchaseSource, "FirstDayGiftA");
    Frames(10);
    countdowns->Update();
    EXPECT_EQ(DB::GetInt("Buy_Times_FirstDayGift1", 0), 1);
    // The 600 comes from the packaged configuration, so changing that gift's money there means
    // changing this number as well.
    EXPECT_EQ(LocalUser::Current()->Money, before + 600);
    EXPECT_EQ(DB::GetInt("HasBuyFirstGiftBag", 0), 1);
    EXPECT_FALSE(countdowns->HasCountDown(VolatileGiftManager::kFirstDayCountDown));
    // The completion chose the package again: the first-day package is gone.
    const Package* now = gifts->GetCurrentPackage();
    // Another packaged package may be open on this date, so the test asks only that the choice is
    // no longer a first-day one.
    EXPECT_TRUE(now == nullptr || now->type != PackageType::FirstDay);
    // The event name joins source and gift id with an underscore, which shows that both reached
    // the grant.
    EXPECT_NE(Find("GA", "Resources:Get:Money:FirstDayGiftA_FirstDayGift1"), nullptr);
    EXPECT_EQ(gifts->FindGift("FirstDay1", "nothing"), nullptr);
}

}  // namespace
