// The economy's money and time paths.
// (a) One frame of the economy's per-frame work as the game application runs it: the item
//     manager's tick (sweep check and throttled save), the hearts' tick, the beginner gift's
//     tick and the countdown pump, with 20 countdowns running (hearts, infinite items and
//     offers), beside the countdown pump alone in the same run. Goal: under 10 microseconds
//     median per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "economy/BeginnerMoneyGiftManager.h"
#include "economy/Economy.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A run with 20 countdowns: the two of the hearts (one heart spent), the five infinite items
// and 13 offer countdowns, and a few stacks and timed entries in the item record.
void Prepare() {
    GameDebug::CloseLog = true;
    engine::PlayerPrefs::OpenInMemory();
    engine::Time::Reset();
    Timer::ResetClocks();
    Economy::ResetRunState();
    HeartManager::LoadHeart();
    HeartManager::EnterStageUseHeart();
    const GameItem infinite[] = {GameItem::Item_InfiniteRainbow, GameItem::Item_InfiniteBomb, GameItem::Item_InfiniteLine,
                                 GameItem::Item_InfiniteHeart, GameItem::Item_CollectDouble};
    for (GameItem item : infinite) InfiniteItemManager::StartInfiniteItem(item, 600, "Bench");
    for (int i = 0; i < 13; ++i) CountDownManager::Instance()->StartCountDown("Offer" + std::to_string(i), 86400 + i);
    for (int i = 0; i < 7; ++i) GameUserItemManager::AddItem(static_cast<GameItem>(i), 3, 0, "Bench");
    for (int i = 0; i < 4; ++i) GameUserItemManager::AddItem(GameItem::ItemInGame_Hammer, 1, 120, "Bench");
}

// The countdowns that run, counted by name, so the figure reports what was measured.
int Running() {
    const CountDownManager& c = *CountDownManager::Instance();
    int n = 0;
    for (const char* key : {"GetHeartTime", "GetFullHeartTime", "FreeRainbow", "FreeBomb", "FreeFly", "FreeHeartStart", ""})
        n += c.HasCountDown(key) ? 1 : 0;
    for (int i = 0; i < 13; ++i) n += c.HasCountDown("Offer" + std::to_string(i)) ? 1 : 0;
    return n;
}

void Frame(CountDownManager& countdowns, BeginnerMoneyGiftManager* gift) {
    engine::Time::BeginFrame(kDt);
    Timer::Tick(kDt);
    Economy::Update();
    if (gift) gift->Update();
    countdowns.Update();
}

void BM_EconomyFrame(benchmark::State& state) {
    Prepare();
    auto gift = BeginnerMoneyGiftManager::Instance() ? nullptr : std::make_unique<BeginnerMoneyGiftManager>();
    CountDownManager& countdowns = *CountDownManager::Instance();
    for (int i = 0; i < 120; ++i) Frame(countdowns, BeginnerMoneyGiftManager::Instance());
    for (auto _ : state) Frame(countdowns, BeginnerMoneyGiftManager::Instance());
    state.counters["countdowns"] = Running();
    gift.reset();
    Economy::DropRunState();
}
BENCHMARK(BM_EconomyFrame)->Unit(benchmark::kMicrosecond);

// Baseline: the countdown pump alone over the same 20 countdowns.
void BM_CountdownPumpOnly(benchmark::State& state) {
    Prepare();
    CountDownManager& countdowns = *CountDownManager::Instance();
    for (int i = 0; i < 120; ++i) countdowns.Update();
    for (auto _ : state) {
        engine::Time::BeginFrame(kDt);
        countdowns.Update();
    }
    state.counters["countdowns"] = Running();
    Economy::DropRunState();
}
BENCHMARK(BM_CountdownPumpOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
