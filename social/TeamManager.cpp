#include "social/TeamManager.h"

// The leaderboard manager as this build has it, and the country code helpers.
#include <cctype>
#include <set>

#include "account/CloudLoginManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"


std::string CheckedCountryCode(std::string_view code) {
    if (code.empty()) return {};
    if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) && std::isalpha(static_cast<unsigned char>(code[1])) &&
        static_cast<unsigned char>(code[0]) < 0x80 && static_cast<unsigned char>(code[1]) < 0x80)
        return std::string(code);
    static std::set<std::string> logged;
    if (logged.insert(std::string(code)).second)
        GameDebug::LogError("RankManager", "the country code \"" + std::string(code) + "\" is not two letters; read as none");
    return {};
}

std::string LowerCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string UpperCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// ---- RankManager -----------------------------------------------------------------------------

bool RankManager::AvailableCountry(std::string code) const {
    return countryPointTable.count(UpperCode(code)) > 0;
}

std::string RankManager::GetAreaCode() {
    return IpDetector::UserIpData ? IpDetector::UserIpData->CountryCode : std::string();
}

void RankManager::RefreshRank() {
    if (!isActive) return;
    const LocalUser* user = LocalUser::Current();
    const std::string me = CloudLoginManager::Account();
    if (!currentUser && user) {
        auto own = std::make_shared<RankPlayerData>();
        own->userId = me;
        own->userName = user->NickName;
        own->userLevel = user->AvailabeStage;
        own->achievementPoint = user->AchievementPoint;
        own->teamName = LocalUser::teamName();
        own->teamLogo = LocalUser::teamLogo();
        own->countryCode = GetAreaCode();
        currentUser = own;
    }
    // The own record is the player's whatever it was read from.
    if (currentUser) currentUser->userId = me;
    const auto playerOrder = [&me](const std::vector<RankPlayerData::Ptr>& list) {
        if (me.empty()) return -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->userId == me) return static_cast<int>(i);
        return -1;
    };
    const std::string team = user ? user->teamId : std::string();
    const auto teamOrder = [&team](const std::vector<TeamInfo::Ptr>& list) {
        if (team.empty()) return -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->Id() == team) return static_cast<int>(i);
        return -1;
    };
    playerWorldOrder = playerOrder(playerWorldRank);
    playerLocalOrder = playerOrder(playerLocalRank);
    playerCityOrder = playerOrder(playerCityRank);
    countryLocalOrder = playerOrder(countryLocalRank);
    teamWorldOrder = teamOrder(teamWorldRank);
    teamLocalOrder = teamOrder(teamLocalRank);
    countryWorldOrder = -1;
    const std::string area = GetAreaCode();
    for (std::size_t i = 0; i < countryWorldRank.size() && !area.empty(); ++i)
        if (UpperCode(countryWorldRank[i].code) == UpperCode(area)) countryWorldOrder = static_cast<int>(i);
}
