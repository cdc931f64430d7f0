// The level in play through the whole match controller.
// (a) Random accepted swaps on stages 1, 10 and 20 until the steps run out or the goal is
//     reached, 1/60 s frames, made by the auto-player's random policy through the controller
//     (swap animation, flow, the idle frame's hint search, animations), beside the same play on
//     the board alone. Goal: on each stage at least two thirds of the board-only moves per
//     second.
// (b) Whole levels of stages 1 to 20 by the hint policy to the settlement, end bonus included.
//     Goal: under 10 ms median per level on one core.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchStages.h"
#include "board/BoardSim.h"
#include "engine/assets/Resources.h"
#include "board/GameLogicCore.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"
#include "level/StageServices.h"
#include "match/AutoPlayer.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "match/MatchSettings.h"
#include "player/GlobalVars.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

StageData LoadStage(int number) { return bench::LoadAuthoredStage(number, "match_bench"); }

void Prepare() {
    GameDebug::CloseLog = true;
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets" / "resources");
    static FolderStageServices services(std::string(HOLLOWTOP_BENCH_SOURCE_DIR) + "/assets/bundles");
    StageServices::SetCurrent(&services);
    engine::PlayerPrefs::OpenInMemory();
    MatchSettings::Load();
}

// One level through the controller; the auto-player's moves. With `toResult` the play stops
// when the goal is reached or the steps run out, before the end bonus.
int PlayLevel(const StageData& stage, int seed, AutoPlayer::Policy policy, bool toResult = false) {
    LevelDriver::ResetRunState(false);
    GlobalVars::CurStageData = &stage;
    GlobalVars::CurStageNum = stage.StageNum;
    GameLogic logic;
    if (!logic.Init(seed)) return 0;
    logic.PlayStartEffect();
    LevelDriver::Frame(logic, kDt);
    AutoPlayer player(logic, policy, static_cast<unsigned>(seed), false);
    if (toResult) {
        for (int frame = 0; frame < BoardSim::kMaxStillFrames && !logic.HasProgressFinished() && !player.Done(); ++frame) {
            player.Step();
            LevelDriver::Frame(logic, kDt);
        }
    } else {
        LevelDriver::PlayToEnd(logic, player, kDt);
    }
    const int moves = player.Moves();
    logic.UnloadGame();
    return moves;
}

void BM_BoardOnlyPlay(benchmark::State& state) {
    Prepare();
    const StageData stage = LoadStage(static_cast<int>(state.range(0)));
    std::int64_t moves = 0;
    int seed = 1;
    for (auto _ : state) {
        BoardSim::ResetRunState();
        GameLogicCore core;
        core.Init(stage, seed++);
        BoardSim::Frame(core, kDt);
        moves += BoardSim::PlayRandomSwaps(core, seed, kDt);
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoardOnlyPlay)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_ControllerPlay(benchmark::State& state) {
    Prepare();
    const StageData stage = LoadStage(static_cast<int>(state.range(0)));
    std::int64_t moves = 0;
    int seed = 1;
    for (auto _ : state) moves += PlayLevel(stage, seed++, AutoPlayer::Policy::Random, true);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ControllerPlay)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_WholeLevels(benchmark::State& state) {
    Prepare();
    std::vector<StageData> stages;
    for (int n = 1; n <= 20; ++n) stages.push_back(LoadStage(n));
    int seed = 1;
    for (auto _ : state) {
        for (const StageData& s : stages) benchmark::DoNotOptimize(PlayLevel(s, seed, AutoPlayer::Policy::Hint));
        ++seed;
    }
    state.counters["ms/level"] =
        benchmark::Counter(static_cast<double>(stages.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    state.SetLabel("20 levels per iteration");
}
BENCHMARK(BM_WholeLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
