// The game globals: the release step in force and the schedule behind it, the daily play-time
// milestones, the rate-us, daily-reward and finish-all rules, the Friday rule, the A/B flags and
// the server time and device id sources the shell hands over.

#include "tests/game/support/ShellFixture.h"

namespace profiletest {
namespace {

using GlobalVarsTest = ProfileTest;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::FromParts(y, mo, d, h, mi, s); }

TEST_F(GlobalVarsTest, ReleaseStepNeverGoesBackAndFallsBackToTheDefault) {
    // Anchor Friday 1 January 2021: the schedule starts 8 January, so 10 January is step 0.
    Settings().DefaultStageToRoom = {20, 1};
    Settings().StageToRoomConfig = {"2021-01-01", 1, {{250, 5}, {300, 6}}};
    struct Case {
        int stored;
        int wantStages;
        int wantStored;
    } cases[] = {
        {0, 250, 250},    // first run: today's step, remembered
        {100, 250, 250},  // a later step than seen before: remembered
        {300, 300, 300},  // seen a later step: it stays in force
        {275, 20, 275},   // a stored count that no step has: the default step, nothing rewritten
        {250, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored) DB::SetInt("LastMaxStageNum", c.stored); else DB::DeleteKey("LastMaxStageNum");
        GlobalVars::InitStageToRoomConfig();
        EXPECT_EQ(GlobalVars::CurrentStageToRoomConfig.MaxStageCount, c.wantStages);
        EXPECT_EQ(DB::GetInt("LastMaxStageNum", 0), c.wantStored);
        // The setting record's counts read the step in force.
        EXPECT_EQ(Settings().TotalStageCount(), c.wantStages);
    }
}

TEST_F(GlobalVarsTest, ScheduleStepsChangeOnFridaysOverWholePeriods) {
    Settings().DefaultStageToRoom = {20, 1};
    StageToRoomList weekly{"2021-01-01", 1, {{40, 2}, {60, 3}, {80, 4}}};
    StageToRoomList fortnightly{"2021-01-01", 2, {{40, 2}, {60, 3}}};
    StageToRoomList saturday{"2021-01-02", 1, {{40, 2}}};
    struct Case {
        const StageToRoomList* list;
        DateTime now;
        int want;
    } cases[] = {
        {&weekly, At(2021, 1, 8), 20},            // at the start itself: the default step
        {&weekly, At(2021, 1, 8, 12), 40},        // later that day: step 0
        {&weekly, At(2021, 1, 15, 0, 0, 1), 60},  // a week and a second on: step 1
        {&weekly, At(2021, 6, 1), 80},            // months on: the last step
        {&fortnightly, At(2021, 1, 15), 20},      // two Fridays on from the anchor
        {&fortnightly, At(2021, 1, 28), 40},
        {&fortnightly, At(2021, 1, 29, 1), 60},
        {&saturday, At(2021, 1, 8, 1), 40},       // a Saturday anchor starts the next Friday
        {&saturday, At(2021, 1, 7), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        EXPECT_EQ(c.list->GetMaxStageNumToRoom(c.now).MaxStageCount, c.want);
    }
    EXPECT_EQ(StageToRoomList{}.GetMaxStageNumToRoom(At(2021, 1, 8)).MaxStageCount, 20);  // no steps
    boardtest::CapturedLog log;
    StageToRoomList broken{"not a date", 1, {{40, 2}}};
    EXPECT_EQ(broken.GetMaxStageNumToRoom(At(2021, 6, 1)).MaxStageCount, 20);
    StageToRoomList zeroPeriod{"2021-01-01", 0, {{40, 2}}};
    EXPECT_EQ(zeroPeriod.GetMaxStageNumToRoom(At(2021, 6, 1)).MaxStageCount, 20);
    EXPECT_EQ(log.Errors(), 2);
}

TEST_F(GlobalVarsTest, NextUpdateTimeIsTheNextStepsStart) {
    // Anchor Friday 1 January 2021: the weekly schedule starts 8 January at 00:00.
    StageToRoomList weekly{"2021-01-01", 1, {{40, 2}, {60, 3}, {80, 4}}};
    StageToRoomList fortnightly{"2021-01-01", 2, {{40, 2}, {60, 3}}};
    struct Case {
        const StageToRoomList* list;
        DateTime now;
        DateTime want;
    } cases[] = {
        {&weekly, At(2021, 1, 5), At(2021, 1, 8)},            // before the start: the start
        {&weekly, At(2021, 1, 8, 12), At(2021, 1, 15)},       // step 0: step 1's start
        {&weekly, At(2021, 1, 22, 1), At(2021, 1, 29)},       // the last step: a step that does not exist
        {&weekly, At(2021, 3, 19), At(2021, 1, 22)},          // ten periods on: the last step's start
        {&fortnightly, At(2021, 1, 16), At(2021, 1, 29)},     // two-week steps from 15 January
    };
    for (const Case& c : cases) EXPECT_EQ(c.list->GetNextUpdateTime(c.now), c.want) << c.now.ToString();
    boardtest::CapturedLog log;
    StageToRoomList broken{"not a date", 1, {{40, 2}}};
    EXPECT_EQ(broken.GetNextUpdateTime(At(2021, 6, 1)), DateTime{});
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(GlobalVarsTest, NextFridayIsStrictlyAfterAtTheSameTime) {
    // 2021-01-01 is a Friday.
    struct Case {
        DateTime from;
        DateTime want;
    } cases[] = {
        {At(2021, 1, 1, 9, 30), At(2021, 1, 8, 9, 30)},  // Friday: a week on
        {At(2021, 1, 2), At(2021, 1, 8)},                // Saturday
        {At(2021, 1, 3), At(2021, 1, 8)},                // Sunday
        {At(2020, 12, 31, 23), At(2021, 1, 1, 23)},      // Thursday: the next day
    };
    for (const Case& c : cases) EXPECT_EQ(GlobalVars::GetNextFridayDate(c.from), c.want) << c.from.ToString();
}

TEST_F(GlobalVarsTest, PlayTimeMilestonesAreReportedOncePerDayLowestFirst) {
    GlobalVars::RefreshCheckPlayTime();
    AdvanceSeconds(65 * 60);
    GlobalVars::TryLogPlayTimeEvent();
    EXPECT_EQ(Events("FireBase"),
              (std::vector<std::string>{"playgame_time_0", "playgame_time_1", "playgame_time_2", "playgame_time_3"}));
    EXPECT_EQ(DB::GetInt("LogPlayTimeTag", 0), 60);
    EXPECT_EQ(DB::GetInt("TotalPlayTime", 0), 65 * 60);

    // Nothing new until the next milestone.
    AnalyticsLog::Reset();
    AdvanceSeconds(60);
    GlobalVars::TryLogPlayTimeEvent();
    EXPECT_TRUE(Events("FireBase").empty());

    // A new login day clears the counters: the milestones come again.
    DB::SetInt("TotalPlayTime", 0);
    DB::SetInt("LogPlayTimeTag", 0);
    AdvanceSeconds(16 * 60);
    GlobalVars::TryLogPlayTimeEvent();
    EXPECT_EQ(Events("FireBase"), (std::vector<std::string>{"playgame_time_0"}));
}

TEST_F(GlobalVarsTest, PlayTimeCountsNothingForAClockSetBackOrABrokenStamp) {
    DB::SetInt("TotalPlayTime", 100);
    GlobalVars::RefreshCheckPlayTime();
    AdvanceSeconds(-3600);
    GlobalVars::RefreshPlayTime();
    EXPECT_EQ(DB::GetInt("TotalPlayTime", 0), 100);
    // The restamp counts from the new time on.
    AdvanceSeconds(30);
    GlobalVars::RefreshPlayTime();
    EXPECT_EQ(DB::GetInt("TotalPlayTime", 0), 130);

    boardtest::CapturedLog log;
    for (const char* bad : {"garbage", "-5"}) {
        DB::SetString("LastCheckPlayTimeTime", bad);
        GlobalVars::RefreshPlayTime();
        EXPECT_EQ(DB::GetInt("TotalPlayTime", 0), 130) << bad;
        EXPECT_EQ(DB::GetLong("LastCheckPlayTimeTime", 0), GlobalVars::TimeNow().Ticks);
    }
    EXPECT_EQ(log.Count("LastCheckPlayTimeTime"), 2);
}

TEST_F(GlobalVarsTest, RateUsRules) {
    Settings().OpenRateUsLevel = 10;
    struct Case {
        const char* name;
        bool switchOn;
        int stage;
        int wins;
        int rateStar;  // -1: not stored
        int firstRateStage;
        bool first;
        bool second;
    } cases[] = {
        {"below the opening stage", true, 10, 9, -1, 0, false, false},
        {"not rated, five wins", true, 20, 5, -1, 0, true, false},
        {"not rated, four wins", true, 20, 4, -1, 0, false, false},
        {"rated 5 at 37, now 39", true, 39, 0, 5, 37, false, true},
        {"rated 5 at 37, now 40", true, 40, 0, 5, 37, false, true},
        {"rated 5 at 37, now 41", true, 41, 9, 5, 37, false, false},
        {"rated 5 at 37, now 120", true, 120, 0, 5, 37, false, true},
        {"switch off, five wins", false, 20, 5, -1, 0, false, true},
        {"switch off, four wins", false, 20, 4, -1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleSwitch::Instance()->RateUs = {"RateUs", c.switchOn};
        LocalUser::Current()->AvailabeStage = c.stage;
        LocalUser::Current()->passOnceTimeCount = c.wins;
        if (c.rateStar >= 0) DB::SetInt("RateStar", c.rateStar); else DB::DeleteKey("RateStar");
        DB::SetInt("FirstRateStage", c.firstRateStage);
        GlobalVars::DetectPopRateUs();
        EXPECT_EQ(GlobalVars::NeedPopRateUsFirst(), c.first);
        EXPECT_EQ(GlobalVars::NeedPopRateUsSecond(), c.second);
    }
    // A rated player and the remote kill switch clear both flags.
    ModuleSwitch::Instance()->RateUs = {"RateUs", false};
    LocalUser::Current()->passOnceTimeCount = 9;
    DB::SetInt("RatedUser", 1);
    GlobalVars::DetectPopRateUs();
    EXPECT_FALSE(GlobalVars::NeedPopRateUsSecond());
    DB::SetInt("RatedUser", 0);
    flags->values["ForceCloseRateUs"] = "1";
    GlobalVars::DetectPopRateUs();
    EXPECT_FALSE(GlobalVars::NeedPopRateUsSecond());
}

TEST_F(GlobalVarsTest, DailyRewardAndFinishAllRules) {
    struct Case {
        int stage;
        int got;
        int lastPop;
        bool want;
    } cases[] = {
        {4, 0, 0, false}, {5, 0, 0, true}, {5, 1, 0, false}, {15, 0, 10, false}, {16, 0, 10, true},
    };
    for (const Case& c : cases) {
        LocalUser::Current()->AvailabeStage = c.stage;
        DB::SetInt("GetDailyReward", c.got);
        DB::SetInt("LastPopDailyRewardStage", c.lastPop);
        EXPECT_EQ(GlobalVars::NeedPopUIDailyReward(), c.want) << c.stage << " " << c.got << " " << c.lastPop;
    }
    LocalUser::Current()->FinishAllStage = true;
    EXPECT_TRUE(GlobalVars::NeedPopUIFinishAllStage());
    DB::SetInt("PopedUIFinishAllStage", 1);
    EXPECT_FALSE(GlobalVars::NeedPopUIFinishAllStage());
}

TEST_F(GlobalVarsTest, RemoteFlagRules) {
    EXPECT_TRUE(GlobalVars::IsGameWinBUser());
    flags->values["GameWinABTest"] = "0";
    EXPECT_FALSE(GlobalVars::IsGameWinBUser());
    EXPECT_FALSE(GlobalVars::IsNotificationBUser());
    flags->values["NotificationABTest"] = "1";
    EXPECT_TRUE(GlobalVars::IsNotificationBUser());

    EXPECT_FLOAT_EQ(GlobalVars::GetNewGameWinTimeScale(), 1.0f);
    flags->values["GameWinSpeed"] = "200";
    EXPECT_FLOAT_EQ(GlobalVars::GetNewGameWinTimeScale(), 0.5f);
    boardtest::CapturedLog log;
    for (const char* bad : {"0", "-50"}) {
        flags->values["GameWinSpeed"] = bad;
        EXPECT_FLOAT_EQ(GlobalVars::GetNewGameWinTimeScale(), 1.0f) << bad;
    }
    EXPECT_EQ(log.Count("GameWinSpeed"), 2);

    ModuleSwitch::Instance()->AddStepGift = {"AddStepGift", true};
    GlobalVars::DetectAddStepGift();
    EXPECT_TRUE(GlobalVars::CanBuyAddStepGift());
    DB::SetInt("BeginnerGift", 1);
    GlobalVars::DetectAddStepGift();
    EXPECT_FALSE(GlobalVars::CanBuyAddStepGift());
}

TEST_F(GlobalVarsTest, StageNumberIsTheLoadersOwnValue) {
    GlobalVars::CurStageNum = 42;
    EXPECT_EQ(StageGlobals::CurStageNum, 42);
    StageGlobals::CurStageDimension = 3;
    EXPECT_EQ(GlobalVars::CurStageDimension, 3);
    GlobalVars::VersionOpenTimes(7);
    EXPECT_EQ(GlobalVars::m_versionOpenTimes, 7);
    EXPECT_EQ(DB::GetInt("VersionOpenTimes", 0), 7);
}

TEST_F(GlobalVarsTest, ServerTimeAndDeviceIdComeFromTheSourcesHandedOver) {
    GlobalVars::SetServerTimeSource(nullptr);
    GlobalVars::SetDeviceIdSource(nullptr);
    EXPECT_EQ(GlobalVars::ServerTime().Ticks, GlobalVars::TimeUtcNow().Ticks) << "nobody signed in";
    EXPECT_EQ(GlobalVars::GetDeviceId(), "");

    GlobalVars::SetServerTimeSource([] { return GlobalVars::TimeUtcNow().AddSeconds(90); });
    GlobalVars::SetDeviceIdSource([] { return std::string("0123456789abcdef0123456789abcdef"); });
    GlobalVars::Reset();
    EXPECT_EQ(GlobalVars::ServerTime().Ticks, GlobalVars::TimeUtcNow().AddSeconds(90).Ticks) << "kept through Reset";
    EXPECT_EQ(GlobalVars::GetDeviceId(), "0123456789abcdef0123456789abcdef");

    GlobalVars::SetServerTimeSource(nullptr);
    GlobalVars::SetDeviceIdSource(nullptr);
}

}  // namespace
}  // namespace profiletest
