#pragma once
// The prompt that leads a player without a team to the teams: the lives window on the map opens
// it from its team button. Joining drops the pop-ups waiting to come back, closes the prompt and
// turns the map HUD to its team page; the backdrop, the close button and the back key only close
// it, so a pop-up stacked below comes back.

#include "presentation/windows/UIWindowManager.h"

class UIJoinTeam final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIJoinTeam";
    // The HUD page of the teams (0 shop, 1 leaderboard, 2 main, 3 team, 4 settings).
    static constexpr int kTeamPage = 3;

    engine::Button* btnJoin = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* underBtn = nullptr;

    void OnClickJoin();

protected:
    void OnCreate() override;
    void OnBackKey() override;
};
