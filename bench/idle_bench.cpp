// What a frame of the game costs the machine when little or nothing moves: the real frame loop on
// the headless back end, drawing on, at a window-sized screen of 540 x 960 beside the design size
// 1080 x 1920 in the same run. The time counted is the process's CPU time over all its threads
// (the rasterizer's workers included), one frame an iteration, so "CPU" reads as CPU per frame.
// Goals at 540 x 960, at 60 frames a second: the login screen and the map at rest under 1.7 ms a
// frame (10 % of a core), a level at rest under 4.2 ms (25 %), a level in play with a cascade
// running under 10 ms (60 %).
//
// Benchmarks (the argument is the screen width; the height is 16 / 9 of it):
// - LoginRest: the login window with its play button shown, after the loading window is gone.
// - MapRest: the map of a second start, loaded and left alone.
// - LevelRest: stage 7 on the level launcher, nobody playing.
// - LevelPlay: stage 7 with the auto-player making moves (swaps, blasts, falls, refills); it
//   thinks between moves, so part of these frames show a board at rest.
// - LevelPlayDrawn: the same with every frame marked as changed, so each one is drawn in full:
//   what a frame costs while a cascade runs and everything on screen moves.
// Each scene is started once per size and settles for a few seconds of game time before the
// frames are counted.
//
// Run: idle_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/ProgramSettings.h"
#include "bench/GameRoad.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "shell/LevelLauncher.h"

namespace {

using bench::InGame;
using bench::kFrame;
using bench::Login;
using bench::LoadingUp;
using bench::MapShown;
using bench::PressPlay;

// Game time a scene is left to settle before its frames are counted.
constexpr int kSettleFrames = 300;

template <class Done>
bool StepUntil(Done done) {
    return bench::StepUntil(done) >= 0;
}

void Settle() {
    for (int i = 0; i < kSettleFrames; ++i) engine::Engine::Step(kFrame);
}

void Boot(const HollowtopLoader::BuildSettings& settings) {
    engine::RenderSystem::InstallFrameHook();
    bench::Boot(settings);
}

bool StartToLogin() {
    Boot(HollowtopLoader::BuildSettings{});
    return StepUntil([] { return Login() && Login()->PlayButtonShown() && !LoadingUp(); });
}

bool StartLauncher(bool autoPlay) {
    HollowtopLoader::BuildSettings build;
    build.developOption = true;
    LauncherOptions launcher;
    launcher.stage = 7;
    launcher.seed = 3;
    launcher.autoPlay = autoPlay;
    build.launcher = launcher;
    Boot(build);
    return StepUntil([] {
        App* app = App::Instance();
        auto* l = app ? dynamic_cast<LevelLauncher*>(app->CurentState()) : nullptr;
        return l && l->Playing() && l->Logic();
    });
}

enum class Scene { Login, Map, LevelRest, LevelPlay };

// The one game of the process: kept while the benchmark's repetitions ask for the same scene at
// the same size, started anew otherwise.
struct RunningGame {
    Scene scene{};
    int width = 0;
    bool ready = false;
    std::unique_ptr<engine::HeadlessBackend> backend;

    bool Prepare(Scene s, int w) {
        if (backend && scene == s && width == w) return ready;
        HollowtopLoader::ResetProcess();
        engine::RenderSystem::SetBackend(nullptr);
        scene = s;
        width = w;
        backend = std::make_unique<engine::HeadlessBackend>(w, w * 16 / 9, true);
        engine::RenderSystem::SetBackend(backend.get());
        engine::PlayerPrefs::OpenInMemory();
        switch (s) {
            case Scene::Login: ready = StartToLogin(); break;
            case Scene::Map:
                // A first run into stage 1 fills the store; the second start shows the map.
                ready = StartToLogin() && PressPlay() && StepUntil(InGame);
                if (ready) {
                    HollowtopLoader::ResetProcess();
                    engine::RenderSystem::InstallFrameHook();
                    ready = StartToLogin() && PressPlay() && StepUntil(MapShown);
                }
                break;
            case Scene::LevelRest: ready = StartLauncher(false); break;
            case Scene::LevelPlay: ready = StartLauncher(true); break;
        }
        if (ready) Settle();
        return ready;
    }
};

RunningGame& TheGame() {
    static RunningGame game = [] {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(bench::TempDataDir("idle-bench")));
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        App::SetProbeEndpoints({});
        return RunningGame{};
    }();
    return game;
}

void RunScene(benchmark::State& state, Scene scene, bool drawEveryFrame = false) {
    const int width = static_cast<int>(state.range(0));
    if (!TheGame().Prepare(scene, width)) {
        state.SkipWithError("the scene never showed");
        return;
    }
    const auto drawnBefore = engine::FrameChanges::framesDrawn();
    for (auto _ : state) {
        if (drawEveryFrame) engine::FrameChanges::Invalidate();
        engine::Engine::Step(kFrame);
    }
    // The share of the counted frames that were drawn (the rest looked like the frame before).
    state.counters["drawn"] = static_cast<double>(engine::FrameChanges::framesDrawn() - drawnBefore) /
                              static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void LoginRest(benchmark::State& state) { RunScene(state, Scene::Login); }
void MapRest(benchmark::State& state) { RunScene(state, Scene::Map); }
void LevelRest(benchmark::State& state) { RunScene(state, Scene::LevelRest); }
void LevelPlay(benchmark::State& state) { RunScene(state, Scene::LevelPlay); }
void LevelPlayDrawn(benchmark::State& state) { RunScene(state, Scene::LevelPlay, true); }

#define IDLE_BENCH(name) \
    BENCHMARK(name)->Arg(540)->Arg(1080)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)

IDLE_BENCH(LoginRest);
IDLE_BENCH(MapRest);
IDLE_BENCH(LevelRest);
IDLE_BENCH(LevelPlay);
IDLE_BENCH(LevelPlayDrawn);

}  // namespace

BENCHMARK_MAIN();
