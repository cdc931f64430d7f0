#include "account/UILogin.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/LevelLauncher.h"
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
    // Said in every run, so a recorded press shows.
    GameDebug::DebugTrace(kClassName, "play pressed");
    // The level launcher takes the player to the reached stage; the application ticks its clocks.
    // A second press while the change runs does nothing.
    App* app = App::Instance();
    if (!app || m_changing) return;
    m_changing = true;
    // The login window is the start state's own window, hidden through that state.
    if (::State* state = app->CurentState())
        if (StateCompanionSet* companions = StateCompanionSet::Of(*state)) companions->UI.HideWithoutAnim<UIWindowManager, UILogin>();
    LauncherOptions options;
    options.ownClocks = false;
    app->ChangeState(std::make_unique<LevelLauncher>(options));
}
