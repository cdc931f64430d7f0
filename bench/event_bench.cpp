// The live events' per-run and per-frame costs, on a store in memory and a fixed local clock.
//
// Benchmarks:
// - RaceLoginAfterLongWindow: the stage race's login update (OnTodayLogin) of a race whose window
//   is 366 days long, with the fixed-time robot last moved at the window's start, so its walk
//   covers every day. Goal: under 1 ms.
// - RaceLoginBaseline: the same update of a race whose robots were updated a moment ago (the walk
//   stops at once): what the save and the rankings cost alone.
// - EndlessUpdate: EndlessRewardsManager::Update of an active event, one frame. Goal: under 1 µs.
// - EndlessUpdateBaseline: the clock read that Update cannot avoid.
//
// Run: event_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

void SetLocalNow(DateTime local) {
    engine::Clock::SetLocalOffset(std::chrono::seconds(0));
    engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(local.UnixSeconds()));
}

struct RaceSetup {
    std::unique_ptr<StageRaceManager> race;
    StageRaceManager::StageRaceData start;

    explicit RaceSetup(bool fresh) {
        engine::PlayerPrefs::OpenInMemory();
        auto setting = std::make_unique<StageRaceSettingData>();
        setting->m_startDay = DayOfWeek::Monday;
        setting->m_totalDays = 366;
        setting->m_totalStages = 100000;
        StageRaceSettingData::SetInstance(std::move(setting));
        const DateTime opening = DateTime::FromParts(2026, 12, 21);
        const DateTime now = opening.AddDays(365).AddHours(23);
        SetLocalNow(now);
        race = std::make_unique<StageRaceManager>();
        start.startTime = opening.Ticks;
        start.start_stage = 1;
        start.total_stage = 100000;
        start.lastLoginTime = fresh ? now.Ticks : opening.Ticks;
        for (int i = 0; i < StageRaceManager::kRacerCount; ++i) {
            StageRaceManager::StageRaceUserData racer;
            racer.id = i;
            racer.isUser = i == 0;
            racer.strategy = i;
            racer.stage = 1;
            racer.end_stage = start.EndStage();
            racer.last_add_stage_time = fresh ? now.Ticks : opening.Ticks;
            start.userDatas.push_back(racer);
        }
        start.CalRank(false);
    }
    ~RaceSetup() {
        race.reset();
        StageRaceSettingData::SetInstance(nullptr);
    }
};

void RaceLogin(benchmark::State& state, bool fresh) {
    RaceSetup setup(fresh);
    engine::Random::InitState(1);
    for (auto _ : state) {
        state.PauseTiming();
        setup.race->CurrentData = setup.start;
        state.ResumeTiming();
        setup.race->OnTodayLogin();
        benchmark::DoNotOptimize(setup.race->CurrentData->userDatas[3].stage);
    }
}

void RaceLoginAfterLongWindow(benchmark::State& state) { RaceLogin(state, false); }
void RaceLoginBaseline(benchmark::State& state) { RaceLogin(state, true); }

struct EndlessSetup {
    std::unique_ptr<EndlessRewardsManager> endless;
    EndlessSetup() {
        engine::PlayerPrefs::OpenInMemory();
        SetLocalNow(DateTime::FromParts(2026, 12, 26, 9, 0, 0));
        endless = std::make_unique<EndlessRewardsManager>();
        EndlessRewardsManager::RewardItem step;
        endless->SetFixtureChain({step, step, step, step, step, step});
        endless->SetSecondsLeft(3600);
    }
};

void EndlessUpdate(benchmark::State& state) {
    EndlessSetup setup;
    if (!setup.endless->IsActive()) state.SkipWithError("the event did not open");
    for (auto _ : state) {
        setup.endless->Update();
        benchmark::ClobberMemory();
    }
}

void EndlessUpdateBaseline(benchmark::State& state) {
    EndlessSetup setup;
    for (auto _ : state) benchmark::DoNotOptimize(GlobalVars::TimeNow().Ticks);
}

}  // namespace

BENCHMARK(RaceLoginAfterLongWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(RaceLoginBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(EndlessUpdate)->Unit(benchmark::kNanosecond);
BENCHMARK(EndlessUpdateBaseline)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
