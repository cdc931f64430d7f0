// The application's bookkeeping: install state and versions, the A/B bucket, switches, develop
// mode, user types, the high-value score, registration time and lifetime day, the app-open count,
// login days and per-day flags. Every value lives in the key-value store; develop mode lives in
// the engine's preference store directly.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/AppLoader.h"
#include "framework/tools/device/AndroidHelpers.h"
#include "framework/tools/device/DeviceInfo.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

constexpr const char* kDevelopModeKey = "DevelopMode";
constexpr const char* kEveryDayFlagKey = "EveryDayFlag";
constexpr int kAllUserTypeBits = 127;

int SaturatingAdd(int a, int b) {
    const std::int64_t sum = std::int64_t(a) + b;
    return int(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

std::string DateText(DateTime date) { return date.ToString().substr(0, 10); }

// "yyyy-MM-dd" back into a date; nullopt for any other text.
std::optional<DateTime> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = ParseInt(text.substr(0, 4));
    const auto month = ParseInt(text.substr(5, 2));
    const auto day = ParseInt(text.substr(8, 2));
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > DaysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return DateTime::FromParts(*year, *month, *day);
}

}  // namespace

void App::InitBookkeeping() {
    const std::string tag = Tag();

    // Develop mode is honoured only in a develop build or a run started with --develop. A
    // release run ignores the stored switch, so nothing written into the store can open the
    // developer tools.
    const bool storedDevelop = engine::PlayerPrefs::GetInt(kDevelopModeKey, 0) == 1;
    if (IsDevelopPackage()) {
        s_developMode = true;
    } else if (s_loader && s_loader->DevelopOption) {
        s_developMode = storedDevelop;
    } else {
        s_developMode = false;
        if (storedDevelop) {
            GameDebug::DebugTrace(tag, "DevelopMode is set in the store but ignored: this is a release run");
        }
    }

    s_bundleServerType = s_loader ? s_loader->BundleServerType : RemoteServerType::Release;
    if (s_developMode) {
        const int stored = DB::GetInt("BundleServerType", static_cast<int>(s_bundleServerType));
        if (stored >= 0 && stored <= 2) {
            s_bundleServerType = static_cast<RemoteServerType>(stored);
        } else {
            GameDebug::LogError(tag, "stored BundleServerType " + std::to_string(stored) +
                                         " is not a server kind; the build's kind is used");
        }
    }

    CrashANR::TrySolveSpANR();

    if (DB::HasKey("UserAB")) {
        const int stored = DB::GetInt("UserAB");
        if (stored == 0 || stored == 1) {
            ABUser = stored;
        } else {
            ABUser = ((stored % 2) + 2) % 2;
            GameDebug::LogError(tag, "stored UserAB " + std::to_string(stored) + " is not 0 or 1; read as " +
                                         std::to_string(ABUser));
        }
    } else {
        std::uniform_int_distribution<int> draw(0, std::numeric_limits<int>::max());
        ABUser = draw(m_seed) % 2;
        DB::SetInt("UserAB", ABUser);
    }

    const int build = BuildVersionNum();
    if (DB::GetInt("GameInstalled", 0) == 0) {
        installState = InstallState::Install;
        DB::SetInt("GameInstalled", 1);
        DB::SetInt("VersionNewUser", 1);
        DB::SetInt("ClientVersion", build);
        DB::SetInt("LastVersion", build);
        DB::SetInt("FirstVersion", build);
    } else if (const int client = DB::GetInt("ClientVersion", 0); client != build) {
        installState = InstallState::Upgrade;
        DB::SetInt("LastVersion", client);
        DB::SetInt("ClientVersion", build);
        DB::SetInt("VersionNewUser", 0);
    } else {
        installState = InstallState::Normal;
    }

    SetOpenSFX(DB::GetInt("SoundOpen", 1) == 1);
    SetOpenMusic(DB::GetInt("MusicOpen", 1) == 1);

    FirstVersionNum = DB::GetInt("FirstVersion");
    LastVersionNum = DB::GetInt("LastVersion", build);
    isVersionNewUser = DB::GetInt("VersionNewUser") == 1;

    if (DB::HasKey("App_UserType")) {
        const int stored = DB::GetInt("App_UserType");
        int bits = stored & kAllUserTypeBits;
        if (bits == 0) bits = static_cast<int>(UserType::Normal);
        if (bits != stored) {
            GameDebug::LogError(tag, "stored App_UserType " + std::to_string(stored) + " holds unknown bits; read as " +
                                         std::to_string(bits));
        }
        s_userType = bits;
    } else {
        s_userType = static_cast<int>(UserType::Normal);
        DB::SetInt("App_UserType", s_userType);
    }

    const DateTime now = LocalNow();
    RegisterTime = now;
    if (DB::HasKey("RegDay")) {
        const std::int64_t ticks = DB::GetLong("RegDay", now.Ticks);
        if (ticks >= 0 && ticks <= DateTime::MaxTicks) {
            RegisterTime = DateTime::FromTicks(ticks);
        } else {
            GameDebug::LogError(tag, "stored RegDay " + std::to_string(ticks) +
                                         " is not a date; the registration time is taken as now");
        }
    } else {
        DB::SetLong("RegDay", now.Ticks);
    }
    // A registration time in the future (a clock set back) counts as no time played.
    const std::int64_t minutes = std::max<std::int64_t>(0, (now.Ticks - RegisterTime.Ticks) / DateTime::TicksPerMinute);
    PlayMinutes = int(std::min<std::int64_t>(minutes, INT_MAX));

    const DeviceInfo::PerformanceLevel level = DeviceInfo::Instance()->Performance;
    isLowDevice = DebugLowDevice() || level == DeviceInfo::PerformanceLevel::Low ||
                  level == DeviceInfo::PerformanceLevel::VeryLow;

    m_OpenHighQuality = DB::HasKey("OpenHighQuality") ? DB::GetInt("OpenHighQuality", 1) : (isLowDevice ? 0 : 1);

    s_netState = NetState::None;

    OpenAppCount = SaturatingAdd(DB::GetInt("OpenAppCount", 0), 1);
    DB::SetInt("OpenAppCount", OpenAppCount);

    LT = GetLT(PlayMinutes);
}

// ---- Switches -------------------------------------------------------------------------------

void App::SetOpenSFX(bool open) {
    s_useSFX = open;
    DB::SetInt("SoundOpen", open ? 1 : 0);
}

void App::SetOpenMusic(bool open) {
    s_useMusic = open;
    DB::SetInt("MusicOpen", open ? 1 : 0);
}

void App::SetOpenHighQuality(bool open) {
    m_OpenHighQuality = open ? 1 : 0;
    DB::SetInt("OpenHighQuality", m_OpenHighQuality);
}

void App::SetDevelopMode(bool on) {
    if (IsDevelopPackage()) return;
    if (!(s_loader && s_loader->DevelopOption)) {
        GameDebug::LogError("App", "DevelopMode cannot be changed in a release run");
        return;
    }
    s_developMode = on;
    engine::PlayerPrefs::SetInt(kDevelopModeKey, on ? 1 : 0);
}

void App::SetBundleServerType(RemoteServerType kind) {
    s_bundleServerType = kind;
    DB::SetInt("BundleServerType", static_cast<int>(kind));
}

// ---- User types -----------------------------------------------------------------------------

bool App::IsUserType(int bits) { return (s_userType & bits) != 0; }

void App::ClearUserType(int bits) {
    if ((s_userType & bits) == 0) return;
    s_userType &= ~bits;
    DB::SetInt("App_UserType", s_userType);
}

void App::SetUserType(UserType kind) {
    if (kind == UserType::Normal) {
        for (UserType other : {UserType::GoodPlay, UserType::AdvertisePurchase, UserType::AdvertiseHighValueAction,
                               UserType::AdvertiseHighValueRoas, UserType::Purchased, UserType::HighValue}) {
            ClearUserType(other);
        }
    } else {
        ClearUserType(UserType::Normal);
    }
    const int bit = static_cast<int>(kind);
    if ((s_userType & bit) == 0) {
        s_userType |= bit;
        DB::SetInt("App_UserType", s_userType);
    }
}

std::string App::UserTypeText(int bits) {
    static constexpr std::pair<int, const char*> kNames[] = {
        {1, "Normal"},
        {2, "GoodPlay"},
        {4, "Purchased"},
        {8, "AdvertisePurchase"},
        {16, "AdvertiseHighValueAction"},
        {32, "AdvertiseHighValueRoas"},
        {64, "HighValue"},
    };
    // Flag enumerations print their set names joined by ", ", and a plain number when a bit
    // has no name.
    if (bits == 0 || (bits & ~kAllUserTypeBits) != 0) return std::to_string(bits);
    std::string text;
    for (const auto& [bit, name] : kNames) {
        if ((bits & bit) == 0) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

void App::AddHighValueUserScore(std::string_view reason) {
    const std::string onceKey = "AddedHighValueScore" + std::string(reason);
    if (DB::GetInt(onceKey, 0) == 1) return;
    DB::SetInt(onceKey, 1);
    int points = 0;
    if (reason == "Purchase") {
        points = 3;
    } else if (reason == "AddStep" || reason == "UseBooster") {
        points = 4;
    } else if (reason == "BattlePass") {
        points = 7;
    } else {
        engine::Log::Write(engine::LogLevel::Error, "Reason for adding high value user score can not be empty!!!");
        return;
    }
    DB::SetInt("HighValueUserScore", SaturatingAdd(DB::GetInt("HighValueUserScore", 0), points));
}

// ---- Days -----------------------------------------------------------------------------------

int App::GetLT(int playMinutes) {
    constexpr int kMinutesPerDay = 1440;
    // d = minutes / 1440; the lifetime day is the smallest n in 2..720 with n - 1 <= d <= n,
    // and 1 when d is below 1 or above 720.
    if (playMinutes < kMinutesPerDay || playMinutes > 720 * kMinutesPerDay) return 1;
    const int ceilDays = playMinutes / kMinutesPerDay + (playMinutes % kMinutesPerDay != 0 ? 1 : 0);
    return std::max(2, ceilDays);
}

void App::RefreshAppLanuchInfo() {
    const std::string tag = Tag();
    const DateTime today = LocalNow().Date();
    const int todayDay = today.DayOfYear();

    // A player without a stored date (data from before the date was kept) gets the day-of-year
    // rule once; the date is written below.
    if (!DB::HasKey(LAST_LOGIN_DAY)) {
        DB::SetInt(LAST_LOGIN_DAY, todayDay);
        DB::SetString(LAST_LOGIN_DATE, DateText(today));
    }
    if (!DB::HasKey(TOTAL_LOGIN_COUNT)) DB::SetInt(TOTAL_LOGIN_COUNT, 1);
    if (!DB::HasKey(TODAY_LOGIN_COUNT)) DB::SetInt(TODAY_LOGIN_COUNT, 0);
    if (!DB::HasKey(CONTINUOUS_LOGIN_COUNT)) DB::SetInt(CONTINUOUS_LOGIN_COUNT, 1);

    LastLoginDay = DB::GetInt(LAST_LOGIN_DAY);
    TotalLoginCount = DB::GetInt(TOTAL_LOGIN_COUNT);
    TodayLoginCount = DB::GetInt(TODAY_LOGIN_COUNT);
    ContinuousLoginCount = DB::GetInt(CONTINUOUS_LOGIN_COUNT);

    // The gap in calendar days. The stored full date gives the true gap (a new year after a
    // leap year is a new day, and a return after exactly a year is not the same day); without
    // a usable date the day of the year is used.
    int gap = 0;
    std::optional<DateTime> lastDate;
    if (DB::HasKey(LAST_LOGIN_DATE)) {
        const std::string text = DB::GetString(LAST_LOGIN_DATE);
        lastDate = ParseDate(text);
        if (!lastDate) GameDebug::LogError(tag, "stored LastLoginDate \"" + text + "\" is not a date; the day of the year is used");
    }
    if (lastDate) {
        const std::int64_t days = (today.Ticks - lastDate->Ticks) / DateTime::TicksPerDay;
        if (days < 0) {
            // The clock was set back past the last login day: nothing is counted until that
            // day has come again.
            GameDebug::DebugTrace(tag, "today is before the last login day " + DateText(*lastDate) + "; counted as the same day");
            gap = 0;
        } else {
            gap = int(std::min<std::int64_t>(days, INT_MAX));
        }
    } else {
        gap = (((todayDay - LastLoginDay) % 365) + 365) % 365;
    }
    s_loginUpdateDate = DateText(today);
    TodayLoginCount = SaturatingAdd(TodayLoginCount, 1);

    if (gap == 0) {
        DB::SetInt(TODAY_LOGIN_COUNT, TodayLoginCount);
        if (!lastDate) DB::SetString(LAST_LOGIN_DATE, DateText(today));
        SafeCall::NoExceptionCall([this] { OnTodayLogin(); });
        return;
    }
    if (gap == 1) {
        ContinuousLoginCount = SaturatingAdd(ContinuousLoginCount, 1);
        DB::SetInt(CONTINUOUS_LOGIN_COUNT, ContinuousLoginCount);
        SafeCall::NoExceptionCall([this] { OnContinuousLogin(false); });
    } else {
        ContinuousLoginCount = 1;
        DB::SetInt(CONTINUOUS_LOGIN_COUNT, ContinuousLoginCount);
        SafeCall::NoExceptionCall([this] { OnContinuousLogin(true); });
    }
    LastLoginDay = todayDay;
    DB::SetInt(LAST_LOGIN_DAY, LastLoginDay);
    DB::SetString(LAST_LOGIN_DATE, DateText(today));
    TotalLoginCount = SaturatingAdd(TotalLoginCount, 1);
    DB::SetInt(TOTAL_LOGIN_COUNT, TotalLoginCount);
    TodayLoginCount = 1;
    DB::DeleteKey(kEveryDayFlagKey);
    SafeCall::NoExceptionCall([this, gap] { OnLoginDayChange(gap); });
    DB::SetInt(TODAY_LOGIN_COUNT, TodayLoginCount);
    SafeCall::NoExceptionCall([this] { OnTodayLogin(); });
}

bool App::StartPerDayLogic(std::string_view flag) {
    if (flag.find('\n') != std::string_view::npos) {
        // The flags are stored one per line: a flag with a line break would never match again.
        GameDebug::LogError("App", "a per-day flag cannot hold a line break");
        return false;
    }
    const std::string stored = DB::GetString(kEveryDayFlagKey);
    std::vector<std::string> flags;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = stored.find('\n', start);
        flags.push_back(stored.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The login-day update must have run today (in this run, on today's calendar date).
    if (s_loginUpdateDate.empty() || s_loginUpdateDate != DateText(LocalNow().Date())) return false;
    if (std::find(flags.begin(), flags.end(), flag) != flags.end()) return false;
    flags.emplace_back(flag);
    std::string joined;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i) joined += '\n';
        joined += flags[i];
    }
    DB::SetString(kEveryDayFlagKey, joined);
    return true;
}
