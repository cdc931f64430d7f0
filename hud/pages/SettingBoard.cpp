/*
 * Runs the HUD's settings page as a set of static functions over static references. OnCreate finds
 * the controls, binds each to its handler and ends with a redraw. The sound and music handlers
 * change the application's audio state and then call RefreshBtn, which reads that state back, so
 * the drawing follows the application and not the tap. Both visible sign-in paths meet in Login,
 * whose result arrives through callbacks. Window and sign-in errors caught here end as log lines,
 * so a tap that cannot open something leaves the page working. Reset undoes the language listener
 * and the references before a new run.
 */
#include "hud/pages/SettingBoard.h"

#include <stdexcept>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "account/signin/SocialLoginManager.h"
#include "engine/sdk/UrlOpener.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/GameLanguage.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/GameAudioManager.h"
#include "presentation/windows/PageView.h"
#include "presentation/windows/UIWindowManager.h"
#include "presentation/windows/UIWindows.h"
#include "services/Analytics.h"
#include "services/WrenfoldPluginSetting.h"
#include "ui/common/UIChangeLanguage.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"

namespace {

constexpr const char* kTag = "HUD";
constexpr const char* kClickSound = "sound_button1";
constexpr float kTipSeconds = 2.0f;
// Windows of floors above the HUD or of other subsystems, opened by class name.
constexpr const char* kDevelopWindow = "UIDevelop";
constexpr const char* kContactWindow = "UIContactUs";
constexpr const char* kLoginWindow = "UILoginFacebook";

using Board = HudManager::SettingBoard;

// Null when there is no app, no state or no companion set; callers then use UIWindowManager
// directly. The pointer leads into the current state's companions, so fetch it anew for each use
// and don't keep it across a state change.
StateUI* CurrentStateUI() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    return companions ? &companions->UI : nullptr;
}

std::int64_t ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // 0 stands for no project and equals none of the codes compared on this page, so the default
    // look applies.
    return project ? project->Code() : 0;
}

engine::Transform* FindUnder(engine::Transform* root, const char* name) {
    return root ? AppExtensions::FindTransform(root, name) : nullptr;
}

// A missing child or component gives null without a log line; for buttons, Bind reports it later.
template <class T>
T* FindComponent(engine::Transform* root, const char* name) {
    engine::Transform* t = FindUnder(root, name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// The HUD's guarded click: a missing button is one error line; a bound one ignores taps while the
// HUD is locked, hidden or a reward plays, and plays the click sound before its action.
void Bind(engine::Button* button, std::function<void()> action) {
    if (!button) {
        GameDebug::LogError(kTag, "bt is null!");
        return;
    }
    button->onClick.AddListener([action = std::move(action)] {
        if (!HudManager::ClickAllowed()) return;
        GameAudioManager::PlaySound(kClickSound);
        // Called without an emptiness check, unlike the shared helper for the other pages, so the
        // action must not be empty. OnCreate passes only the addresses of the page's handlers.
        action();
    });
}

// Opens a window that the floors above register by class name; one that nobody registered is
// one error line.
void PopByName(const char* window) {
    if (!UIWindows::HasOpener(window)) {
        GameDebug::LogError(kTag, std::string("no window \"") + window + "\" to open");
        return;
    }
    UIWindows::Pop(window);
}

// A tip is optional: without a window manager nothing happens, and an exception while creating or
// showing it becomes a log line instead of leaving the click handler.
void ShowTip(const char* key) {
    if (!UIWindowManager::Instance()) return;
    try {
        if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowLocalizationTips(key, kTipSeconds);
    } catch (const std::exception& error) {
        GameDebug::LogError(kTag, std::string("no toast for ") + key + ": " + error.what());
    }
}

void SetSprite(engine::Image* image, const std::string& sprite) {
    if (image) AppExtensions::SetSprite(image, sprite);
}

void SetShown(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

// Changes A to Z only and ignores the locale, so sprite names come out the same on every device.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// A missing board doesn't stop the setup. Every lookup below then gives null, each of the eight
// Bind calls logs its own line, and the later steps skip their null targets.
void HudManager::SettingBoard::OnCreate(engine::Transform* hudRoot) {
    trans = FindUnder(hudRoot, kBoard);
    engine::Transform* board = trans.get();
    if (!board) GameDebug::LogError(kTag, std::string("the HUD has no \"") + kBoard + "\"; its settings page is empty");
    m_soundBtn = FindComponent<engine::Button>(board, "SoundBtn");
    m_musicBtn = FindComponent<engine::Button>(board, "MusicBtn");
    m_supportBtn = FindComponent<engine::Button>(board, "SupportBtn");
    m_languageBtn = FindComponent<engine::Button>(board, "LanguageBtn");
    m_privacyBtn = FindComponent<engine::Button>(board, "PrivacyPolicyBtn");
    m_versionText = FindComponent<engine::Text>(board, "VersionText");
    // The hidden button sits on the version text's own object, so the text has to be found first.
    m_devBtn = m_versionText ? m_versionText->gameObject()->GetComponent<engine::Button>() : nullptr;
    // Both switches have a child called "Line", so each search starts at its own button; a search
    // from the board could not tell the two apart.
    engine::Transform* soundLine = m_soundBtn ? FindUnder(m_soundBtn->transform(), "Line") : nullptr;
    engine::Transform* musicLine = m_musicBtn ? FindUnder(m_musicBtn->transform(), "Line") : nullptr;
    m_closeSoundLine = soundLine ? soundLine->gameObject() : nullptr;
    m_closeMusicLine = musicLine ? musicLine->gameObject() : nullptr;
    m_soundImg = m_soundBtn ? m_soundBtn->gameObject()->GetComponent<engine::Image>() : nullptr;
    m_musicImg = m_musicBtn ? m_musicBtn->gameObject()->GetComponent<engine::Image>() : nullptr;
    m_buttonGoogle = FindComponent<engine::Button>(board, "ButtonGoogle");
    m_buttonApple = FindComponent<engine::Button>(board, "ButtonApple");

    // Binding adds listeners and removes none. Running this twice on the same buttons would call
    // each handler twice, and one sound tap would switch off and straight back on.
    Bind(m_soundBtn.get(), &OnClickSound);
    Bind(m_musicBtn.get(), &OnClickMusic);
    Bind(m_supportBtn.get(), &OnClickSupport);
    Bind(m_languageBtn.get(), &OnClickLanguage);
    Bind(m_devBtn.get(), &OnClickDev);
    Bind(m_privacyBtn.get(), &OnClickPrivacy);
    Bind(m_buttonGoogle.get(), &OnClickGoogle);
    Bind(m_buttonApple.get(), &OnClickApple);

    if (m_versionText) m_versionText->text = VersionText();

    // The current language's flag, in the builds that show one.
    const std::int64_t code = ProjectCode();
    // Under other codes m_currentLanguage is never bound, and RefreshLanguageFlag returns at once.
    if (code == 113 || code == 1132) {
        m_currentLanguage = FindComponent<engine::Image>(board, "CurrentLanguage");
        RefreshLanguageFlag();
        // The flag is static and outlives one HUD. The listener reads m_currentLanguage when it is
        // called, so one registration also serves an image bound by a later OnCreate.
        if (!s_languageListener) {
            MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE, &RefreshLanguageFlag);
            s_languageListener = true;
        }
    }
    // Comes last because it draws through the images, lines and buttons bound above.
    RefreshBtn();
}

std::string HudManager::SettingBoard::VersionText() { return VersionText(App::Version(), GameBundleManager::LocalBundleVersionNum()); }

std::string HudManager::SettingBoard::VersionText(const std::string& version, int bundleVersion) {
    return version + "(" + std::to_string(bundleVersion) + ")";
}

// Safe to call before anything is bound, since each target is checked for null. With music off,
// for example, the icon becomes "c_optionmusic_close" and the line across the button is shown;
// with music on, both go back.
void HudManager::SettingBoard::RefreshBtn() {
    const bool music = App::OpenMusic();
    SetSprite(m_musicImg.get(), music ? "c_optionmusic" : "c_optionmusic_close");
    SetShown(m_closeMusicLine.get(), !music);
    const bool sound = App::OpenSFX();
    SetSprite(m_soundImg.get(), sound ? "c_optionsound" : "c_optionsound_close");
    SetShown(m_closeSoundLine.get(), !sound);
    // Hidden on each refresh whatever the sign-in state, although its click handler stays bound.
    if (m_buttonApple) m_buttonApple->gameObject()->SetActive(false);
    if (m_buttonGoogle) {
        m_buttonGoogle->gameObject()->SetActive(true);
        // Being signed in wins over the project code: project 109 shows "c_btn_grey" when signed
        // in and "c_btn_blue_blue" when not. The grey button stays active, and a tap on it gets
        // the already-signed-in tip from Login.
        const char* sprite = SocialLoginManager::HasLogined() ? "c_btn_grey" : ProjectCode() == 109 ? "c_btn_blue_blue" : "c_btn_blue";
        SetSprite(m_buttonGoogle->gameObject()->GetComponent<engine::Image>(), sprite);
    }
}

void HudManager::SettingBoard::RefreshLanguageFlag() {
    if (!m_currentLanguage) return;
    // A language named "English" gives "language_english_mini".
    SetSprite(m_currentLanguage.get(), "language_" + Lower(LanguageName(LocalizationManager::CurLanguage())) + "_mini");
}

void HudManager::SettingBoard::OnClickSound() {
    // The state is read before it changes, so the logged event names the action just taken.
    // RefreshBtn has to follow the change, or it would draw the old state.
    if (App::OpenSFX()) {
        GameAudioManager::CloseSound();
        GA::LogEvent("Sound:Action:Close");
    } else {
        GameAudioManager::OpenSound();
        GA::LogEvent("Sound:Action:Open");
    }
    RefreshBtn();
}

void HudManager::SettingBoard::OnClickMusic() {
    if (App::OpenMusic()) {
        GameAudioManager::CloseMusic();
        GA::LogEvent("Music:Action:Close");
    } else {
        GameAudioManager::OpenMusic();
        GA::LogEvent("Music:Action:Open");
    }
    RefreshBtn();
}

void HudManager::SettingBoard::OnClickSupport() { ShowTip("UIMyHome_CommingSoon"); }

void HudManager::SettingBoard::OnClickLanguage() {
    if (!UIWindowManager::Instance()) return;
    try {
        StateUI* ui = CurrentStateUI();
        // Opened through the current state's UI when there is one, otherwise straight from the
        // window manager.
        if (ui) ui->Pop<UIWindowManager, UIChangeLanguage>();
        else UIWindowManager::Pop<UIChangeLanguage>();
    } catch (const std::exception& error) {
        GameDebug::LogError(kTag, std::string("the language window cannot open: ") + error.what());
    }
}

void HudManager::SettingBoard::OnClickDev() {
    // Develop mode holds only where the program allows it, so the panel is reached only there.
    if (App::DevelopMode()) {
        // The page turns before the panel opens; without a page view only the panel is opened.
        if (PageView* pages = HudManager::pageView()) pages->pageTo(HudManager::kMainPage);
        PopByName(kDevelopWindow);
        return;
    }
    // Taps refused by the click guard never get here and don't count. The ninth tap leaves 9,
    // below kContactTaps, and returns; the tenth makes 10 and opens the window. Opening doesn't
    // clear the count, only Reset does.
    ++m_clickDevCount;
    if (m_clickDevCount < kContactTaps) return;
    PopByName(kContactWindow);
}

void HudManager::SettingBoard::OnClickPrivacy() {
    // The address is a setting: the opener takes only http and https addresses.
    const std::string url = WrenfoldPluginSetting::GetPrivacyPolicyUrl();
    if (!engine::UrlOpener::Open(url)) GameDebug::LogError(kTag, "the privacy policy address is not opened");
}

void HudManager::SettingBoard::OnClickGoogle() { Login(kPlatformGoogle, true); }

void HudManager::SettingBoard::OnClickApple() { Login(kPlatformApple, true); }

void HudManager::SettingBoard::OnClickFaceBook() { Login(0, false); }

void HudManager::SettingBoard::OnOpenLoginPanel() { PopByName(kLoginWindow); }

// Answers a signed-in player with a tip before it asks for the manager, so that case needs no
// manager. Otherwise it starts the sign-in and returns; what follows happens in the callbacks.
// With `refresh` false a success is only logged and the buttons keep their look.
void HudManager::SettingBoard::Login(int platform, bool refresh) {
    if (SocialLoginManager::HasLogined()) {
        ShowTip("UISetting_HasLogined");
        return;
    }
    SocialLoginManager* social = SocialLoginManager::Instance();
    if (!social) {
        GameDebug::LogError(kTag, "no social sign-in manager; the sign-in is not started");
        return;
    }
    // Holds `refresh` by value, because the manager may call back after Login has returned. Both
    // callbacks below carry their own copy of it for the same reason.
    const auto done = [refresh](bool success) {
        if (success) {
            GameDebug::Log(kTag, "LoginSuccess");
            if (refresh) RefreshBtn();
            return;
        }
        GameDebug::Log(kTag, "LoginFail");
        // Looked up when the failure arrives, since the state may have changed since the tap.
        StateUI* ui = CurrentStateUI();
        if (!UIWindowManager::Instance()) return;
        try {
            UIMessageBox* box = ui ? ui->Get<UIWindowManager, UIMessageBox>() : UIWindowManager::Get<UIMessageBox>();
            box->SetTitle(LocalizationManager::GetLocalizationStr("UIMessageBox_LoginFail"))
                ->SetTips(LocalizationManager::GetLocalizationStr("UIMessageBox_LoginFailTip"))
                ->SetCenterButton();
            box->ShowMessage();
        } catch (const std::exception& error) {
            GameDebug::LogError(kTag, std::string("no message box for the failed sign-in: ") + error.what());
        }
    };
    // A platform without an adapter is refused by the manager with an error.
    try {
        social->Login([done] { done(true); }, [done] { done(false); }, platform);
    } catch (const std::logic_error& error) {
        GameDebug::LogError(kTag, error.what());
    }
}

void HudManager::SettingBoard::Reset() {
    // Removed with the same function it was added with, and only if it was added. Clearing the
    // flag lets the next OnCreate register again.
    if (s_languageListener) MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, &RefreshLanguageFlag);
    s_languageListener = false;
    trans = nullptr;
    m_soundBtn = m_musicBtn = m_supportBtn = m_languageBtn = m_devBtn = m_privacyBtn = nullptr;
    m_buttonGoogle = m_buttonApple = nullptr;
    m_versionText = nullptr;
    m_closeSoundLine = m_closeMusicLine = nullptr;
    m_musicImg = m_soundImg = m_currentLanguage = nullptr;
    m_clickDevCount = 0;
}
