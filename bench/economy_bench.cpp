// The economy's hot paths.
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

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "shell/GlobalVars.h"
#include "shell/LocalUser.h"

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
struct Economy {
    TempFolder dir;
    std::unique_ptr<PurchaseManager> manager;
    std::unique_ptr<GameRewardManager> rewards;

    Economy() {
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
    ~Economy() {
        manager.reset();
        rewards.reset();
        engine::StoreService::Reset();
        engine::SdkPump::Reset();
        engine::PlayerPrefs::Close();
        engine::Log::SetSink({});
    }
};

void PurchaseCompleted(benchmark::State& state) {
    Economy economy;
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
    Economy economy;
    PurchaseManager::PurchaseOrder order = ShopManager::BuyItem(9).Order();
    for (auto _ : state) {
        ShopManager::GrantShopOrder(order);
        economy.rewards->Finished();
    }
}

BENCHMARK(PurchaseCompleted)->Unit(benchmark::kMicrosecond);
BENCHMARK(GrantAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
