// Every text of the shell's own screens and of the shared windows that the develop runs put on
// screen by name stands out from what lies behind it (a contrast ratio of at least 4.5 to 1),
// measured on the drawn frame of the running game with each screen or window at rest: the boot
// loading screen, the login screen and its start notice, the state loading window, the toast, the
// map with its HUD, and each window popped by name over the login screen. Each frame is written to $HOLLOWTOP_SCREENSHOT_DIR when set.
//
// The level-passed banner is not measured: it draws its title in letter images and carries no
// text, and it never rests (its hide animation follows its show animation at once).

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/data/DB.h"
#include "devtools/DevelopPop.h"
#include "engine/ui/Controls.h"
#include "shell/GameState.h"
#include "shell/MapState.h"
#include "shell/StartNotices.h"
#include "shell/UIMainLoading.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIMessageBox.h"

namespace shelltest {
namespace {

class ContrastShots : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
    }
    // Draws the frame, writes it and reports every text of the judged windows (all when none is
    // named) under the ratio.
    void Check(const std::string& file, const std::vector<std::string>& windows) {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::filesystem::path path = (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / file;
        engine::RenderSystem::RenderFrame();
        ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
        const auto measured = gametest::MeasureTextContrast();
        // With no window named, every text of the frame is judged.
        bool any = windows.empty() && !measured.empty();
        for (const auto& m : measured) {
            for (const std::string& w : windows) any = any || m.window.rfind(w, 0) == 0;
        }
        EXPECT_TRUE(any) << file << ": no text of the judged window on the frame";
        EXPECT_EQ(gametest::ContrastFailures(measured, 4.5, windows), "") << file;
    }
    template <class T>
    static bool Shown() {
        T* w = Window<T>();
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    }
    test_support::TempDir scratch{"hollowtop-common-contrast"};
};

class ShellScreensContrastTest : public ContrastShots {};

TEST_F(ShellScreensContrastTest, TheBootLoadingScreenWhileItLoads) {
    Start();
    ASSERT_TRUE(RunUntil([] { return UIMainLoading::Instance() && UIMainLoading::Instance()->IsShow(); }));
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(UIMainLoading::Instance() && UIMainLoading::Instance()->IsShow()) << "the loading screen is still up";
    Check("contrast_main_loading.png", {UIMainLoading::kTag});
}

TEST_F(ShellScreensContrastTest, TheLoginScreen) {
    StartToLoginWindow();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 45; ++i) Frame();
    Check("contrast_login.png", {UILogin::kClassName});
}

// The notice of a run that keeps no progress, in the login screen's message box.
TEST_F(ShellScreensContrastTest, TheStartNoticeOverTheLoginScreen) {
    engine::Input::Install();
    engine::EventSystem::Install();
    HollowtopLoader::BuildBootScene();
    HollowtopLoader::BuildSettings settings;
    settings.buildNumber = 1;
    settings.notices.progressNotKeptIn = "/tmp/hollowtop-data";
    loader = HollowtopLoader::Start(settings);
    app = HollowetopApp::RealInstance();
    ASSERT_TRUE(RunUntil([] { return Shown<UIMessageBox>(); }));
    for (int i = 0; i < 45; ++i) Frame();
    Check("contrast_start_notice.png", {UIMessageBox::kClassName});
}

// The loading window between the login and the first level, once it covers the screen.
TEST_F(ShellScreensContrastTest, TheLoadingWindowFullyShown) {
    StartToLoginWindow();
    if (HasFatalFailure()) return;
    UILogin* login = Window<UILogin>();
    engine::Transform* play = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
    ASSERT_NE(play, nullptr);
    play->GetComponent<engine::Button>()->Press();
    ASSERT_TRUE(RunUntil([] { return Loading() && Loading()->State() == UIWindowManager::UIWindowState::Show; }));
    Check("contrast_loading.png", {UILoading::kClassName});
}

TEST_F(ShellScreensContrastTest, TheToastOverTheLoginScreen) {
    StartToLoginWindow();
    if (HasFatalFailure()) return;
    UIGameTips* tips = UIWindowManager::Create<UIGameTips>();
    ASSERT_NE(tips, nullptr);
    tips->ShowTextTips("Not enough coins", 5.0f);
    for (int i = 0; i < 45; ++i) Frame();
    ASSERT_TRUE(tips->showing());
    Check("contrast_game_tips.png", {UIGameTips::kClassName});
}

// The map on a second start, once its loading window has gone: the room and the HUD over it.
TEST_F(ShellScreensContrastTest, TheMapScreenWithItsHud) {
    const auto pressPlay = [this] {
        UILogin* login = Window<UILogin>();
        engine::Transform* play = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
        ASSERT_NE(play, nullptr);
        play->GetComponent<engine::Button>()->Press();
    };
    StartToLoginWindow();
    if (HasFatalFailure()) return;
    pressPlay();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([this] { return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>(); }));
    // The first room's welcome was shown on an earlier arrival, so the map comes up with its HUD.
    DB::SetInt("HasPopedAcceptRoom0", 1);
    Restart();
    engine::RenderSystem::SetBackend(backend.get());
    ASSERT_TRUE(RunUntil([] {
        UILogin* login = Window<UILogin>();
        return login && login->PlayButtonShown();
    }));
    pressPlay();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(RunUntil([this] {
        auto* map = app->GetState<MapState>();
        UIWindowManager* manager = UIWindowManager::Instance();
        return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad && manager &&
               !manager->IsActive(UILoading::kClassName);
    }));
    for (int i = 0; i < 90; ++i) Frame();
    Check("contrast_map.png", {});
}

// A window popped by name, with the windows whose texts its shot judges (a page it holds as a
// window of its own among them).
struct Popped {
    const char* name;
    std::vector<std::string> judged;
    // The bundle that holds the window, when the login screen has not loaded it.
    const char* bundle = nullptr;
};

class CommonWindowsContrastTest : public ContrastShots, public ::testing::WithParamInterface<Popped> {
protected:
    void SetUp() override {
        ContrastShots::SetUp();
        StartToLoginWindow();
    }
};

TEST_P(CommonWindowsContrastTest, EveryTextReads) {
    if (HasFatalFailure()) return;
    const std::string name = GetParam().name;
    if (const char* bundle = GetParam().bundle) {
        GameBundleManager::LoadBundle(bundle)->Start();
        ASSERT_TRUE(RunUntil([bundle] { return GameBundleManager::HasLoaded(bundle); })) << bundle;
    }
    // A window whose bundle the map loads only at times waits for it.
    int waited = 0;
    ASSERT_TRUE(RunUntil([&] { return DevelopPop::ReadyToPop(name, waited); })) << name;
    // The developer panel pops only where develop mode holds.
    if (name == "UIDevelop") App::UseDevelopOption(true);
    ASSERT_TRUE(DevelopPop::Pop(name)) << name;
    ASSERT_TRUE(RunUntil([&name] {
        auto* w = UIWindowManager::Instance() ? UIWindowManager::Instance()->TryGetWindow(name) : nullptr;
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    })) << name;
    for (int i = 0; i < 45; ++i) Frame();
    Check("contrast_" + name + ".png", GetParam().judged);
}

INSTANTIATE_TEST_SUITE_P(Windows, CommonWindowsContrastTest,
                         ::testing::Values(Popped{"UIPrivacyPolicy", {"UIPrivacyPolicy"}},
                                           Popped{"UINotEnoughCoins", {"UINotEnoughCoins"}},
                                           Popped{"UIFinishAllStage", {"UIFinishAllStage"}},
                                           Popped{"UIMockADS", {"UIMockADS"}}, Popped{"UITeamHelp", {"UITeamHelp"}},
                                           Popped{"UIJoinTeam", {"UIJoinTeam"}}, Popped{"UIOpenIDFA", {"UIOpenIDFA"}},
                                           Popped{"UIMasterPoint", {"UIMasterPoint"}, "ui/ui_hud"},
                                           Popped{"UIChangeLanguage", {"UIChangeLanguage"}},
                                           Popped{"UIPreloadInfo", {"UIPreloadInfo"}}, Popped{"UIDevelop", {"UIDevelop"}},
                                           Popped{"UIRateUs", {"UIRateUs"}, "ui/ui_rateus"}, Popped{"UISettingSail", {"UISettingSail"}},
                                           Popped{"UIBattlePassTicket", {"UIBattlePassTicket"}},
                                           Popped{"UIShop", {"UIShop", "UIShopView"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shelltest
