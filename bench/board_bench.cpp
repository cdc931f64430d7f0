// The board's checks on a full 9 x 11 board of random colours, the way the game runs them: the
// match check of every cell (the cascade scan), the swap test of every neighbouring pair (the
// hint search that runs when the board comes to rest, with and without hint lists), and one
// cascade that fires every match on the board as eat commands and clears them again.
// Goals: the full-board match scan under 20 microseconds, and the swap test of all 178 pairs,
// run in one check scope as the hint search runs it, under 20 microseconds, so a hint search
// never costs a frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "board/BoardHost.h"
#include "board/GameArea.h"
#include "board/GameRandom.h"
#include "engine/core/Log.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageData.h"

namespace {

constexpr int kX = GameArea::kCountX;
constexpr int kY = GameArea::kCountY;

StageData FullStage() {
    StageData s(1);
    s.TotalStep = 20;
    s.ColorCount = 5;
    s.Seed = 9;
    s.ColorWeight.target = {1, 2, 3, 4, 5};
    s.GridSettings.target.resize(StageLayout::CellCount);
    for (int x = 0; x < kX; ++x) {
        for (int y = 0; y < kY; ++y) {
            *s.Datas.target(x, y) = StageData::DataItem::CreateOne();
            s.GridSettings.target[static_cast<std::size_t>(Position::ToInt(x, y))].target = {1, 0, 0, 0, 0};
        }
    }
    return s;
}

// A bound board with a random plain block of five colours in every cell.
class BenchBoard {
public:
    BenchBoard() : board(std::make_unique<GameArea>(&host)) {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        GameDebug::CloseLog = true;
        board->Init();
        stage = FullStage();
        bound = board->RefreshStageData(&stage, 9);
        Fill();
    }
    ~BenchBoard() {
        board.reset();
        engine::Log::SetSink({});
    }

    void Fill() {
        GameRandom colours(1234);
        for (int x = 0; x < kX; ++x) {
            for (int y = 0; y < kY; ++y) {
                board->MakeBlockFree(x, y);
                LogicBlock* piece = board->GetFreeCapBlock();
                piece->SetElement(GameElements::Block, false);
                piece->color = static_cast<TBlockColor>(1 + colours.Range(0, 5));
                board->m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = piece;
            }
        }
    }

    StandaloneBoardHost host;
    std::unique_ptr<GameArea> board;
    StageData stage{1};
    bool bound = false;
};

void BM_MatchCheckEveryCell(benchmark::State& state) {
    BenchBoard b;
    if (!b.bound) {
        state.SkipWithError("the stage did not bind");
        return;
    }
    for (auto _ : state) {
        int matched = 0;
        for (int x = 0; x < kX; ++x) {
            for (int y = 0; y < kY; ++y) matched += b.board->ValidateMatch3(Position(x, y)).reslut ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kX * kY);
}
BENCHMARK(BM_MatchCheckEveryCell)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SwapTestEveryPair(benchmark::State& state) {
    BenchBoard b;
    if (!b.bound) {
        state.SkipWithError("the stage did not bind");
        return;
    }
    const bool hintLists = state.range(0) != 0;
    for (auto _ : state) {
        // As the hint search does: the board stays still for the whole scan.
        const GameArea::CheckScope scope(*b.board);
        int accepted = 0;
        for (int x = 0; x < kX; ++x) {
            for (int y = 0; y < kY; ++y) {
                if (x + 1 < kX) accepted += b.board->CanExchange({x, y}, {x + 1, y}, hintLists).result ? 1 : 0;
                if (y + 1 < kY) accepted += b.board->CanExchange({x, y}, {x, y + 1}, hintLists).result ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(accepted);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * ((kX - 1) * kY + kX * (kY - 1)));
}
BENCHMARK(BM_SwapTestEveryPair)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CascadeFireAndClear(benchmark::State& state) {
    BenchBoard b;
    if (!b.bound) {
        state.SkipWithError("the stage did not bind");
        return;
    }
    b.board->ClearArea();
    for (auto _ : state) {
        const bool fired = b.board->MatchGameZone();
        benchmark::DoNotOptimize(fired);
        state.PauseTiming();
        b.board->ClearArea();
        b.host.listened.clear();
        for (int x = 0; x < kX; ++x) {
            for (int y = 0; y < kY; ++y) {
                if (LogicBlock* p = b.board->GetBlock(x, y)) p->m_state = BlockState::Normal;
            }
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CascadeFireAndClear)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
