#pragma once
// The reward builder: money given through it reaches the player at once and is kept as the
// pending reward that the reward window would show (no reward window exists on this build).

#include <string>

#include "services/GameSingleton.h"

class GameRewardManager : public GameSingleton<GameRewardManager> {
public:
    static constexpr const char* kClassName = "GameRewardManager";
    void AppendMoney(int count, const std::string& source);
    int PendingMoney() const { return m_pendingMoney; }

private:
    int m_pendingMoney = 0;
};
