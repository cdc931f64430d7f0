#pragma once
// The team logo choice: a grid of `TeamConfig.logoCount` logos named `logoHead` + 0, 1, ...; a
// tap hands the logo's name to the chooser installed by the team page and closes the window. The
// backdrop and the back key close it without a choice. A logo count below 1 shows logo 0 alone
// (logged once).

#include <functional>
#include <string>
#include <vector>

#include "presentation/windows/UIWindowManager.h"

class UITeamLogo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UITeamLogo";
    static constexpr int kColumns = 5;

    // The team page's logo setter (installed from above; null: a tap only closes).
    static inline std::function<void(const std::string&)> onChooseLogo;
    // The logo names the window lists now.
    static std::vector<std::string> LogoNames();
    const std::vector<std::string>& shownLogos() const { return m_shown; }
    // A tap on the logo of that index.
    void ChooseLogo(int index);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::GameObject* m_item = nullptr;
    std::vector<engine::GameObject*> m_items;
    std::vector<std::string> m_shown;
};
