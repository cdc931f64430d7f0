/*
 * Holds the running game's shared state and derives rules from it. Clock and device values come
 * from sources handed in from outside, with a fallback while there is none. The release step, play
 * time and pop-up rules combine stored DB keys, cloud flags and the profile of LocalUser. The
 * Detect methods store their verdicts in flags that getters read later, so they must run before
 * those getters mean anything.
 */
#include "player/GlobalVars.h"

#include <string>

#include "engine/core/Time.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = "GlobalVars";

// The stored play-time stamp; a stamp that is negative or beyond the calendar is refused and
// read as "no stamp".
std::int64_t ReadPlayTimeStamp() {
    const std::int64_t ticks = DB::GetLong("LastCheckPlayTimeTime", 0);
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        GameDebug::LogError(kTag, "LastCheckPlayTimeTime " + std::to_string(ticks) + " is not a time; read as 0");
        return 0;
    }
    return ticks;
}

int ReachedStage() { return LocalUser::Current()->AvailabeStage; }

}  // namespace

DateTime GlobalVars::TimeNow() { return App::LocalNow(); }

DateTime GlobalVars::TimeUtcNow() { return DateTime::FromTimePoint(engine::Clock::UtcNow()); }

std::string GlobalVars::GetDeviceId() { return s_deviceId ? s_deviceId() : std::string(); }

DateTime GlobalVars::ServerTime() { return s_serverTime ? s_serverTime() : TimeUtcNow(); }

void GlobalVars::VersionOpenTimes(int value) {
    m_versionOpenTimes = value;
    DB::SetInt("VersionOpenTimes", value);
}

void GlobalVars::InitStageToRoomConfig() {
    const StageToRoomList& schedule = HollowtopSettingData::InstanceOrDefault().StageToRoomConfig;
    // The date-based step is taken first and then compared with the stored one. If the date gives
    // 200 stages but 300 is stored, the step for 300 is used and the stored number stays; if it
    // gives 400, 400 is used and stored.
    CurrentStageToRoomConfig = schedule.GetMaxStageNumToRoom();
    const int seen = DB::GetInt("LastMaxStageNum", 0);
    if (seen > CurrentStageToRoomConfig.MaxStageCount) {
        // The player has seen a later step already: the release never goes back, even when the
        // device's date does.
        CurrentStageToRoomConfig = schedule.Get(seen);
    } else if (seen != CurrentStageToRoomConfig.MaxStageCount) {
        DB::SetInt("LastMaxStageNum", CurrentStageToRoomConfig.MaxStageCount);
    }
    // Returns the address of the static and not a copy, so the setting record sees later changes
    // to the step.
    HollowtopSettingData::CurrentStageToRoomConfig = [] { return &GlobalVars::CurrentStageToRoomConfig; };
}

// Moves the stamp without adding to the total, so the time since the previous stamp is left out of
// the count.
void GlobalVars::RefreshCheckPlayTime() { DB::SetLong("LastCheckPlayTimeTime", TimeNow().Ticks); }

void GlobalVars::RefreshPlayTime() {
    // Read once, so the gap and the new stamp share one moment and no time falls between them.
    const DateTime now = TimeNow();
    const std::int64_t last = ReadPlayTimeStamp();
    if (last != 0) {
        // A clock set back gives a negative gap: nothing is counted for it.
        const std::int64_t seconds = (now.Ticks - last) / DateTime::TicksPerSecond;
        if (seconds > 0) {
            // Summed in 64 bits and capped at INT32_MAX, so a long total cannot wrap to a negative
            // one.
            const std::int64_t total = std::int64_t(DB::GetInt("TotalPlayTime", 0)) + seconds;
            DB::SetInt("TotalPlayTime", total > INT32_MAX ? INT32_MAX : static_cast<int>(total));
        }
    }
    // Written even when nothing was counted. After a clock was set back, counting therefore
    // resumes from the new time and does not wait for the old stamp to be passed.
    DB::SetLong("LastCheckPlayTimeTime", now.Ticks);
}

void GlobalVars::TryLogPlayTimeEvent() {
    RefreshPlayTime();
    const int minutes = DB::GetInt("TotalPlayTime", 0) / 60;
    GameDebug::DebugTrace("WrenfoldPlayTime", "Set play time success! MapState " + std::to_string(minutes));
    for (std::size_t i = 0; i < m_logTime.size(); ++i) {
        // The tag holds the highest milestone reported. At 47 minutes with tag 0, one call logs
        // indexes 0, 1 and 2 (15, 20 and 40 minutes) and leaves the tag at 40. The list must stay
        // ascending: a larger milestone placed first would raise the tag and silence the smaller
        // ones.
        if (minutes >= m_logTime[i] && DB::GetInt("LogPlayTimeTag", 0) < m_logTime[i]) {
            FireBaseDimension::LogEvent("playgame_time:" + std::to_string(i));
            DB::SetInt("LogPlayTimeTag", m_logTime[i]);
        }
    }
}

void GlobalVars::DetectPopRateUs() {
    // Both flags are cleared first, so each early return below means no pop-up.
    m_needPopRateUsFirst = false;
    m_needPopRateUsSecond = false;
    if (CloudFlag::GetInt("ForceCloseRateUs", 0) == 1) return;
    const int stage = ReachedStage();
    if (HollowtopSettingData::InstanceOrDefault().OpenRateUsLevel >= stage || DB::GetInt("RatedUser", 0) == 1) return;
    const int wins = LocalUser::Current()->passOnceTimeCount;
    if (ModuleSwitch::InstanceOrDefault().RateUs.IsActive()) {
        // A missing rating reads as -1 and counts as below five stars, so the first pop-up is due
        // from the fifth win.
        if (DB::GetInt("RateStar", -1) < 5) {
            m_needPopRateUsFirst = wins > 4;
            return;
        }
        const int first = DB::GetInt("FirstRateStage", 0);
        // With five stars given at stage 12, the second pop-up is due at stage 14 and again at 40,
        // 80 and 120.
        m_needPopRateUsSecond = stage == first + 2 || stage == 40 || stage == 80 || stage == 120;
        return;
    }
    m_needPopRateUsSecond = wins >= 5;
}

void GlobalVars::DetectAddStepGift() {
    m_canBuyAddStepGift = ModuleSwitch::InstanceOrDefault().AddStepGift.IsActive() && DB::GetInt("BeginnerGift", 0) != 1;
}

DateTime GlobalVars::GetNextFridayDate(DateTime date) { return StageToRoomList::NextFridayAfter(date); }

// Without a cloud value the default 1 puts the player in the B group.
bool GlobalVars::IsGameWinBUser() { return CloudFlag::GetInt("GameWinABTest", 1) == 1; }

bool GlobalVars::IsNotificationBUser() {
    if (const WFProject* project = MasterProjectSetting::GetCurrent()) {
        if (project->code == 113 || project->code == 1132) return false;
    }
    return CloudFlag::GetInt("NotificationABTest") == 1;
}

float GlobalVars::GetNewGameWinTimeScale() {
    int speed = CloudFlag::GetInt("GameWinSpeed", 100);
    if (speed <= 0) {
        // 0 would divide by zero and a negative speed gives a negative scale.
        GameDebug::LogError(kTag, "GameWinSpeed " + std::to_string(speed) + " is not a positive speed; 100 is used");
        speed = 100;
    }
    // The speed is a percentage and the scale its inverse: 200 gives 0.5 and 50 gives 2.
    return 1.0f / (static_cast<float>(speed) / 100.0f);
}

bool GlobalVars::NeedPopUIDailyReward() {
    const int stage = ReachedStage();
    if (stage < 5 || DB::GetInt("GetDailyReward", 0) == 1) return false;
    const int last = DB::GetInt("LastPopDailyRewardStage", 0);
    if (last == 0) return true;
    // A stored 0 means not shown yet. After a pop-up at stage 5, the next is due at 11, since 10
    // is not greater than 5 + 5.
    return stage > last + 5;
}

bool GlobalVars::NeedPopUIFinishAllStage() {
    if (DB::GetInt("PopedUIFinishAllStage", 0) == 1) return false;
    return LocalUser::Current()->FinishAllStage;
}

// Resets memory and leaves the stored keys alone. CurStageNum and CurStageDimension are
// references, so this resets the stage loader's values too.
void GlobalVars::Reset() {
    sceneRoot = nullptr;
    matchRoot = nullptr;
    cameraGame = nullptr;
    cameraMap = nullptr;
    cameraUI = nullptr;
    CurStageNum = 1;
    CurStageData = nullptr;
    CurStageDimension = 1;
    LockStage = false;
    PurchaseSource.clear();
    MoneyUseInGame = 0;
    initIp = false;
    m_needPopRateUsFirst = false;
    m_needPopRateUsSecond = false;
    m_canBuyAddStepGift = false;
    m_versionOpenTimes = 0;
    CurrentStageToRoomConfig = StageToRoom{};
    HollowtopSettingData::CurrentStageToRoomConfig = nullptr;
}
