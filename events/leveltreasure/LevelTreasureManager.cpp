/*
 * Opens the weekly window, counts passed stages and hands out treasures, with all progress held in
 * two stored numbers: the stages passed and the highest treasure taken. DetectActive drives it:
 * CheckLastActive first settles a window whose countdown has ended, then StartActive clears both
 * numbers for a new one. That order matters, because the settling reads the numbers that the start
 * wipes. Between detections, AddPassCount raises the first number and GetTreasure the second.
 */
#include "events/leveltreasure/LevelTreasureManager.h"

#include <climits>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

// The treasures, or null (logged once per manager) when the record cannot serve three of them.
const LevelTreasureConfig* Treasures(bool& logged) {
    const LevelTreasureConfig* config = LevelTreasureConfig::Instance();
    std::string error = config ? config->ShapeError() : "no LevelTreasureConfig is loaded";
    if (error.empty()) return config;
    if (!logged) GameDebug::LogError(LevelTreasureManager::kClassName, "LevelTreasureConfig: " + error + "; no treasure is handed out");
    logged = true;
    return nullptr;
}

// Without a countdown manager this answers false, so StartActive tests for the manager again
// before it uses it.
bool CountdownRuns() {
    const CountDownManager* countdowns = CountDownManager::Instance();
    return countdowns && countdowns->HasCountDown(LevelTreasureManager::LEVELTREASURE_TIME);
}

}  // namespace

LevelTreasureManager::LevelTreasureManager() {
    if (!s_instance) s_instance = this;
}

// Only the registered manager clears the pointer, so destroying a second one leaves the first
// reachable.
LevelTreasureManager::~LevelTreasureManager() {
    if (s_instance == this) s_instance = nullptr;
}

void LevelTreasureManager::DetectActive() {
    // Every early return below leaves the event inactive; only a pass through all the checks sets
    // it again.
    m_isActive = false;
    if (!ModuleSwitch::InstanceOrDefault().LevelTreasure.IsActive()) return;
    CheckLastActive();
    const int today = static_cast<int>(GlobalVars::TimeNow().DayOfWeek());
    if (today < static_cast<int>(firstDay) || today > static_cast<int>(lastDay)) return;
    const int stage = LocalUser::Current()->AvailabeStage;
    const HollowtopSettingData& settings = HollowtopSettingData::InstanceOrDefault();
    if (stage < settings.OpenLevelTreasureLevel) return;
    // With 100 stages in total, stage 70 still passes (30 left) and stage 71 does not.
    if (settings.TotalStageCount() - stage < kStagesLeft) return;
    if (CollectedAll()) return;
    // A record that cannot serve three treasures keeps the event closed.
    if (!Treasures(m_configErrorLogged)) return;
    StartActive();
    m_isActive = true;
}

void LevelTreasureManager::StartActive() {
    if (CountdownRuns()) return;
    CountDownManager* countdowns = CountDownManager::Instance();
    if (!countdowns) {
        GameDebug::LogError(kClassName, "no CountDownManager; the window is not opened");
        return;
    }
    GotRewardLevel(0);
    PassedCount(0);
    const int today = static_cast<int>(GlobalVars::TimeNow().DayOfWeek());
    // Whole days after today: on Monday with a Wednesday end this is 2, so the countdown gets the
    // rest of Monday plus 172800 seconds.
    const int days = static_cast<int>(lastDay) - today;
    countdowns->StartCountDown(LEVELTREASURE_TIME, countdowns->TodayTimeRemainingSecond() + days * 86400);
}

void LevelTreasureManager::CheckLastActive() {
    if (CountdownRuns()) return;
    // Must go upwards. The mark holds only the highest treasure taken, so handing out 3 first
    // would make CanGetReward refuse 1 and 2. Each grant raises the mark, so the next detection
    // finds nothing left to hand out.
    for (int level = 1; level <= kLevels; ++level) {
        if (!CanGetReward(level)) continue;
        GetTreasure(level);
        needPopUI = true;
    }
}

bool LevelTreasureManager::CanGetReward(int level) const {
    if (level < 1 || level > kLevels) return false;
    const LevelTreasureConfig* config = Treasures(m_configErrorLogged);
    if (!config) return false;
    return PassedCount() >= config->tasks[static_cast<std::size_t>(level - 1)].stageCount && level > GotRewardLevel();
}

// Checks the range but not whether the treasure was earned or already taken; ask CanGetReward
// first, as CheckLastActive does.
void LevelTreasureManager::GetTreasure(int level) {
    if (level < 1 || level > kLevels) {
        GameDebug::LogError(kClassName, "treasure " + std::to_string(level) + " is outside 1 to 3; nothing is handed out");
        return;
    }
    const LevelTreasureConfig* config = Treasures(m_configErrorLogged);
    if (!config) return;
    const CommonRewards& rewards = config->tasks[static_cast<std::size_t>(level - 1)].rewards;
    offers::GrantWithMark(kClassName, [&rewards] { Accept(rewards, kRewardSource); }, [this, level] { GotRewardLevel(level); });
}

int LevelTreasureManager::CurrentLevel() const {
    const LevelTreasureConfig* config = LevelTreasureConfig::Instance();
    if (!config) return 0;
    const int passed = PassedCount();
    // Counts the leading treasures whose stage count is reached. With counts 5, 10 and 20 and 12
    // stages passed, it stops at index 2 and returns 2; exactly 10 passed gives 2 as well,
    // matching the >= in CanGetReward.
    for (std::size_t i = 0; i < config->tasks.size(); ++i)
        if (config->tasks[i].stageCount > passed) return static_cast<int>(i);
    return static_cast<int>(config->tasks.size());
}

int LevelTreasureManager::PassedCount() const { return DB::GetInt(LEVEL_PASS_COUNT, 0); }

void LevelTreasureManager::PassedCount(int value) { DB::SetInt(LEVEL_PASS_COUNT, value); }

int LevelTreasureManager::GotRewardLevel() const {
    const int level = DB::GetInt(COLLECTED_REWARD_LEVEL, 0);
    // Clamped to 0 to 3 because CollectedAll tests for equality: a stored 7 reads as 3 and still
    // counts as everything taken.
    return level < 0 ? 0 : (level > kLevels ? kLevels : level);
}

void LevelTreasureManager::GotRewardLevel(int value) { DB::SetInt(COLLECTED_REWARD_LEVEL, value); }

void LevelTreasureManager::AddPassCount(int count) {
    // Added in 64 bits so that a count near INT_MAX stops there instead of overflowing; a negative
    // sum is stored as 0.
    const long long sum = static_cast<long long>(PassedCount()) + count;
    PassedCount(sum > INT_MAX ? INT_MAX : (sum < 0 ? 0 : static_cast<int>(sum)));
}

engine::OrderedJson LevelTreasureManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["passed"] = PassedCount();
    state["collected"] = GotRewardLevel();
    return state;
}
