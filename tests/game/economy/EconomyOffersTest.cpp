// The offers' rules with a test clock: the piggy bank's arithmetic, activity, products and pop
// flags; the subscription's state, daily reward and pop flag; the free daily shop gift's index,
// claim week and countdown; and the checks on their records and stored values.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/offers/OfferToasts.h"
#include "economy/offers/PiggyBankManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/offers/SubscribeManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "framework/data/DB.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "hud/HudManager.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/ShellFixture.h"
#include "ui/level/LevelWindows.h"

namespace offerstest {
namespace {

// Error lines written while it lives.
struct ErrorLines {
    std::vector<std::string> lines;
    // The sink is one slot shared by the whole process and the lambda keeps this object's address,
    // so an instance must stay where it was built. Create it just before the calls whose errors
    // matter, because lines logged earlier are not collected.
    ErrorLines() {
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) lines.push_back(line);
        });
    }
    // An empty sink takes the lambda out before this object goes; otherwise the next log line
    // would write into a destroyed vector. It does not bring back a sink set earlier, so two
    // instances should not overlap.
    ~ErrorLines() { engine::Log::SetSink({}); }
    // Counts lines, not occurrences: a line that holds the text twice adds one. The match is a
    // plain substring, so a record's or key's name is enough to find its error.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

// Base fixture for the offer managers. It installs switches and configs first and builds each
// manager at its first use, so a test can change stored values or a config before the constructor
// reads them.
class OffersTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        gametest::UseSourceAssets();
        // The instance is dereferenced without a check, so it has to exist by the time the base
        // SetUp returns. Each switch is set to on here, and tests turn an offer off through the
        // remote flags instead.
        ModuleSwitch& switches = *ModuleSwitch::Instance();
        switches.PiggyBank = {"PiggyBank", true};
        switches.Subscription = {"Subscription", true};
        switches.ShopDailyGift = {"ShopDailyGift", true};
        // Default-constructed records, not loaded ones, so the expected numbers below rest on the
        // defaults in the config classes. OfferPurchaseTest replaces some of them with loaded
        // records.
        PiggyBankConfig::SetInstance(std::make_unique<PiggyBankConfig>());
        ShopItemConfig::SetInstance(std::make_unique<ShopItemConfig>());
        SubscriptionConfig::SetInstance(std::make_unique<SubscriptionConfig>());
        auto gifts = std::make_unique<ShopDailyGiftConfig>();
        gifts->rewards.clear();
        // The count carries the index: gift 0 pays 100 and gift 13 pays 113. A test that reads 107
        // therefore knows that index 7 was chosen. Fourteen entries cover two weeks of seven days.
        for (int i = 0; i < 14; ++i) gifts->rewards.push_back({ResType::Coin, GameItem::ItemPreGame_Rainbow, 100 + i, 0});
        ShopDailyGiftConfig::SetInstance(std::move(gifts));
    }
    void TearDown() override {
        // The managers go before the configs they work with, and before the base fixture takes the
        // profile down. Resetting them also frees the singleton slots, since a second manager
        // throws while the first one lives.
        piggy.reset();
        subscription.reset();
        gift.reset();
        PiggyBankConfig::SetInstance(nullptr);
        ShopItemConfig::SetInstance(nullptr);
        SubscriptionConfig::SetInstance(nullptr);
        ShopDailyGiftConfig::SetInstance(nullptr);
        ProfileTest::TearDown();
    }

    // Builds the manager on the first call and returns the same one afterwards. After
    // piggy.reset() the next call constructs a new one from the stored values, which is how the
    // tests play a restart. References taken before the reset are then dangling.
    PiggyBankManager& Piggy() {
        if (!piggy) piggy = std::make_unique<PiggyBankManager>();
        return *piggy;
    }
    SubscribeManager& Subscription() {
        if (!subscription) subscription = std::make_unique<SubscribeManager>();
        return *subscription;
    }
    ShopDailyGiftManager& Gift() {
        if (!gift) gift = std::make_unique<ShopDailyGiftManager>();
        return *gift;
    }
    // Changes the reached stage and nothing else. A manager's active state is worked out in
    // DetectActive, so a test calls that after this to see the effect.
    static void Reach(int stage) { LocalUser::Current()->AvailabeStage = stage; }
    static void SetBank(int level, int pass) {
        LocalUser::Current()->PiggyLevel = level;
        LocalUser::Current()->PiggyPassStage = pass;
    }
    // Pins the local clock. The hour defaults to noon, so a test that names just a date stands
    // well away from midnight, where the daily rules change over.
    static void At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
        SetLocalNow(DateTime::FromParts(year, month, day, hour, minute, second));
    }

    std::unique_ptr<PiggyBankManager> piggy;
    std::unique_ptr<SubscribeManager> subscription;
    std::unique_ptr<ShopDailyGiftManager> gift;
};

// ---- Piggy bank ---------------------------------------------------------------------------

TEST_F(OffersTest, PiggyBankFillsByLevelAndCapsAtItsCapacity) {
    // One row holds the bank's level and counted wins, then the expected results. The last field
    // is compared with NeedPlayFullEffect, which holds when the bank was already full one win
    // earlier.
    struct Case {
        int level, pass;
        int add, count;
        bool canBuy, full, fullBefore;
    };
    // A win adds capacity divided by needed wins: 1000 / 20 = 50, 2000 / 25 = 80, 6000 / 40 = 150.
    // Buying opens at 60 percent, so level 0 can be bought at 12 wins (600) but not at 11 (550).
    // In the last row 50 times two billion does not fit a 32-bit int, so the cap must hold without
    // that product overflowing.
    const Case cases[] = {
        {0, 0, 50, 0, false, false, false},        {0, 11, 50, 550, false, false, false},
        {0, 12, 50, 600, true, false, false},      {0, 20, 50, 1000, true, true, false},
        {0, 21, 50, 1000, true, true, true},       {0, 25, 50, 1000, true, true, true},
        {1, 15, 80, 1200, true, false, false},     {2, 24, 150, 3600, true, false, false},
        {2, 40, 150, 6000, true, true, false},     {0, 2'000'000'000, 50, 1000, true, true, true},
    };
    PiggyBankManager& bank = Piggy();
    for (const Case& c : cases) {
        SetBank(c.level, c.pass);
        SCOPED_TRACE("level " + std::to_string(c.level) + " pass " + std::to_string(c.pass));
        EXPECT_EQ(bank.CurAddCount(), c.add);
        EXPECT_EQ(bank.CurDiamondCount(), c.count);
        EXPECT_EQ(bank.CanBuy(), c.canBuy);
        EXPECT_EQ(bank.Full(), c.full);
        // At level 0, 20 wins give full but not full before, while 21 wins give both. The
        // difference tells the win that fills the bank from the wins after it.
        EXPECT_EQ(bank.NeedPlayFullEffect(), c.fullBefore);
    }
    SetBank(0, 12);
    EXPECT_FLOAT_EQ(bank.CurProgress(), 0.6f);
    // This count is one win behind: 11 wins at 50 make 550, while CurDiamondCount for the same
    // state is 600.
    EXPECT_EQ(bank.PiggyGameDiamondCount(), 550);
}

TEST_F(OffersTest, PiggyBankOpensAtItsStageWithTheSwitchAndWinsFillItOnlyWhileActive) {
    PiggyBankManager& bank = Piggy();
    // Stage 29 is the last one before the default opening stage of 30, so the two halves of this
    // test check both sides of the limit.
    Reach(29);
    bank.DetectActive();
    EXPECT_FALSE(bank.IsActive());
    bank.OnStageWin();
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0) << "nothing is added while inactive";
    EXPECT_FALSE(bank.needPlayAddAnimWhenHudShow);

    Reach(30);
    bank.DetectActive();
    EXPECT_TRUE(bank.IsActive());
    bank.OnStageWin();
    // Read from the database rather than from LocalUser, which shows that the win was also stored.
    // The default of 0 differs from the expected 1, so a missing key fails.
    EXPECT_EQ(DB::GetInt("PiggyPassStage", 0), 1);
    EXPECT_TRUE(bank.needPlayAddAnimWhenHudShow);
    EXPECT_FALSE(bank.needPlayFullEffectWhenHudShow);
    SetBank(0, 19);
    bank.OnStageWin();
    EXPECT_TRUE(bank.needPlayFullEffectWhenHudShow) << "the 20th win fills the bank";

    // The stage is still high enough here, so the remote switch alone closes the offer, and it
    // takes effect at the next DetectActive.
    flags->values["CloudSwitchPiggyBank"] = "0";
    bank.DetectActive();
    EXPECT_FALSE(bank.IsActive());
}

TEST_F(OffersTest, PiggyBankProductFollowsTheLevelAndTheLevelTwoTest) {
    PiggyBankManager& bank = Piggy();
    auto catalogue = std::make_unique<ShopItemConfig>();
    for (int id : {10, 15, 16, 17}) {
        ShopItemConfig::ShopItem item;
        item.shopItemId = id;
        // The code is derived from the id (15 gives 115), so checking purchaseCode proves that the
        // entry found is the one with the expected id and not just any entry.
        item.purchaseCode = 100 + id;
        catalogue->ShopItems.push_back(item);
    }
    ShopItemConfig::SetInstance(std::move(catalogue));
    const std::pair<int, int> plain[] = {{0, 15}, {1, 16}, {2, 17}};
    for (auto [level, id] : plain) {
        SetBank(level, 0);
        EXPECT_EQ(bank.CurShopItemId(), id);
        ASSERT_NE(bank.CurShopItem(), nullptr);
        EXPECT_EQ(bank.CurShopItem()->purchaseCode, 100 + id);
    }
    // With the test flag on, level 1 sells entry 10 in place of 16. The flag is erased again
    // further down so that the developer default can be seen without a remote value in its way.
    flags->values["PiggyBankLV2ABTest"] = "1";
    SetBank(1, 0);
    EXPECT_EQ(bank.CurShopItemId(), 10);
    SetBank(2, 0);
    EXPECT_EQ(bank.CurShopItemId(), 17) << "the test changes level 1 only";
    flags->values.erase("PiggyBankLV2ABTest");

    // The developer switch sets the test's default, in develop runs only.
    DebugSwitch debug;
    // Setting the field changes nothing yet: level 1 still gives entry 16 until the develop option
    // is switched on, and then gives 10.
    debug.PiggyUserB = true;
    SetBank(1, 0);
    EXPECT_EQ(bank.CurShopItemId(), 16);
    App::UseDevelopOption(true);
    EXPECT_EQ(bank.CurShopItemId(), 10);

    // CurShopItem looks its entry up in the current catalogue, so callers have to be ready for a
    // null result when the level's id is not listed.
    ShopItemConfig::SetInstance(std::make_unique<ShopItemConfig>());
    EXPECT_EQ(bank.CurShopItem(), nullptr) << "a catalogue without the entry gives none";
}

TEST_F(OffersTest, PiggyBankPurchaseRaisesTheLevelUpToTheLastAndLogsIt) {
    PiggyBankManager& bank = Piggy();
    Reach(40);
    SetBank(0, 20);
    // The counter runs on across calls, so the test compares it with this starting value instead
    // of expecting a fixed number.
    const int refreshes = HudManager::RefreshDataCalls();
    bank.OnBuySuccess();
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 1);
    EXPECT_EQ(DB::GetInt("PiggyLevel", -1), 1);
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
    // lastLevel keeps the level that was bought while PiggyLevel moves to 1. The two being
    // different is what calls for an upgrade notice; at the last level they are equal and there is
    // none.
    EXPECT_EQ(bank.lastLevel, 0);
    EXPECT_TRUE(bank.IsActive());
    EXPECT_EQ(HudManager::RefreshDataCalls(), refreshes + 1);
    // The event names the bank that was bought, level 0, and not the level the player has after
    // the purchase.
    ASSERT_NE(Find("GA", "piggybank:buy:0:full"), nullptr);
    const AnalyticsLog::Event* event = Find("FireBase", "piggybank_buy");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Param(*event, "level"), "0");
    EXPECT_EQ(Param(*event, "isfull"), "full");

    // 30 wins at 150 make 4500 of 6000, which is enough to buy but not full, so the event logged
    // for this purchase ends in notfull.
    SetBank(2, 30);
    bank.OnBuySuccess();
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 2) << "the last bank stays the last";
    EXPECT_EQ(bank.lastLevel, 2) << "no level change, so no upgrade notice";
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
    EXPECT_NE(Find("GA", "piggybank:buy:2:notfull"), nullptr);
}

TEST_F(OffersTest, PiggyBankPopsOnceWhenActiveAndOnceWhenFull) {
    PiggyBankManager& bank = Piggy();
    Reach(30);
    bank.DetectActive();
    EXPECT_TRUE(bank.NeedPopTipWindow());
    EXPECT_FALSE(bank.NeedPopFullTipWindow());
    // Marks the tip as shown and stores that at once. The default passed to DB::GetInt is the
    // opposite of the expected value here and in the later checks, so a key that was never written
    // cannot pass.
    bank.OnPopTipWindow();
    EXPECT_FALSE(bank.NeedPopTipWindow());
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopTipKey, 0), 1);

    // Inactive for a while: the first-activity pop comes again.
    flags->values["CloudSwitchPiggyBank"] = "0";
    // Going inactive is what clears the stored flag. NeedPopTipWindow is false here because the
    // offer is closed, although the flag no longer says that the window was shown.
    bank.DetectActive();
    EXPECT_FALSE(bank.NeedPopTipWindow());
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopTipKey, 1), 0);
    flags->values.erase("CloudSwitchPiggyBank");
    bank.DetectActive();
    EXPECT_TRUE(bank.NeedPopTipWindow());

    // Full: the full pop once; opening the window counts as it; a purchase that empties the bank
    // clears it at the next check.
    SetBank(0, 20);
    EXPECT_TRUE(bank.NeedPopFullTipWindow());
    // One call counts for both windows when the bank is full. Near the end of the test the same
    // call is made with an emptied bank, and then just the first flag is set.
    bank.OnPopTipWindow();
    EXPECT_FALSE(bank.NeedPopFullTipWindow());
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopFullTipKey, 0), 1);
    bank.OnBuySuccess();
    EXPECT_FALSE(bank.NeedPopFullTipWindow());
    EXPECT_EQ(DB::GetInt(PiggyBankManager::kPopFullTipKey, 1), 0);

    // The flags survive a restart.
    bank.OnPopTipWindow();
    // The variable bank refers to the destroyed manager from here on, so the remaining checks go
    // through Piggy(), which reads the flags back from storage.
    piggy.reset();
    EXPECT_TRUE(Piggy().popedTipWindow);
    EXPECT_FALSE(Piggy().popedFullTipWindow);
}

TEST_F(OffersTest, PiggyBankDevelopFillIsForDevelopRunsOnly) {
    PiggyBankManager& bank = Piggy();
    SetBank(1, 0);
    bank.DevelopFullPiggy();
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
    App::UseDevelopOption(true);
    bank.DevelopFullPiggy();
    // The fill sets the wins that the current level needs, 25 for level 1, and leaves the level as
    // it is.
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 25);
    EXPECT_TRUE(bank.Full());
}

TEST_F(OffersTest, PiggyBankRefusesBadRecordsAndStoredCounters) {
    // A remote record of a bad shape gives way to the packaged asset's.
    const std::string bad[] = {
        R"({"maxReward": [1000, 2000], "needLevel": [20, 25, 40]})",
        R"({"maxReward": [], "needLevel": []})",
        R"({"maxReward": [1000, 2000, 6000], "needLevel": [20, 0, 40]})",
        R"({"buyPercent": 0})",
        R"({"buyPercent": 1.5})",
        // Fewer than three levels: the windows offer the next level from the first two.
        R"({"maxReward": [500, 900], "needLevel": [10, 15]})",
    };
    // The rows break separate rules: both lists of equal length, lists that are not empty, a
    // needed count above zero because it is a divisor, a buy share above 0 and at most 1, and at
    // least three levels.
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        flags->values["PiggyBankConfig"] = text;
        // Created anew in each round, so the expected count of one error belongs to this record
        // alone.
        ErrorLines errors;
        auto record = WFSetting::RuntimeLoad<PiggyBankConfig>();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->maxReward, (std::vector<int>{1000, 2000, 6000}));
        EXPECT_EQ(record->needLevel, (std::vector<int>{20, 25, 40}));
        EXPECT_FLOAT_EQ(record->buyPercent, 0.6f);
        EXPECT_EQ(errors.Count("PiggyBankConfig"), 1);
    }
    // Sits on the edge of the rules: a buy share of exactly 1 is accepted, and a fourth level is
    // allowed because three is a minimum and not a fixed number.
    flags->values["PiggyBankConfig"] = R"({"openLevel": 5, "maxReward": [300, 600, 900, 1200], "needLevel": [3, 4, 5, 6], "buyPercent": 1})";
    EXPECT_EQ(WFSetting::RuntimeLoad<PiggyBankConfig>()->maxReward, (std::vector<int>{300, 600, 900, 1200}))
        << "a good remote record holds";
    flags->values.erase("PiggyBankConfig");

    // A record set past the checks still never divides by zero or indexes past its arrays.
    auto broken = std::make_unique<PiggyBankConfig>();
    broken->needLevel = {0};
    broken->maxReward = {1000};
    // SetInstance takes the record as it is, without the checks of RuntimeLoad, so the manager's
    // own guards are what the next lines exercise.
    PiggyBankConfig::SetInstance(std::move(broken));
    PiggyBankManager& bank = Piggy();
    SetBank(0, 10);
    EXPECT_EQ(bank.CurAddCount(), 0);
    // Level 1 lies past arrays that have a single entry. The manager then answers with zero
    // savings, zero progress and not full instead of reading beyond them.
    SetBank(1, 10);
    EXPECT_EQ(bank.CurDiamondCount(), 0);
    EXPECT_FLOAT_EQ(bank.CurProgress(), 0.0f);
    EXPECT_FALSE(bank.Full());
    // The counters are checked when a manager is constructed, so the old one has to go before the
    // bad values can be tried.
    piggy.reset();

    // Stored counters out of range read as their defaults.
    LocalUser::Current()->PiggyLevel = 7;
    LocalUser::Current()->PiggyPassStage = -4;
    // Has to be in place before Piggy() runs, as the constructor is what reports the two counters.
    // Each bad value gives one error line and reads as 0.
    ErrorLines errors;
    Piggy();
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 0);
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
    EXPECT_EQ(errors.Count("PiggyLevel"), 1);
    EXPECT_EQ(errors.Count("PiggyPassStage"), 1);
}

TEST_F(OffersTest, OfferManagersAreSingletonsWithTheirMessages) {
    Piggy();
    Subscription();
    Gift();
    // Runs the callable and returns the text of the logic_error it throws. The fallback text makes
    // a constructor that does not throw show up as a plain mismatch in the comparison.
    auto message = [](auto make) {
        try {
            make();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string("no throw");
    };
    // The texts are compared byte for byte. The subscription's message carries no class name,
    // unlike the other two, and the test holds that difference.
    EXPECT_EQ(message([] { PiggyBankManager second; }), "重复的单例：PiggyBankManager");
    EXPECT_EQ(message([] { SubscribeManager second; }), "重复的单例!");
    EXPECT_EQ(message([] { ShopDailyGiftManager second; }), "重复的单例：ShopDailyGiftManager");
    EXPECT_EQ(PiggyBankManager::Instance(), piggy.get()) << "a refused second one leaves the first in place";
}

// ---- Subscription state -------------------------------------------------------------------

TEST_F(OffersTest, SubscriptionStartsFromTheEarliestDatesAndStoresItsValues) {
    SubscribeManager& s = Subscription();
    EXPECT_EQ(s.lastRewardDate, DateTime{});
    EXPECT_EQ(s.lastAddStepDate, DateTime{});
    EXPECT_FALSE(s.popedTipWindow);
    EXPECT_FALSE(s.IsSubscribed());

    At(2021, 3, 4, 15, 30);
    // The setters share the getters' names and are told apart by the argument. They write through
    // to storage, which the rebuilt manager below proves; the time of day survives along with the
    // date.
    s.LastRewardDate(GlobalVars::TimeNow());
    s.PopedTipWindow(true);
    subscription.reset();
    EXPECT_EQ(Subscription().lastRewardDate, DateTime::FromParts(2021, 3, 4, 15, 30));
    EXPECT_TRUE(Subscription().popedTipWindow);

    // A stored tick count outside the calendar reads as the earliest date.
    DB::SetLong(SubscribeManager::KEY_LAST_ADDSTEP_DATE, -5);
    subscription.reset();
    ErrorLines errors;
    EXPECT_EQ(Subscription().lastAddStepDate, DateTime{});
    EXPECT_EQ(errors.Count("KEY_LAST_ADDSTEP_DATE"), 1);
}

TEST_F(OffersTest, SubscriptionDailyRewardIsDueOncePerCalendarDay) {
    SubscribeManager& s = Subscription();
    At(2021, 3, 4, 9);
    EXPECT_FALSE(s.NeedSendDailyReward()) << "not subscribed";
    s.IsSubscribed(true);
    EXPECT_TRUE(s.NeedSendDailyReward()) << "no reward stored yet";
    // Passing false stamps the current time as the last reward date. The stored value has the full
    // time, 9:00, although the later checks compare calendar days.
    s.NeedSendDailyReward(false);
    EXPECT_EQ(DB::GetLong(SubscribeManager::KEY_LAST_REWARD_DATE, 0), DateTime::FromParts(2021, 3, 4, 9).Ticks);
    At(2021, 3, 4, 23, 59, 59);
    EXPECT_FALSE(s.NeedSendDailyReward());
    // Two seconds after the previous check the reward is due again. The rule looks at the date and
    // not at 24 hours having passed.
    At(2021, 3, 5, 0, 0, 1);
    EXPECT_TRUE(s.NeedSendDailyReward());
    // 2 March lies before the stored 4 March, yet the reward is due, so the rule asks whether the
    // day differs and not whether it is later.
    At(2021, 3, 2);
    EXPECT_TRUE(s.NeedSendDailyReward()) << "a clock moved back pays again";

    EXPECT_TRUE(s.CanUseAddStepDiscount());
    // The argument is not the value that is read back: after this call the discount counts as used
    // and the getter returns false.
    s.CanUseAddStepDiscount(true);
    EXPECT_FALSE(s.CanUseAddStepDiscount());
}

TEST_F(OffersTest, SubscriptionOpensAtItsStageAndPopsItsOfferOncePerActivePeriod) {
    Settings().OpenSubscribeLevel = 8;
    SubscribeManager& s = Subscription();
    // Stage 7 is one below the opening stage set above, so the offer neither opens nor asks for
    // its window. Stage 8 brings both.
    Reach(7);
    s.DetectActive();
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(s.NeedPopTipWindow());
    Reach(8);
    s.DetectActive();
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(s.NeedPopTipWindow());
    s.OnPopTipWindow();
    EXPECT_FALSE(s.NeedPopTipWindow());

    flags->values["CloudSwitchSubscription"] = "0";
    s.DetectActive();
    EXPECT_FALSE(s.NeedPopTipWindow());
    EXPECT_EQ(DB::GetInt(SubscribeManager::kPopTipKey, 1), 0) << "the flag resets while inactive";
    flags->values.erase("CloudSwitchSubscription");
    s.DetectActive();
    EXPECT_TRUE(s.NeedPopTipWindow());
}

TEST_F(OffersTest, SubscriptionAnalyticsAndTheDeveloperToggle) {
    SubscribeManager& s = Subscription();
    // Five values go in but three pop events come out, so values outside the known sources have to
    // be ignored without sending anything.
    for (int i = -1; i <= 3; ++i) s.LogEventSubscribePop(i);
    s.LogEventSubscribeClick();
    s.LogEventSubscribeBuy();
    const std::vector<std::string> expected = {"Subscribe:pop", "Subscribe:popFromAddStep", "Subscribe:popFromShop",
                                               "Subscribe:click", "Subscribe:buy"};
    EXPECT_EQ(Events("GA"), expected);
    EXPECT_EQ(Events("FireBase").size(), expected.size());

    // Written straight to the database, because the setter does nothing in a release run. That is
    // why the stored 1 is still there after IsTestMode(false) below.
    DB::SetInt(SubscribeManager::kTestModeKey, 1);
    EXPECT_FALSE(s.IsTestMode()) << "a release run ignores the toggle";
    s.IsTestMode(false);
    EXPECT_EQ(DB::GetInt(SubscribeManager::kTestModeKey, 0), 1);
    App::UseDevelopOption(true);
    EXPECT_TRUE(s.IsTestMode());
    s.IsTestMode(false);
    EXPECT_FALSE(s.IsTestMode());
}

// ---- Free daily shop gift -----------------------------------------------------------------

TEST_F(OffersTest, DailyGiftIndexFollowsTheDayAndTheWeeksParity) {
    ShopDailyGiftManager& g = Gift();
    // 2021-01-31 is the Sunday of week 5 (odd); 2021-02-01 the Monday of week 6.
    At(2021, 1, 31);
    // The index is the day of the week with Sunday as 0, plus 7 in an odd week: 0 + 7 gives gift
    // 7, which pays 107. ISO weeks would make this week 4, an even one, and give 100 instead.
    EXPECT_EQ(g.GetReward().count, 107);
    At(2021, 2, 1);
    EXPECT_EQ(g.GetReward().count, 101);
    At(2021, 2, 6);
    // Saturday is day 6 and week 6 is even, so nothing is added and the index stays 6.
    EXPECT_EQ(g.GetReward().count, 106);
    At(2021, 1, 1);
    // Friday is day 5, and the odd week adds 7, which makes index 12.
    EXPECT_EQ(g.GetReward().count, 112) << "1 January, a Friday, is week 1";
}

TEST_F(OffersTest, DailyGiftClaimWeekKeepsTheWeeksFirstClaim) {
    ShopDailyGiftManager& g = Gift();
    At(2021, 2, 1, 10);  // Monday, week 6
    EXPECT_FALSE(g.ClaimedToday());
    EXPECT_TRUE(g.PopGiftItemFirst()) << "no claim this week";
    g.MarkClaimedNow();
    // The claim was made at 10:00 but the stored date is midnight, so two claims on one day have
    // equal values whatever their hour.
    EXPECT_EQ(g.claimedDate, DateTime::FromParts(2021, 2, 1));
    EXPECT_EQ(g.claimedWeek, DateTime::FromParts(2021, 2, 1));
    EXPECT_TRUE(g.ClaimedToday());
    EXPECT_TRUE(g.PopGiftItemFirst()) << "the rest of the week's first claim day";

    At(2021, 2, 2, 8);  // Tuesday
    EXPECT_FALSE(g.ClaimedToday());
    EXPECT_FALSE(g.PopGiftItemFirst()) << "the gift goes to the end of the shop list";
    g.MarkClaimedNow();
    // The second claim of the week moves claimedDate to Tuesday but leaves claimedWeek on Monday.
    // PopGiftItemFirst needs that first day, and would put the gift first again if claimedWeek
    // moved along.
    EXPECT_EQ(g.claimedWeek, DateTime::FromParts(2021, 2, 1));
    EXPECT_EQ(DB::GetLong(ShopDailyGiftManager::KEY_CLAIM_DATE, 0), DateTime::FromParts(2021, 2, 2).Ticks);

    At(2021, 2, 8, 7);  // next Monday, week 7
    EXPECT_FALSE(g.ClaimedThisWeek());
    g.MarkClaimedNow();
    EXPECT_EQ(g.claimedWeek, DateTime::FromParts(2021, 2, 8));

    At(2021, 2, 5);  // a clock moved back before the last claim
    EXPECT_FALSE(g.ClaimedToday());

    // Week numbers carry no year: week 6 of the next year counts as this week.
    At(2022, 2, 1);
    // The reference g is dead after this reset, which is why the new manager gets its own name. It
    // reads claimedWeek back from storage.
    gift.reset();
    ShopDailyGiftManager& again = Gift();
    EXPECT_EQ(again.claimedWeek, DateTime::FromParts(2021, 2, 8));
    At(2022, 2, 9);  // a Wednesday of week 7 in 2022
    EXPECT_TRUE(again.ClaimedThisWeek());
}

TEST_F(OffersTest, DailyGiftCountdownRunsToMidnight) {
    ShopDailyGiftManager& g = Gift();
    const struct {
        int h, m, s;
        // The text is the time left to the next midnight: 12:30:00 leaves 11:30:00. Exactly at
        // midnight it reads 00:00:00 and not 24:00:00.
        const char* text;
    } cases[] = {{0, 0, 1, "23:59:59"}, {23, 59, 59, "00:00:01"}, {12, 30, 0, "11:30:00"}, {0, 0, 0, "00:00:00"}};
    for (const auto& c : cases) {
        At(2021, 5, 5, c.h, c.m, c.s);
        EXPECT_EQ(g.GetClaimTimeStr(), c.text);
    }
}

TEST_F(OffersTest, DailyGiftIsActiveFromItsStageWithTheSwitchAndEveryGift) {
    ShopDailyGiftConfig::Instance()->openLevel = 6;
    ShopDailyGiftManager& g = Gift();
    Reach(5);
    g.DetectActive();
    EXPECT_FALSE(g.IsActive());
    Reach(6);
    g.DetectActive();
    EXPECT_TRUE(g.IsActive());
    flags->values["CloudSwitchShopDailyGift"] = "0";
    g.DetectActive();
    EXPECT_FALSE(g.IsActive());
    flags->values.erase("CloudSwitchShopDailyGift");

    // Seven gifts: inactive, and an odd week's gift is nothing rather than past the list.
    ShopDailyGiftConfig::Instance()->rewards.resize(7);
    g.DetectActive();
    EXPECT_FALSE(g.IsActive());
    At(2021, 1, 31);
    // Opened after DetectActive, so the one error it counts comes from GetReward.
    ErrorLines errors;
    EXPECT_EQ(g.GetReward().count, 0);
    EXPECT_EQ(errors.Count("ShopDailyGiftConfig"), 1);
}

TEST_F(OffersTest, DailyGiftRecordWithoutAFortnightGivesWayToThePackagedOne) {
    // One gift where fourteen are needed, so the loaded record must be the packaged one. The
    // replacement is reported by a single error line.
    flags->values["ShopDailyGiftConfig"] = R"({"openLevel": 2, "rewards": [{"type": 5, "count": 9}]})";
    ErrorLines errors;
    auto record = WFSetting::RuntimeLoad<ShopDailyGiftConfig>();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->HasEveryGift());
    EXPECT_EQ(errors.Count("ShopDailyGiftConfig"), 1);
    // The packaged gifts are the game's content: each pays something.
    for (const CommonReward& reward : record->rewards) EXPECT_GT(reward.count, 0);
}

}  // namespace
}  // namespace offerstest

namespace offerstest {
namespace {

// A won level puts one stage into an active bank, through the controller's settlement.
class PiggyWinTest : public gametest::LevelTest {
protected:
    // This fixture stands on LevelTest and not on OffersTest, so it installs its own switch and
    // config. Both have to be there before the manager is constructed.
    void SetUp() override {
        LevelTest::SetUp();
        ModuleSwitch::SetInstance(std::make_unique<ModuleSwitch>());
        ModuleSwitch::Instance()->PiggyBank = {"PiggyBank", true};
        PiggyBankConfig::SetInstance(std::make_unique<PiggyBankConfig>());
        piggy = std::make_unique<PiggyBankManager>();
    }
    void TearDown() override {
        piggy.reset();
        PiggyBankConfig::SetInstance(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        LevelTest::TearDown();
    }
    // Plays a level to its goal and waits until the settlement has handed control back to the
    // player. A failed ASSERT here leaves this helper but not the calling test, whose own checks
    // still run.
    void Win() {
        ASSERT_TRUE(Start(FullStage(40)));
        ASSERT_TRUE(Settle());
        ReachGoal();
        logic->CheckStageFinish();
        ASSERT_TRUE(RunUntil([this] { return Flow() == TGameFlow::EGameState_WaittingUserAction; }));
    }
    std::unique_ptr<PiggyBankManager> piggy;
};

TEST_F(PiggyWinTest, AWonLevelFillsAnActiveBankOnly) {
    LocalUser::Current()->AvailabeStage = 40;
    // Settles the active state before the level starts. Both tests then play the same win, so the
    // reached stage, 40 or 10, is what decides whether the bank gets its one stage.
    piggy->DetectActive();
    ASSERT_TRUE(piggy->IsActive());
    Win();
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 1);
    EXPECT_TRUE(piggy->needPlayAddAnimWhenHudShow);
}

TEST_F(PiggyWinTest, AWonLevelLeavesAnInactiveBankAlone) {
    LocalUser::Current()->AvailabeStage = 10;
    piggy->DetectActive();
    ASSERT_FALSE(piggy->IsActive());
    Win();
    EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
}

}  // namespace
}  // namespace offerstest

namespace offerstest {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "economy-offers-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the string's own buffer and
        // creates the folder. It returns null on failure; throwing from the constructor means that
        // the destructor does not run on a folder that was never made.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports a failure without throwing a filesystem error,
        // which must not leave a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The offers' purchases through the store stand-in, with the real catalogues and the reward
// builder recording its presentations.
class OfferPurchaseTest : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        // This fixture starts its own purchase facade.
        purchase_test::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        engine::StoreService::Reset();
        // The shown boxes, toasts and window records are shared lists that outlive a test, so they
        // are emptied here for the exact counts below to hold.
        ShopManager::ClearShownBoxes();
        offers::ClearToasts();
        UIWindows::Reset();
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        PurchaseSetting::Instance()->SetPackageName("com.test.game");
        // These loaded records take the place of the bare ones from OffersTest::SetUp. The daily
        // gift's config is not replaced, so its gifts still pay 100 plus their index.
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopItemConfig::SetInstance(WFSetting::RuntimeLoad<ShopItemConfig>());
        SubscriptionConfig::SetInstance(WFSetting::RuntimeLoad<SubscriptionConfig>());
    }
    void TearDown() override {
        // The offer managers go first, then the reward builder and the facade, and the store
        // services under them last. The gift manager is left to the base TearDown.
        piggy.reset();
        subscription.reset();
        rewards.reset();
        purchase.reset();
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        UIWindows::Reset();
        OffersTest::TearDown();
    }
    // The start: the store with its settings and ledger folder, the facade and its grants, the
    // reward builder.
    void Start(const std::string& storeSection = R"({"answerFrames": 2})", const std::string& folder = {}) {
        // A second call acts as a new start of the game. The old objects are released first, since
        // assigning a new one would build it while the old one still lives. The offer managers are
        // not touched, so a test resets those itself.
        rewards.reset();
        purchase.reset();
        engine::SdkSettings::LoadText("{\"store\": " + storeSection + "}");
        engine::StoreService::Reset();
        purchase = std::make_unique<PurchaseManager>();
        // The grants are registered before Load is given the ledger folder, and SetManagersReady
        // comes last, when the reward builder exists too.
        ShopManager::RegisterGrants();
        SubscribeManager::RegisterGrants();
        PiggyBankManager::RegisterGrants();
        purchase->Load(folder);
        rewards = std::make_unique<GameRewardManager>();
        purchase->SetManagersReady();
    }
    // One round is one frame: the service pump first, then the facade. The tests run ten rounds,
    // which leaves room beyond the two answer frames in the store settings.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            purchase->Update();
        }
    }
    static int Money() { return LocalUser::Current()->Money; }
    // The gain's source as the analytics record it: a parameter, or the end of a design event's
    // name ("Resources:Get:Coins:" + source; the resource-change report sends nothing).
    static bool EarnedWith(const std::string& source) {
        for (const AnalyticsLog::Event& e : AnalyticsLog::Events()) {
            const std::string tail = ":" + source;
            // The colon in the tail keeps a longer word with the same ending from matching. The
            // size check comes first because the subtraction would wrap around for a name shorter
            // than the tail. Parameters must match as a whole.
            if (e.name.size() > tail.size() && e.name.compare(e.name.size() - tail.size(), tail.size(), tail) == 0) return true;
            for (const auto& [k, v] : e.params)
                if (v == source) return true;
        }
        return false;
    }

    std::unique_ptr<PurchaseManager> purchase;
    std::unique_ptr<GameRewardManager> rewards;
};

TEST_F(OfferPurchaseTest, ASubscriptionGrantsItsRewardsAndCountsOnlyFromTheNextStart) {
    // Holds the ledger for both starts in this test, which is how the second one learns about the
    // purchase made in the first.
    TempFolder folder;
    Start(R"({"answerFrames": 2})", folder.path.string());
    SubscribeManager& s = Subscription();
    ASSERT_FALSE(s.IsSubscribed());
    const int maxBefore = HeartManager::MaxHeartCount;
    const int moneyBefore = Money();
    s.BuySubscribe();
    // Checked before any frame runs: the source is set when the purchase is requested and not when
    // the store answers.
    EXPECT_EQ(GlobalVars::PurchaseSource, "Subscription");
    Frames(10);
    EXPECT_GT(Money(), moneyBefore) << "the entry's rewards are granted";
    EXPECT_TRUE(EarnedWith("Subscribe_VIP"));
    ASSERT_FALSE(rewards->Presentations().empty());
    EXPECT_EQ(rewards->Presentations().back().boxId, SubscribeManager::kBuyBoxId);
    EXPECT_EQ(rewards->Presentations().back().titleId, RewardTitle::Reward);
    EXPECT_NE(Find("GA", "Subscribe:buy"), nullptr);
    EXPECT_FALSE(s.IsSubscribed()) << "fixed for the run";
    EXPECT_EQ(HeartManager::MaxHeartCount, maxBefore);
    EXPECT_FALSE(s.NeedSendDailyReward());

    // The next start: the store reports the paid subscription, and the hearts' maximum has it.
    subscription.reset();
    Start(R"({"answerFrames": 2})", folder.path.string());
    EXPECT_TRUE(Subscription().IsSubscribed());
    EXPECT_EQ(HeartManager::MaxHeartCount, maxBefore + SubscriptionConfig::Instance()->MaxHeartAdd);
    EXPECT_TRUE(Subscription().NeedSendDailyReward());

    // Buying again only tells the player so; no purchase starts.
    const std::size_t paid = engine::StoreService::Ledger().size();
    Subscription().BuySubscribe();
    Frames(10);
    EXPECT_EQ(offers::Toasts(), std::vector<std::string>{"Subscribe_TipInfo_Subscribed"});
    EXPECT_EQ(engine::StoreService::Ledger().size(), paid);
}

TEST_F(OfferPurchaseTest, ACanceledOrFailedSubscriptionShowsItsBoxAndGrantsNothing) {
    const std::pair<const char*, const char*> cases[] = {{"cancel", "Purchase_TipTitle_Canceled"},
                                                         {"error", "Purchase_TipTitle_Error"}};
    for (const auto& [outcome, title] : cases) {
        SCOPED_TRACE(outcome);
        Start(std::string(R"({"answerFrames": 2, "outcome": ")") + outcome + "\"}");
        // Without this the second outcome would find the box of the first one as well and the
        // count of one would fail.
        ShopManager::ClearShownBoxes();
        const int before = Money();
        Subscription().BuySubscribe();
        Frames(10);
        EXPECT_EQ(Money(), before);
        ASSERT_EQ(ShopManager::ShownBoxes().size(), 1u);
        EXPECT_EQ(ShopManager::ShownBoxes()[0].title, title);
        EXPECT_TRUE(rewards->Presentations().empty());
    }
}

TEST_F(OfferPurchaseTest, TheDailyRewardPaysOnceADayWithItsBox) {
    Start();
    SubscribeManager& s = Subscription();
    // Sets the run's flag directly, so the daily reward can be tested without a purchase and a
    // second start.
    s.isSubscribed = true;
    At(2021, 6, 1, 9);
    ASSERT_TRUE(s.NeedSendDailyReward());
    const int before = Money();
    s.PopDailyReward();
    const CommonRewards& daily = SubscriptionConfig::Instance()->DailyRewards;
    int money = 0;
    // The expected sum is taken from the loaded record, counting just its money entries, so the
    // test keeps holding when the packaged amounts change.
    for (const CommonReward& r : daily.commonReward) money += r.type == ResType::Money ? r.count : 0;
    EXPECT_EQ(Money(), before + money);
    EXPECT_TRUE(EarnedWith("Subscribe_Daily"));
    ASSERT_EQ(rewards->Presentations().size(), 1u);
    EXPECT_EQ(rewards->Presentations()[0].boxId, daily.iconId);
    EXPECT_EQ(rewards->Presentations()[0].titleId, RewardTitle::VipPrivilege);
    EXPECT_FALSE(s.NeedSendDailyReward());
    // The test clock stands still, so the stored stamp can be compared tick for tick with the
    // current time.
    EXPECT_EQ(DB::GetLong(SubscribeManager::KEY_LAST_REWARD_DATE, 0), GlobalVars::TimeNow().Ticks);
    At(2021, 6, 2, 0, 0, 5);
    EXPECT_TRUE(s.NeedSendDailyReward());
}

TEST_F(OfferPurchaseTest, APiggyBankBelowItsThresholdOnlyToasts) {
    Start();
    Reach(40);
    // 11 wins make 550 of 1000, one win short of the 60 percent needed. The empty ledger shows
    // that the attempt never became a purchase.
    SetBank(0, 11);
    Piggy().BuyPiggyBank();
    Frames(10);
    EXPECT_EQ(offers::Toasts(), std::vector<std::string>{"UIPiggyBank_Tipspop"});
    EXPECT_TRUE(engine::StoreService::Ledger().empty());
}

TEST_F(OfferPurchaseTest, ABoughtPiggyBankPaysItsSavingsAndMovesUpToTheLastLevel) {
    Start();
    Reach(40);
    struct Case {
        int level, pass, paid, nextLevel;
        bool upgradeNotice;
    };
    // The bank pays what was saved and not its capacity: 15 wins at 80 pay 1200 of a possible
    // 2000. The last row stays at level 2, so no upgrade notice follows.
    const Case cases[] = {{0, 20, 1000, 1, true}, {1, 15, 1200, 2, true}, {2, 40, 6000, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SetBank(c.level, c.pass);
        Piggy().DetectActive();
        // The window records and presentations are cleared in each round, so the single
        // presentation and the notice belong to this purchase.
        UIWindows::Reset();
        rewards->ClearPresentations();
        const int before = Money();
        Piggy().BuyPiggyBank();
        EXPECT_EQ(GlobalVars::PurchaseSource, "PiggyBank");
        Frames(10);
        EXPECT_EQ(Money(), before + c.paid);
        EXPECT_EQ(LocalUser::Current()->PiggyLevel, c.nextLevel);
        EXPECT_EQ(LocalUser::Current()->PiggyPassStage, 0);
        EXPECT_EQ(rewards->Presentations().size(), 1u);
        bool notice = false;
        for (const UIWindows::PopRecord& p : UIWindows::Pops()) notice = notice || p.window == "UIPiggyUpgrade";
        EXPECT_EQ(notice, c.upgradeNotice) << "the notice follows a level change only";
    }
}

TEST_F(OfferPurchaseTest, APiggyBankCanceledOrWithoutItsProductStaysAsItWas) {
    Start(R"({"answerFrames": 2, "outcome": "cancel"})");
    Reach(40);
    SetBank(0, 20);
    Piggy().DetectActive();
    // Called on a full bank, this marks the full window as shown. The canceled purchase must leave
    // that mark alone, or the player would get the window again.
    Piggy().OnPopTipWindow();
    const int before = Money();
    Piggy().BuyPiggyBank();
    Frames(10);
    EXPECT_EQ(Money(), before);
    EXPECT_EQ(LocalUser::Current()->PiggyLevel, 0);
    EXPECT_TRUE(Piggy().Full());
    EXPECT_FALSE(Piggy().NeedPopFullTipWindow()) << "the full pop-up stays counted as shown";
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 1u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Canceled");

    // A catalogue without the level's entry ends the purchase with the error box.
    ShopManager::ClearShownBoxes();
    // Replaces the catalogue before the new start. The bank still has its 20 wins from the
    // canceled attempt, so the purchase gets past the threshold and fails on the missing entry.
    ShopItemConfig::SetInstance(std::make_unique<ShopItemConfig>());
    Start();
    Piggy().BuyPiggyBank();
    Frames(10);
    ASSERT_EQ(ShopManager::ShownBoxes().size(), 1u);
    EXPECT_EQ(ShopManager::ShownBoxes()[0].title, "Purchase_TipTitle_Error");
    EXPECT_EQ(Money(), before);
}

TEST_F(OfferPurchaseTest, TheDailyGiftPaysTodaysGiftAndRecordsTheClaim) {
    Start();
    At(2021, 1, 31, 10);  // Sunday of an odd week: gift 7
    const int coins = LocalUser::Current()->Coins;
    Gift().ClaimReward();
    // Sunday is day 0 and the odd week adds 7, so gift 7 pays 107. The gifts are of the Coin type,
    // so the test watches Coins and not Money.
    EXPECT_EQ(LocalUser::Current()->Coins, coins + 107);
    EXPECT_TRUE(EarnedWith("ShopDailyGift"));
    EXPECT_TRUE(Gift().ClaimedToday());
    // The claim is made at 10:00 but stored as midnight of that day, the same form MarkClaimedNow
    // gives.
    EXPECT_EQ(DB::GetLong(ShopDailyGiftManager::KEY_CLAIM_DATE, 0), DateTime::FromParts(2021, 1, 31).Ticks);
}

}  // namespace
}  // namespace offerstest
