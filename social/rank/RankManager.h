#pragma once
// The leaderboards: seven lists (world and local teams, world, local and city players, country
// totals, players of the same rank language) and the player's own row, each list paired with its
// fetch state and the player's zero-based position in it (-1: not in the list). Each list is
// fetched once per run (again only after a failure); Update applies the replies in a fixed order
// once the own row is known, so the own row and the own team are placed into every list fetched
// with it. The own row is the very object the player lists hold, so changes to it show without a
// rebuild.
//
// The start state makes the one instance; the map state runs DetectActive, InitData and
// RequestData at entry and Update every frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/CloudDataState.h"
#include "framework/kernel/GameSingleton.h"
#include "social/TeamRecords.h"
#include "social/rank/RankRecords.h"

class RankManager : public GameSingleton<RankManager> {
public:
    static constexpr const char* kClassName = "RankManager";
    static constexpr const char* kDuplicateMessage = "重复的单例:TeamRankManager";
    static constexpr const char* kCountryAsset = "CountryPointConfig";
    // The range of a player list, as the ranking-rising window and the HUD number them.
    enum class Range { World = 0, Local = 1, City = 2 };
    using DataState = CloudDataState::RequestState;

    std::unique_ptr<CloudDataState> teamWorldRankState;
    std::vector<TeamInfo::Ptr> teamWorldRank;
    int teamWorldOrder = -1;
    std::unique_ptr<CloudDataState> teamLocalRankState;
    std::vector<TeamInfo::Ptr> teamLocalRank;
    int teamLocalOrder = -1;
    std::unique_ptr<CloudDataState> playerWorldRankState;
    std::vector<RankPlayerData::Ptr> playerWorldRank;
    int playerWorldOrder = -1;
    std::unique_ptr<CloudDataState> playerLocalRankState;
    std::vector<RankPlayerData::Ptr> playerLocalRank;
    int playerLocalOrder = -1;
    std::unique_ptr<CloudDataState> playerCityRankState;
    std::vector<RankPlayerData::Ptr> playerCityRank;
    int playerCityOrder = -1;
    std::unique_ptr<CloudDataState> countryWorldRankState;
    std::vector<CountryRankItem> remoteCountryRank;
    std::vector<CountryRankItem> countryWorldRank;
    int countryWorldOrder = -1;
    std::unique_ptr<CloudDataState> countryLocalRankState;
    std::vector<RankPlayerData::Ptr> countryLocalRank;
    int countryLocalOrder = -1;
    std::unique_ptr<CloudDataState> currentUserState;
    RankPlayerData::Ptr currentUser;
    bool isActive = false;
    bool initData = false;
    bool allDataChecked = false;
    // Develop-mode override of the rank language of the local lists; -1 for none.
    int tempLanguage = -1;
    // Develop fixture runs: every due fetch answers at once with success from the lists as they
    // stand, so nothing reaches a server.
    bool answerFromLists = false;

    // The country point table, loaded once per run from its text asset, in the asset's order.
    static inline std::vector<CountryRankItem> countryItemConfig;

    RankManager() = default;
    ~RankManager();

    void DetectActive();
    bool IsActive() const { return isActive; }
    void InitData();
    void RequestData();
    void Update();

    void RefreshRank();
    void RefreshCurrentUserData();
    void RefreshTeamWorldRank();
    void RefreshTeamLocalRank();
    void RefreshPlayerWorldRank();
    void RefreshPlayerLocalRank();
    void RefreshPlayerCityRank();
    void RefreshCountryWorldRank();
    void RefreshCountryLocalRank();

    void CheckCurrentUserData();
    void CheckTeamWorldRank();
    void CheckTeamLocalRank();
    void CheckPlayerWorldRank();
    void CheckPlayerLocalRank();
    void CheckPlayerCityRank();
    void CheckCountryWorldRank();
    void CheckCountryLocalRank();

    void AddOnDataRequesting(std::function<void()> action) { m_onRequesting.push_back(std::move(action)); }
    void AddOnDataChecked(std::function<void()> action) { m_onChecked.push_back(std::move(action)); }
    void AddOnDataRequestFail(std::function<void()> action) { m_onFail.push_back(std::move(action)); }

    const std::vector<TeamInfo::Ptr>& GetTeamWorldRank() const { return teamWorldRank; }
    const std::vector<TeamInfo::Ptr>& GetTeamLocalRank() const { return teamLocalRank; }
    const std::vector<RankPlayerData::Ptr>& GetPlayerWorldRank() const { return playerWorldRank; }
    const std::vector<RankPlayerData::Ptr>& GetPlayerLocalRank() const { return playerLocalRank; }
    const std::vector<RankPlayerData::Ptr>& GetPlayerCityRank() const { return playerCityRank; }
    const std::vector<CountryRankItem>& GetCountryWorldRank() const { return countryWorldRank; }
    const std::vector<RankPlayerData::Ptr>& GetCountryLocalRank() const { return countryLocalRank; }
    int GetTeamWorldOrder() const { return teamWorldOrder; }
    int GetTeamLocalOrder() const { return teamLocalOrder; }
    int GetPlayerWorldOrder() const { return playerWorldOrder; }
    int GetPlayerLocalOrder() const { return playerLocalOrder; }
    int GetPlayerCityOrder() const { return playerCityOrder; }
    int GetCountryWorldOrder() const { return countryWorldOrder; }
    int GetCountryLocalOrder() const { return countryLocalOrder; }
    const RankPlayerData::Ptr& GetCurrentUser() const { return currentUser; }

    // The player's upper-case country code (from the IP record, else from the device language).
    static std::string GetAreaCode();
    // Loads the country point table once; rows whose code is not two upper-case ASCII letters
    // are skipped, one line each.
    static void InitCountryItemConfig();
    // True when some row of the country point table has the upper-cased code.
    static bool AvailableCountry(const std::string& code);
    void SetLocalRank(int index);
    // Deletes the own row on the server (the developer panel's clear).
    void ClearData();
    // Saves of the own row started in this run (those a fixture run holds back included).
    int SaveCount() const { return m_saves; }

    // The rank language the local lists use (the develop override when set).
    int RankLanguage() const;
    // Milliseconds since 1970 of today's UTC midnight minus `days` days (the world list's bound).
    static double ModifiedBound(int days);
    // The IP record's country code when it is two ASCII letters, upper-cased; empty otherwise.
    static std::string IpCountryCode();

private:
    void OnDataStateChange(DataState state);
    void Raise(const std::vector<std::function<void()>>& listeners);
    // Starts the fetch of one data set (its state goes to Requesting first).
    void RequestCurrentUser();
    void RequestTeams(CloudDataState& state, std::vector<TeamInfo::Ptr>& list, bool local);
    void RequestPlayers(CloudDataState& state, std::vector<RankPlayerData::Ptr>& list, int which);
    void RequestCountries();
    // Answers a fetch from the lists as they stand (develop fixture runs).
    static void AnswerFromLists(CloudDataState& state);
    // One player list's rebuild: own row placed, ordered, position found, a rise reported.
    void RebuildPlayers(std::vector<RankPlayerData::Ptr>& list, int& order, int capacity, int which);
    void RebuildTeams(std::vector<TeamInfo::Ptr>& list, int& order, int capacity);

    std::vector<std::function<void()>> m_onRequesting, m_onChecked, m_onFail;
    int m_saves = 0;
    // Keeps the replies of this manager from landing after it is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
