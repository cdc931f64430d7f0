// The game's start, headless, from making the loader to the first frame in which the login
// window's play button is shown and takes a click: a fixed 1/60 s step, drawing off, a store in
// memory and a temporary data folder. The boot screen's one second is game time here (60
// frames). Goal: at most 0.5 s for each of the first and the second start on the development
// machine.
//
// Benchmarks:
// - FirstStart: a fresh install (an empty store).
// - SecondStart: a start on the store a first start left.
// - BootSceneFrames: the baseline, the boot scene alone stepped for as many frames as a start
//   takes (no loader), i.e. what the engine's frame loop costs without the game.
//
// Run: startup_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ProgramSettings.h"
#include "ui/account/UILogin.h"
#include "cloud/CloudInitializing.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/State.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileDB.h"
#include "services/WrenfoldPlugin.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"
#include "shell/UIMainLoading.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 3000;

std::filesystem::path TempDataDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "startup-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return std::filesystem::path();
        return std::filesystem::path(pattern);
    }();
    return dir;
}


bool PlayShown() {
    UIWindowManager* manager = UIWindowManager::Instance();
    auto* login = manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
    return login && login->PlayButtonShown();
}

struct Run {
    engine::HeadlessBackend backend{1080, 1920, false};
    Run() {
        engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(TempDataDir()));
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::RenderSystem::SetBackend(&backend);
    }
    ~Run() {
        HollowtopLoader::ResetProcess();
        engine::RenderSystem::SetBackend(nullptr);
        engine::Log::SetSink({});
    }
    // One start to the play button; the frames it took, or -1.
    static int Start() {
        engine::Input::Install();
        engine::EventSystem::Install();
        HollowtopLoader::BuildBootScene();
        HollowtopLoader::Start(HollowtopLoader::BuildSettings{});
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (PlayShown()) return frame;
            engine::Engine::Step(kFrame);
        }
        return -1;
    }
};

void Starts(benchmark::State& state, bool second) {
    Run run;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HollowtopLoader::ResetProcess();
        engine::PlayerPrefs::OpenInMemory();
        if (second) {
            Run::Start();
            HollowtopLoader::ResetProcess();
        }
        state.ResumeTiming();
        frames = Run::Start();
        if (frames < 0) {
            state.SkipWithError("the play button never showed");
            break;
        }
    }
    state.counters["frames"] = frames;
    engine::PlayerPrefs::Close();
}

void FirstStart(benchmark::State& state) { Starts(state, false); }
void SecondStart(benchmark::State& state) { Starts(state, true); }

void BootSceneFrames(benchmark::State& state) {
    Run run;
    for (auto _ : state) {
        state.PauseTiming();
        HollowtopLoader::ResetProcess();
        HollowtopLoader::BuildBootScene();
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) engine::Engine::Step(kFrame);
    }
}

}  // namespace

BENCHMARK(FirstStart)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BootSceneFrames)->Arg(75)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
