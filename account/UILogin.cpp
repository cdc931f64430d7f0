#include "account/UILogin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"

void UILogin::OnCreate() {
    m_btnLogin = GetChildComponent<engine::Button>(kPlayButton);
    m_loginText = GetChildComponent<engine::Text>(kPlayLabel);
    if (!m_btnLogin) LogError(std::string("the window has no button \"") + kPlayButton + "\"");
    if (!m_loginText) LogError(std::string("the window has no text \"") + kPlayLabel + "\"");
    if (m_btnLogin) {
        m_btnLogin->gameObject()->SetActive(false);
        AddClickEvent(m_btnLogin.get(), [this] { OnClickPlay(); });
    }
}

void UILogin::ShowPlayBtn() {
    if (!m_btnLogin) return;
    const bool firstRun = App::installState == App::InstallState::Install;
    if (m_loginText) m_loginText->text = LocalizationManager::GetLocalizationStr(firstRun ? "UI_Btn_Play" : "UI_Btn_Guest");
    m_btnLogin->gameObject()->SetActive(true);
    AgileManager::Mode2("ShowLoginPlayBtn").Play();
}

bool UILogin::PlayButtonShown() const {
    return m_btnLogin && m_btnLogin->gameObject()->activeInHierarchy() && Activite();
}

void UILogin::OnClickPlay() {
    ++m_presses;
    GameDebug::Log(kClassName, "play pressed");
}
