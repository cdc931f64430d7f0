/*
 * Drives the login window from hidden buttons to the change to the map. OnCreate hides everything
 * clickable, ShowPlayBtn later reveals what fits the player's sign-in state, and from there either
 * a play press or a successful sign-in enters the map. Both routes share m_changing, so the map is
 * entered once even if a press and a late sign-in answer both arrive. A failed sign-in lifts the
 * loading mask and shows the fail box, leaving the window usable for another try.
 */
#include "ui/account/UILogin.h"

#include <stdexcept>

#include "account/signin/SocialLoginManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "home/MapLink.h"
#include "presentation/agile/AgileManager.h"
#include "ui/account/UINotice.h"
#include "ui/common/UIMessageBox.h"

namespace {

StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

void SetShown(engine::Component* c, bool on) {
    // The null check lets callers pass controls the template lacks; OnCreate has already logged
    // most of them.
    if (c) c->gameObject()->SetActive(on);
}
void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

}  // namespace

void ShowLoginFailBox() {
    StateCompanionSet* companions = CurrentCompanions();
    UIMessageBox* box = nullptr;
    try {
        box = companions ? companions->UI.Get<UIWindowManager, UIMessageBox>() : nullptr;
    } catch (const std::exception& e) {
        GameDebug::LogError("UILogin", std::string("the login-fail message cannot be made: ") + e.what());
    }
    // No state, a failed creation and a null window all end here, so the caller gets no box but
    // also no exception.
    if (!box) return;
    box->SetTitle(LocalizationManager::GetLocalizationStr("UIMessageBox_LoginFail"))
        ->SetTips(LocalizationManager::GetLocalizationStr("UIMessageBox_LoginFailTip"))
        ->SetCenterButton();
    box->ShowMessage();
}

void PulseWaitingText(engine::Text* text) {
    if (!text) return;
    // The tween starts from the current colour, so it is set to opaque white first; a label left
    // at a lower alpha would otherwise pulse over a smaller range.
    text->color = engine::Color(1, 1, 1, 1);
    engine::Ref<engine::Text> ref(text);
    // Getter and setter hold a Ref and test it on each use, since the label can be destroyed while
    // the endless tween still runs. One way takes 2 s, so a full cycle from alpha 1 to 0.2 and
    // back takes 4 s.
    engine::Tweens::To([ref] { return ref ? ref->color : engine::Color(1, 1, 1, 1); },
                       [ref](engine::Color c) {
                           if (ref) ref->color = c;
                       },
                       engine::Color(1, 1, 1, 0.2f), 2.0f)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetLink(text);
}

void UILogin::OnCreate() {
    m_loginBtn = GetChildComponent<engine::Button>(kPlayButton);
    guestText = GetChildComponent<engine::Text>(kPlayLabel);
    m_TextWaiting = GetChildComponent<engine::Text>(kWaitingText);
    m_loadingMask = AppExtensions::FindTransform(transform(), kLoadingMask);
    m_buttonGoogle = GetChildComponent<engine::Button>(kGoogleButton);
    m_buttonApple = GetChildComponent<engine::Button>(kAppleButton);
    for (const char* name : {kPlayButton, kGoogleButton, kAppleButton})
        if (!GetChildComponent<engine::Button>(name)) LogError(std::string("the window has no button \"") + name + "\"");
    if (!guestText) LogError(std::string("the window has no text \"") + kPlayLabel + "\"");
    if (!m_loadingMask) LogError(std::string("the window has no \"") + kLoadingMask + "\"");
    if (m_loginBtn) {
        m_loginBtn->interactable = true;
        AddClickEvent(m_loginBtn.get(), [this] { OnClickPlay(); });
        // Hidden until ShowPlayBtn, which chooses the label and position first.
        SetShown(m_loginBtn.get(), false);
    }
    SetShown(m_loadingMask.get(), false);
    if (m_buttonGoogle) {
        AddClickEvent(m_buttonGoogle.get(), [this] { OnClickGoogleLogin(); });
        SetShown(m_buttonGoogle.get(), false);
    }
    if (m_buttonApple) {
        AddClickEvent(m_buttonApple.get(), [this] { OnClickAppleLogin(); });
        SetShown(m_buttonApple.get(), false);
    }
}

void UILogin::OnPreShow() {
    StateCompanionSet* companions = CurrentCompanions();
    // The notice needs both the state's window set and the window manager; without either, the
    // login window opens alone.
    if (!companions || !UIWindowManager::Instance()) return;
    try {
        if (UINotice* notice = companions->UI.Get<UIWindowManager, UINotice>()) notice->TryShow();
    } catch (const std::exception& e) {
        // A build without the notice's template shows the login window alone.
        LogError(std::string("the notice cannot be made: ") + e.what());
    }
}

void UILogin::ShowPlayBtn() {
    if (!m_loginBtn) return;
    std::string label;
    // Being signed in is tested before the install state, so a signed-in player on a first run
    // also gets the branch that moves the play button.
    if (SocialLoginManager::HasLogined()) {
        label = "UI_Btn_Play";
        if (m_buttonGoogle) {
            auto* play = dynamic_cast<engine::RectTransform*>(m_loginBtn->transform());
            auto* google = dynamic_cast<engine::RectTransform*>(m_buttonGoogle->transform());
            // The play button takes over the Google button's place, which is free because a
            // signed-in player no longer needs it. The Google button's position is read before
            // that button is hidden.
            if (play && google) play->anchoredPosition = google->anchoredPosition;
            m_loginBtn->transform()->localPosition = m_buttonGoogle->transform()->localPosition;
            SetShown(m_buttonGoogle.get(), false);
        }
    } else if (App::installState == App::InstallState::Install) {
        label = "UI_Btn_Play";
        SetShown(m_buttonGoogle.get(), false);
    } else {
        label = "UI_Btn_Guest";
        if (m_buttonGoogle) {
            SetShown(m_buttonGoogle.get(), true);
            // Its animation starts 0.2 s after the play button's, which is started without a delay
            // at the end of this method.
            AgileManager::Mode2("ShowLoginPlayBtn", m_buttonGoogle->gameObject()).Delay(0.2f).Play();
        }
    }
    // The label is set before the button becomes visible, so the old text does not show.
    if (guestText) guestText->text = LocalizationManager::GetLocalizationStr(label);
    SetShown(m_loginBtn.get(), true);
    AgileManager::Mode2("ShowLoginPlayBtn", m_loginBtn->gameObject()).Play();
}

bool UILogin::PlayButtonShown() const {
    // activeInHierarchy is also false when a parent is inactive, so the button's own switch is not
    // enough to make this true.
    return m_loginBtn && m_loginBtn->gameObject()->activeInHierarchy() && Activite();
}

void UILogin::ShowLoading() {
    SetShown(m_loadingMask.get(), true);
    // OpenSaveProgressPanel shares the mask but hides this text, so it has to be switched on again
    // here.
    SetShown(m_TextWaiting.get(), true);
    PulseWaitingText(m_TextWaiting.get());
}

void UILogin::HideLoading() { SetShown(m_loadingMask.get(), false); }

void UILogin::OpenSaveProgressPanel() {
    SetShown(m_loadingMask.get(), true);
    SetShown(m_TextWaiting.get(), false);
}

void UILogin::CloseSaveProgressPanel() { SetShown(m_loadingMask.get(), false); }

// The first argument is the platform number SocialLoginManager::Login expects; the second is the
// button to disable after success, and null means there is none.
void UILogin::OnClickFBLogin() { SignIn(0, nullptr); }
void UILogin::OnClickAppleLogin() { SignIn(1, m_buttonApple.get()); }
void UILogin::OnClickGoogleLogin() { SignIn(2, m_buttonGoogle.get()); }

void UILogin::SignIn(int platform, engine::Button* clicked) {
    // The mask goes up before the request, so every way out below that ends the sign-in has to
    // take it down again.
    ShowLoading();
    SocialLoginManager* social = SocialLoginManager::Instance();
    if (!social) {
        LogError("no sign-in manager; the sign-in is not started");
        HideLoading();
        ShowLoginFailBox();
        return;
    }
    // Held as a Ref because the answer may come after the button has been destroyed.
    engine::Ref<engine::Button> button(clicked);
    const auto done = [this, button](bool success) {
        // The window may be gone when a late answer comes (the start state has unloaded).
        if (!UIWindowManager::Instance() || UIWindowManager::Instance()->TryGetWindow(kClassName) != this) return;
        if (!success) {
            GameDebug::Log("HUD", "LoginFail");
            HideLoading();
            ShowLoginFailBox();
            return;
        }
        GameDebug::Log(kClassName, "LoginSuccess");
        // When a play press has already started the change, the success only disables the buttons
        // and lifts the mask.
        if (App::Instance() && !m_changing) {
            m_changing = true;
            MapLink::Enter(-1);
        }
        if (m_loginBtn) m_loginBtn->interactable = false;
        if (button) button->interactable = false;
        HideLoading();
    };
    // A platform without an adapter is refused by the manager with an error.
    try {
        // One handler serves both callbacks, so the check for a vanished window covers success and
        // failure alike.
        social->Login([done] { done(true); }, [done] { done(false); }, platform);
    } catch (const std::logic_error& error) {
        LogError(error.what());
        HideLoading();
        ShowLoginFailBox();
    }
}

void UILogin::OnClickPlay() {
    // Counted before the check below, so a press that starts no map change is included in
    // PlayPresses.
    ++m_presses;
    // Said in every run, so a recorded press shows.
    GameDebug::DebugTrace(kClassName, "play pressed");
    // The map takes over, showing the room last viewed; the button takes no second press while
    // the change runs.
    if (!App::Instance() || m_changing) return;
    // Set before Enter, so a sign-in answer arriving during the change finds it set and does not
    // enter the map again.
    m_changing = true;
    MapLink::Enter(-1);
    if (m_loginBtn) m_loginBtn->interactable = false;
}
