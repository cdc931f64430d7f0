#include "ui/account/UILogin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"
#include "home/MapLink.h"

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
    AgileManager::Mode2("ShowLoginPlayBtn", m_btnLogin->gameObject()).Play();
}

bool UILogin::PlayButtonShown() const {
    return m_btnLogin && m_btnLogin->gameObject()->activeInHierarchy() && Activite();
}

void UILogin::OnClickPlay() {
    ++m_presses;
    // Said in every run, so a recorded press shows.
    GameDebug::DebugTrace(kClassName, "play pressed");
    // The map takes over, showing the room last viewed; the button takes no second press while
    // the change runs.
    if (!App::Instance() || m_changing) return;
    m_changing = true;
    MapLink::Enter(-1);
    if (m_btnLogin) m_btnLogin->interactable = false;
}
