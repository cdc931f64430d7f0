// The platform services' per-frame costs, the analytics part (services_bench.cpp holds the ads
// part and the program's main): one read of a mirrored remote flag
// (FlagReadFromMirror, goal under 10 us median), and one hub pump with every wrapper's queue full
// (HubPumpFullQueues, goal under 50 us median).
//
// Run: services_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/sdk/Attribution.h"
#include "engine/sdk/GameAnalytics.h"
#include "engine/sdk/SdkPump.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/settings/CloudFlag.h"
#include "services/Analytics.h"
#include "services/AnalyticsQueue.h"
#include "services/RemoteFlags.h"
#include "services/WrenfoldPlugin.h"

namespace {

void FlagReadFromMirror(benchmark::State& state) {
    engine::PlayerPrefs::OpenInMemory();
    for (int i = 0; i < 500; ++i) DB::SetInt("FirebaseFlagFiller" + std::to_string(i), i);
    DB::SetInt("FirebaseFlagHeartRecoverCD", 300);
    CloudFlag::Install(std::make_unique<FireBaseFlag>());
    for (auto _ : state) benchmark::DoNotOptimize(CloudFlag::GetInt("HeartRecoverCD", 0));
    CloudFlag::Reset();
}
BENCHMARK(FlagReadFromMirror)->Unit(benchmark::kMicrosecond);

void HubPumpFullQueues(benchmark::State& state) {
    engine::PlayerPrefs::OpenInMemory();
    WrenfoldPlugin::Reset();
    GA::Create();
    FireBaseDimension::Create();
    AF::Create();
    WFAdjust::Create();
    GA::SetActive(true);
    AF::SetActive(true);
    WFAdjust::SetActive(true);
    engine::GameAnalytics::Initialize("bench-key", "bench-secret", "1.0.0");
    engine::Attribution::Start("", "", false, {});
    engine::TokenAttribution::Start("", engine::TokenAttribution::Environment::Production);
    const std::size_t cap = analytics_queue::Cap;
    for (std::size_t i = 0; i < cap; ++i) {
        GA::LogEvent("Bench:Design");
        FireBaseDimension::LogEvent("bench_event");
        AF::LogEvent("bench_event");
    }
    AnalyticsLog::Reset();
    for (auto _ : state) {
        // Each pump finds its interval passed, so every wrapper hands one event over.
        engine::Time::BeginFrame(1.1f);
        WrenfoldPlugin::Update();
        state.PauseTiming();
        engine::SdkPump::Run();
        if (GA::QueuedCount() < cap / 2) {
            for (std::size_t i = 0; i < cap / 2; ++i) GA::LogEvent("Bench:Design");
            AnalyticsLog::Reset();
        }
        state.ResumeTiming();
    }
    WrenfoldPlugin::Reset();
    engine::SdkPump::Reset();
    engine::GameAnalytics::Reset();
}
BENCHMARK(HubPumpFullQueues)->Unit(benchmark::kMicrosecond);

}  // namespace

