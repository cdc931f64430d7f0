#pragma once
// The login window of "ui/ui_login", the first screen the player can touch. Its play button
// "BtnLogin" stays hidden until ShowPlayBtn labels it (the play label on the first run after an
// install, the guest label otherwise) and plays its show animation.

#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UILogin final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILogin";
    static constexpr const char* kPlayButton = "BtnLogin";
    static constexpr const char* kPlayLabel = "LoginText";

    void ShowPlayBtn();
    // The play button is shown and takes clicks.
    bool PlayButtonShown() const;
    // How many presses the play button has taken.
    int PlayPresses() const { return m_presses; }

protected:
    void OnCreate() override;

private:
    void OnClickPlay();

    engine::Ref<engine::Button> m_btnLogin;
    engine::Ref<engine::Text> m_loginText;
    int m_presses = 0;
    bool m_changing = false;
};
