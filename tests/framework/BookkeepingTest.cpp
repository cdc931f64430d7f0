// The application's books: install state and versions over several runs, develop mode's gates,
// the low-device and quality switches, registration and lifetime days, login days across
// calendar edges, per-day flags, user types and the high-value score.

#include <gtest/gtest.h>

#include <climits>

#include "framework/data/DB.h"
#include "KernelTestHarness.h"

namespace kernel_test {
namespace {

using Entries = std::vector<std::string>;

// Drives App's start-up, login-day update and setters, then compares the results as they appear in
// DB keys, App's static values, captured log lines and the hook journal. Tests of start-up go
// through StartWithLoader or Restart, while the login-day tests make the app and call
// RefreshAppLanuchInfo themselves. Values written in one run are what the next Restart reads, so
// the order of seeding, starting and checking matters throughout. Table-driven tests that touch
// the store open a new in-memory PlayerPrefs per case, so that no case inherits keys from the one
// before.
class BookkeepingTest : public KernelTest {};

// Walks one store through three runs with builds 3, 3 and 5. The install fills the keys, the same
// build only raises the open count, and the higher build shifts the version keys while keeping the
// first version and the A/B bucket.
TEST_F(BookkeepingTest, InstallThenSameBuildThenUpgrade) {
    LogCapture log;
    StartWithLoader({.build = 3});
    EXPECT_EQ(App::installState, App::InstallState::Install);
    for (const char* key : {"GameInstalled", "VersionNewUser"}) EXPECT_EQ(DB::GetInt(key), 1) << key;
    for (const char* key : {"ClientVersion", "LastVersion", "FirstVersion"}) EXPECT_EQ(DB::GetInt(key), 3) << key;
    // The default of -1 tells a missing key from a real bucket 0, so the next check fails if the
    // install stored nothing.
    const int bucket = DB::GetInt("UserAB", -1);
    EXPECT_TRUE(bucket == 0 || bucket == 1);
    EXPECT_EQ(App::ABUser, bucket);
    EXPECT_EQ(DB::GetInt("OpenAppCount"), 1);
    EXPECT_EQ(DB::GetInt("App_UserType"), 1);
    EXPECT_EQ(DB::GetInt("SoundOpen"), 1);
    EXPECT_EQ(DB::GetInt("MusicOpen"), 1);
    // The comparison is exact to the tick, so it holds only while the clock the app reads stands
    // still between start-up and this line.
    EXPECT_EQ(DB::GetLong("RegDay"), App::LocalNow().Ticks);
    // Start-up leaves the quality unstored, which keeps an absent key meaning that the player has
    // made no choice.
    EXPECT_FALSE(DB::HasKey("OpenHighQuality"));
    EXPECT_TRUE(App::isVersionNewUser);
    EXPECT_EQ(App::FirstVersionNum, 3);
    EXPECT_EQ(App::LastVersionNum, 3);
    EXPECT_EQ(log.CountLine("RecordingApp", "End Init: LT = 1 OpenCount = 1 LowDevice = False UserType = Normal"), 1);

    // VersionNewUser stays 1 here because the player is still on the build they installed. Only
    // the change of build further down clears it.
    Restart({.build = 3});
    EXPECT_EQ(App::installState, App::InstallState::Normal);
    EXPECT_EQ(DB::GetInt("OpenAppCount"), 2);
    EXPECT_EQ(DB::GetInt("UserAB"), bucket);
    EXPECT_EQ(DB::GetInt("ClientVersion"), 3);
    EXPECT_EQ(DB::GetInt("VersionNewUser"), 1);

    // The old ClientVersion 3 moves to LastVersion before 5 replaces it. FirstVersion keeps 3,
    // which is what makes VersionNewUser turn 0.
    Restart({.build = 5});
    EXPECT_EQ(App::installState, App::InstallState::Upgrade);
    EXPECT_EQ(DB::GetInt("LastVersion"), 3);
    EXPECT_EQ(DB::GetInt("ClientVersion"), 5);
    EXPECT_EQ(DB::GetInt("FirstVersion"), 3);
    EXPECT_EQ(DB::GetInt("VersionNewUser"), 0);
    EXPECT_FALSE(App::isVersionNewUser);
    EXPECT_EQ(App::LastVersionNum, 3);
    EXPECT_EQ(DB::GetInt("UserAB"), bucket);
    // The capture spans all three runs, so it is OpenCount = 3 that ties this line to the last
    // one.
    EXPECT_EQ(log.CountLine("RecordingApp", "End Init: LT = 1 OpenCount = 3 LowDevice = False UserType = Normal"), 1);
}

// The table amounts to: on when the package is a develop one, or when the run option and the
// stored switch are both set. The ignored line is expected only when the switch is stored but
// neither the package nor the option allows it.
TEST_F(BookkeepingTest, DevelopModeIsHonouredOnlyInDevelopBuildsOrDevelopRuns) {
    struct Case {
        bool package, option, stored;
        bool developMode;
        bool ignoredLine;
    };
    const Case cases[] = {
        {false, false, false, false, false}, {false, false, true, false, true}, {false, true, false, false, false},
        {false, true, true, true, false},    {true, false, false, true, false}, {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "package " << c.package << " option " << c.option << " stored " << c.stored);
        // Without a new store the install and version keys of the previous case would turn this
        // start into a later run.
        engine::PlayerPrefs::OpenInMemory();
        engine::PlayerPrefs::SetInt("DevelopMode", c.stored ? 1 : 0);
        // In develop mode the stored server kind replaces the build's.
        DB::SetInt("BundleServerType", 0);
        // Declared inside the loop so that the count below covers this case's start alone.
        LogCapture log;
        Restart({.developPackage = c.package, .developOption = c.option, .server = RemoteServerType::Test});
        EXPECT_EQ(App::DevelopMode(), c.developMode);
        // The two sources differ on purpose: the stored 0 reads as Local and the build says Test,
        // so the answer shows which one was used.
        EXPECT_EQ(App::BundleServerType(), c.developMode ? RemoteServerType::Local : RemoteServerType::Test);
        EXPECT_EQ(log.Count("DevelopMode is set in the store but ignored"), c.ignoredLine ? 1 : 0);
    }
}

// Three runs over one store: a plain run refuses with one error and writes no key, a run with the
// develop option stores 1, and a develop package leaves the stored value alone.
TEST_F(BookkeepingTest, DevelopModeSetterStoresOnlyInDevelopRuns) {
    StartWithLoader();
    LogCapture log;
    App::SetDevelopMode(true);
    EXPECT_FALSE(App::DevelopMode());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("DevelopMode"));
    EXPECT_EQ(log.Errors().size(), 1u);

    Restart({.developOption = true});
    App::SetDevelopMode(true);
    EXPECT_TRUE(App::DevelopMode());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DevelopMode"), 1);

    Restart({.developPackage = true});
    // In a develop package the mode stays on whatever is asked, and the 1 from the previous run
    // must survive, which shows that the setter wrote nothing.
    App::SetDevelopMode(false);
    EXPECT_TRUE(App::DevelopMode());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DevelopMode"), 1);
}

// Quality comes from the stored choice if there is one, and otherwise is the opposite of the
// low-device result. A stored 1 on a weak device therefore gives quality 1 while isLowDevice
// remains true.
TEST_F(BookkeepingTest, LowDeviceAndQualitySwitch) {
    struct Case {
        const char* name;
        bool debugLow;
        const char* gpu;
        int memoryMb;
        // Empty means the key is absent, which differs from a stored 0: on the strong device the
        // first gives quality 1 and the second gives 0.
        std::optional<int> storedQuality;
        bool low;
        int quality;
    };
    const Case cases[] = {
        {"high device", false, "Adreno (TM) 640", 4000, std::nullopt, false, 1},
        {"debug switch", true, "Adreno (TM) 640", 4000, std::nullopt, true, 0},
        {"very low device", false, "Mali-400", 1000, std::nullopt, true, 0},
        {"stored choice wins", false, "Mali-400", 1000, 1, true, 1},
        {"stored off", false, "Adreno (TM) 640", 4000, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::OpenInMemory();
        if (c.storedQuality) DB::SetInt("OpenHighQuality", *c.storedQuality);
        // The device has to be in place before the restart, since start-up is what classifies it.
        UseDevice(c.gpu, c.memoryMb);
        Restart({.debugLowDevice = c.debugLow});
        EXPECT_EQ(app->isLowDevice, c.low);
        EXPECT_EQ(app->m_OpenHighQuality, c.quality);
        // A quality worked out from the device must not be written back, or it would count as the
        // player's choice at the next start.
        EXPECT_EQ(DB::HasKey("OpenHighQuality"), c.storedQuality.has_value());
    }
    // The last case left a stored 0, so reading 1 proves that the setter overwrote it.
    app->SetOpenHighQuality(true);
    EXPECT_EQ(DB::GetInt("OpenHighQuality"), 1);
}

TEST_F(BookkeepingTest, SwitchesAreReadAtStartAndStoredBySetters) {
    // Only the music switch is seeded, and before the start, because the switches are read then.
    // The sound switch has no key and must come up as on.
    DB::SetInt("MusicOpen", 0);
    StartWithLoader();
    EXPECT_TRUE(App::OpenSFX());
    EXPECT_FALSE(App::OpenMusic());
    App::SetOpenSFX(false);
    App::SetOpenMusic(true);
    EXPECT_EQ(DB::GetInt("SoundOpen"), 0);
    EXPECT_EQ(DB::GetInt("MusicOpen"), 1);
    App::SetBundleServerType(RemoteServerType::Test);
    EXPECT_EQ(App::BundleServerType(), RemoteServerType::Test);
    EXPECT_EQ(DB::GetInt("BundleServerType"), 1);
}

TEST_F(BookkeepingTest, LifetimeDayFromPlayMinutes) {
    // Minutes 0 to 1439 are day 1 and 1440 to 2880 are day 2; after that a day begins one minute
    // past a multiple of 1440, so 2881 is day 3. Negative minutes give 1, and so does anything
    // beyond day 720, up to INT_MAX.
    const std::pair<int, int> cases[] = {{-5, 1},        {0, 1},         {1439, 1},          {1440, 2},
                                         {2880, 2},      {2881, 3},      {1440 * 100, 100},  {1440 * 100 + 1, 101},
                                         {1440 * 720, 720}, {1440 * 720 + 1, 1}, {INT_MAX, 1}};
    for (const auto& [minutes, day] : cases) EXPECT_EQ(App::GetLT(minutes), day) << minutes << " minutes";

    // Registered 2881 minutes ago: lifetime day 3.
    DB::SetLong("RegDay", App::LocalNow().AddMinutes(-2881).Ticks);
    StartWithLoader();
    // 2881 is 2 * 1440 + 1, the first minute of day 3. RegDay had to be stored before the start,
    // which derives both values from it.
    EXPECT_EQ(App::PlayMinutes, 2881);
    EXPECT_EQ(App::LT, 3);
}

// Puts values outside their ranges in the store and starts once. Each bad key must log one error
// and still yield a usable value.
TEST_F(BookkeepingTest, BadStoredValuesAreLoggedAndReadSafely) {
    DB::SetInt("UserAB", 7);
    DB::SetInt("App_UserType", 1000);
    DB::SetLong("RegDay", -5);
    // With these two keys the start is not taken for an install, which would write its own UserAB,
    // App_UserType and RegDay over the bad ones.
    DB::SetInt("GameInstalled", 1);
    DB::SetInt("ClientVersion", 1);
    LogCapture log;
    StartWithLoader();
    EXPECT_EQ(App::ABUser, 1);
    EXPECT_EQ(DB::GetInt("UserAB"), 7);  // read safely, never rewritten
    // Only the low seven bits count: 1000 & 127 is 104, that is 64 + 32 + 8.
    EXPECT_EQ(App::UserTypeBits(), 1000 & 127);
    // A negative registration time yields no play time instead of a huge span since the start of
    // the calendar.
    EXPECT_EQ(App::PlayMinutes, 0);
    EXPECT_EQ(log.Count("UserAB", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("App_UserType", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("RegDay", engine::LogLevel::Error), 1);
}

// One row of the login table: two logins on the given dates, with the hooks and the three counters
// expected after the second.
struct LoginCase {
    const char* name;
    // Stored before the second login, as a player of an older build had it.
    std::function<void()> before;
    DateTime first, second;
    Entries hooks;  // of the second login
    int total, today, continuous;
};

// Logs in twice per case and checks that the gap is counted in real calendar days, so year ends
// and leap days neither break nor fake a streak.
TEST_F(BookkeepingTest, LoginDaysCountTheTrueCalendarGap) {
    const auto day = [](int y, int m, int d) { return DateTime::FromParts(y, m, d, 12); };
    const Entries sameDay{"App.OnTodayLogin"};
    // The expected order is the streak hook, the day-change hook with the gap, then the daily
    // hook. A gap of 1 continues the streak; larger gaps interrupt it.
    const auto newDay = [](bool interrupted, int gap) {
        return Entries{interrupted ? "App.OnContinuousLogin(true)" : "App.OnContinuousLogin(false)",
                       "App.OnLoginDayChange(" + std::to_string(gap) + ")", "App.OnTodayLogin"};
    };
    // The year cases defeat a plain day-of-the-year comparison. 2024-12-31 is day 366 and the next
    // day is day 1, yet the gap is 1. 2023-03-01 and 2024-02-29 are both day 60, yet 365 days
    // apart. A clock set back counts as another login on the same day and leaves the streak alone.
    const LoginCase cases[] = {
        {"same day", nullptr, day(2024, 3, 1), day(2024, 3, 1), sameDay, 1, 2, 1},
        {"next day", nullptr, day(2024, 3, 1), day(2024, 3, 2), newDay(false, 1), 2, 1, 2},
        {"a day skipped", nullptr, day(2024, 3, 1), day(2024, 3, 3), newDay(true, 2), 2, 1, 1},
        {"after the last day of a leap year", nullptr, day(2024, 12, 31), day(2025, 1, 1), newDay(false, 1), 2, 1, 2},
        {"exactly a year later", nullptr, day(2023, 3, 1), day(2024, 2, 29), newDay(true, 365), 2, 1, 1},
        {"clock set back", nullptr, day(2024, 3, 5), day(2024, 3, 3), sameDay, 1, 2, 1},
        {"no stored date: day of the year", [] { DB::DeleteKey(App::LAST_LOGIN_DATE); }, day(2024, 3, 1),
         day(2024, 3, 2), newDay(false, 1), 2, 1, 2},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::OpenInMemory();
        MakeApp();
        SetLocalDate(c.first.Year(), c.first.Month(), c.first.Day());
        app->RefreshAppLanuchInfo();
        // The very first login fires only the daily hook, with no day change. Take also empties
        // the journal, so the later check sees the second login's hooks alone.
        EXPECT_EQ(journal.Take(), sameDay);
        EXPECT_EQ(DB::GetInt(App::TOTAL_LOGIN_COUNT), 1);
        EXPECT_EQ(DB::GetInt(App::TODAY_LOGIN_COUNT), 1);
        EXPECT_EQ(DB::GetInt(App::CONTINUOUS_LOGIN_COUNT), 1);
        // Planted so that the second login has something to clear: a day change must remove the
        // key, and a same-day login must keep it.
        DB::SetString("EveryDayFlag", "\nDailyGift");
        if (c.before) c.before();

        SetLocalDate(c.second.Year(), c.second.Month(), c.second.Day());
        app->RefreshAppLanuchInfo();
        EXPECT_EQ(journal.Take(), c.hooks);
        EXPECT_EQ(DB::GetInt(App::TOTAL_LOGIN_COUNT), c.total);
        EXPECT_EQ(DB::GetInt(App::TODAY_LOGIN_COUNT), c.today);
        EXPECT_EQ(DB::GetInt(App::CONTINUOUS_LOGIN_COUNT), c.continuous);
        EXPECT_EQ(App::TotalLoginCount, c.total);
        // A same-day login journals one hook and a new day three, so the length of the expected
        // list tells the two apart.
        const bool changed = c.hooks.size() > 1;
        EXPECT_EQ(DB::HasKey("EveryDayFlag"), !changed);
        if (changed) {
            EXPECT_EQ(DB::GetInt(App::LAST_LOGIN_DAY), c.second.DayOfYear());
            // The first ten characters of the text are the date part, as in 2024-03-02.
            EXPECT_EQ(DB::GetString(App::LAST_LOGIN_DATE), c.second.ToString().substr(0, 10));
        }
        // The date is kept beside the day from now on.
        EXPECT_TRUE(DB::HasKey(App::LAST_LOGIN_DATE));
    }
}

// 2024-03-01 is day 61 and 2024-03-02 is day 62, so the fallback still finds a gap of 1 and the
// streak reaches 2. The bad text costs one error and is replaced by a proper date.
TEST_F(BookkeepingTest, UnreadableLoginDateFallsBackToTheDayOfTheYear) {
    MakeApp();
    SetLocalDate(2024, 3, 1);
    app->RefreshAppLanuchInfo();
    DB::SetString(App::LAST_LOGIN_DATE, "yesterday");
    SetLocalDate(2024, 3, 2);
    journal.Take();
    LogCapture log;
    app->RefreshAppLanuchInfo();
    EXPECT_EQ(log.Count("LastLoginDate", engine::LogLevel::Error), 1);
    EXPECT_EQ(DB::GetInt(App::CONTINUOUS_LOGIN_COUNT), 2);
    EXPECT_EQ(DB::GetString(App::LAST_LOGIN_DATE), "2024-03-02");
}

TEST_F(BookkeepingTest, PerDayFlagsAnswerOncePerLoginDay) {
    MakeApp();
    SetLocalDate(2024, 3, 1, 10);
    EXPECT_FALSE(App::StartPerDayLogic("DailyGift"));  // the login-day update has not run yet
    app->RefreshAppLanuchInfo();
    EXPECT_TRUE(App::StartPerDayLogic("DailyGift"));
    EXPECT_FALSE(App::StartPerDayLogic("DailyGift"));
    EXPECT_TRUE(App::StartPerDayLogic("Wheel"));
    // Each name is stored behind a newline, which is the separator. That is why a name containing
    // a newline is refused below: it would read back as two flags.
    EXPECT_EQ(DB::GetString("EveryDayFlag"), "\nDailyGift\nWheel");
    {
        LogCapture log;
        EXPECT_FALSE(App::StartPerDayLogic("Two\nLines"));
        EXPECT_EQ(log.Errors().size(), 1u);
    }

    // Past midnight nothing answers until the login-day update has run on the new day.
    SetLocalDate(2024, 3, 2, 1);
    EXPECT_FALSE(App::StartPerDayLogic("Wheel"));
    app->RefreshAppLanuchInfo();
    EXPECT_TRUE(App::StartPerDayLogic("Wheel"));
    // The update emptied the list, so DailyGift from the day before is gone and only the new day's
    // flag is left.
    EXPECT_EQ(DB::GetString("EveryDayFlag"), "\nWheel");
}

// Normal is bit 1 and excludes the others: adding two types to a fresh user gives 6, not 7, and
// setting Normal again replaces 6 with 1.
TEST_F(BookkeepingTest, UserTypesExcludeNormalAndPrintAsFlags) {
    StartWithLoader();
    App::SetUserType(App::UserType::GoodPlay);
    App::SetUserType(App::UserType::Purchased);
    EXPECT_EQ(App::UserTypeBits(), 2 | 4);
    EXPECT_EQ(DB::GetInt("App_UserType"), 6);
    // One shared bit is enough: 4 is set and 64 is not, yet the answer is true.
    EXPECT_TRUE(App::IsUserType(4 | 64));
    EXPECT_FALSE(App::IsUserType(App::UserType::Normal));
    EXPECT_EQ(App::UserTypeText(App::UserTypeBits()), "GoodPlay, Purchased");

    App::SetUserType(App::UserType::Normal);
    EXPECT_EQ(App::UserTypeBits(), 1);
    EXPECT_EQ(DB::GetInt("App_UserType"), 1);
    App::ClearUserType(App::UserType::Normal);
    EXPECT_EQ(DB::GetInt("App_UserType"), 0);

    // Bits without names make the text fall back to the number: 129 is 128 + 1, and 128 lies
    // outside the seven known bits. Zero has no flag to name, so it prints as 0.
    const std::pair<int, const char*> texts[] = {{1, "Normal"}, {64, "HighValue"}, {0, "0"}, {129, "129"}};
    for (const auto& [bits, text] : texts) EXPECT_EQ(App::UserTypeText(bits), text);
}

TEST_F(BookkeepingTest, HighValueScoreCountsEachReasonOnce) {
    LogCapture log;
    App::AddHighValueUserScore("Purchase");
    App::AddHighValueUserScore("Purchase");
    // Purchase is worth 3 and scores once, because the first call leaves a marker key for that
    // reason.
    EXPECT_EQ(DB::GetInt("HighValueUserScore"), 3);
    for (const char* reason : {"AddStep", "UseBooster", "BattlePass"}) App::AddHighValueUserScore(reason);
    EXPECT_EQ(DB::GetInt("HighValueUserScore"), 3 + 4 + 4 + 7);

    // An unknown reason logs an error and adds no points, so the score stays at 18, but its marker
    // is stored all the same.
    App::AddHighValueUserScore("Other");
    EXPECT_EQ(DB::GetInt("HighValueUserScore"), 18);
    EXPECT_EQ(DB::GetInt("AddedHighValueScoreOther"), 1);
    // Stops the test if the list is empty, since the next line reads its first entry.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Reason for adding high value user score can not be empty!!!");

    // A stored score near the top saturates instead of wrapping.
    DB::DeleteKey("AddedHighValueScorePurchase");
    // Removing the marker above lets Purchase score again. Adding 3 to INT_MAX - 1 would overflow,
    // so the result has to stop at INT_MAX.
    DB::SetInt("HighValueUserScore", INT_MAX - 1);
    App::AddHighValueUserScore("Purchase");
    EXPECT_EQ(DB::GetInt("HighValueUserScore"), INT_MAX);
}

}  // namespace
}  // namespace kernel_test
