#include "social/TeamManager.h"

#include "economy/HeartManager.h"
#include "framework/localization/LocalizationManager.h"

void TeamManager::AddTeamLives(const PersonalMessage& message, const std::function<void(TeamResult)>& onComplete, bool refresh) {
    TeamResult result = TeamResult::LivesFull;
    if (!HeartManager::IsFullHeart()) {
        HeartManager::AddHeart(1, "Team", refresh);
        auto& list = receiveLivesMessages;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id != message.id) continue;
            list.erase(it);
            break;
        }
        result = TeamResult::Success;
    }
    if (onComplete) onComplete(result);
}

std::string TeamManager::GetResultContent(TeamResult result) {
    switch (result) {
        case TeamResult::Success: return LocalizationManager::GetLocalizationStr("Team_Success");
        case TeamResult::LivesFull: return LocalizationManager::GetLocalizationStr("Team_LivesFull");
        default: return LocalizationManager::GetLocalizationStr("Team_NetworkError");
    }
}
