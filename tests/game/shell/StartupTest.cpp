// The start road in process: the loader makes the game's application, the boot screen shows the
// start state's bundle progress and hides, and the login window's play button shows; what the
// start leaves in the store, the log and the analytics on a first and a second start.

#include <algorithm>

#include "ui/account/UILogin.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "framework/data/DB.h"
#include "presentation/agile/AgileManager.h"
#include "shell/StartState.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

UILogin* Login() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
}

bool PlayShown() {
    UILogin* login = Login();
    return login && login->PlayButtonShown();
}

class StartupTest : public ShellTest {};

TEST_F(StartupTest, FirstStartShowsTheBootScreenThenTheLoginWindowsPlayButton) {
    DB::SetString("FirebaseFlagFlashSalesSettingData", "{}");
    Lines lines;
    Start();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(UIMainLoading::Instance(), nullptr);
    EXPECT_TRUE(UIMainLoading::Instance()->IsShow());
    engine::GameObject* boot = engine::GameObject::Find("UIMainLoading");
    ASSERT_NE(boot, nullptr);

    // Until the start state has loaded, the boot screen is up and the bar fills with its text.
    ASSERT_TRUE(RunUntil([] { return HollowtopSettingData::Instance() != nullptr; }));
    const int settingsFrame = frames;
    ASSERT_TRUE(RunUntil([&] { return App::Flow() == App::AppFlow::Normal; }));
    EXPECT_EQ(UIMainLoading::Instance()->ProgressText(), "Downloading(100.00%)");
    EXPECT_TRUE(boot->activeInHierarchy());
    EXPECT_FALSE(PlayShown()) << "the play button waits for the boot screen to hide";

    ASSERT_TRUE(RunUntil(PlayShown));
    // The screen stays up for at least its second of game time, counted from the settings.
    EXPECT_GE(frames - settingsFrame, 60);
    EXPECT_FALSE(boot->activeInHierarchy());
    EXPECT_FALSE(UIMainLoading::Instance()->IsShow());
    EXPECT_EQ(LocalizationManager::GetLocalizationStr("UI_Btn_Play"), "Play");
    auto* label = Login()->transform()->Find("BtnLogin/LoginText")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, "Play");

    // Start-up's books.
    EXPECT_EQ(DB::GetInt("VersionOpenTimes"), 1);
    EXPECT_EQ(DB::GetInt("ClearedFlashSaleRemoteConfig"), 1);
    EXPECT_FALSE(DB::HasKey("FirebaseFlagFlashSalesSettingData"));
    EXPECT_EQ(lines.Count("End Init: LT = 1 OpenCount = 1"), 1);
    EXPECT_EQ(lines.Count("<HollowetopApp>---[") > 0, true);
    EXPECT_EQ(app->InitAppCount(), 1);

    // Every start bundle once, the current language's (English) among the named ones.
    const State* start = app->GetState<StartState>();
    ASSERT_NE(start, nullptr);
    std::vector<std::string> names;
    for (const auto& b : start->SubscribeBundles()) names.push_back(b.bundle);
    const std::vector<std::string> expected{"effect/shader",    "effect/game_animation", "datas/gamedatas", "ui/ui_common",
                                            "audio/game_sound", "audio/game_music",      "language/lang_number",
                                            "language/lang_en", "ui/ui_loading",         "ui/ui_login",
                                            "ui/ui_prefab"};
    EXPECT_EQ(names, expected);
    for (const auto& n : expected) EXPECT_TRUE(GameBundleManager::HasLoaded(n)) << n;

    // A new install's funnel steps, the first load's time and the day's sound and music states.
    std::vector<std::string> steps;
    for (const auto& e : AnalyticsLog::Events())
        if (e.name == "OnceStep")
            for (const auto& [k, v] : e.params)
                if (k == "StepName") steps.push_back(v);
    EXPECT_EQ(steps, (std::vector<std::string>{"GameStart", "StartState"}));
    const auto ga = Events("GA");
    EXPECT_EQ(std::count_if(ga.begin(), ga.end(), [](const std::string& n) { return n.rfind("FirstLoadTime:StartState:", 0) == 0; }), 1);
    EXPECT_EQ(CountEvent("GA", "Sound:Login:Open"), 1);
    EXPECT_EQ(CountEvent("GA", "Music:Login:Open"), 1);
    EXPECT_EQ(CountEvent("FireBase", "FirstLogin"), 1);
}

// While the boot picture fades out over the login window, nothing else of the boot screen is drawn
// over it: the logo, the bar's trough, its fill and its text go when the fade starts.
TEST_F(StartupTest, TheBootScreensLogoAndBarAreGoneWhileItsPictureFades) {
    Start();
    const auto fading = [] {
        const auto& plays = AgileManager::Plays();
        return std::any_of(plays.begin(), plays.end(), [](const auto& p) { return p.agile == "MainLoadingHide"; });
    };
    ASSERT_TRUE(RunUntil(fading));
    engine::GameObject* boot = engine::GameObject::Find("UIMainLoading");
    ASSERT_NE(boot, nullptr);
    EXPECT_TRUE(boot->activeInHierarchy()) << "the picture is still fading";
    EXPECT_TRUE(boot->transform()->Find("LoadingImg")->gameObject()->activeInHierarchy());
    for (const char* part : {"Logo", "ProgressBg", "Progress", "TextProgress"})
        EXPECT_FALSE(boot->transform()->Find(part)->gameObject()->activeInHierarchy()) << part;
}

TEST_F(StartupTest, ASecondStartCountsOnAndKeepsTheOnceOnlyBooks) {
    Start();
    ASSERT_TRUE(RunUntil(PlayShown));
    DB::SetString("FirebaseFlagFlashSalesSettingData", "{\"kept\": true}");

    Restart();
    ASSERT_TRUE(RunUntil(PlayShown));
    EXPECT_EQ(DB::GetInt("VersionOpenTimes"), 2);
    // The clean-up ran once per device.
    EXPECT_TRUE(DB::HasKey("FirebaseFlagFlashSalesSettingData"));
    const auto ga = Events("GA");
    EXPECT_EQ(std::count_if(ga.begin(), ga.end(), [](const std::string& n) { return n.rfind("LoadTime:StartState:", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(ga.begin(), ga.end(), [](const std::string& n) { return n.rfind("FirstLoadTime:", 0) == 0; }), 0);
    EXPECT_EQ(CountEvent("FireBase", "OnceStep"), 0);
    // Same day: the sound and music states were sent today already.
    EXPECT_EQ(CountEvent("GA", "Sound:Login:Open"), 0);
    // Not the first run after the install: the guest label.
    auto* label = Login()->transform()->Find("BtnLogin/LoginText")->gameObject()->GetComponent<engine::Text>();
    EXPECT_EQ(label->text, LocalizationManager::GetLocalizationStr("UI_Btn_Guest"));

    // The next day they are sent again; the count of opens stops at its cap.
    DB::SetInt("VersionOpenTimes", 10000);
    SetLocalDate(2024, 3, 2, 9);
    Restart();
    ASSERT_TRUE(RunUntil(PlayShown));
    EXPECT_EQ(CountEvent("GA", "Sound:Login:Open"), 1);
    EXPECT_EQ(CountEvent("GA", "Music:Login:Open"), 1);
    EXPECT_EQ(DB::GetInt("VersionOpenTimes"), 10000);
}

TEST_F(StartupTest, BadStoredOpenCountIsReadAsZero) {
    Start();
    ASSERT_TRUE(RunUntil(PlayShown));
    DB::SetInt("VersionOpenTimes", -7);
    Lines lines;
    Restart();
    EXPECT_EQ(DB::GetInt("VersionOpenTimes"), 1);
    EXPECT_EQ(lines.Count("\"VersionOpenTimes\" -7 is out of range"), 1);
}

}  // namespace
}  // namespace shelltest
