#pragma once
// Teams and leaderboards: the feature is off on this build; the start state makes both
// managers once.
#include <functional>
#include <string>
#include <vector>

#include "services/GameSingleton.h"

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
    bool isActive = false;
    // Where the player came from when joining a team.
    ESource JoinTeamSource = ESource::UNKNOW;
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
    void DetectActive() {}
    void InitData() {}
    void RequestData() {}
    void Update() {}
};
