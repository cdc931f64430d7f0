#pragma once
// The logo picker of the HUD team page's create panel: a list of `TeamConfig.logoCount` logos
// named `logoHead` + 0, 1, ...; a tap hands the logo's name to the team page's logo setter and
// closes the window. The close button, the backdrop and the back key close it without a choice.
// The list's count is set on the first show only.

#include <functional>
#include <string>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class RecyclingListView;
class Transform;
}  // namespace engine

class UITeamLogo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamLogo";

    // HudManager::HudTeamBoard::SetChooseLogo, installed by the team page (which stands above
    // this window); null: a tap only closes.
    static inline std::function<void(const std::string&)> onChooseLogo;
    // The name of logo `index`.
    static std::string LogoName(int index);

    engine::RecyclingListView* logoListView = nullptr;
    bool isInit = false;

    // A tap on the logo of cell `index`.
    void ChooseLogo(int index);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnBackKey() override;

private:
    void FillCell(engine::Transform* cell, int index);
};
