/*
 * Decides whether the daily reward event runs, opens a claim at most once per calendar day and
 * pays it out. DetectActive tests the switch, the reached stage, the claimed count and the reward
 * sets in turn, and only past all of them does it use the day's flag to open a claim. Claim picks
 * the next set and hands the grant and the bookkeeping of OnCollected together to
 * offers::GrantWithMark. The claimed count is read from the profile and written to both profile
 * and store; the open-claim mark lives in the store alone.
 */
#include "events/sevendayreward/SevenDayRewardManager.h"

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"

namespace {

// The sets usable for seven days, or the reason they are not.
std::string ConfigError() {
    const SevenDayRewardConfig* config = SevenDayRewardConfig::Instance();
    if (!config) return "no SevenDayRewardConfig is loaded";
    const std::string shape = config->ShapeError();
    return shape.empty() ? std::string() : "SevenDayRewardConfig: " + shape;
}

}  // namespace

void SevenDayRewardManager::DetectActive() {
    // The flag falls first, so each early return below leaves the event inactive.
    m_isActive = false;
    if (!ModuleSwitch::InstanceOrDefault().SevenDayReward.IsActive()) {
        GameDebug::Log(kClassName, "inactive: switched off");
        return;
    }
    if (LocalUser::Current()->AvailabeStage < HollowtopSettingData::InstanceOrDefault().OpenSevenDayRewardLevel) {
        GameDebug::Log(kClassName, "inactive: stage " + std::to_string(LocalUser::Current()->AvailabeStage) + " is below the open stage");
        return;
    }
    // All seven days are claimed: the event stays inactive from here on, without a log line.
    if (CurProgress() > kDays - 1) return;
    if (const std::string error = ConfigError(); !error.empty()) {
        // Checked here as well as at load: an asset of a bad shape is loaded as it stands, and a
        // claim past its list would have no set to grant.
        if (!m_configErrorLogged) GameDebug::LogError(kClassName, error + "; the event stays inactive");
        m_configErrorLogged = true;
        return;
    }
    m_isActive = true;
    // Must come after the checks above: it uses up the day's flag, and a day spent inactive keeps
    // that flag for a later detection.
    RefreshCanCollect();
    GameDebug::Log(kClassName, "active on day " + std::to_string(CurProgress() + (CanCollect() ? 1 : 0)) +
                                   (CanCollect() ? ", its claim open" : ", claimed"));
}

int SevenDayRewardManager::CurProgress() {
    const int value = LocalUser::Current()->SevenDayProgress;
    if (value < 0) return 0;
    return value > kDays ? kDays : value;
}

void SevenDayRewardManager::CurProgress(int value) {
    if (value < 0) value = 0;
    if (value > kDays) value = kDays;
    DB::SetInt(kProgressKey, value);
    LocalUser::Current()->SevenDayProgress = value;
}

bool SevenDayRewardManager::CanCollect() { return DB::GetInt(kCanCollectKey, 0) == 1; }

void SevenDayRewardManager::CanCollect(bool open) { DB::SetInt(kCanCollectKey, open ? 1 : 0); }

void SevenDayRewardManager::RefreshCanCollect() {
    if (App::StartPerDayLogic(kDayFlag)) CanCollect(true);
}

void SevenDayRewardManager::OnCollected() {
    CanCollect(false);
    CurProgress(CurProgress() + 1);
}

bool SevenDayRewardManager::IsToday(int day) {
    const int progress = CurProgress();
    // With 2 days claimed and a claim open, today is day 3; once it is taken the progress is 3 and
    // the claim closed, so today is still day 3.
    return CanCollect() ? day == progress + 1 : day == progress;
}

const CommonRewards* SevenDayRewardManager::GetRewards(int day) {
    if (day == 0) day = CurProgress() + 1;
    const SevenDayRewardConfig* config = SevenDayRewardConfig::Instance();
    if (!config) {
        GameDebug::LogError(kClassName, "no SevenDayRewardConfig is loaded; day " + std::to_string(day) + " has no set");
        return nullptr;
    }
    return config->Get(day);
}

bool SevenDayRewardManager::Claim() {
    if (!CanCollect()) {
        GameDebug::Log(kClassName, "no claim is open; nothing is granted");
        return false;
    }
    // Fetched before the grant, because OnCollected moves the progress and 0 would then mean the
    // following day.
    const CommonRewards* rewards = GetRewards(0);
    if (!rewards) return false;
    offers::GrantWithMark(kClassName, [rewards] { Accept(*rewards, kRewardSource); }, [this] { OnCollected(); });
    return true;
}

engine::OrderedJson SevenDayRewardManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["progress"] = CurProgress();
    state["canCollect"] = CanCollect();
    return state;
}
