#pragma once
// The team manager lives in social/teams/; this header keeps the leaderboard manager as this
// build has it: no leaderboard server is reached, so it answers from the lists that tests and the
// develop fixture set.
//
// The start state makes both managers once.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/kernel/GameSingleton.h"
#include "social/TeamRecords.h"
#include "social/teams/TeamManager.h"

class RankManager : public GameSingleton<RankManager> {
public:
    static constexpr const char* kClassName = "RankManager";
    // The leaderboards are fetched and rebuilt (off on this build unless set).
    bool isActive = false;
    std::vector<TeamInfo::Ptr> teamWorldRank, teamLocalRank;
    std::vector<RankPlayerData::Ptr> playerWorldRank, playerLocalRank, playerCityRank;
    std::vector<CountryRankItem> countryWorldRank;
    std::vector<RankPlayerData::Ptr> countryLocalRank;
    int teamWorldOrder = -1, teamLocalOrder = -1;
    int playerWorldOrder = -1, playerLocalOrder = -1, playerCityOrder = -1;
    int countryWorldOrder = -1, countryLocalOrder = -1;
    // The player's own record; none until fetched or rebuilt.
    RankPlayerData::Ptr currentUser;
    // The countries of the country point table, upper-cased.
    std::set<std::string> countryPointTable;

    // Whether the upper-cased code is in the country point table.
    bool AvailableCountry(std::string code) const;
    // When active: the own record from the profile (kept when one is set, with the account id) and
    // the own positions found in the lists (by account id, team id and area code). Otherwise
    // nothing.
    void RefreshRank();
    // Nothing is fetched on this build; counts the requests.
    void RequestData() { ++m_requests; }
    int RequestCount() const { return m_requests; }
    // The player's country code from the IP lookup; empty without one.
    static std::string GetAreaCode();
    void DetectActive() {}
    void InitData() {}
    void Update() {}

private:
    int m_requests = 0;
};
