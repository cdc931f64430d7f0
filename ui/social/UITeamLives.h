#pragma once
// The lives that team mates have given the player, collected one at a time. The lives window
// opens it on the map for a player in a team. With nothing to collect it offers the way to the
// HUD's team page: to join a team, or to ask the team for lives there. The list shows the team
// manager's waiting lives messages; the window keeps no copy. The count reads "0" from the moment
// the window opens until the team data have been checked.

#include <memory>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class RecyclingListView;
class Transform;
}  // namespace engine

class UITeamLives final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamLives";

    engine::Transform* textTotalLives = nullptr;
    engine::Transform* livesView = nullptr;
    engine::RecyclingListView* liveListView = nullptr;
    engine::Transform* joinView = nullptr;
    engine::Transform* requestView = nullptr;
    engine::Transform* loadingView = nullptr;
    bool isLoading = false;

    void RefreshLivesView();
    // The views as the manager's lists stand now (what a finished or failed fetch shows).
    void OnDataChecked();
    // Collects the life of list row `index`.
    void CollectLife(int index);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnBackKey() override;

private:
    void FillCell(engine::Transform* cell, int index);
    void ShowLoading(bool on);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
