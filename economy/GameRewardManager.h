#pragma once
// The reward builder: money given through it reaches the player at once and is kept as the
// pending reward that the reward window would show. No reward window exists on this build: Show
// closes the current pop-up, as the reward window would replace it, drops the display and runs
// the completion at once.

#include <functional>
#include <string>

#include "services/GameSingleton.h"

class GameRewardManager : public GameSingleton<GameRewardManager> {
public:
    static constexpr const char* kClassName = "GameRewardManager";
    void AppendMoney(int count, const std::string& source);
    int PendingMoney() const { return m_pendingMoney; }
    // The callback once the player has taken the haul that Show presents.
    GameRewardManager& OnAllComplete(std::function<void()> onAllComplete);
    // Presents the haul (mode: the window mode the reward window would open in).
    void Show(int mode = 1);
    // Drops the display; the grant stays.
    void Finished();

private:
    int m_pendingMoney = 0;
    std::function<void()> m_onAllComplete;
};
