#pragma once
// What the main board reads of the live events, in one place: each read answers as a player
// without the event would see it (not active, nothing to show) while its manager is not made.

#include <string>

#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"

namespace hudmodels {

inline bool LeagueActive() {
    const ChampionLeagueManager* m = ChampionLeagueManager::Instance();
    return m && m->m_isActive;
}

inline int LeagueStage() {
    const ChampionLeagueManager* m = ChampionLeagueManager::Instance();
    return m ? static_cast<int>(m->m_currentStage) : 0;
}

inline int PassLastAddExp() {
    const BattlePassManager* m = BattlePassManager::Instance();
    return m ? static_cast<int>(m->lastAddExp) : 0;
}

inline std::string PassDeltaTime() {
    BattlePassManager* m = BattlePassManager::Instance();
    return m ? std::string(m->GetDeltaTime(true)) : std::string();
}

// Whether the reward of a pass level on one track can be collected: its track is open (the free
// one always, the paid one once bought), not taken yet, and the pass level has reached it.
inline bool CanCollect(const BattlePassData& d, int level, bool freeReward) {
    return d.IsCanCollectReward(level, freeReward, false);
}

inline bool RaceShown() {
    StageRaceManager* m = StageRaceManager::Instance();
    return m && m->IsShowInHUD();
}

inline int RaceRank() {
    StageRaceManager* m = StageRaceManager::Instance();
    return m ? static_cast<int>(m->GetUserRank(0)) : 0;
}

inline std::string RaceDeltaTime() {
    StageRaceManager* m = StageRaceManager::Instance();
    return m ? std::string(m->GetDeltaTime(true)) : std::string();
}

inline void RaceClick() {
    if (StageRaceManager* m = StageRaceManager::Instance()) m->AnalyticsClick();
}

inline bool MasterPointActive() {
    const AchievementPointManager* m = AchievementPointManager::Instance();
    return m && m->m_isActive;
}

inline bool SevenDayActive() {
    const SevenDayRewardManager* m = SevenDayRewardManager::Instance();
    return m && m->m_isActive;
}

}  // namespace hudmodels
