// A mid-level frame of an authored stage on screen: the level launcher plays stage 7 with the
// auto-player (pieces falling, blasts and bursts, the board redrawn), updated and drawn by the
// software renderer at 1080 x 1920 on the rasterizer's default threads. Goals: under 5 ms median
// for FullFrame, and under 1 ms for BoardUpdate (the controller's update with the placement of
// every piece view, without drawing).
//
// Benchmarks:
// - FullFrame: one engine step (the launcher's tick, the board, the views, every component and
//   the render pass).
// - BoardUpdate: the clocks, the tweens, the animation stand-in, the auto-player and
//   GameLogic::Update with its drawing placement, no render pass.
//
// Run: board_frame_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/ProgramSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/kernel/App.h"
#include "framework/tools/time/Timer.h"
#include "match/AutoPlayer.h"
#include "match/GameLogic.h"
#include "shell/LevelLauncher.h"
#include "presentation/agile/AgileManager.h"
#include "shell/HollowtopLoader.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Scene {
    std::unique_ptr<engine::HeadlessBackend> backend;
    LevelLauncher* launcher = nullptr;
    bool ready = false;
};

Scene& Shared() {
    static Scene scene = [] {
        Scene s;
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "hollowtop-board-frame-bench";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(data));
        engine::PlayerPrefs::OpenInMemory();
        s.backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(s.backend.get());
        engine::RenderSystem::InstallFrameHook();
        engine::Input::Install();
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::BuildSettings build;
        build.developOption = true;
        LauncherOptions launcher;
        launcher.stage = 7;
        launcher.seed = 3;
        launcher.autoPlay = true;
        build.launcher = launcher;
        HollowtopLoader::Start(build);
        // Load the bundles and the stage, then play into the level.
        for (int frame = 0; frame < 600 && !s.launcher; ++frame) {
            engine::Engine::Step(kDt);
            if (App* app = App::Instance()) s.launcher = dynamic_cast<LevelLauncher*>(app->CurentState());
            if (s.launcher && !s.launcher->Playing()) s.launcher = nullptr;
        }
        for (int frame = 0; frame < 120; ++frame) engine::Engine::Step(kDt);
        s.ready = s.launcher && s.launcher->Logic();
        return s;
    }();
    return scene;
}

void FullFrame(benchmark::State& state) {
    Scene& s = Shared();
    if (!s.ready) {
        state.SkipWithError("the launcher did not start its level");
        return;
    }
    for (auto _ : state) engine::Engine::Step(kDt);
    state.counters["stage"] = s.launcher->StageNumber();
}
BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);

void BoardUpdate(benchmark::State& state) {
    Scene& s = Shared();
    if (!s.ready) {
        state.SkipWithError("the launcher did not start its level");
        return;
    }
    GameLogic& logic = *s.launcher->Logic();
    AutoPlayer player(logic, AutoPlayer::Policy::Hint, 11u, false);
    for (auto _ : state) {
        const float dt = engine::Engine::HeadlessFrame(kDt);
        // The board's own animations (the shake of an explosion on the board) run on tweens; the
        // auto-player waits for them, so they advance here as the frame loop advances them.
        engine::TweenManager::Update(dt);
        Timer::Tick(dt);
        AgileManager::Update();
        player.Step();
        logic.Update();
        if (logic.HasResult()) {
            state.PauseTiming();
            logic.RetryInPlace();
            state.ResumeTiming();
        }
    }
    state.counters["moves"] = player.Moves();
    state.counters["stage"] = s.launcher->StageNumber();
}
BENCHMARK(BoardUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
