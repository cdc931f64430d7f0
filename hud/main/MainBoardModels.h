#pragma once
// What the main board reads of the live events, in one place. The events grow their managers
// field by field; each read here takes the documented member when the manager has it and
// answers as a player without that feature would see it otherwise (not active, nothing to show).
// Each read is a template on the manager, so the member test is made where the type is known.

#include <string>

#include "events/LiveEvents.h"

namespace hudmodels {

template <class M = ChampionLeagueManager>
bool LeagueActive() {
    const M* m = M::Instance();
    if constexpr (requires(const M* x) { x->m_isActive; }) return m && m->m_isActive;
    else return M::IsActive();
}

template <class M = ChampionLeagueManager>
int LeagueStage() {
    const M* m = M::Instance();
    if constexpr (requires(const M* x) { x->m_currentStage; }) return m ? static_cast<int>(m->m_currentStage) : 0;
    else return 0;
}

template <class M = BattlePassManager>
int PassLastAddExp() {
    const M* m = M::Instance();
    if constexpr (requires(const M* x) { x->lastAddExp; }) return m ? static_cast<int>(m->lastAddExp) : 0;
    else return 0;
}

template <class M = BattlePassManager>
std::string PassDeltaTime() {
    M* m = M::Instance();
    if constexpr (requires(M* x) { x->GetDeltaTime(true); }) return m ? std::string(m->GetDeltaTime(true)) : std::string();
    else return std::string();
}

// Whether the reward of a pass level on one track can be collected: its track is open (the free
// one always, the paid one once bought), not taken yet, and the pass level has reached it.
template <class D = BattlePassData>
bool CanCollect(const D& d, int level, bool freeReward) {
    if constexpr (requires(const D& x) { x.IsCanCollectReward(level, freeReward, false); })
        return d.IsCanCollectReward(level, freeReward, false);
    else return (freeReward || d.paid) && d.level >= level;
}

template <class M = StageRaceManager>
bool RaceShown() {
    M* m = M::Instance();
    if constexpr (requires(M* x) { x->IsShowInHUD(); }) return m && m->IsShowInHUD();
    else return false;
}

template <class M = StageRaceManager>
int RaceRank() {
    M* m = M::Instance();
    if constexpr (requires(M* x) { x->GetUserRank(0); }) return m ? static_cast<int>(m->GetUserRank(0)) : 0;
    else return 0;
}

template <class M = StageRaceManager>
std::string RaceDeltaTime() {
    M* m = M::Instance();
    if constexpr (requires(M* x) { x->GetDeltaTime(true); }) return m ? std::string(m->GetDeltaTime(true)) : std::string();
    else return std::string();
}

template <class M = StageRaceManager>
void RaceClick() {
    M* m = M::Instance();
    if constexpr (requires(M* x) { x->AnalyticsClick(); }) {
        if (m) m->AnalyticsClick();
    }
}

template <class M = AchievementPointManager>
bool MasterPointActive() {
    const M* m = M::Instance();
    if constexpr (requires(const M* x) { x->m_isActive; }) return m && m->m_isActive;
    else return false;
}

inline bool SevenDayActive() {
    const SevenDayRewardManager* m = SevenDayRewardManager::Instance();
    return m && m->m_isActive;
}

}  // namespace hudmodels
