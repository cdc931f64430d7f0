#pragma once
// The game's start road in process, as the program runs it: the boot scene built, the game's
// loader on the scene, the build's packaged bundles, a headless screen, a store in memory that
// survives restarts within a test, a settable clock and a fixed 1/60 s step. Each test begins
// as a fresh install; Restart starts the game again on the same store (a second start).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudInitializing.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/State.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileDB.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "shell/HollowetopApp.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "shell/HollowtopLoader.h"
#include "shell/LevelLauncher.h"
#include "shell/MapState.h"
#include "shell/UIMainLoading.h"
#include "shell/UILoading.h"
#include "ui/account/UILogin.h"

namespace shelltest {

constexpr float kFrame = 1.0f / 60.0f;

// Log lines of the run.
struct Lines {
    std::vector<std::string> all;
    Lines() {
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { all.push_back(line); });
    }
    ~Lines() { engine::Log::SetSink({}); }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : all) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

inline void SetLocalDate(int year, int month, int day, int hour = 12, int minute = 0) {
    const DateTime local = DateTime::FromParts(year, month, day, hour, minute);
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(local.UnixSeconds())));
}

// What one start leaves in the process besides the store: the statics of the game, the
// framework and the engine that a new program would start without.
inline void ResetProcess() {
    HollowtopLoader::ResetProcess();
    GameDebug::CloseLog = false;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProcess();
        engine::PlayerPrefs::OpenInMemory();
        engine::SdkSettings::Reset();
        App::SetProbeEndpoints({});
        SetLocalDate(2024, 3, 1);
        AnalyticsLog::Reset();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, false);
        engine::RenderSystem::SetBackend(backend.get());
    }
    void TearDown() override {
        ResetProcess();
        engine::RenderSystem::SetBackend(nullptr);
        App::ResetProbeEndpoints();
        engine::Clock::UseSystem();
        engine::SdkSettings::Reset();
        engine::PlayerPrefs::Close();
    }

    // The state loading window, when the window manager has made it.
    static UILoading* Loading() {
        UIWindowManager* manager = UIWindowManager::Instance();
        return manager ? dynamic_cast<UILoading*>(manager->TryGetWindow(UILoading::kClassName)) : nullptr;
    }
    // Starts the game and runs it until the login window shows its play button.
    void StartToLoginWindow() {
        Start();
        ASSERT_TRUE(RunUntil([] {
            auto* manager = UIWindowManager::Instance();
            auto* login = manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
            return login && login->PlayButtonShown();
        }));
    }

    // Starts to the login window, loads the in-level windows and the stages as the map state
    // does, and takes the login window away: where the tests that enter a level begin.
    void StartToLevelBundles() {
        StartToLoginWindow();
        if (::testing::Test::HasFatalFailure()) return;
        for (const char* bundle : {"ui/ui_level", "datas/stage"}) {
            GameBundleManager::LoadBundle(bundle)->Start();
            ASSERT_TRUE(RunUntil([bundle] { return GameBundleManager::HasLoaded(bundle); })) << bundle;
        }
        if (UIWindowManager::IsActive<UILogin>()) UIWindowManager::HideWithoutAnim<UILogin>();
    }
    // The window of class T the manager holds, shown or not; null when there is none.
    template <class T>
    static T* Window() {
        UIWindowManager* m = UIWindowManager::Instance();
        return m ? dynamic_cast<T*>(m->TryGetWindow(T::kClassName)) : nullptr;
    }

    static UILogin* Login() {
        UIWindowManager* manager = UIWindowManager::Instance();
        return manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
    }
    static bool LoadingUp() {
        UIWindowManager* manager = UIWindowManager::Instance();
        return manager && manager->IsActive(UILoading::kClassName);
    }
    // Presses the login window's play button.
    void PressPlay() {
        UILogin* login = Login();
        engine::Transform* t = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
        ASSERT_NE(t, nullptr);
        t->GetComponent<engine::Button>()->Press();
    }
    bool InLevel() {
        return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>() && GameLogic::Instance();
    }
    // The map state is current, its load complete and the loading window gone.
    bool MapShown() {
        auto* map = app->GetState<MapState>();
        return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad && !LoadingUp();
    }
    // Starts the game (again on the same store, drawing on this test's screen, when `again`),
    // waits for the login's play button and presses it.
    void ToLogin(bool again) {
        if (again) {
            Restart();
            engine::RenderSystem::SetBackend(backend.get());
        } else {
            Start();
        }
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        PressPlay();
    }
    // The window of class T shows, its animation over and its object active.
    template <class T>
    static bool Shown() {
        T* w = Window<T>();
        return w && w->State() == UIWindowManager::UIWindowState::Show && w->transform() &&
               w->transform()->gameObject()->activeInHierarchy();
    }
    // A touch at the centre of the named child of a shown window: down in one frame, up in the
    // next, after the window's guard against repeated presses has passed.
    void Touch(const std::string& window, const std::string& child) {
        for (int i = 0; i < 30; ++i) Frame();
        engine::Vector2 at;
        const std::string error = LevelLauncher::ChildScreenCentre(window, child, at);
        ASSERT_EQ(error, "") << window << " " << child;
        engine::Input::Inject(engine::InputEvent::Down(at));
        Frame();
        engine::Input::Inject(engine::InputEvent::Up(at));
        Frame();
    }
    // A first run presses play and goes on to stage 1; the second start presses play again and
    // stays on the map, which has loaded. `between` runs after the first run, before the restart.
    void ToMapOnSecondStart(const std::function<void()>& between = {}) {
        Start();
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return InLevel(); }));
        if (between) between();
        Restart();
        engine::RenderSystem::SetBackend(backend.get());
        ASSERT_TRUE(RunUntil([] { return Login() && Login()->PlayButtonShown(); }));
        PressPlay();
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    }

    // Builds the boot scene and puts the game's loader on it (the application starts there).
    void Start(int build = 1) {
        engine::Input::Install();
        engine::EventSystem::Install();
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::BuildSettings settings;
        settings.buildNumber = build;
        loader = HollowtopLoader::Start(settings);
        app = HollowetopApp::RealInstance();
    }
    // A second start on the same store, the clock where it was.
    void Restart(int build = 1) {
        const auto utc = engine::Clock::UtcNow();
        const auto offset = engine::Clock::LocalOffset(utc);
        ResetProcess();
        engine::Clock::SetUtc(utc);
        engine::Clock::SetLocalOffset(offset);
        AnalyticsLog::Reset();
        Start(build);
    }
    void Frame() { engine::Engine::Step(kFrame); }
    // Steps frames until `done` holds; false when it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
            ++frames;
        }
        return done();
    }
    // The names of the events one service was sent, in order.
    static std::vector<std::string> Events(const std::string& service) {
        std::vector<std::string> out;
        for (const auto& e : AnalyticsLog::Events())
            if (e.service == service) out.push_back(e.name);
        return out;
    }
    static int CountEvent(const std::string& service, const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticsLog::Events()) n += e.service == service && e.name == name ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    HollowtopLoader* loader = nullptr;
    HollowetopApp* app = nullptr;
    int frames = 0;
};

}  // namespace shelltest
