// The seven-day reward on a test clock: one claim opens per calendar day the event is seen
// active (missed days are not made up), each claim pays the next set once, the seventh ends the
// event, a claim cut short between its grant and its mark is open again and pays once, and bad
// sets or stored counts keep the player's progress sound.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "player/LocalUser.h"
#include "tests/board/BoardTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace {

// Day n's set pays 10 * n money, so a claim shows which day it paid.
std::unique_ptr<SevenDayRewardConfig> Sets(int count) {
    auto config = std::make_unique<SevenDayRewardConfig>();
    for (int day = 1; day <= count; ++day)
        config->rewards.push_back(CommonRewards{{CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, 10 * day, 0}}, 0});
    return config;
}

struct Killed : std::runtime_error {
    Killed() : std::runtime_error("killed between the grant and its mark") {}
};

class SevenDayRewardTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        SevenDayRewardConfig::SetInstance(Sets(7));
        ModuleSwitch::Instance()->SevenDayReward = {"SevenDayReward", true};
        rewards = std::make_unique<GameRewardManager>();
        days = std::make_unique<SevenDayRewardManager>();
        app = std::make_unique<App>(App::MainUpdate::None);
        Reach(20);
        SetLocalNow(DateTime::FromParts(2026, 12, 21, 10, 0, 0));
        DB::SetInt(LocalUser::kMoneyKey, 0);
        LocalUser::Current()->LoadBalances();
    }
    void TearDown() override {
        offers::betweenGrantAndMark = nullptr;
        app.reset();
        days.reset();
        rewards.reset();
        SevenDayRewardConfig::SetInstance(nullptr);
        ProfileTest::TearDown();
    }
    static void Reach(int stage) { LocalUser::Current()->AvailabeStage = stage; }
    static int Money() { return LocalUser::Current()->Money; }
    // A start on the current day (the login-day update that opens the per-day gates) and its
    // map entry (the event's detection).
    void Enter() {
        app->RefreshAppLanuchInfo();
        days->DetectActive();
    }

    std::unique_ptr<GameRewardManager> rewards;
    std::unique_ptr<SevenDayRewardManager> days;
    // The application's login-day update opens the per-day gates.
    std::unique_ptr<App> app;
};

TEST_F(SevenDayRewardTest, OneClaimOpensPerCalendarDayAndMissedDaysAreNotMadeUp) {
    Reach(19);
    Enter();
    EXPECT_FALSE(days->IsActive()) << "below the open stage";
    EXPECT_FALSE(days->NeedPop());

    Reach(20);
    ModuleSwitch::Instance()->SevenDayReward = {"SevenDayReward", false};
    Enter();
    EXPECT_FALSE(days->IsActive()) << "switched off";
    ModuleSwitch::Instance()->SevenDayReward = {"SevenDayReward", true};
    Enter();
    ASSERT_TRUE(days->NeedPop()) << "day 1 opens at the first entry of the day";
    EXPECT_TRUE(SevenDayRewardManager::IsToday(1));
    const int before = Money();
    ASSERT_TRUE(days->Claim());
    EXPECT_EQ(Money(), before + 10) << "day 1's set";
    EXPECT_EQ(DB::GetInt("7DayRewardProgress", -1), 1);
    EXPECT_EQ(DB::GetInt("7DayRewardCanCollect", -1), 0);
    EXPECT_FALSE(days->Claim()) << "one claim a day";

    // The same day, up to its last second, opens nothing; the next day's first entry does.
    struct Step {
        DateTime at;
        bool opens;
        int progressBefore;
    };
    const Step steps[] = {
        {DateTime::FromParts(2026, 12, 21, 23, 59, 59), false, 1},
        {DateTime::FromParts(2026, 12, 22, 0, 0, 0), true, 1},
        {DateTime::FromParts(2026, 12, 22, 18, 0, 0), false, 2},
        // Three days away: one claim, day 3, not three.
        {DateTime::FromParts(2026, 12, 25, 9, 0, 0), true, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at.ToString());
        SetLocalNow(s.at);
        ASSERT_EQ(SevenDayRewardManager::CurProgress(), s.progressBefore);
        Enter();
        EXPECT_EQ(days->NeedPop(), s.opens);
        if (s.opens) {
            const int money = Money();
            ASSERT_TRUE(days->Claim());
            EXPECT_EQ(Money(), money + 10 * (s.progressBefore + 1));
        }
    }
    EXPECT_EQ(SevenDayRewardManager::CurProgress(), 3);
}

TEST_F(SevenDayRewardTest, TheSeventhClaimEndsTheEventForGood) {
    SevenDayRewardManager::CurProgress(6);
    Enter();
    ASSERT_TRUE(days->NeedPop());
    EXPECT_TRUE(SevenDayRewardManager::IsToday(7)) << "the seventh day's board is today's";
    for (int d = 1; d <= 6; ++d) EXPECT_FALSE(SevenDayRewardManager::IsToday(d)) << d;
    const int before = Money();
    ASSERT_TRUE(days->Claim());
    EXPECT_EQ(Money(), before + 70);
    days->DetectActive();
    EXPECT_FALSE(days->IsActive());
    SetLocalNow(DateTime::FromParts(2026, 12, 22, 10, 0, 0));
    Enter();
    EXPECT_FALSE(days->IsActive());
    EXPECT_FALSE(days->NeedPop());
    EXPECT_EQ(days->State().dump(), R"({"active":false,"progress":7,"canCollect":false})");
}

// A kill between the grant and its mark: the batch never commits, so the next run finds the claim
// open with the old progress and pays it once.
TEST_F(SevenDayRewardTest, AClaimCutShortBetweenItsGrantAndItsMarkPaysOnceAtTheNextRun) {
    SevenDayRewardManager::CurProgress(2);
    Enter();
    ASSERT_TRUE(days->NeedPop());
    const int before = Money();
    offers::betweenGrantAndMark = [](std::string_view owner) {
        EXPECT_EQ(owner, SevenDayRewardManager::kClassName);
        DB::EndBatch(false);
        throw Killed();
    };
    EXPECT_THROW(days->Claim(), Killed);
    offers::betweenGrantAndMark = nullptr;

    // The next run reads the profile from the store again.
    LocalUser::Current()->LoadBalances();
    LocalUser::Current()->SevenDayProgress = DB::GetInt("7DayRewardProgress", 0);
    EXPECT_EQ(Money(), before) << "nothing of the cut claim was stored";
    days->DetectActive();
    ASSERT_TRUE(days->NeedPop()) << "the claim is open again";
    ASSERT_TRUE(days->Claim());
    EXPECT_EQ(Money(), before + 30);
    EXPECT_EQ(DB::GetInt("7DayRewardProgress", -1), 3);
    EXPECT_FALSE(days->Claim());
}

TEST_F(SevenDayRewardTest, BadSetsKeepTheEventInactiveAndStoredCountsReadAsTheNearestSoundValue) {
    {
        // Six sets: one line, inactive however often the map is entered.
        SevenDayRewardConfig::SetInstance(Sets(6));
        const boardtest::CapturedLog log;
        Enter();
        Enter();
        EXPECT_FALSE(days->IsActive());
        EXPECT_EQ(log.Count("rewards holds 6 sets, 7 are needed"), 1);
        EXPECT_FALSE(days->Claim());
        EXPECT_EQ(SevenDayRewardManager::CurProgress(), 0);
        EXPECT_EQ(SevenDayRewardManager::GetRewards(7), nullptr);
        EXPECT_EQ(log.Count("7日奖励配置长度不足7天，请检查配置！"), 1);
        SevenDayRewardConfig::SetInstance(Sets(7));
    }
    EXPECT_EQ(SevenDayRewardConfig().ShapeError(), "rewards holds 0 sets, 7 are needed");
    EXPECT_EQ(Sets(7)->ShapeError(), "");

    struct Stored {
        int value;
        int reads;
        bool active;
    };
    for (const Stored& s : {Stored{-3, 0, true}, Stored{0, 0, true}, Stored{7, 7, false}, Stored{9, 7, false}}) {
        SCOPED_TRACE(s.value);
        DB::SetInt("7DayRewardProgress", s.value);
        const boardtest::CapturedLog log;
        LocalUser::Current()->LoadUserDatas();
        Reach(20);
        EXPECT_EQ(LocalUser::Current()->SevenDayProgress, s.reads);
        EXPECT_EQ(log.Count("7DayRewardProgress"), s.value == s.reads ? 0 : 1);
        Enter();
        EXPECT_EQ(days->IsActive(), s.active);
        EXPECT_EQ(DB::GetInt("7DayRewardProgress", 0), s.value) << "the stored value is kept as it was";
    }
    // A synced count outside the range reads clamped too.
    LocalUser::Current()->SevenDayProgress = 12;
    EXPECT_EQ(SevenDayRewardManager::CurProgress(), 7);
}

}  // namespace
