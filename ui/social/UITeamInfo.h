#pragma once
// The team info window as this build has it: it shows the team manager's current team (logo,
// name, description, members out of the team capacity) and closes on its close button, its
// backdrop or the back key. Joining, the member list and leaving come with the teams feature.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UITeamInfo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamInfo";

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::Image* m_logo = nullptr;
    engine::Text* m_name = nullptr;
    engine::Text* m_description = nullptr;
    engine::Text* m_members = nullptr;
};
