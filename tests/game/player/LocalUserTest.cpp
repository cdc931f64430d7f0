// The player profile: a first run's defaults, reopening play after a content release, the room
// clamp, spends and their refusals, saturating balances and their messages, the uploads the
// cloud login manager takes from the profile's messages, the day's ad allowance from the stored
// purchase total, the stage sections and bad stored values.

#include <climits>
#include <cmath>
#include <memory>

#include "account/CloudLoginManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace profiletest {
namespace {

// Drives the player profile through its stored values: a test seeds the key-value store, loads or
// changes the profile, then checks the fields in memory, the values written back, and the
// analytics events and messages sent on the way. The profile is a singleton reached through
// User(), so a test that needs a fresh load first calls ResetForTests and then LoadUserDatas; the
// store survives that reset and stands in for a restart of the game. Message listeners are shared
// state too, which is why they are cleared on both sides of a test. Release sets how many stages
// and rooms count as published, 520 and 3 unless a test changes them.
class LocalUserTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        MessageCenter::ClearMessage();
        Release(520, 3);
    }
    void TearDown() override {
        // Listeners added through Count stay registered until this clear, so it runs before the
        // base fixture is torn down and nothing sent later reaches them.
        MessageCenter::ClearMessage();
        ProfileTest::TearDown();
    }
    LocalUser& User() { return *LocalUser::Current(); }

    // Counts the sends of a message and keeps the values of the last one.
    struct Sends {
        int count = 0;
        MessageCenter::Values last;
    };
    // The listener's lambda holds its own shared_ptr to the counter, so the counter lives as long
    // as either the listener or the test needs it. Register before the action under test, since
    // earlier sends are not counted.
    static std::shared_ptr<Sends> Count(const char* name) {
        auto sends = std::make_shared<Sends>();
        MessageCenter::AddListener(name, MessageCenter::Message(nullptr, name, [sends](const MessageCenter::Values& v) {
                                       ++sends->count;
                                       sends->last = v;
                                   }));
        return sends;
    }
};

TEST_F(LocalUserTest, FreshInstallGetsTheDefaultsThroughTheEarnPath) {
    Settings().DefaultCoin = 1000;
    Settings().DefaultMoney = 300;
    // LT is the number of days since install. The test clock stands at 10 January 2021, so 3 gives
    // the entry date 2021.01.07 checked below.
    App::LT = 3;
    User().LoadUserDatas();
    EXPECT_EQ(User().AvailabeStage, 1);
    EXPECT_EQ(GlobalVars::CurStageNum, 1);
    EXPECT_EQ(User().Coins, 1000);
    EXPECT_EQ(User().Money, 300);
    EXPECT_EQ(DB::GetInt("UserCoin", -1), 1000);
    EXPECT_EQ(DB::GetInt("UserMoney", -1), 300);
    // The lifetime totals match the gift because the defaults are added like any other income,
    // with the source name "Default" in the resource event, rather than written straight into the
    // balance.
    EXPECT_EQ(LocalUser::TotalAddCoin(), 1000);
    EXPECT_EQ(LocalUser::TotalAddDiamond(), 300);
    const AnalyticsLog::Event* source = Find("GA", "Resources:Get:Coins:Default");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(Param(*source, "value"), "1000");
    ASSERT_NE(Find("GA", "Resources:Get:Money:Default"), nullptr);
    ASSERT_NE(Find("FireBase", FireBaseDimension::Earn_Virtual_Currency), nullptr);
    EXPECT_EQ(User().CurrentViewRoomIndex, 0);
    EXPECT_EQ(User().FixedRoomOrder, -1);
    // The first-entry date is today minus the days since install.
    EXPECT_EQ(User().entryDate, "2021.01.07");
    EXPECT_EQ(DB::GetString("EntryDate", ""), "2021.01.07");
    EXPECT_EQ(LocalUser::currentMapMusic(), "sound_inmap");

    // A second load reads what is stored: no second gift.
    AnalyticsLog::Reset();
    // Dropping the profile in memory forces the next load to take the 1000 coins from the store.
    // The analytics reset before it means a Default event found afterwards could only come from a
    // second gift.
    LocalUser::ResetForTests();
    User().LoadUserDatas();
    EXPECT_EQ(User().Coins, 1000);
    EXPECT_EQ(Find("GA", "Resources:Get:Coins:Default"), nullptr);
}

TEST_F(LocalUserTest, FinishedPlayerReopensWhenMoreStagesAreReleased) {
    struct Case {
        int released;
        int wantStage;
        bool wantFinished;
    } cases[] = {{520, 501, false}, {500, 500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.released);
        Release(c.released, 3);
        DB::SetInt("FinishAllStage", 1);
        DB::SetInt("AvailabeStage", 500);
        DB::SetInt("FinishedChapterStageCount", 7);
        // Both rows reuse one store, so the three keys are seeded again and the profile dropped
        // before each load; otherwise the second row would start from what the first one wrote.
        LocalUser::ResetForTests();
        User().LoadUserDatas();
        EXPECT_EQ(User().AvailabeStage, c.wantStage);
        EXPECT_EQ(GlobalVars::CurStageNum, c.wantStage);
        EXPECT_EQ(User().FinishAllStage, c.wantFinished);
        EXPECT_EQ(DB::GetInt("FinishAllStage", -1), c.wantFinished ? 1 : 0);
        EXPECT_EQ(User().FinishedChapterStageCount, c.wantFinished ? 7 : 0);
    }
}

TEST_F(LocalUserTest, RoomIndexBeyondTheReleasedRoomsIsLoweredAndUploaded) {
    // Created before the first load because it counts uploads from the messages it hears while it
    // exists.
    CloudLoginManager login;
    struct Case {
        int rooms;
        int stored;
        int want;
        int uploads;
    } cases[] = {{3, 5, 2, 1}, {3, 2, 2, 0}, {0, 4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        Release(520, c.rooms);
        DB::SetInt("AvailableRoomIndex", c.stored);
        LocalUser::ResetForTests();
        // The manager's count keeps growing over the rows, so each row compares the difference.
        const int before = login.UploadRequests();
        User().LoadUserDatas();
        EXPECT_EQ(User().AvailableRoomIndex, c.want);
        EXPECT_EQ(User().CurrentViewRoomIndex, c.want);
        EXPECT_EQ(DB::GetInt("AvailableRoomIndex", -1), c.want);
        EXPECT_EQ(login.UploadRequests() - before, c.uploads);
    }
    // A pinned room is the one viewed.
    DB::SetInt("FixedRoomOrder", 1);
    LocalUser::ResetForTests();
    User().LoadUserDatas();
    EXPECT_EQ(User().CurrentViewRoomIndex, 1);
}

TEST_F(LocalUserTest, BadStoredValuesAreRefusedAndReadAsDefaults) {
    DB::SetInt("AvailabeStage", 0);
    DB::SetInt("UserCoin", -40);
    DB::SetInt("UserMoney", -1);
    DB::SetInt("AvailableRoomIndex", -3);
    // -1 is the legal value for "no pinned room", so a bad value has to lie below it.
    DB::SetInt("FixedRoomOrder", -9);
    boardtest::CapturedLog log;
    User().LoadUserDatas();
    EXPECT_EQ(User().AvailabeStage, 1);
    EXPECT_EQ(User().Coins, 0);
    EXPECT_EQ(User().Money, 0);
    EXPECT_EQ(User().AvailableRoomIndex, 0);
    EXPECT_EQ(User().FixedRoomOrder, -1);
    // One log entry per key shows that each refusal is reported, and reported once.
    for (const char* key : {"AvailabeStage", "UserCoin", "UserMoney", "AvailableRoomIndex", "FixedRoomOrder"}) {
        EXPECT_EQ(log.Count(key), 1) << key;
    }
}

TEST_F(LocalUserTest, SpendsAreRefusedBeyondTheBalanceAndNegativeCoinsOnlyInDevelopMode) {
    profile_test::SetCoins(10);
    profile_test::SetMoney(10);
    // The rows run in order on shared balances and each starts where the last one ended: coins go
    // 10 - 4 = 6, stay 6 through two refusals, then 6 - (-5) = 11 in develop mode. Money goes 10 -
    // 10 = 0 and stays there; a negative money spend is refused even in develop mode. Moving a row
    // changes the balances wanted after it.
    struct Case {
        const char* name;
        bool develop;
        bool coin;
        int count;
        bool ok;
        int balance;
    } cases[] = {
        {"coins within the balance", false, true, 4, true, 6},
        {"coins beyond the balance", false, true, 7, false, 6},
        {"negative coins, release", false, true, -5, false, 6},
        {"negative coins, develop", true, true, -5, true, 11},
        {"money within", false, false, 10, true, 0},
        {"money beyond", false, false, 1, false, 0},
        {"negative money, develop", true, false, -5, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::UseDevelopOption(c.develop);
        AnalyticsLog::Reset();
        const bool ok = c.coin ? User().UseCoin(c.count, "Test") : User().UseMoney(c.count, "");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(c.coin ? User().Coins : User().Money, c.balance);
        EXPECT_EQ(DB::GetInt(c.coin ? "UserCoin" : "UserMoney", -1), c.balance);
        // A refused spend sends nothing.
        EXPECT_EQ(AnalyticsLog::Events().empty(), !c.ok);
        if (ok) {
            // An empty reason is reported as "Empty", so the event name keeps its last part.
            EXPECT_NE(Find("GA", c.coin ? "Resources:Cost:Coins:Test" : "Resources:Cost:Money:Empty"), nullptr);
        }
    }
}

TEST_F(LocalUserTest, AdditionsSaturateAndIgnoreNonPositiveCounts) {
    profile_test::SetCoins(INT_MAX - 1);
    User().AddCoin(5, "Test", false);
    EXPECT_EQ(User().Coins, INT_MAX);
    profile_test::SetMoney(3);
    // Zero and negative counts must leave both the balance and the event log alone; the event
    // count below would exceed three if either were reported.
    User().AddMoney(0, "Test");
    User().AddMoney(-2, "Test");
    EXPECT_EQ(User().Money, 3);
    EXPECT_EQ(Events("GA").size(), 3u);  // the resource event and the two totals of the one coin addition
}

TEST_F(LocalUserTest, BalanceOperationsSaturateStoreAndSendTheirMessageOnce) {
    const auto coinAdd = Count(MessageName::ON_COIN_ADD);
    const auto coinUse = Count(MessageName::ON_COIN_USE);
    const auto moneyAdd = Count(MessageName::ON_MONEY_ADD);
    const auto moneyUse = Count(MessageName::ON_MONEY_USE);
    // Close enough to the limit that the first addition of 5 would overflow the lifetime total as
    // well as the balance.
    DB::SetInt("TotalAddCoin", INT_MAX - 2);

    profile_test::SetCoins(INT_MAX - 1);
    User().AddCoin(5, "Test", true);
    EXPECT_EQ(User().Coins, INT_MAX);
    EXPECT_EQ(DB::GetInt(LocalUser::kCoinKey, 0), INT_MAX);
    // The total grows by the requested 5, not by the single coin that still fitted: INT_MAX - 2 +
    // 1 would stop one short of the limit.
    EXPECT_EQ(LocalUser::TotalAddCoin(), INT_MAX);
    EXPECT_EQ(coinAdd->count, 1);
    // Asserted, not expected, because the next line indexes the first value.
    ASSERT_EQ(coinAdd->last.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(coinAdd->last[0]), 0) << "a plain refresh of the coin displays";
    User().AddCoin(5, "Test", false);
    EXPECT_EQ(coinAdd->count, 1) << "no refresh asked";

    // A negative spend in develop mode adds, and saturates as well.
    App::UseDevelopOption(true);
    // INT_MAX - (-5) would overflow, so the balance stays at the limit, yet the spend succeeds and
    // sends its message; with the full spend after it that makes the two sends counted below.
    EXPECT_TRUE(User().UseCoin(-5, "Test"));
    EXPECT_EQ(User().Coins, INT_MAX);
    EXPECT_TRUE(User().UseCoin(INT_MAX, "Test"));
    EXPECT_EQ(User().Coins, 0);
    EXPECT_EQ(coinUse->count, 2);

    profile_test::SetMoney(INT_MAX - 1);
    User().AddMoney(5, "Test");
    EXPECT_EQ(User().Money, INT_MAX);
    EXPECT_EQ(DB::GetInt(LocalUser::kMoneyKey, 0), INT_MAX);
    EXPECT_TRUE(User().UseMoney(INT_MAX, "Test"));
    EXPECT_EQ(User().Money, 0);
    // Money displays follow the callers' own refresh, sent once each.
    EXPECT_EQ(moneyAdd->count, 0);
    EXPECT_EQ(moneyUse->count, 0);
    LocalUser::RefreshAddMoney(7);
    LocalUser::RefreshUseMoney(3);
    EXPECT_EQ(moneyAdd->count, 1);
    EXPECT_EQ(std::any_cast<int>(moneyAdd->last[0]), 7);
    EXPECT_EQ(moneyUse->count, 1);
    EXPECT_EQ(std::any_cast<int>(moneyUse->last[0]), 3);
}

TEST_F(LocalUserTest, LoadingBalancesReadsTheStoreWithoutReportingAChange) {
    const auto coinAdd = Count(MessageName::ON_COIN_ADD);
    profile_test::SetCoins(25);
    profile_test::SetMoney(40);
    EXPECT_EQ(User().Coins, 25);
    EXPECT_EQ(User().Money, 40);
    EXPECT_TRUE(AnalyticsLog::Events().empty());
    EXPECT_EQ(coinAdd->count, 0);

    // An absent key keeps the balance; a negative stored one is refused and read as 0.
    DB::DeleteKey(LocalUser::kCoinKey);
    DB::SetInt(LocalUser::kMoneyKey, -8);
    boardtest::CapturedLog log;
    User().LoadBalances();
    EXPECT_EQ(User().Coins, 25);
    EXPECT_EQ(User().Money, 0);
    EXPECT_EQ(log.Count(LocalUser::kMoneyKey), 1);
}

TEST_F(LocalUserTest, SyncedChangesReachTheCloudLoginManagerThroughTheirMessage) {
    const auto changes = Count(MessageName::ON_SYNC_DATA_CHANGE);
    // Held by pointer so that the test can destroy the manager partway through and create another.
    auto login = std::make_unique<CloudLoginManager>();
    User().SetTeamId("team-7");
    User().SetAvailableRoomIndex(2, true);
    // The false flag changes the index without announcing it, so three changes give two messages
    // and two uploads.
    User().SetAvailableRoomIndex(1, false);
    EXPECT_EQ(changes->count, 2);
    EXPECT_EQ(login->UploadRequests(), 2);
    // A manager that is gone no longer listens.
    login.reset();
    User().SetTeamId("");
    EXPECT_EQ(changes->count, 3);
    login = std::make_unique<CloudLoginManager>();
    // A new manager starts from zero: the change made while none existed is not replayed to it.
    EXPECT_EQ(login->UploadRequests(), 0);
    User().SetTeamId("team-8");
    EXPECT_EQ(login->UploadRequests(), 1);
}

TEST_F(LocalUserTest, DailyAdAllowanceFollowsTheStoredPurchaseTotal) {
    struct Case {
        int lt;
        float purchases;
        bool service;
        int want;
        int errors;
    } cases[] = {
        {1, 0, true, 4, 0},       {2, 0, true, 4, 0},        {3, 0, true, INT_MAX, 0},
        {3, 1, true, 4, 0},       {30, 0, true, INT_MAX, 0},
        // The stored total counts before any purchase service exists.
        {3, 1, false, 4, 0},
        // A stored total that is not a sum of prices is no purchase.
        {3, -3, true, INT_MAX, 1}, {3, INFINITY, false, INT_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lt << " " << c.purchases << " " << c.service);
        App::LT = c.lt;
        if (c.service) purchase_test::Ensure(); else purchase_test::Reset();
        DB::SetFloat("TotalPurchase", c.purchases);
        // A count above zero is set first, so the 0 read after the refresh proves that the day's
        // count was reset.
        LocalUser::AdsCountToday(3);
        boardtest::CapturedLog log;
        User().RefreshTodayAdsCount();
        EXPECT_EQ(LocalUser::MaxAdsCountToday(), c.want);
        EXPECT_EQ(LocalUser::AdsCountToday(), 0);
        EXPECT_EQ(log.Count("TotalPurchase"), c.errors);
    }
}

TEST_F(LocalUserTest, StageSectionsAreSentOncePerDay) {
    // The per-day flags count from the day's login bookkeeping.
    App app(App::MainUpdate::Update);
    app.RefreshAppLanuchInfo();
    struct Case {
        int stage;
        bool newUser;
        const char* want;
    } cases[] = {
        {37, true, "StageSection:New:0030-40"},
        {99, false, "StageSection:Upgrade:0090-100"},
        {150, false, "StageSection:Upgrade:0150-200"},
        {100, true, "StageSection:New:0100-150"},
    };
    for (const Case& c : cases) {
        App::isVersionNewUser = c.newUser;
        User().AvailabeStage = c.stage;
        AnalyticsLog::Reset();
        User().LogStageSection();
        // The second call on the same day must add nothing, so the list below holds one event.
        User().LogStageSection();
        EXPECT_EQ(Events("GA"), std::vector<std::string>{c.want}) << c.stage;
    }
    int space = 0;
    User().AvailabeStage = 150;
    // 150 / 50 = 3, with the section width handed back through the reference argument.
    EXPECT_EQ(User().GetStageSection(space), 3);
    EXPECT_EQ(space, 50);
}

TEST_F(LocalUserTest, MarkersAndEarlyPurchases) {
    // Develop mode marks the player once; the stored marker never turns develop mode on.
    App::UseDevelopOption(true);
    User().LoadUserDatas();
    EXPECT_EQ(DB::GetInt("DevUser", 0), 1);
    App::UseDevelopOption(false);
    LocalUser::ResetForTests();
    User().LoadUserDatas();
    EXPECT_EQ(User().DevUser, 1);
    EXPECT_FALSE(App::DevelopMode());

    // An order completed below stage 80 marks an early purchase, once the profile is loaded.
    LocalUser::ResetForTests();
    User().AvailabeStage = 79;
    // The profile has not been loaded since the reset, so this completed order leaves no mark even
    // though stage 79 qualifies.
    purchase_test::ReportOrder(PurchaseManager::OrderState::Complete);
    EXPECT_FALSE(LocalUser::Before100HappenedPurchase());
    User().LoadUserDatas();
    // Loading sets the stage from the store, so 79, the last stage that counts as early, is
    // assigned again.
    User().AvailabeStage = 79;
    purchase_test::ReportOrder(PurchaseManager::OrderState::Error);
    EXPECT_FALSE(LocalUser::Before100HappenedPurchase());
    purchase_test::ReportOrder(PurchaseManager::OrderState::Complete);
    EXPECT_TRUE(LocalUser::Before100HappenedPurchase());
    EXPECT_NE(Find("Verov", "user_property"), nullptr);

    DB::SetString("CurrentMapMusic", "");
    EXPECT_EQ(LocalUser::currentMapMusic(), "sound_inmap");
    LocalUser::currentMapMusic("sound_room2");
    EXPECT_EQ(LocalUser::currentMapMusic(), "sound_room2");
}

}  // namespace
}  // namespace profiletest
