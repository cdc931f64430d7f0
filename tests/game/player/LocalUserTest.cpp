// The player profile: a first run's defaults, reopening play after a content release, the room
// clamp, spends and their refusals, the day's ad allowance, the stage sections and bad stored
// values.

#include <climits>

#include "account/CloudLoginManager.h"
#include "tests/game/support/ShellFixture.h"

namespace profiletest {
namespace {

class LocalUserTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        Release(520, 3);
    }
    LocalUser& User() { return *LocalUser::Current(); }
};

TEST_F(LocalUserTest, FreshInstallGetsTheDefaultsThroughTheEarnPath) {
    Settings().DefaultCoin = 1000;
    Settings().DefaultMoney = 300;
    App::LT = 3;
    User().LoadUserDatas();
    EXPECT_EQ(User().AvailabeStage, 1);
    EXPECT_EQ(GlobalVars::CurStageNum, 1);
    EXPECT_EQ(User().Coins, 1000);
    EXPECT_EQ(User().Money, 300);
    EXPECT_EQ(DB::GetInt("UserCoin", -1), 1000);
    EXPECT_EQ(DB::GetInt("UserMoney", -1), 300);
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
    DB::SetInt("FixedRoomOrder", -9);
    boardtest::CapturedLog log;
    User().LoadUserDatas();
    EXPECT_EQ(User().AvailabeStage, 1);
    EXPECT_EQ(User().Coins, 0);
    EXPECT_EQ(User().Money, 0);
    EXPECT_EQ(User().AvailableRoomIndex, 0);
    EXPECT_EQ(User().FixedRoomOrder, -1);
    for (const char* key : {"AvailabeStage", "UserCoin", "UserMoney", "AvailableRoomIndex", "FixedRoomOrder"}) {
        EXPECT_EQ(log.Count(key), 1) << key;
    }
}

TEST_F(LocalUserTest, SpendsAreRefusedBeyondTheBalanceAndNegativeCoinsOnlyInDevelopMode) {
    User().Coins = 10;
    User().Money = 10;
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
            EXPECT_NE(Find("GA", c.coin ? "Resources:Cost:Coins:Test" : "Resources:Cost:Money:Empty"), nullptr);
        }
    }
}

TEST_F(LocalUserTest, AdditionsSaturateAndIgnoreNonPositiveCounts) {
    User().Coins = INT_MAX - 1;
    User().AddCoin(5, "Test", false);
    EXPECT_EQ(User().Coins, INT_MAX);
    User().Money = 3;
    User().AddMoney(0, "Test");
    User().AddMoney(-2, "Test");
    EXPECT_EQ(User().Money, 3);
    EXPECT_EQ(Events("GA").size(), 3u);  // the resource event and the two totals of the one coin addition
}

TEST_F(LocalUserTest, DailyAdAllowance) {
    struct Case {
        int lt;
        double purchases;
        int want;
    } cases[] = {{1, 0, 4}, {2, 0, 4}, {3, 0, INT_MAX}, {3, 1, 4}, {30, 0, INT_MAX}};
    for (const Case& c : cases) {
        App::LT = c.lt;
        purchase_test::SetTotal(static_cast<float>(c.purchases));
        LocalUser::AdsCountToday(3);
        User().RefreshTodayAdsCount();
        EXPECT_EQ(LocalUser::MaxAdsCountToday(), c.want) << c.lt << " " << c.purchases;
        EXPECT_EQ(LocalUser::AdsCountToday(), 0);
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
        User().LogStageSection();
        EXPECT_EQ(Events("GA"), std::vector<std::string>{c.want}) << c.stage;
    }
    int space = 0;
    User().AvailabeStage = 150;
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

    // An order completed below stage 80 marks an early purchase.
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
