#pragma once
// The login window of "ui/ui_login", the first screen the player can touch. Its play button
// "BtnLogin" stays hidden until ShowPlayBtn labels it (the play label for a signed-in player or on
// the first run after an install, the guest label otherwise) and plays its show animation. The
// games-services button "BtnGoogle" starts a sign-in; while it runs the mask "LoadingMask" with
// its pulsing "TextWaiting" blocks the window, and a signed-in player goes on to the map.

#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Transform;
}

class UILogin final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILogin";
    static constexpr const char* kPlayButton = "BtnLogin";
    static constexpr const char* kPlayLabel = "LoginText";
    static constexpr const char* kGoogleButton = "BtnGoogle";
    static constexpr const char* kAppleButton = "BtnApple";
    static constexpr const char* kLoadingMask = "LoadingMask";
    static constexpr const char* kWaitingText = "TextWaiting";

    void ShowPlayBtn();
    void ShowLoading();
    void HideLoading();
    void OpenSaveProgressPanel();
    void CloseSaveProgressPanel();
    void OnClickFBLogin();
    void OnClickAppleLogin();
    void OnClickGoogleLogin();

    // The play button is shown and takes clicks.
    bool PlayButtonShown() const;
    // How many presses the play button has taken.
    int PlayPresses() const { return m_presses; }

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    void OnClickPlay();
    void SignIn(int platform, engine::Button* clicked);

    engine::Ref<engine::Button> m_loginBtn;
    engine::Ref<engine::Transform> m_loadingMask;
    engine::Ref<engine::Text> guestText;
    engine::Ref<engine::Text> m_TextWaiting;
    engine::Ref<engine::Button> m_buttonGoogle;
    engine::Ref<engine::Button> m_buttonApple;
    int m_presses = 0;
    bool m_changing = false;
};

// The login-fail message box of the sign-in windows: the current state's message box with the
// fail title and tip and one centre button.
void ShowLoginFailBox();
// Pulses a waiting label from opaque white to white at alpha 0.2 over 2 s, back and forth.
void PulseWaitingText(engine::Text* text);
