// The board in play: the swap test of a whole board and headless play.
// (a) The swap test over every neighbouring pair of a full board, as the hint search and the
//     dead-board check run it (in one check scope). Goal: under 20 microseconds per board.
// (b) Headless play: random accepted swaps until the steps run out, each run until the board is
//     still at 1/60 s frames. Goal: over 5,000 moves per second on one core.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchStages.h"
#include "board/BoardSim.h"
#include "board/GameLogicCore.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"

namespace {

StageData LoadStage(int number) { return bench::LoadAuthoredStage(number, "board_play_bench"); }

// Every neighbouring pair of the used rectangle, from its left or upper cell.
std::vector<std::pair<Position, Position>> Pairs() {
    std::vector<std::pair<Position, Position>> pairs;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            if (x < BoardArea::BlockXEnd) pairs.emplace_back(Position(x, y), Position(x + 1, y));
            if (y < BoardArea::BlockYEnd) pairs.emplace_back(Position(x, y), Position(x, y + 1));
        }
    }
    return pairs;
}

void BM_SwapTestFullBoard(benchmark::State& state) {
    GameDebug::CloseLog = true;
    BoardSim::ResetRunState();
    // Stage 20 is a full 9 x 11 board.
    const StageData stage = LoadStage(20);
    GameLogicCore core;
    core.Init(stage, 11);
    GameArea& board = core.Board();
    const auto pairs = Pairs();
    int accepted = 0;
    for (auto _ : state) {
        // As the hint search does: the board stays still for the whole scan.
        const GameArea::CheckScope scope(board);
        for (const auto& [p1, p2] : pairs) accepted += board.CanExchange(p1, p2, false).result ? 1 : 0;
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.SetLabel("per board");
}
BENCHMARK(BM_SwapTestFullBoard)->Unit(benchmark::kMicrosecond);

void BM_HeadlessPlay(benchmark::State& state) {
    GameDebug::CloseLog = true;
    const StageData stage = LoadStage(static_cast<int>(state.range(0)));
    std::int64_t moves = 0;
    int seed = 1;
    for (auto _ : state) {
        BoardSim::ResetRunState();
        GameLogicCore core;
        core.Init(stage, seed++);
        BoardSim::Frame(core, 1.0f / 60.0f);
        moves += BoardSim::PlayRandomSwaps(core, seed, 1.0f / 60.0f);
    }
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
// Stage 30 mixes the 2 x 2 obstacle kinds; stage 45 brings the treasure map and its bottles.
BENCHMARK(BM_HeadlessPlay)->Arg(1)->Arg(10)->Arg(20)->Arg(30)->Arg(45)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
