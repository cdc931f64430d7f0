/*
 * Drives the sign-in prompt through three views of one window: the prompt itself, the
 * save-progress panel with the platform buttons, and the waiting text, with a loading mask
 * switched on for the last two. A platform button leads to SignIn, which shows the waiting view,
 * hands the sign-in manager a success and a failure callback, and ends in GiveReward or the
 * failure box. OnCreate only logs a child it cannot find, so references may stay null afterwards.
 */
#include "ui/account/UILoginFacebook.h"

#include <stdexcept>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "economy/GameRewardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/LocalUser.h"
#include "ui/account/UILogin.h"
#include "ui/level/UIStage.h"

namespace {

// A null reference is skipped, so a child missing from the layout costs only its own part of the
// screen.
void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
void SetShown(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

}  // namespace

void UILoginFacebook::OnCreate() {
    login = GetChildComponent<engine::Button>("ButtonLogin");
    close = GetChildComponent<engine::Button>("ButtonClose");
    under = GetChildComponent<engine::Button>("ImageMask");
    content = GetChildComponent<engine::Text>("TextContent");
    m_LoadingMask = AppExtensions::FindTransform(transform(), "LoadingMask");
    m_saveProgressPanel = AppExtensions::FindTransform(transform(), "SaveProgressPanel");
    m_textWaiting = GetChildComponent<engine::Text>("TextWaiting");
    m_ButtonClose = GetChildComponent<engine::Button>("LoadingButtonClose");
    m_ButtonFaceBook = GetChildComponent<engine::Button>("ButtonFacebook");
    m_ButtonApple = GetChildComponent<engine::Button>("ButtonApple");
    if (!login || !close || !under || !content || !m_LoadingMask || !m_saveProgressPanel || !m_textWaiting || !m_ButtonClose ||
        !m_ButtonFaceBook || !m_ButtonApple)
        LogError("a child is missing (ButtonLogin, ButtonClose, ImageMask, TextContent, LoadingMask, SaveProgressPanel, "
                 "TextWaiting, LoadingButtonClose, ButtonFacebook, ButtonApple)");
    // This button does not sign in yet; it opens the panel where the player picks the platform.
    if (login) AddClickEvent(login.get(), [this] { OpenSaveProgressPanel(); });
    if (close) AddClickEvent(close.get(), [this] { OnBackKey(); });
    if (under) AddClickEvent(under.get(), [this] { OnBackKey(); });
    SetShown(m_LoadingMask.get(), false);
    if (m_ButtonClose) AddClickEvent(m_ButtonClose.get(), [this] { CloseSaveProgressPanel(); });
    if (m_ButtonFaceBook) AddClickEvent(m_ButtonFaceBook.get(), [this] { OnClickFBLogin(); });
    if (m_ButtonApple) AddClickEvent(m_ButtonApple.get(), [this] { OnClickAppleLogin(); });
}

void UILoginFacebook::OnPreShow() {
    UIWindow::OnPreShow();
    // Chosen at each show, not in OnCreate, so a changed HighProbableLoseAccount takes effect the
    // next time the prompt opens.
    if (content)
        content->text = LocalizationManager::GetLocalizationStr(CloudLoginManager::HighProbableLoseAccount ? "UILoginFacebook_content2"
                                                                                                            : "UILoginFacebook_content1");
}

void UILoginFacebook::OnBackKey() {
    UIWindow::OnBackKey();
    const LocalUser* user = LocalUser::Current();
    // AvailabeStage 4 or more just closes the pop-up; 3 or less, or no current user, goes to
    // PopStageInfo.
    if (user && user->AvailabeStage > 3) UIWindowManager::ClosePop();
    else UIStage::PopStageInfo(false);
}

void UILoginFacebook::OpenSaveProgressPanel() {
    SetShown(m_LoadingMask.get(), true);
    // CloseWaitPanel hides the mask alone, so the waiting text may still be switched on from an
    // earlier sign-in.
    SetShown(m_textWaiting.get(), false);
    if (!m_saveProgressPanel) return;
    // OpenWaitPanel switches the panel off, so it has to be switched on again before it can grow
    // from scale 0 to 1.
    SetShown(m_saveProgressPanel.get(), true);
    m_saveProgressPanel->localScale = engine::Vector3(0, 0, 1);
    engine::Tweens::Scale(m_saveProgressPanel.get(), 1.0f, 0.3f).SetEase(engine::Ease::Flash);
}

void UILoginFacebook::CloseSaveProgressPanel() {
    // The panel object stays active and only shrinks to scale 0; the next open sets the scale
    // afresh.
    SetShown(m_LoadingMask.get(), false);
    if (!m_saveProgressPanel) return;
    m_saveProgressPanel->localScale = engine::Vector3(1, 1, 1);
    engine::Tweens::Scale(m_saveProgressPanel.get(), 0.0f, 0.3f).SetEase(engine::Ease::Flash);
}

void UILoginFacebook::OpenWaitPanel() {
    SetShown(m_LoadingMask.get(), true);
    SetShown(m_saveProgressPanel.get(), false);
    SetShown(m_textWaiting.get(), true);
    PulseWaitingText(m_textWaiting.get());
}

void UILoginFacebook::CloseWaitPanel() { SetShown(m_LoadingMask.get(), false); }

// The number is passed on to the manager's Login and also picks the log tag and reward source in
// SignIn: 0 here, 1 for Apple.
void UILoginFacebook::OnClickFBLogin() { SignIn(0); }
void UILoginFacebook::OnClickAppleLogin() { SignIn(1); }

void UILoginFacebook::SignIn(int platform) {
    // Must come before Login: an answer given during that call closes the waiting view, which
    // would otherwise open after it and stay.
    OpenWaitPanel();
    SocialLoginManager* social = SocialLoginManager::Instance();
    // Without a manager no callback will come, so the waiting view is closed here.
    if (!social) {
        LogError("no sign-in manager; the sign-in is not started");
        CloseWaitPanel();
        ShowLoginFailBox();
        return;
    }
    // The window registered under kClassName is compared with this before any member is used; keep
    // member access below that check.
    const auto done = [this, platform](bool success) {
        // A late answer after the prompt has gone changes nothing here.
        if (!UIWindowManager::Instance() || UIWindowManager::Instance()->TryGetWindow(kClassName) != this) return;
        const char* tag = platform == 0 ? kClassName : "HUD";
        if (!success) {
            GameDebug::Log(tag, "LoginFail");
            CloseWaitPanel();
            ShowLoginFailBox();
            return;
        }
        if (platform == 0) {
            GameDebug::Log(kClassName, "LoginSuccess");
            CloseWaitPanel();
            GiveReward("FacebookLogin");
        } else {
            GiveReward("AppleLogin");
        }
    };
    // A platform without an adapter is refused by the manager with an error.
    try {
        // Only std::logic_error and types derived from it are caught; other exceptions leave
        // SignIn.
        social->Login([done] { done(true); }, [done] { done(false); }, platform);
    } catch (const std::logic_error& error) {
        // The wait panel stays until the player closes it.
        LogError(error.what());
    }
}

void UILoginFacebook::GiveReward(const char* source) {
    LocalUser* user = LocalUser::Current();
    // No user is handled like a reward already given: the prompt closes and nothing is granted.
    if (!user || user->GotLoginCoin) {
        UIWindowManager::ClosePop();
        return;
    }
    GameRewardManager* rewards = GameRewardManager::Instance();
    // Tested before the flag is set, so a missing builder does not use up the one reward.
    if (!rewards) {
        LogError("no reward builder; the sign-in reward waits for the next sign-in");
        UIWindowManager::ClosePop();
        return;
    }
    // Set on the user and in DB before the reward shows, so another success callback meanwhile
    // ends in the first branch.
    user->GotLoginCoin = 1;
    DB::SetInt("GotLoginCoin", 1);
    rewards->AppendMoney(kLoginMoney, source).Show(UIWindowManager::WindowMode::Pop);
}
