/*
 * Keeps a win streak that pays rewards by its length, held twice: in the store and in TmpProgress.
 * OnGameStart zeroes only the stored one, so a game that never reaches OnGameEnd costs the streak
 * at the next launch, when Init reads 0. A win puts the stored value back from TmpProgress and
 * raises both; a loss clears both. GetReward reads the stored value and so belongs before
 * OnGameStart.
 */
#include "events/settingsail/SettingSailManager.h"

#include <algorithm>

#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/Analytics.h"
#include "framework/kernel/GameSingleton.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = "SettingSailManager";

std::string RankKey(int level) { return SettingSailManager::kRankKey + std::to_string(level); }

}  // namespace

SettingSailManager::SettingSailManager() {
    if (!s_instance) s_instance = this;
    CreationLog::Record(kClassName);
    Init();
}

SettingSailManager::~SettingSailManager() {
    if (s_instance == this) s_instance = nullptr;
}

void SettingSailManager::DetectActive() {
    const LocalUser* user = LocalUser::Current();
    // The null test on user comes before the stage check, which dereferences it; without a user
    // the event is inactive.
    m_isActive = ModuleSwitch::InstanceOrDefault().SettingSail.IsActive() && user &&
                 user->AvailabeStage >= HollowtopSettingData::InstanceOrDefault().OpenSettingSailLevel;
}

void SettingSailManager::Init() {
    TmpProgress = Progress();
    popedTipWindow = DB::GetInt(kPopTipKey, 0) == 1;
    needPlayWinEffect = false;
}

int SettingSailManager::Progress() const {
    const int stored = DB::GetInt(kProgressKey, 0);
    // The store is outside input: a streak beyond 0 to 3 would show a sail sprite and choose a
    // boat that do not exist.
    if (stored < 0 || stored > kMaxProgress) {
        GameDebug::LogError(kTag, "stored " + std::string(kProgressKey) + " " + std::to_string(stored) +
                                      " is outside 0 to 3; read as 0");
        return 0;
    }
    return stored;
}

void SettingSailManager::Progress(int value) { DB::SetInt(kProgressKey, value); }

std::vector<CommonReward> SettingSailManager::GetReward() {
    // Copied from the settings once, then reused while it is not empty. A streak that no entry
    // names gives an empty list.
    if (m_rewards.empty()) m_rewards = SettingSailSetting::InstanceOrDefault().m_configs;
    // Called before OnGameStart, so the stored streak is still the one of the last result.
    const int streak = Progress();
    for (const SettingSailSetting::SettingSailConfig& config : m_rewards) {
        if (config.level == streak) return config.rewards;
    }
    return {};
}

void SettingSailManager::OnGameStart() { Progress(0); }

void SettingSailManager::OnGameEnd(bool win) {
    const int t = TmpProgress;
    if (win) {
        // OnGameStart stored 0, so the streak must be put back before AddProgress reads it. From a
        // streak of 2: the store goes 0, 2, then 3, and TmpProgress ends at 3 too.
        Progress(t);
        AddProgress();
        return;
    }
    // Keeps the length of the lost streak before it is cleared; a loss at 0 leaves the earlier
    // value standing.
    if (t > 0) loseProgress = t;
    Progress(0);
    TmpProgress = 0;
}

void SettingSailManager::AddProgress() {
    const int stored = Progress();
    // At the maximum the streak stays where it is, with no win effect and no event.
    if (stored <= kMaxProgress - 1) {
        needPlayWinEffect = true;
        const int n = stored + 1;
        Progress(n);
        const std::string rank = RankKey(n);
        // Each rank is reported once; the stored mark blocks repeats until ClearData resets it.
        if (DB::GetInt(rank, 0) == 0) {
            GA::LogEvent(rank);
            FireBaseDimension::LogEvent(rank);
            DB::SetInt(rank, 1);
        }
    }
    if (TmpProgress < kMaxProgress) ++TmpProgress;
}

void SettingSailManager::ClearProgress() {
    Progress(0);
    TmpProgress = 0;
}

// Resets only the marks of reported ranks; the streak itself is left to ClearProgress.
void SettingSailManager::ClearData() {
    for (int n = 1; n <= kMaxProgress; ++n) DB::SetInt(RankKey(n), 0);
}

void SettingSailManager::StatisticsItem(GameItem item) {
    FireBaseDimension::LogEvent(FireBaseDimension::Spend_Virtual_Currency,
                                {{"virtual_currency_name", "SettingSailItem" + std::to_string(static_cast<int>(item))},
                                 {"value", AnalyticsLog::Int(1)}});
}

void SettingSailManager::PopedTipWindow(bool value) const {
    popedTipWindow = value;
    DB::SetInt(kPopTipKey, value ? 1 : 0);
}

bool SettingSailManager::NeedPopTipWindow() const {
    if (m_isActive) return !popedTipWindow;
    // Once the event is inactive the shown mark is dropped, so the tip appears again at the next
    // activation. The test avoids a store write on every call.
    if (popedTipWindow) PopedTipWindow(false);
    return false;
}

void SettingSailManager::OnPopTipWindow() {
    if (!popedTipWindow) PopedTipWindow(true);
}
