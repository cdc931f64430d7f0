#pragma once
// The HUD's settings page: the right-most swipe page ("SettingBoard", page 4) with the sound and
// music switches, the support and language buttons, the privacy link, the sign-in buttons and
// the version text ("1.2.0(7)": the app's version and the local bundle version).
//
// The version text is also a hidden entry: in develop mode a tap turns the HUD to its main page
// and opens the developer panel; outside develop mode the tenth tap of the run, and every tap
// after it, opens the contact window, where a code can switch develop mode on.
//
// A static holder nested in HudManager. The switches show the application's truth each time
// RefreshBtn runs; the page stores nothing of its own.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "hud/HudManager.h"

class HudManager::SettingBoard {
public:
    SettingBoard() = delete;

    static constexpr const char* kBoard = "SettingBoard";
    // Taps on the version text that open the contact window outside develop mode.
    static constexpr int kContactTaps = 10;
    // The platform numbers of the sign-in buttons.
    static constexpr int kPlatformApple = 1;
    static constexpr int kPlatformGoogle = 2;

    // Binds the page under the HUD root, wires its controls, writes the version text, then
    // RefreshBtn. Once per HUD.
    static void OnCreate(engine::Transform* hudRoot);
    // Redraws the two switches and the sign-in buttons.
    static void RefreshBtn();

    static void OnClickSound();
    static void OnClickMusic();
    static void OnClickSupport();
    static void OnClickLanguage();
    static void OnClickGoogle();
    static void OnClickApple();
    // No control of the page calls these two: a sign-in with platform 0 that only logs its
    // success, and the social sign-in window.
    static void OnClickFaceBook();
    static void OnOpenLoginPanel();
    // The version text's tap.
    static void OnClickDev();
    static void OnClickPrivacy();

    // The version line: the app's version, then the local bundle version in brackets, with no
    // spaces ("1.2.0(7)").
    static std::string VersionText();
    static std::string VersionText(const std::string& version, int bundleVersion);
    static int ClickDevCount() { return m_clickDevCount; }
    static engine::Transform* Board() { return trans.get(); }
    // Forgets the bound objects and the tap count (a new run; tests).
    static void Reset();

    // The current language's flag on "CurrentLanguage" (the builds 113 and 1132 bind it).
    static void RefreshLanguageFlag();

private:
    static void Login(int platform, bool refresh);

    static inline engine::Ref<engine::Transform> trans;
    static inline engine::Ref<engine::Button> m_soundBtn;
    static inline engine::Ref<engine::Button> m_musicBtn;
    static inline engine::Ref<engine::Button> m_supportBtn;
    static inline engine::Ref<engine::Button> m_languageBtn;
    static inline engine::Ref<engine::Button> m_devBtn;
    static inline engine::Ref<engine::Button> m_privacyBtn;
    static inline engine::Ref<engine::Text> m_versionText;
    static inline engine::Ref<engine::GameObject> m_closeSoundLine;
    static inline engine::Ref<engine::GameObject> m_closeMusicLine;
    static inline engine::Ref<engine::Image> m_musicImg;
    static inline engine::Ref<engine::Image> m_soundImg;
    static inline engine::Ref<engine::Image> m_currentLanguage;
    static inline engine::Ref<engine::Button> m_buttonGoogle;
    static inline engine::Ref<engine::Button> m_buttonApple;
    static inline int m_clickDevCount = 0;
    static inline bool s_languageListener = false;
};
