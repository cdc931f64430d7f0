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

#include "ui/account/UILogin.h"
#include "app/ProgramSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/GameState.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"
#include "shell/MapState.h"
#include "shell/UILoading.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 3000;

std::filesystem::path TempDataDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "map-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return std::filesystem::path();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

UILogin* Login() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
}

bool LoadingUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager && manager->IsActive(UILoading::kClassName);
}

App* Game() { return HollowetopApp::RealInstance(); }

bool MapShown() {
    App* app = Game();
    auto* map = app ? app->GetState<MapState>() : nullptr;
    return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad && !LoadingUp();
}

bool InGame() {
    App* app = Game();
    return app && app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>();
}

// Steps frames until `done` holds; the frames it took, or -1.
template <class Done>
int StepUntil(Done done) {
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (done()) return frame;
        engine::Engine::Step(kFrame);
    }
    return done() ? kMaxFrames : -1;
}

bool PressPlay() {
    UILogin* login = Login();
    engine::Transform* t = login && login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
    auto* play = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!play) return false;
    play->Press();
    return true;
}

// One start of the program up to the shown play button.
bool StartToLogin() {
    engine::Input::Install();
    engine::EventSystem::Install();
    HollowtopLoader::BuildBootScene();
    HollowtopLoader::Start(HollowtopLoader::BuildSettings{});
    return StepUntil([] { return Login() && Login()->PlayButtonShown(); }) >= 0;
}

struct Run {
    engine::HeadlessBackend backend{1080, 1920, false};
    Run() {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(TempDataDir()));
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
