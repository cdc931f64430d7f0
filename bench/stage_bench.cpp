// Stage loading: one stage from its text to a checked model, the way the game loads the next
// stage when the map opens. Goal: under 200 microseconds median per stage.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchContent.h"
#include "engine/core/Log.h"
#include "level/StageData.h"
#include "level/StageJson.h"
#include "level/StageServices.h"
#include "level/StageValidator.h"

namespace {

// The largest of the game's stages: a full 9 x 11 board.
std::string StageText() { return bench::ReadSourceFile("assets/bundles/datas/stage/stage20_1.json"); }

// Stage services that hand out one text from memory, so the benchmark measures the loader and
// not the disk.
class OneStage : public FolderStageServices {
public:
    explicit OneStage(std::string text) : FolderStageServices(""), m_text(std::move(text)) {}
    std::optional<std::string> GetTextAsset(std::string_view, std::string_view asset) override {
        if (asset == "Stage20_1") return m_text;
        return std::nullopt;
    }

private:
    std::string m_text;
};

void BM_ReadAndCheckStage(benchmark::State& state) {
    const std::string text = StageText();
    if (text.empty()) {
        state.SkipWithError("assets/bundles/datas/stage/stage20_1.json not found in the source folder");
        return;
    }
    for (auto _ : state) {
        StageData stage(20);
        bool ok = StageJson::Read(text, stage);
        stage.CheckDataUpGrade();
        ok = ok && !StageValidator::Check(stage);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadAndCheckStage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadStage(benchmark::State& state) {
    OneStage services(StageText());
    services.totalStageCount = 20;
    StageServices::SetCurrent(&services);
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    for (auto _ : state) {
        auto stage = StageData::LoadStage(20);
        if (!stage) {
            state.SkipWithError("stage 20 did not load");
            break;
        }
        benchmark::DoNotOptimize(stage);
    }
    engine::Log::SetSink({});
    StageServices::SetCurrent(nullptr);
}
BENCHMARK(BM_LoadStage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
