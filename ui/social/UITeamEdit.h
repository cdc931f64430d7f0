#pragma once
// The leader's edit of the own team: its description, type (open or closed) and required level,
// saved through the team manager. Name and logo are shown but not changed here. The window works
// on a copy of the current team made at each show, so closing without saving drops every change.
// The required level moves in steps of 50 up to what the player's own reached stage allows; a
// step past that shows a tip naming the level that opens the next step.

#include <memory>

#include "presentation/windows/UIWindowManager.h"
#include "social/teams/TeamRecords.h"

namespace engine {
class InputField;
class Transform;
}  // namespace engine

class UITeamEdit final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamEdit";

    engine::Transform* imageLogo = nullptr;
    engine::Transform* textName = nullptr;
    engine::InputField* inputDescription = nullptr;
    engine::Transform* textType = nullptr;
    engine::Transform* textLevel = nullptr;
    engine::Transform* loadingView = nullptr;
    TeamInfo::Ptr editTeam;
    int requiredLevelIndex = 0;
    bool isLoading = false;

    void RefreshTeamInfo();
    void ChangeTeamType();
    void ChangeLevelLeft();
    void ChangeLevelRight();
    void SaveTeam();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    void ShowLoading(bool on);
    void Close();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
