/*
 * Holds the small pieces the event managers show on screen: reward icon text, the countdown of the
 * stage race and a player's place in it. The race methods read the manager's own user list and
 * remaining seconds and change neither. An index outside the list gives rank 0 or a null pointer
 * instead of an error.
 */
#include "events/LiveEvents.h"

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/scene/AppExtensions.h"
#include "services/Analytics.h"

#include <cstdio>

std::string CollectElementManager::GetRewardMoney(int count) {
    CommonReward money;
    money.type = ResType::Money;
    money.count = count;
    return GetIconStr(money, false);
}

std::string CollectElementManager::GetRewardIcon(const CommonReward& reward) { return GetIconStr(reward, false); }

namespace {

// A countdown text of `seconds` (below 0 reads 0): with days shown, the map's usual countdown
// form; without, the whole time in hours, minutes and seconds.
std::string DeltaTime(long long seconds, bool showDay) {
    if (seconds < 0) seconds = 0;
    if (showDay) return AppExtensions::GetCountdownStr(StringHelper::TimeSpan::FromSeconds(static_cast<double>(seconds)));
    char buf[48];
    // Hours are not wrapped at 24 here: 90061 seconds reads "25:01:01".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

}  // namespace


int StageRaceManager::GetUserRank(int index) const {
    if (index < 0 || index >= static_cast<int>(m_users.size())) return 0;
    const int stage = m_users[static_cast<std::size_t>(index)].stage;
    int rank = 1;
    for (int i = 0; i < static_cast<int>(m_users.size()); ++i) {
        const int other = m_users[static_cast<std::size_t>(i)].stage;
        // Ties go to the earlier entry, so no two users share a rank: stages 5, 7, 5 give ranks 2,
        // 1, 3.
        if (other > stage || (other == stage && i < index)) ++rank;
    }
    return rank;
}

const StageRaceUserData* StageRaceManager::GetUserData(int index) const {
    if (index < 0 || index >= static_cast<int>(m_users.size())) return nullptr;
    // Points into m_users, so it is valid only until that vector is changed.
    return &m_users[static_cast<std::size_t>(index)];
}

std::string StageRaceManager::GetDeltaTime(bool showDay) const { return DeltaTime(secondsLeft, showDay); }

void StageRaceManager::AnalyticsClick() const { GA::LogEvent("StageRace_Click"); }
