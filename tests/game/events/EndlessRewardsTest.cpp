// The live events' stand-ins on a test clock: the endless chain set from its fixture claims its
// free, ad and bought steps (granting each once and moving the chain on), its countdowns read
// the one clock, and the battle pass names its ticket's shop entry by the purchase test's rule.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/DevelopFixture.h"
#include "economy/GameRewardManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/Resources.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "economy/offers/OnceMark.h"
#include "framework/data/DB.h"
#include "framework/settings/WFSetting.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/PopQueueLink.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

using Claim = EndlessRewardsSettingData::ClaimType;
using State = PurchaseManager::OrderState;

// A file that cannot be opened gives an empty text and no error here.
std::string FixtureText(const std::string& name) {
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/events/fixtures" / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The chain comes from a JSON fixture instead of the weekly record, so these tests can claim at
// once. The purchase manager exists only after Start(); tests of the chain and its clocks do
// without it.
class EndlessRewardsTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        purchase_test::Reset();
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopManager::ClearShownBoxes();
        // The clock is set before the managers are made and the fixture applied; seen from this
        // noon the event has two hours left.
        SetLocalNow(DateTime::FromParts(2026, 6, 10, 12, 0, 0));
        rewards = std::make_unique<GameRewardManager>();
        endless = std::make_unique<EndlessRewardsManager>();
        // The fixture fills the manager made just above, so that one has to exist first. A fatal
        // failure in SetUp makes gtest skip the test body.
        ASSERT_TRUE(DevelopFixture::Apply(FixtureText("endless_six.json"), "endless_six.json"));
    }
    // The managers go first, while the store, the settings and the frame pump they were used with
    // are still in place.
    void TearDown() override {
        endless.reset();
        rewards.reset();
        manager.reset();
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        ProfileTest::TearDown();
    }
    // The store with a "store" section (and ads that play), the purchase facade and its settling.
    void Start(const std::string& storeSection) {
        // The extra text is spliced into a JSON object that is already begun, hence its leading
        // comma. The store service is reset after this and before the purchase manager is made.
        ads_test::Start({.extra = ", \"store\": " + storeSection});
        engine::StoreService::Reset();
        manager = std::make_unique<PurchaseManager>();
        manager->Load();
        manager->SetManagersReady();
    }
    // One frame runs the SDK pump and then the purchase manager. Store and ad answers arrive only
    // through these frames, so a test that leaves them out sees a claim still waiting.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            if (manager) manager->Update();
        }
    }
    std::vector<Claim> Types() const {
        std::vector<Claim> out;
        for (const auto& step : endless->m_rewards) out.push_back(step.type);
        return out;
    }
    // Claims the front of the chain. A completed claim moves the chain on, so calling this again
    // takes the next step, while after a cancel it tries the same one. The answer may come within
    // the call, as for a free step, or some frames later.
    void Claim0() {
        endless->ClaimRewards(0, [this](State state) { answers.push_back(state); });
    }

    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<EndlessRewardsManager> endless;
    std::unique_ptr<PurchaseManager> manager;
    // Answers in the order they came, over the whole test; a claim that is ignored adds none.
    std::vector<State> answers;
};

TEST_F(EndlessRewardsTest, TheFixtureSetsTheChainAndItsClocks) {
    EXPECT_TRUE(endless->m_isActive);
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Free, Claim::Ads, Claim::Purchase, Claim::Free, Claim::Ads, Claim::Purchase}));
    // The addresses are compared: the getter hands out the list itself, not a copy.
    EXPECT_EQ(&endless->GetRewardItems(), &endless->m_rewards);
    EXPECT_EQ(endless->m_rewards[2].purchaseCode, 30);
    EXPECT_EQ(endless->m_rewards[2].rewards.size(), 3u);
    EXPECT_EQ(endless->m_rewards[1].adsPoint, "EndlessRewards");
    EXPECT_EQ(endless->GetCdStr(), "2h 0m");
    // The last ad was an hour ago and the interval is 30 minutes: no cool-down.
    EXPECT_EQ(endless->GetAdsCountDown(), "");

    // The cool-down and the event's end follow the local clock.
    endless->SetLastAdsSecondsAgo(60);
    EXPECT_EQ(endless->GetAdsCountDown(), "29:00");
    AdvanceSeconds(29 * 60 + 1);
    EXPECT_EQ(endless->GetAdsCountDown(), "");
    endless->DetectActive();
    EXPECT_TRUE(endless->m_isActive);
    // Together with the 29:01 before, the clock is now at 14:29:01, past the end at 14:00. The
    // countdown stops at 00:00 instead of going negative.
    AdvanceSeconds(7200);
    EXPECT_EQ(endless->GetCdStr(), "00:00");
    endless->DetectActive();
    EXPECT_FALSE(endless->m_isActive);
}

TEST_F(EndlessRewardsTest, FreeAndAdStepsGrantOnceAndTheChainMovesOn) {
    Start(R"({"answerFrames": 3})");
    LocalUser& user = *LocalUser::Current();
    const int coins = user.Coins, money = user.Money;
    Claim0();
    // No frame has run yet: a free step is granted and answered inside the claim itself.
    EXPECT_EQ(answers, std::vector<State>{State::Complete});
    EXPECT_EQ(user.Coins, coins + 100);
    // The claimed step joins again at the end.
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Ads, Claim::Purchase, Claim::Free, Claim::Ads, Claim::Purchase, Claim::Free}));

    // The ad step pays when the ad has been watched to the end, then its cool-down runs.
    Claim0();
    EXPECT_EQ(user.Money, money);
    Frames(2);
    EXPECT_EQ(answers, (std::vector<State>{State::Complete, State::Complete}));
    EXPECT_EQ(user.Money, money + 50);
    // The ad step gives 20 coins on top of its 50 money, so with the 100 of the free step the
    // coins are up by 120.
    EXPECT_EQ(user.Coins, coins + 120);
    EXPECT_EQ(endless->AdsWatched(), 1);
    // The test clock has not moved since the ad, so the full interval is left.
    EXPECT_EQ(endless->GetAdsCountDown(), "30:00");
    EXPECT_EQ(Types().front(), Claim::Purchase);

    // An index outside the chain claims nothing.
    const boardtest::CapturedLog log;
    // The chain has six steps, so 6 is the first index past its end. Both calls log a line and
    // leave the chain as it was.
    endless->ClaimRewards(6, {});
    endless->ClaimRewards(-1, {});
    EXPECT_EQ(log.Count("no chain step"), 2);
    EXPECT_EQ(Types().front(), Claim::Purchase);
}

TEST_F(EndlessRewardsTest, ABoughtStepIsGrantedThroughItsOrderOnceAndACancelChangesNothing) {
    // The first order takes its outcome from the list and is cancelled; with the list used up, the
    // next one completes.
    Start(R"({"answerFrames": 3, "outcomes": ["cancel"], "outcome": "complete"})");
    // The chain of the fixture from its bought step on.
    std::vector<EndlessRewardsManager::RewardItem> steps(endless->m_rewards.begin() + 2, endless->m_rewards.end());
    // The tail was copied out beforehand, since this call replaces the very list it was taken
    // from. The chain is now four steps long with the bought one in front.
    endless->SetFixtureChain(steps);
    LocalUser& user = *LocalUser::Current();
    const int money = user.Money;
    Claim0();
    // Ten frames are well over the three the store takes to answer.
    Frames(10);
    EXPECT_EQ(answers, std::vector<State>{State::Cancel});
    EXPECT_EQ(user.Money, money);
    EXPECT_EQ(Types().front(), Claim::Purchase);
    EXPECT_FALSE(endless->IsBuying()) << "a cancelled order leaves the step claimable again";
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 1u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Canceled");

    Claim0();
    // A second press while the store sheet is up is ignored.
    Claim0();
    EXPECT_TRUE(endless->IsBuying());
    Frames(10);
    // Three presses gave two answers: the ignored one got none, and the 300 below was granted
    // once.
    EXPECT_EQ(answers, (std::vector<State>{State::Cancel, State::Complete}));
    EXPECT_FALSE(endless->IsBuying());
    EXPECT_EQ(user.Money, money + 300);
    EXPECT_EQ(PurchaseManager::PurchaseCount(), 1);
    // The journal holds orders that are not settled yet; an entry left here would stand for a
    // purchase still to be granted.
    EXPECT_TRUE(PurchaseManager::JournalOrderIds().empty());
    // The chain moved one step: the four normal steps left it for the loop list's first.
    EXPECT_EQ(Types(), (std::vector<Claim>{Claim::Free, Claim::Ads, Claim::Purchase, Claim::Purchase}));
    EXPECT_EQ(endless->m_rewards.back().purchaseCode, 30);
    EXPECT_NE(Find("GA", "Endless:30"), nullptr);
}

TEST_F(EndlessRewardsTest, ARecoveredOrderMovesTheChainOnlyFromItsOwnStepInItsOwnWindow) {
    // The order a killed run had paid for the chain's third step.
    Start(R"({"answerFrames": 3})");
    Claim0();  // the free step
    struct Case {
        const char* what;
        std::int64_t endTicks;
        int index;
        bool moves;
    };
    // The cases build on each other. The free claim left the chain at index 1, so the first order
    // matches and moves it to index 2. The second order names index 2, where the chain now stands,
    // but its window ends one tick later. The third has the right window and an index already
    // passed.
    const Case cases[] = {
        {"this window, the chain at its step", 0, 1, true},
        {"another window", 1, 2, false},
        {"the chain no longer at its step", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseManager::PurchaseOrder order;
        order.title = "30";
        order.kind = ShopManager::kKindEndlessReward;
        CommonReward twenty;
        twenty.type = ResType::Coin;
        twenty.count = 20;
        order.gives = {twenty};
        order.values.endlessEndTicks = endless->EndDate().Ticks + c.endTicks;
        order.values.endlessGroup = 1;
        order.values.endlessIndex = c.index;
        // The chain is compared as text, so a change to any stored part of it counts as a move.
        const std::string before = endless->State()["chain"].dump();
        const int coins = LocalUser::Current()->Coins;
        EndlessRewardsManager::GrantEndlessOrder(order);
        EXPECT_EQ(LocalUser::Current()->Coins, coins + 20) << "the order's rewards are granted in every case";
        EXPECT_EQ(endless->State()["chain"].dump() != before, c.moves);
    }
}

// The weekly window of the authored record (Saturday 00:00 for 36 hours, ads every 30 minutes)
// on the local clock.
class EndlessRewardsClockTest : public profiletest::ProfileTest {
protected:
    // The loaded record stays untouched in the fixture and the settings get a copy, so a test may
    // change the installed one and still take a good record from here.
    void SetUp() override {
        ProfileTest::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
        record = WFSetting::RuntimeLoad<EndlessRewardsSettingData>();
        ASSERT_TRUE(record);
        ASSERT_EQ(record->ShapeError(), "");
        EndlessRewardsSettingData::SetInstance(std::make_unique<EndlessRewardsSettingData>(*record));
        auto switches = std::make_unique<ModuleSwitch>();
        switches->EndlessReward = {"EndlessReward", true};
        ModuleSwitch::SetInstance(std::move(switches));
        LocalUser::Current()->AvailabeStage = 20;
        rewards = std::make_unique<GameRewardManager>();
        // The list is static and keeps the names of the test before until it is cleared.
        s_pops.clear();
        // The installed queue is saved before it is replaced, so that TearDown can put it back.
        saved = PopQueueLink::InstalledMap();
        PopQueueLink::MapPopQueue queue{};
        queue.addHighPop = [](std::string_view name, int, std::function<void()>) {
            s_pops.emplace_back(name);
            return true;
        };
        PopQueueLink::Install(queue);
    }
    void TearDown() override {
        endless.reset();
        rewards.reset();
        PopQueueLink::Install(saved);
        EndlessRewardsSettingData::SetInstance(nullptr);
        ProfileTest::TearDown();
    }
    // Acts as a restart at the given time. The old manager is gone before the clock moves, and the
    // new one finds only what DB kept, so a test calls this again to carry a chain from one window
    // or hour to the next.
    void Run(DateTime now) {
        endless.reset();
        SetLocalNow(now);
        endless = std::make_unique<EndlessRewardsManager>();
        endless->DetectActive();
    }
    // Group 1 is the normal list and group 2 the loop list; the index is the place within that
    // list.
    std::vector<std::pair<int, int>> Positions() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& p : endless->m_rewardConfig) out.emplace_back(p.group, p.index);
        return out;
    }
    static inline std::vector<std::string> s_pops;
    std::unique_ptr<EndlessRewardsSettingData> record;
    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<EndlessRewardsManager> endless;
    PopQueueLink::MapPopQueue saved{};
};

// The six steps on show at the start of a window. The normal list is longer, with eight steps, so
// two of them follow later.
const std::vector<std::pair<int, int>> kNormalStart = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}};

TEST_F(EndlessRewardsClockTest, TheWindowOpensSaturdayAtMidnightForThirtySixHours) {
    Run(DateTime::FromParts(2026, 12, 25, 23, 59, 0));  // Friday
    EXPECT_FALSE(endless->IsActive());
    Run(DateTime::FromParts(2026, 12, 26, 0, 0, 10));  // Saturday
    ASSERT_TRUE(endless->IsActive());
    EXPECT_EQ(Positions(), kNormalStart);
    // The stored text is compared whole, because a later run has to read the same layout back.
    EXPECT_EQ(DB::GetString(EndlessRewardsManager::KEY_REWARDS),
              R"({"target":[{"group":1,"index":0},{"group":1,"index":1},{"group":1,"index":2},{"group":1,"index":3},{"group":1,"index":4},{"group":1,"index":5}]})");
    // Saturday 00:00 plus 36 hours is Sunday 12:00.
    EXPECT_EQ(endless->EndDate().Ticks, DateTime::FromParts(2026, 12, 27, 12, 0, 0).Ticks);
    endless->DetectActive();
    EXPECT_EQ(s_pops, std::vector<std::string>{"UIEndlessReward"}) << "the pop-up comes once per load";
    // The first frame past Sunday 12:00 ends it.
    SetLocalNow(DateTime::FromParts(2026, 12, 27, 12, 0, 0));
    endless->Update();
    // The end itself still belongs to the window: at 12:00:00 the event is active, one second
    // later it is not.
    EXPECT_TRUE(endless->IsActive());
    SetLocalNow(DateTime::FromParts(2026, 12, 27, 12, 0, 1));
    endless->Update();
    EXPECT_FALSE(endless->IsActive());
    EXPECT_FALSE(DB::HasKey(EndlessRewardsManager::KEY_REWARDS)) << "the next window starts a fresh chain";

    // Sunday as 0 or 7 is the same window, which runs over midnight into Monday.
    for (DayOfWeek sunday : {DayOfWeek::Sunday, static_cast<DayOfWeek>(7)}) {
        // Only the installed copy is changed. From Sunday 00:00 the 36 hours reach Monday 12:00,
        // so Monday 11:00 is still inside although the weekday has changed.
        EndlessRewardsSettingData::Instance()->openWeek = sunday;
        Run(DateTime::FromParts(2026, 12, 28, 11, 0, 0));  // Monday
        EXPECT_TRUE(endless->IsActive()) << static_cast<int>(sunday);
        EXPECT_EQ(endless->EndDate().Ticks, DateTime::FromParts(2026, 12, 28, 12, 0, 0).Ticks);
    }
}

TEST_F(EndlessRewardsClockTest, ANeverPayingPlayerGetsThePurchaseChainFirstAndTheAdsChainNext) {
    Run(DateTime::FromParts(2026, 12, 26, 9, 0, 0));
    // Type 2 is the purchase chain and type 1 the ads chain, as the first step of each shows.
    EXPECT_EQ(endless->ConfigType(), 2);
    EXPECT_EQ(endless->m_rewards.front().type, EndlessRewardsSettingData::ClaimType::Purchase);
    // The next Saturday, with DB kept from the first window: that is how the manager knows it is
    // no longer the first opening.
    Run(DateTime::FromParts(2027, 1, 2, 9, 0, 0));
    EXPECT_EQ(endless->ConfigType(), 1);
    EXPECT_FALSE(endless->IsFirstOpen());
    EXPECT_EQ(endless->m_rewards.front().type, EndlessRewardsSettingData::ClaimType::Free);
    // A paying player gets the purchase chain in every window.
    purchase_test::SetTotal(4.99f);
    Run(DateTime::FromParts(2027, 1, 9, 9, 0, 0));
    EXPECT_EQ(endless->ConfigType(), 2);
    // The purchase total is global and this fixture's TearDown does not clear it, so the test does
    // so itself.
    purchase_test::Reset();
}

TEST_F(EndlessRewardsClockTest, ClaimsRunThroughTheNormalListIntoTheLoop) {
    // These two values stand for an earlier window that has ended. Without them this would be the
    // first opening, which gives the purchase chain, and the ASSERT below would stop the test.
    DB::SetInt(EndlessRewardsManager::KEY_FIRST_OPEN, 0);
    DB::SetLong(EndlessRewardsManager::KEY_LAST_END_DATE, 1);
    Run(DateTime::FromParts(2026, 12, 26, 9, 0, 0));
    ASSERT_EQ(endless->ConfigType(), 1);
    // Six claims (the chain's moves are what this checks, so each advances it directly, as a
    // settled order does).
    for (int i = 0; i < 6; ++i) endless->Supplement(PurchaseManager::PurchaseOrder{});
    EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{1, 6}, {1, 7}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    // Past the loop's end it starts the loop again.
    for (int i = 0; i < 6; ++i) endless->Supplement(PurchaseManager::PurchaseOrder{});
    // The six steps added since are 4 and 5 of the loop, then 0 to 3 again: the normal list does
    // not come back.
    EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{2, 4}, {2, 5}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    // A restart reads the same chain back.
    Run(DateTime::FromParts(2026, 12, 26, 10, 0, 0));
    EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{2, 4}, {2, 5}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    // A stored position outside its list is rebuilt from the loop list.
    DB::SetString(EndlessRewardsManager::KEY_REWARDS, R"({"target":[{"group":1,"index":40}]})");
    const boardtest::CapturedLog log;
    Run(DateTime::FromParts(2026, 12, 26, 11, 0, 0));
    EXPECT_EQ(log.Count("rebuilt from the loop list"), 1);
    EXPECT_EQ(Positions(), (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}));
    // The developer reset starts from the normal list and opens the ad steps.
    endless->LastAdsDate(DateTime::FromParts(2026, 12, 26, 10, 59, 0));
    endless->ResetData();
    EXPECT_EQ(Positions(), kNormalStart);
    EXPECT_EQ(endless->GetAdsCountDown(), "");
}

TEST_F(EndlessRewardsClockTest, TheAdCoolDownRunsToTheMinuteAndNeverPastItsInterval) {
    Run(DateTime::FromParts(2026, 12, 27, 10, 0, 0));
    endless->LastAdsDate(DateTime::FromParts(2026, 12, 27, 10, 0, 0));
    SetLocalNow(DateTime::FromParts(2026, 12, 27, 10, 30, 0));
    EXPECT_NE(endless->GetAdsCountDown(), "") << "up to 10:30 exactly";
    SetLocalNow(DateTime::FromParts(2026, 12, 27, 10, 30, 1));
    EXPECT_EQ(endless->GetAdsCountDown(), "");
    // The clock set back to Saturday 20:00: the cool-down counts from now, at most 30 minutes.
    SetLocalNow(DateTime::FromParts(2026, 12, 26, 20, 0, 0));
    // Seen from Saturday 20:00 the last ad lies 14 hours ahead, so counting to its end would give
    // 14 and a half hours. The expected text comes from the same formatter, so only the length is
    // checked here, not the wording.
    EXPECT_EQ(endless->GetAdsCountDown(), AppExtensions::GetCountdownStr({30 * DateTime::TicksPerMinute}));
}

TEST_F(EndlessRewardsClockTest, AChainOfALaterWindowIsKeptWhileTheClockIsBack) {
    Run(DateTime::FromParts(2026, 12, 26, 9, 0, 0));
    endless->Supplement(PurchaseManager::PurchaseOrder{});
    endless->Supplement(PurchaseManager::PurchaseOrder{});
    // Taken after two claims, so a chain that was rebuilt or started afresh would differ from it.
    const std::string chain = DB::GetString(EndlessRewardsManager::KEY_REWARDS);
    const boardtest::CapturedLog log;
    // This moment is inside a window of its own, so it is the stored later chain that keeps the
    // event closed, not the hour.
    Run(DateTime::FromParts(2026, 12, 19, 9, 0, 0));  // a week before, in that window
    EXPECT_FALSE(endless->IsActive());
    EXPECT_EQ(log.Count("the clock was set back"), 1);
    EXPECT_EQ(DB::GetString(EndlessRewardsManager::KEY_REWARDS), chain);
    Run(DateTime::FromParts(2026, 12, 26, 11, 0, 0));  // forward again
    EXPECT_TRUE(endless->IsActive());
    EXPECT_EQ(DB::GetString(EndlessRewardsManager::KEY_REWARDS), chain) << "its claimed steps stay claimed";
}

TEST_F(EndlessRewardsClockTest, AMisshapenRecordKeepsTheEventInactive) {
    struct Case {
        const char* what;
        void (*spoil)(EndlessRewardsSettingData&);
    };
    // Each case breaks one thing. Five steps are one short of the six on show. The first case
    // spoils the ads chain, which a first opening would not even use: the record is judged as a
    // whole.
    const Case cases[] = {
        {"five loop steps", [](EndlessRewardsSettingData& r) { r.adsData.loopRewards.resize(5); }},
        {"five normal steps", [](EndlessRewardsSettingData& r) { r.purchaseData.normalRewards.resize(5); }},
        {"weekday 8", [](EndlessRewardsSettingData& r) { r.openWeek = static_cast<DayOfWeek>(8); }},
        {"negative duration", [](EndlessRewardsSettingData& r) { r.duration = -1; }},
        {"negative interval", [](EndlessRewardsSettingData& r) { r.adsInterval = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a new copy of the good record, so faults do not add up.
        auto spoiled = std::make_unique<EndlessRewardsSettingData>(*record);
        c.spoil(*spoiled);
        EXPECT_NE(spoiled->ShapeError(), "");
        EndlessRewardsSettingData::SetInstance(std::move(spoiled));
        // Saturday morning is inside the window, so only the record's shape can keep the event
        // closed.
        Run(DateTime::FromParts(2026, 12, 26, 9, 0, 0));
        EXPECT_FALSE(endless->IsActive());
    }
}

TEST(BattlePassStandInTest, TheTicketIsEntry18UnlessTheTestGivesSpendersEntry9) {
    struct Case {
        float total;
        const char* flag;
        int entry;
    };
    // Entry 9 needs both a total of at least 4.99 and the flag at "1"; a spender with the flag at
    // "0" or unset still gets 18.
    const Case cases[] = {{0.0f, "1", 18}, {4.98f, "1", 18}, {4.99f, "1", 9}, {20.0f, "1", 9}, {20.0f, "0", 18}, {20.0f, nullptr, 18}};
    for (const Case& c : cases) {
        auto flags = std::make_unique<test_flags::TableFlags>();
        // A null flag is left out of the table altogether, which is how the unset case differs
        // from "0".
        if (c.flag) flags->values["BattlePassPurchaseABTest"] = c.flag;
        CloudFlag::Install(std::move(flags));
        purchase_test::SetTotal(c.total);
        EXPECT_EQ(BattlePassManager::GetShopItemId(), c.entry) << c.total << " " << (c.flag ? c.flag : "unset");
    }
    // This test has no fixture to clean up after it, so the flags and the purchase total are reset
    // by hand.
    CloudFlag::Reset();
    purchase_test::Reset();

    // The documented fields read the same state as the names the landed tests use.
    BattlePassManager pass;
    // Each pair of names is written through one and read through the other, in both directions for
    // the active flag. The last write leaves this static false for the tests that follow.
    BattlePassManager::m_isActive = true;
    EXPECT_TRUE(BattlePassManager::active);
    EXPECT_TRUE(BattlePassManager::IsActive());
    BattlePassManager::active = false;
    EXPECT_FALSE(BattlePassManager::m_isActive);
    pass.m_paidUser = true;
    EXPECT_TRUE(pass.CurrentData.paid);
    EXPECT_TRUE(pass.IsPaidUser());
}

}  // namespace
