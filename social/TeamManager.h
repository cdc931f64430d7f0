#pragma once
// Teams and leaderboards: the feature is off on this build; the start state makes both
// managers once.
#include "services/GameSingleton.h"

class TeamManager : public GameSingleton<TeamManager> {
public:
    static constexpr const char* kClassName = "TeamManager";
    enum class ESource { UNKNOW = 0, FTUE = 1, HELP = 2 };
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
