#pragma once
// Teams and leaderboards: the feature is off on this build; the start state makes both
// managers once.
#include <cctype>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/kernel/GameSingleton.h"

class TeamManager : public GameSingleton<TeamManager> {
public:
    static constexpr const char* kClassName = "TeamManager";
    enum class TeamResult { Success = 0, LivesFull = 1, NetworkError = 2 };
    enum class ESource { UNKNOW = 0, FTUE = 1, HELP = 2 };
    // A life a team mate sent.
    struct PersonalMessage {
        std::string id;
    };
    // The lives waiting to be collected (none arrive on this build; tests add some).
    static inline std::vector<PersonalMessage> receiveLivesMessages;
    // Collects one waiting life: while the hearts are not full, adds one (source "Team", not
    // announced), removes the message and answers Success; with full hearts answers LivesFull
    // and the message stays.
    static void AddTeamLives(const PersonalMessage& message, const std::function<void(TeamResult)>& onComplete, bool refresh);
    // The tip text of a result: the text of "Team_" + the result's name.
    static std::string GetResultContent(TeamResult result);
    // A team as the player card shows it.
    struct TeamInfo {
        int teamScore = 0;
    };
    bool isActive = false;
    // The player's team; none on this build until the teams feature lands (tests set one).
    std::optional<TeamInfo> currentTeam;
    // Where the player came from when joining a team.
    ESource JoinTeamSource = ESource::UNKNOW;
    // The reward for joining a first team was claimed (no team is joined on this build).
    bool claimedJoinReward = false;
    void DetectActive() { isActive = false; }
    void InitData() {}
    void RequestData() {}
    void Update() {}
};

class RankManager : public GameSingleton<RankManager> {
public:
    static constexpr const char* kClassName = "RankManager";
    int countryWorldOrder = -1;
    int playerWorldOrder = -1;
    int playerLocalOrder = -1;
    // The countries of the country point table, upper-cased (empty on this build: no
    // leaderboards are fetched).
    std::set<std::string> countryPointTable;
    // Whether the upper-cased code is in the country point table.
    bool AvailableCountry(std::string code) const {
        for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return countryPointTable.count(code) > 0;
    }
    void DetectActive() {}
    void InitData() {}
    void RequestData() {}
    void Update() {}
};
