// The map's load on a second start, headless: from the press on the login window's play button to
// the first frame in which the map state is current, its load complete and the state loading
// window hidden. A fixed 1/60 s step, drawing off, a store in memory that a first run (the login
// press, the map, and on into stage 1) filled before. The loading window's one-second show and
// the state's one-second minimum load are game time here (about 60 frames). Goal: under 0.3 s on
// the development machine.
//
// Benchmarks:
// - MapEntrySecondStart: the measured road.
// - MapIdleFrames: the baseline, as many frames as the road takes stepped on the loaded map, i.e.
//   what the frames cost without the load.
//
// Run: map_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ProgramSettings.h"
#include "bench/GameRoad.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"

namespace {

using bench::InGame;
using bench::kFrame;
using bench::Login;
using bench::MapShown;
using bench::PressPlay;
using bench::StepUntil;

// One start of the program up to the shown play button.
bool StartToLogin() {
    bench::Boot(HollowtopLoader::BuildSettings{});
    return StepUntil([] { return Login() && Login()->PlayButtonShown(); }) >= 0;
}

struct Run {
    engine::HeadlessBackend backend{1080, 1920, false};
    Run() {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(bench::TempDataDir("map-bench")));
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::RenderSystem::SetBackend(&backend);
        App::SetProbeEndpoints({});
    }
    ~Run() {
        HollowtopLoader::ResetProcess();
        App::ResetProbeEndpoints();
        engine::RenderSystem::SetBackend(nullptr);
        engine::Log::SetSink({});
        engine::PlayerPrefs::Close();
    }
    // A first run into stage 1, then a second start up to the play button; false on a failure.
    static bool PrepareSecondStart() {
        HollowtopLoader::ResetProcess();
        engine::PlayerPrefs::OpenInMemory();
        if (!StartToLogin() || !PressPlay() || StepUntil(InGame) < 0) return false;
        HollowtopLoader::ResetProcess();
        return StartToLogin();
    }
};

void MapEntrySecondStart(benchmark::State& state) {
    Run run;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = Run::PrepareSecondStart();
        state.ResumeTiming();
        if (!ready || !PressPlay()) {
            state.SkipWithError("the second start did not reach the play button");
            break;
        }
        frames = StepUntil(MapShown);
        if (frames < 0) {
            state.SkipWithError("the map never showed");
            break;
        }
    }
    state.counters["frames"] = frames;
}

void MapIdleFrames(benchmark::State& state) {
    Run run;
    if (!Run::PrepareSecondStart() || !PressPlay() || StepUntil(MapShown) < 0) {
        state.SkipWithError("the map never showed");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) engine::Engine::Step(kFrame);
    }
}

}  // namespace

BENCHMARK(MapEntrySecondStart)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MapIdleFrames)->Arg(83)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
