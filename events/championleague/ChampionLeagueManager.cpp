/*
 * Keeps an endless run of stages in memory and in DB, and supplies a stage file for its current
 * level. DetectActive must come before InitData, which wipes the stored state of an inactive run
 * unless a due reward is still within its keep period. ResetStage draws from the pool until a
 * stage loads and binds it to GlobalVars; OnStageFinish then counts the win and retires that
 * stage. NeedSendPersonalRewards turns round progress into due rewards, and GetPersonalRewards
 * pays them and records the new states.
 */
#include "events/championleague/ChampionLeagueManager.h"

#include <algorithm>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "engine/core/Random.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/championleague/ChampionLeagueLevelConfig.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/UIWindows.h"
#include "services/Analytics.h"

namespace {

constexpr std::string_view kTag = "ChampionLeagueManager";
constexpr const char* kCurrentStageKey = "champion_current_stage";
constexpr const char* kPlayedStageKey = "champion_played_stage";
constexpr const char* kRealStageKey = "champion_real_stage";
constexpr const char* kRewardsKey = "champion_personal_rewards";
constexpr const char* kRoundStageKey = "champion_personal_round_stage";
constexpr const char* kCupCountKey = "champion_cup_count";
constexpr const char* kPopDayKey = "championTips_PopDay";
// Where the league window's pop-up stands among the map's high-priority entries.
constexpr int kPopOrder = -10;

int Today() { return GlobalVars::TimeNow().DayOfYear(); }

}  // namespace

// GlobalVars holds a plain pointer to a stage owned here, so it would dangle once the members are
// destroyed. A stage owned by someone else matches neither pointer and stays bound.
ChampionLeagueManager::~ChampionLeagueManager() {
    if (GlobalVars::CurStageData && (GlobalVars::CurStageData == m_stage.get() || GlobalVars::CurStageData == m_previousStage.get()))
        GlobalVars::CurStageData = nullptr;
}

const ChampionLeagueConfig& ChampionLeagueManager::Config() { return ChampionLeagueConfig::InstanceOrDefault(); }

std::string ChampionLeagueManager::ConfigError() { return Config().ShapeError(); }

// ---- Activity and stored state --------------------------------------------------------------

void ChampionLeagueManager::DetectActive() {
    const LocalUser* user = LocalUser::Current();
    const bool wanted = ModuleSwitch::InstanceOrDefault().ChampionLeague.IsActive() && user && user->FinishAllStage;
    if (wanted) {
        // The configuration is judged only for a player who would otherwise be in the league, so a
        // bad one logs nothing for the rest.
        if (const std::string error = ConfigError(); !error.empty()) {
            GameDebug::LogError(kTag, "ChampionLeagueConfig: " + error + "; the league stays inactive");
            m_isActive = false;
            return;
        }
    }
    m_isActive = wanted;
}

// Repairs what it reads in memory only; a corrected value reaches the store when its key is next
// written. A short rewards array is padded with 0: a stored {1, 5} reads as {1, 2, 0}, with one
// error line for the 5.
void ChampionLeagueManager::LoadState() {
    const int stage = DB::GetInt(kCurrentStageKey, 1);
    if (stage < 1) GameDebug::LogError(kTag, std::string(kCurrentStageKey) + " holds " + std::to_string(stage) + "; read as 1");
    m_currentStage = std::max(stage, 1);
    m_curRealStageNum = std::max(DB::GetInt(kRealStageKey, 0), 0);
    m_cupCount = std::max(DB::GetInt(kCupCountKey, 0), 0);
    m_personalRoundStage = std::max(DB::GetInt(kRoundStageKey, 0), 0);
    const std::vector<int> stored = DB::GetIntArray(kRewardsKey);
    for (std::size_t i = 0; i < hadPersonalRewards.size(); ++i) {
        const int state = i < stored.size() ? stored[i] : 0;
        const int sound = std::clamp(state, 0, 2);
        if (state != sound)
            GameDebug::LogError(kTag, std::string(kRewardsKey) + "[" + std::to_string(i) + "] holds " + std::to_string(state) +
                                          "; read as " + std::to_string(sound));
        hadPersonalRewards[i] = sound;
    }
}

void ChampionLeagueManager::InitData() {
    if (m_isInit) return;
    m_isInit = true;
    LoadState();
    // This relies on LoadState having run, since the due check compares the loaded round counter
    // and states. When a reward is still claimable the state is kept and the pool is built below
    // as for an active league.
    if (!m_isActive) {
        std::array<int, 3> due{};
        if (NeedSendPersonalRewards(due) && IsKeepDay()) {
            PopUIChampionLeague();
        } else {
            ResetData();
            return;
        }
    }
    m_playedStages = DB::GetIntArray(kPlayedStageKey);
    m_leagueStages.clear();
    // The pool is not stored; it is rebuilt as the configured stages minus those won in this
    // cycle. If every stage has been won it comes out empty, and ResetStage starts a new cycle.
    for (const auto& level : ChampionLeagueLevelConfig::GetLevelConfig().LevelData) {
        if (std::find(m_playedStages.begin(), m_playedStages.end(), level.Stage) == m_playedStages.end())
            m_leagueStages.push_back(level.Stage);
    }
}

void ChampionLeagueManager::CurrentStage(int value) {
    m_currentStage = value;
    DB::SetInt(kCurrentStageKey, value);
}

void ChampionLeagueManager::PersonalRoundStage(int value) {
    m_personalRoundStage = value;
    DB::SetInt(kRoundStageKey, value);
}

void ChampionLeagueManager::CurRealStageNum(int value) {
    m_curRealStageNum = value;
    DB::SetInt(kRealStageKey, value);
}

void ChampionLeagueManager::CupCount(int value) {
    m_cupCount = value;
    DB::SetInt(kCupCountKey, value);
}

void ChampionLeagueManager::WriteRewards() const {
    DB::SetIntArray(kRewardsKey, std::vector<int>(hadPersonalRewards.begin(), hadPersonalRewards.end()));
}

// The cup key is missing from the list on purpose of the loop below: cups outlive a reset and are
// read back from the store, while the other keys go and their members return to the defaults
// LoadState would give.
void ChampionLeagueManager::ResetData() {
    for (const char* key : {kCurrentStageKey, kPlayedStageKey, kRealStageKey, kRewardsKey, kRoundStageKey, kPopDayKey})
        if (DB::HasKey(key)) DB::DeleteKey(key);
    m_currentStage = 1;
    m_playedStages.clear();
    m_curRealStageNum = 0;
    hadPersonalRewards = {0, 0, 0};
    m_personalRoundStage = 0;
    m_cupCount = std::max(DB::GetInt(kCupCountKey, 0), 0);
}

// ---- Days and pop-ups ------------------------------------------------------------------------

bool ChampionLeagueManager::IsKeepDay() const {
    const int today = Today();
    // With KEEP_CHAMPIONLEAGUE_DAY at 7, a window shown on day 13 is kept through day 20 (a gap of
    // 7, below 8) and is out on day 21. A missing key reads as day 0.
    const int popDay = DB::GetInt(kPopDayKey, 0);
    GameDebug::Log(kTag, "GlobalVars.TimeNow.DayOfYear =" + std::to_string(today) + " POPday=" + std::to_string(popDay));
    // Days of the year only: across a new year the gap is negative and counts as kept.
    return today - popDay < KEEP_CHAMPIONLEAGUE_DAY + 1;
}

bool ChampionLeagueManager::NeedPopChampionTips() const { return m_isActive && DB::GetInt(kPopDayKey, 0) != Today(); }

// One stored day serves two rules: NeedPopChampionTips goes false for the rest of today, and the
// keep period of IsKeepDay starts over.
void ChampionLeagueManager::SetPopDay() { DB::SetInt(kPopDayKey, Today()); }

void ChampionLeagueManager::PopUIChampionLeague() {
    // The lambda captures nothing, so the queued entry does not depend on this manager still
    // existing. The opener is looked up when the entry runs, not when it is queued.
    PopQueueLink::AddHighPop(kPopName, kPopOrder, [] {
        if (!UIWindows::HasOpener(kWindowName)) {
            GameDebug::LogError(kTag, std::string("no window ") + kWindowName + " to open");
            return;
        }
        UIWindows::Pop(kWindowName);
    });
}

// ---- Stages ------------------------------------------------------------------------------------

int ChampionLeagueManager::GetChampionDifficuty() const {
    // The pattern repeats every 15 league levels: level 20 leaves 5 and is Hard, level 24 leaves 9
    // and is SuperHard, level 30 leaves 0 and is Normal.
    switch (m_currentStage % 15) {
        case 5:
        case 12: return static_cast<int>(StageData::StageDifficuty::Hard);
        case 9: return static_cast<int>(StageData::StageDifficuty::SuperHard);
        default: return static_cast<int>(StageData::StageDifficuty::Normal);
    }
}

// Stages already won are put back too; only the ones found unplayable stay out. That lets
// ResetStage use it as a last resort in the middle of a cycle without clearing the played list.
void ChampionLeagueManager::FillPool() {
    m_leagueStages.clear();
    for (const auto& level : ChampionLeagueLevelConfig::GetLevelConfig().LevelData) {
        if (std::find(m_skippedStages.begin(), m_skippedStages.end(), level.Stage) == m_skippedStages.end())
            m_leagueStages.push_back(level.Stage);
    }
}

void ChampionLeagueManager::NewCycle() {
    FillPool();
    m_playedStages.clear();
    // The key has to go with the list, or InitData in the next run would take the previous cycle's
    // wins out of the new pool.
    if (DB::HasKey(kPlayedStageKey)) DB::DeleteKey(kPlayedStageKey);
}

// Needs a non-empty pool, which ResetStage checks first. The setter stores the draw, so a restart
// resumes the same stage, and the stage stays in the pool until it is won or skipped.
void ChampionLeagueManager::DrawStage() {
    const int count = static_cast<int>(m_leagueStages.size());
    CurRealStageNum(m_leagueStages[static_cast<std::size_t>(engine::Random::Range(0, count))]);
}

void ChampionLeagueManager::RemoveFromPool(int stage) {
    m_leagueStages.erase(std::remove(m_leagueStages.begin(), m_leagueStages.end(), stage), m_leagueStages.end());
}

// Reuses the bound stage when it is the one drawn, and otherwise loads the stored number or draws
// a new one. The pool is topped up first, so a finished cycle rolls over here rather than when its
// last stage is won.
bool ChampionLeagueManager::ResetStage() {
    if (ChampionLeagueLevelConfig::GetLevelConfig().LevelData.empty()) {
        GameDebug::LogError(kTag, "ChampionLeagueLevelConfig has no stages; no league stage is opened");
        return false;
    }
    if (m_leagueStages.empty()) NewCycle();
    // The global number carries the league level, while the bound stage keeps the number of its
    // own file; the reuse check below therefore compares StageNum with the drawn number and not
    // with CurStageNum.
    GlobalVars::CurStageNum = m_currentStage;
    const StageData* held = GlobalVars::CurStageData;
    const bool loaded = held && m_curRealStageNum != 0 && held->StageNum == m_curRealStageNum &&
                        held->Type != stagedata::StageType::TimeReward;
    if (!loaded) {
        // Each pool entry is tried at most once a draw; when the pool runs out it is refilled
        // once with the stages not met as unplayable, so the loop ends.
        bool refilled = false;
        for (;;) {
            // A number left from an earlier draw skips this block and is loaded directly, so a
            // level that was not won comes back with the same stage.
            if (m_curRealStageNum == 0) {
                if (m_leagueStages.empty()) {
                    if (!refilled) {
                        refilled = true;
                        FillPool();
                    }
                    if (m_leagueStages.empty()) {
                        GameDebug::LogError(kTag, "no stage of ChampionLeagueLevelConfig can be played; no league stage is opened");
                        return false;
                    }
                }
                DrawStage();
            }
            std::unique_ptr<StageData> stage = StageData::LoadStage(m_curRealStageNum, 0);
            if (stage && stage->Type != stagedata::StageType::TimeReward) {
                // The order matters: the outgoing stage moves to m_previousStage before the new
                // one takes its place, so the object CurStageData still points at stays alive
                // until the pointer is changed. The stage held there before is freed.
                m_previousStage = std::move(m_stage);
                m_stage = std::move(stage);
                GlobalVars::CurStageData = m_stage.get();
                break;
            }
            // A time-reward stage is no league level, and a stage file that does not load counts
            // the same: it leaves the pool and another is drawn.
            if (!stage) GameDebug::LogError(kTag, "league stage " + std::to_string(m_curRealStageNum) + " cannot be loaded; skipped");
            // Recording the number is what keeps FillPool from offering it again; without it the
            // refill could bring back the same unplayable stages.
            if (std::find(m_skippedStages.begin(), m_skippedStages.end(), m_curRealStageNum) == m_skippedStages.end())
                m_skippedStages.push_back(m_curRealStageNum);
            RemoveFromPool(m_curRealStageNum);
            // Zero requests a new draw on the next pass. The member is cleared without its key,
            // which DrawStage overwrites with the next number.
            m_curRealStageNum = 0;
        }
    }
    // Sent for a reused stage as well as a new one, and after the globals are set, so listeners
    // read the current number and data.
    MessageCenter::SendMessage(MessageName::ON_STAGE_NUMBER_CHANGE, {});
    return true;
}

void ChampionLeagueManager::OnStageFinish() {
    CurrentStage(m_currentStage + 1);
    CupCount(m_cupCount + 1);
    // The round counter must move before the due check, because a reward comes due on equality
    // with the counter.
    PersonalRoundStage(m_personalRoundStage + 1);
    std::array<int, 3> due{};
    // The check marks any of the three rewards as due, but the window is queued only while the
    // last one waits to be collected.
    if (NeedSendPersonalRewards(due) && hadPersonalRewards[2] == 1) PopUIChampionLeague();
    RemoveFromPool(m_curRealStageNum);
    if (m_curRealStageNum != 0) m_playedStages.push_back(m_curRealStageNum);
    if (!m_playedStages.empty()) DB::SetIntArray(kPlayedStageKey, m_playedStages);
    // Comes last, since the removal and the played list above need the number. Zero makes the next
    // ResetStage draw again.
    CurRealStageNum(0);
}

// ---- Personal rewards ----------------------------------------------------------------------

bool ChampionLeagueManager::NeedSendPersonalRewards(std::array<int, 3>& rewardIndex) {
    const auto& rewards = Config().personalRewards;
    bool changed = false;
    bool any = false;
    for (std::size_t i = 0; i < rewardIndex.size(); ++i) {
        int& state = hadPersonalRewards[i];
        // A reward leaves state 0 only when the counter hits its stage exactly. With a passLevel
        // of 3 it becomes due at round stage 3 and stays 1 at stage 4, because later calls just
        // report the stored state. A reward missing from the configuration keeps its state.
        if (state == 0 && i < rewards.size() && m_personalRoundStage == rewards[i].passLevel) {
            state = 1;
            changed = true;
        }
        rewardIndex[i] = state;
        any = any || state == 1;
    }
    if (changed) WriteRewards();
    return any;
}

std::vector<CommonReward> ChampionLeagueManager::GetEnableReward(int rewardIndex, bool reservedReward, int& points) {
    points = 0;
    std::vector<CommonReward> result;
    const auto& rewards = Config().personalRewards;
    // Both paths below index the configuration by reward number, so this check keeps those
    // accesses in range.
    if (rewards.size() < hadPersonalRewards.size()) {
        GameDebug::LogError(kTag, "ChampionLeagueConfig has fewer than three personal rewards; nothing is collected");
        return result;
    }
    if (rewardIndex == 2 || reservedReward) {
        for (std::size_t i = 0; i < hadPersonalRewards.size(); ++i) {
            // States {2, 1, 1} pay the second and third rewards and sum their points; the first,
            // already collected, is passed over, and one not yet due would be too.
            if (hadPersonalRewards[i] != 1) continue;
            SetDotData(static_cast<int>(i));
            result.insert(result.end(), rewards[i].Rewards.begin(), rewards[i].Rewards.end());
            points += rewards[i].MasterPoint;
            hadPersonalRewards[i] = 2;
            WriteRewards();
        }
        return result;
    }
    if (rewardIndex < 0 || rewardIndex > 2) {
        GameDebug::LogError(kTag, "personal reward " + std::to_string(rewardIndex) + " does not exist; nothing is collected");
        return result;
    }
    const auto& reward = rewards[static_cast<std::size_t>(rewardIndex)];
    SetDotData(rewardIndex);
    result = reward.Rewards;
    points = reward.MasterPoint;
    hadPersonalRewards[static_cast<std::size_t>(rewardIndex)] = 2;
    WriteRewards();
    return result;
}

// The answer is worked out without touching state, so an empty request opens no grant and no
// window. The test mirrors the branches of GetEnableReward, and the two have to change together.
void ChampionLeagueManager::GetPersonalRewards(int rewardIndex, bool keepReward) {
    // What would be collected, looked at before anything changes: nothing ends the call.
    const auto& rewards = Config().personalRewards;
    bool anything = false;
    if (rewards.size() >= hadPersonalRewards.size()) {
        if (rewardIndex == 2 || keepReward) {
            for (std::size_t i = 0; i < hadPersonalRewards.size(); ++i)
                anything = anything || (hadPersonalRewards[i] == 1 && !rewards[i].Rewards.empty());
        } else if (rewardIndex >= 0 && rewardIndex <= 2) {
            anything = !rewards[static_cast<std::size_t>(rewardIndex)].Rewards.empty();
        }
    }
    if (!anything) {
        // Index -1 together with keepReward is the request for everything due, so finding nothing
        // then is no error.
        if (rewardIndex < -1 || rewardIndex > 2 || (rewardIndex == -1 && !keepReward))
            GameDebug::LogError(kTag, "personal reward " + std::to_string(rewardIndex) + " does not exist; nothing is collected");
        return;
    }
    // The rewards, their points and the states that say they were collected commit together.
    offers::GrantWithMark(
        kTag,
        [&] {
            // Fills masterPoint through the reference, so it must run before the achievement
            // manager is given the points. It also moves the states to 2, which the second step
            // may then replace.
            const std::vector<CommonReward> list = GetEnableReward(rewardIndex, keepReward, masterPoint);
            if (AchievementPointManager* points = AchievementPointManager::Instance()) points->OnChampionLeagueReward(masterPoint);
            for (const CommonReward& reward : list) Accept(reward, "Champion");
        },
        [&] {
            // Leaving the league drops the whole stored state. Collecting the last reward only
            // restarts the round: the counter and the three states return to 0, so the rewards can
            // be earned again while the league level goes on.
            if (keepReward) {
                ResetData();
            } else if (rewardIndex == 2) {
                PersonalRoundStage(0);
                hadPersonalRewards = {0, 0, 0};
            }
            WriteRewards();
        });
    if (GameRewardManager* shown = GameRewardManager::Instance())
        shown->Show(keepReward ? UIWindowManager::WindowMode::Pop : UIWindowManager::WindowMode::PopSub);
}

// The bounds test matches the three event names; any other index logs nothing.
void ChampionLeagueManager::SetDotData(int index) {
    static const char* const kEvents[] = {"Champion_stage3", "Champion_stage9", "Champion_stage15"};
    if (index >= 0 && index <= 2) GA::LogEvent(kEvents[index]);
}

engine::OrderedJson ChampionLeagueManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["currentStage"] = m_currentStage;
    state["roundStage"] = m_personalRoundStage;
    state["rewards"] = hadPersonalRewards;
    state["cups"] = m_cupCount;
    return state;
}
