// The HUD's settings page on the map's interface bundle: the switches with their sprites, lines,
// stored switches and analytics lines; the version text's taps (nine do nothing, the tenth and
// later open the contact window; in develop mode a tap turns to the main page and opens the
// developer panel); the sign-in buttons with their tip, success and failure; the privacy link;
// and the guard of a missing control.

#include <memory>
#include <string>

#include "account/signin/SocialLoginManager.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SdkLog.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/GameAudioManager.h"
#include "presentation/windows/UIWindows.h"
#include "shell/HollowtopAudioController.h"
#include "tests/game/support/RewardWindowTestSupport.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"

namespace {

using Board = HudManager::SettingBoard;

class SettingBoardTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            (level == engine::LogLevel::Error ? errors : infos).push_back(line);
        });
        // The privacy link is only written to the SDK log, never given to a browser.
        engine::SdkSettings::LoadText(R"({"urlOpener": {"launch": false}})", "settings page test");
        GameAudioManager::Init(std::make_shared<HollowtopAudioController>());
        App::SetOpenMusic(true);
        App::SetOpenSFX(true);
        UIWindows::Reset();
        engine::SdkLog::Clear();
        ShowHud();
        // On the settings page: only the page in view is active.
        HudManager::pageView()->pageTo(4);
        MapFrames(0.5f);
    }
    void TearDown() override {
        SocialLoginManager::SetLoginAnswer(std::nullopt);
        social.reset();
        App::UseDevelopOption(false);
        GameAudioManager::Init(nullptr);
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        UIWindows::Reset();
        MapInterfaceTest::TearDown();
        engine::Log::SetSink({});
    }
    static engine::Transform* Find(const char* name) { return AppExtensions::FindTransform(Board::Board(), name); }
    void Press(const char* name) {
        engine::Transform* t = Find(name);
        auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << name;
        button->Press();
    }
    static bool Shown(engine::Transform* t) { return t && t->gameObject()->activeInHierarchy(); }
    // The pops of a window opened by class name: by its opener when one is registered, else
    // the one line that no window of that name opens.
    int Opened(const std::string& window) const {
        int n = 0;
        for (const auto& pop : UIWindows::Pops()) n += pop.window == window ? 1 : 0;
        for (const auto& line : errors) n += line.find("no window \"" + window + "\"") != std::string::npos ? 1 : 0;
        return n;
    }
    int Lines(const std::string& part) const {
        int n = 0;
        for (const auto& line : infos) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    static int GaEvents(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events()) n += e.service == "GA" && e.name == name ? 1 : 0;
        return n;
    }
    static std::string Tip() {
        UIWindowManager* m = UIWindowManager::Instance();
        auto* tips = m ? dynamic_cast<UIGameTips*>(m->TryGetWindow(UIGameTips::kClassName)) : nullptr;
        return tips && tips->showing() ? tips->text() : std::string();
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::unique_ptr<SocialLoginManager> social;
};

TEST_F(SettingBoardTest, EachSwitchTurnsOffAndOnWithItsLineStoreKeyAndAnalyticsLine) {
    // The art atlases are not loaded here: the sprites themselves are seen in the settings
    // page's picture (tests/app), the rest is checked here.
    struct Case {
        const char* button;
        const char* key;
        const char* event;
        bool (*state)();
    };
    const Case cases[] = {{"MusicBtn", "MusicOpen", "Music", &App::OpenMusic}, {"SoundBtn", "SoundOpen", "Sound", &App::OpenSFX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Transform* line = AppExtensions::FindTransform(Find(c.button), "Line");
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(Shown(line));

        Press(c.button);
        EXPECT_FALSE(c.state());
        EXPECT_EQ(DB::GetInt(c.key, -1), 0);
        EXPECT_TRUE(Shown(line)) << "the strike-through shows while it is off";
        EXPECT_EQ(GaEvents(std::string(c.event) + ":Action:Close"), 1);

        MapFrames(0.4f);
        Press(c.button);
        EXPECT_TRUE(c.state());
        EXPECT_EQ(DB::GetInt(c.key, -1), 1);
        EXPECT_FALSE(Shown(line));
        EXPECT_EQ(GaEvents(std::string(c.event) + ":Action:Open"), 1);
    }
    // A switch changed elsewhere shows at the next redraw.
    App::SetOpenMusic(false);
    EXPECT_FALSE(Shown(AppExtensions::FindTransform(Find("MusicBtn"), "Line")));
    Board::RefreshBtn();
    EXPECT_TRUE(Shown(AppExtensions::FindTransform(Find("MusicBtn"), "Line")));
}

TEST_F(SettingBoardTest, NineVersionTapsDoNothingTheTenthAndLaterOpenTheContactWindow) {
    App::UseDevelopOption(false);
    ASSERT_NE(Find("VersionText"), nullptr);
    for (int i = 0; i < 9; ++i) Press("VersionText");
    EXPECT_EQ(Board::ClickDevCount(), 9);
    EXPECT_EQ(Opened("UIContactUs"), 0);
    EXPECT_EQ(Opened("UIDevelop"), 0);
    Press("VersionText");
    EXPECT_EQ(Opened("UIContactUs"), 1);
    Press("VersionText");
    EXPECT_EQ(Opened("UIContactUs"), 2) << "every tap from the tenth on";
    EXPECT_EQ(HudManager::pageView()->curIndex, 4) << "the page stays";
}

TEST_F(SettingBoardTest, InDevelopModeOneTapTurnsToTheMainPageAndOpensTheDeveloperPanel) {
    App::UseDevelopOption(true);
    PageView* pages = HudManager::pageView();
    ASSERT_EQ(pages->curIndex, 4);
    Press("VersionText");
    EXPECT_EQ(pages->curIndex, HudManager::kMainPage);
    EXPECT_EQ(Opened("UIDevelop"), 1);
    EXPECT_EQ(Opened("UIContactUs"), 0);
    EXPECT_EQ(Board::ClickDevCount(), 0) << "the tap counter is not touched";
}

TEST_F(SettingBoardTest, TheVersionLineIsTheAppVersionAndTheLocalBundleVersion) {
    EXPECT_EQ(Board::VersionText("1.2.0", 7), "1.2.0(7)");
    DB::SetInt("LocalBundleVersionNum", 7);
    // Without a loader the app has no version text: the stored bundle number still follows.
    EXPECT_EQ(Board::VersionText(), App::Version() + "(7)");
    auto* text = Find("VersionText")->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, App::Version() + "(0)") << "written once, when the page was made";
}

TEST_F(SettingBoardTest, SignInSucceedsOnceThenOnlyTellsThePlayerAndAFailureShowsTheMessageBox) {
    social = std::make_unique<SocialLoginManager>();
    EXPECT_TRUE(Shown(Find("ButtonGoogle")));
    EXPECT_FALSE(Shown(Find("ButtonApple")));

    SocialLoginManager::SetLoginAnswer(false);
    Press("ButtonGoogle");
    engine::SdkPump::Run();
    EXPECT_EQ(Lines("LoginFail"), 1);
    auto* box = dynamic_cast<UIMessageBox*>(UIWindowManager::Instance()->TryGetWindow(UIMessageBox::kClassName));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Activite());
    ASSERT_NE(box->Content().textTitle, nullptr);
    EXPECT_EQ(box->Content().textTitle->text, LocalizationManager::GetLocalizationStr("UIMessageBox_LoginFail"));
    box->OnBackKey();
    MapFrames(1.0f);

    SocialLoginManager::SetLoginAnswer(true);
    Press("ButtonGoogle");
    engine::SdkPump::Run();
    EXPECT_EQ(Lines("LoginSuccess"), 1);
    EXPECT_TRUE(SocialLoginManager::HasLogined());

    // Signed in: only the tip, no second sign-in.
    MapFrames(0.4f);
    const int signIns = Lines("[socialLogin]Login Suc");
    EXPECT_GT(signIns, 0);
    Press("ButtonGoogle");
    engine::SdkPump::Run();
    EXPECT_EQ(Tip(), LocalizationManager::GetLocalizationStr("UISetting_HasLogined"));
    EXPECT_EQ(Lines("[socialLogin]Login Suc"), signIns);
    EXPECT_EQ(social->CurrentLoginState(), SocialLoginState::Success);
}

TEST_F(SettingBoardTest, TheLanguageSupportAndPrivacyButtons) {
    Press("SupportBtn");
    EXPECT_EQ(Tip(), LocalizationManager::GetLocalizationStr("UIMyHome_CommingSoon"));
    MapFrames(0.4f);
    Press("PrivacyPolicyBtn");
    EXPECT_EQ(engine::SdkLog::Entries("UrlOpener").size(), 1u) << "the built-in privacy address is an https address and opens";
    MapFrames(0.4f);
    Press("LanguageBtn");
    EXPECT_TRUE(UIWindowManager::Instance()->TryGetWindow("UIChangeLanguage") != nullptr) << "the language list window is made and popped";
}

TEST_F(SettingBoardTest, TapsWhileTheHudIsLockedAreDroppedAndAMissingControlIsOneLine) {
    HudManager::LockEvent();
    Press("MusicBtn");
    EXPECT_TRUE(App::OpenMusic());
    HudManager::UnLockEvent();

    // A page without its controls: each missing button is reported once and the page still
    // draws what it has.
    HudManager::Reset();
    errors.clear();
    engine::GameObject* hud = engine::GameObject::Create<engine::RectTransform>("HUDVertical", ui->transform());
    engine::GameObject* board = engine::GameObject::Create<engine::RectTransform>("SettingBoard", hud->transform());
    engine::GameObject::Create<engine::RectTransform>("MusicBtn", board->transform())->AddComponent<engine::Button>();
    Board::OnCreate(hud->transform());
    int missing = 0;
    for (const auto& line : errors) missing += line.find("bt is null!") != std::string::npos ? 1 : 0;
    EXPECT_EQ(missing, 7) << "all but the music button";
    Board::RefreshBtn();
    Board::Reset();
    engine::Object::DestroyImmediate(hud);
}

}  // namespace
