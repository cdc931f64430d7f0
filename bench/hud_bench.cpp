// The map HUD: what making it costs and what a map frame with it shown costs. A second start of
// the game reaches the map (headless, a fixed 1/60 s step, a store in memory filled by a first
// run) with the HUD shown on its main page over the room.
//
// Benchmarks:
// - HudCreate: HudManager::Create with all its pages from the loaded bundles (the HUD made
//   before is destroyed outside the timing). Goal: under 20 ms median.
// - HudMainFrame: one map frame with the HUD shown on the main page over the room, update and
//   software draw at 1080 x 1920 (every frame marked as changed). Goal: under 5 ms median.
//
// Run: hud_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>

#include "app/ProgramSettings.h"
#include "bench/GameRoad.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/kernel/App.h"
#include "hud/HudManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/HollowtopLoader.h"

namespace {

using bench::InGame;
using bench::kFrame;
using bench::Login;
using bench::LoadingUp;
using bench::MapShown;
using bench::PressPlay;

template <class Done>
bool StepUntil(Done done) {
    return bench::StepUntil(done) >= 0;
}

bool StartToLogin() {
    engine::RenderSystem::InstallFrameHook();
    bench::Boot(HollowtopLoader::BuildSettings{});
    return StepUntil([] { return Login() && Login()->PlayButtonShown() && !LoadingUp(); });
}

struct Game {
    std::unique_ptr<engine::HeadlessBackend> backend;
    bool ready = false;

    Game() {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(bench::TempDataDir("hud-bench")));
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        App::SetProbeEndpoints({});
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
        engine::PlayerPrefs::OpenInMemory();
        ready = StartToLogin() && PressPlay() && StepUntil(InGame);
        if (!ready) return;
        HollowtopLoader::ResetProcess();
        ready = StartToLogin() && PressPlay() && StepUntil(MapShown);
        if (!ready) return;
        // Let the map settle (the first frames' effects). A welcome of the room that holds the
        // HUD back is closed, so the HUD shows on its main page.
        for (int i = 0; i < 120; ++i) engine::Engine::Step(kFrame);
        while (UIWindowManager::CurrentPop()) {
            UIWindowManager::ClosePop();
            for (int i = 0; i < 60; ++i) engine::Engine::Step(kFrame);
        }
        if (!HudManager::IsAcitve()) HudManager::Show(nullptr);
        ready = StepUntil([] { return HudManager::IsAcitve() && !HudManager::IsLocked(); });
        for (int i = 0; i < 60; ++i) engine::Engine::Step(kFrame);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

void HudCreate(benchmark::State& state) {
    if (!TheGame().ready) {
        state.SkipWithError("the map with the HUD never showed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        HudManager::Reset();
        engine::Engine::Step(kFrame);
        state.ResumeTiming();
        HudManager::Create();
    }
    // The map goes on with a shown HUD for the frame benchmark.
    HudManager::Show(nullptr);
    StepUntil([] { return !HudManager::IsLocked(); });
}

void HudMainFrame(benchmark::State& state) {
    if (!TheGame().ready) {
        state.SkipWithError("the map with the HUD never showed");
        return;
    }
    for (auto _ : state) {
        engine::FrameChanges::Invalidate();
        engine::Engine::Step(kFrame);
    }
    state.counters["shown"] = HudManager::IsAcitve() ? 1 : 0;
}

}  // namespace

BENCHMARK(HudCreate)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(HudMainFrame)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK_MAIN();
