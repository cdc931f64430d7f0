#pragma once
// The prompt that asks the player to sign in to keep the progress safe: a social-network and an
// Apple button on a save-progress panel, and a one-time reward of 200 money for the first
// successful sign-in of the install ("GotLoginCoin"). The HUD's settings page opens it by class
// name.

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

class UILoginFacebook final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UILoginFacebook";
    static constexpr int kLoginMoney = 200;

    void OpenSaveProgressPanel();
    void CloseSaveProgressPanel();
    void OpenWaitPanel();
    void CloseWaitPanel();
    void OnClickFBLogin();
    void OnClickAppleLogin();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    void SignIn(int platform);
    // Closes the prompt when the reward was given before, else gives it and shows it.
    void GiveReward(const char* source);

    engine::Ref<engine::Button> login;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::Button> under;
    engine::Ref<engine::Text> content;
    engine::Ref<engine::Transform> m_LoadingMask;
    engine::Ref<engine::Transform> m_saveProgressPanel;
    engine::Ref<engine::Text> m_textWaiting;
    engine::Ref<engine::Button> m_ButtonClose;
    engine::Ref<engine::Button> m_ButtonFaceBook;
    engine::Ref<engine::Button> m_ButtonApple;
};
