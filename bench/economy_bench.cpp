// The economy's hot paths.
//
// EconomyFrame: one frame of the economy's per-frame work as the game application runs it: the
// item manager's tick (sweep check and throttled save), the hearts' tick, the beginner gift's
// tick and the countdown pump, with 20 countdowns running (hearts, infinite items and offers),
// goal under 10 microseconds median. Beside it the baseline CountdownPumpOnly: the countdown pump
// alone over the same 20 countdowns, measured in the same run.
//
// PurchaseCompleted: a completed shop purchase from the store's answer to the committed grant
// (the grant, the totals, the journal's removal and the granted mark in one write batch) on a
// store file, goal under 1 ms median. Beside it the baseline GrantAlone: the same shop grant
// without the journal, each write its own transaction, measured in the same run.
//
// Run: economy_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/Economy.h"
#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"

namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "economy-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A store file with the shop's records, the purchase facade and the reward builder. The store
// stand-in keeps its ledger in memory, so only the game's own writes are measured.
struct ShopEconomy {
    TempFolder dir;
    std::unique_ptr<PurchaseManager> manager;
    std::unique_ptr<GameRewardManager> rewards;

    ShopEconomy() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::Resources::SetRoot(fs::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets" / "resources");
        engine::PlayerPrefs::Open(dir.path / "prefs.sqlite");
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopItemConfig::SetInstance(WFSetting::RuntimeLoad<ShopItemConfig>());
        engine::SdkSettings::LoadText(R"({"store": {"answerFrames": 1}})");
        manager = std::make_unique<PurchaseManager>();
        ShopManager::RegisterGrants();
        manager->Load({});
        rewards = std::make_unique<GameRewardManager>();
        manager->SetManagersReady();
        GlobalVars::PurchaseSource = "HudShopBoard";
    }
    ~ShopEconomy() {
        manager.reset();
        rewards.reset();
        engine::StoreService::Reset();
        engine::SdkPump::Reset();
        engine::PlayerPrefs::Close();
        engine::Log::SetSink({});
    }
};

constexpr float kDt = 1.0f / 60.0f;

// The frame benchmark's run: 20 countdowns: the two of the hearts (one heart spent), the five infinite items
// and 13 offer countdowns, and a few stacks and timed entries in the item record.
void PrepareFrameRun() {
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

void EconomyFrame(benchmark::State& state) {
    PrepareFrameRun();
    auto gift = BeginnerMoneyGiftManager::Instance() ? nullptr : std::make_unique<BeginnerMoneyGiftManager>();
    CountDownManager& countdowns = *CountDownManager::Instance();
    for (int i = 0; i < 120; ++i) Frame(countdowns, BeginnerMoneyGiftManager::Instance());
    for (auto _ : state) Frame(countdowns, BeginnerMoneyGiftManager::Instance());
    state.counters["countdowns"] = Running();
    gift.reset();
    Economy::DropRunState();
}


// Baseline: the countdown pump alone over the same 20 countdowns.
void CountdownPumpOnly(benchmark::State& state) {
    PrepareFrameRun();
    CountDownManager& countdowns = *CountDownManager::Instance();
    for (int i = 0; i < 120; ++i) countdowns.Update();
    for (auto _ : state) {
        engine::Time::BeginFrame(kDt);
        countdowns.Update();
    }
    state.counters["countdowns"] = Running();
    Economy::DropRunState();
}


void PurchaseCompleted(benchmark::State& state) {
    ShopEconomy economy;
    for (auto _ : state) {
        state.PauseTiming();
        economy.rewards->Finished();
        ShopManager::BuyItem(9).OnComplete([](PurchaseManager::PurchaseOrder& order) {
            PurchaseManager::Grant(order);
            GameRewardManager::Instance()->Finished();
        }).Start();
        state.ResumeTiming();
        // The store's answer: the callback's grant and the batch that commits it.
        engine::SdkPump::Run();
        state.PauseTiming();
        // The finish's confirmation drops the granted mark.
        engine::SdkPump::Run();
        state.ResumeTiming();
    }
    if (!PurchaseManager::JournalOrderIds().empty()) state.SkipWithError("the journal was not emptied");
}

void GrantAlone(benchmark::State& state) {
    ShopEconomy economy;
    PurchaseManager::PurchaseOrder order = ShopManager::BuyItem(9).Order();
    for (auto _ : state) {
        ShopManager::GrantShopOrder(order);
        economy.rewards->Finished();
    }
}

BENCHMARK(EconomyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CountdownPumpOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(PurchaseCompleted)->Unit(benchmark::kMicrosecond);
BENCHMARK(GrantAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
