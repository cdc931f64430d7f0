// The economy's windows at work.
//
// RewardWindowFlyingFrame: one frame of the map while the reward window flies a haul of nine
// slots (diamonds as the five-image burst, coins, a heart and six boosters) to the HUD, with
// drawing off: the scene step, the game clock, the animation plays and clips, the HUD and the
// window manager. Goal under 1 ms median. When a claim's flights have all landed, a new haul is
// shown and claimed outside the measured time.
//
// ShopViewRefresh (bench/economy_ui_shop_bench.cpp) measures the shop page in the same program.
//
// Run: economy_ui_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "economy/Economy.h"
#include "economy/GameRewardManager.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/economy/UINewItem.h"

namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Registers the authored files of a bundle folder as the bundle tool packs them.
void LoadAuthoredBundle(const std::string& bundle) {
    engine::BundleWriter w(bundle);
    for (const auto& entry : fs::directory_iterator(fs::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets/bundles" / bundle)) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().filename().string();
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        w.Add(path, ReadText(entry.path()));
    }
    GameBundleManager::RegisterLoadedBundle(bundle, engine::AssetBundle::LoadFromMemory(w.Build()), std::string(32, '0'), false);
}

// The map's interface without the application's states: the economy, the interface root with
// its window manager, the HUD on its main page and the reward window.
struct MapInterface {
    engine::GameObject* ui = nullptr;
    std::unique_ptr<UIWindowManager> manager;
    UINewItem* window = nullptr;

    MapInterface() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        GameDebug::CloseLog = true;
        engine::PlayerPrefs::OpenInMemory();
        engine::Time::Reset();
        Timer::ResetClocks();
        Economy::ResetRunState();
        LoadAuthoredBundle("ui/ui_common");
        LoadAuthoredBundle("ui/ui_hud");
        const fs::path tables = fs::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets/bundles/datas/gamedatas";
        AgileDB::Load([tables](std::string_view name) -> std::optional<std::string> {
            std::string text = ReadText(tables / (std::string(name) + ".json"));
            return text.empty() ? std::string(R"({"values": []})") : text;
        });
        ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
        InstallRewardWindow();
        HudManager::Create();
        HudManager::Show(nullptr);
        window = UIWindowManager::Create<UINewItem>();
        for (int i = 0; i < 30; ++i) Frame();
    }
    ~MapInterface() {
        HudManager::Reset();
        manager.reset();
        engine::Object::DestroyImmediate(ui);
        AgileManager::Reset();
        AgileDB::ResetForTests();
        Economy::DropRunState();
        engine::Log::SetSink({});
    }
    void Frame() {
        engine::Engine::Step(kDt);
        Timer::Tick(kDt);
        AgileManager::Update();
        AnimationExtensions::Update();
        HudManager::Update();
        manager->Update();
    }
    // Shows a nine-slot haul, waits for the window to have shown, and claims it.
    void ShowAndClaim() {
        GameRewardManager& rewards = *GameRewardManager::Instance();
        rewards.AppendMoney(500, "Bench").AppendCoins(300, "Bench");
        rewards.AppendItem(GameItem::Item_AddOneHeart, 1, 0, "Bench");
        for (int i = 0; i < 6; ++i) rewards.AppendItem(static_cast<GameItem>(i), 2, 0, "Bench");
        rewards.Show(UIWindowManager::WindowMode::Pop);
        for (int i = 0; i < 40; ++i) Frame();
        window->PlayRewardsAnimation();
    }
    bool Flying() const { return GameRewardManager::Instance()->Flow() == RewardFlow::PlayAnimation; }
};

void RewardWindowFlyingFrame(benchmark::State& state) {
    MapInterface map;
    map.ShowAndClaim();
    for (auto _ : state) {
        if (!map.Flying()) {
            state.PauseTiming();
            for (int i = 0; i < 20; ++i) map.Frame();
            map.ShowAndClaim();
            state.ResumeTiming();
        }
        map.Frame();
    }
    state.counters["slots"] = static_cast<double>(map.window->SlotsInUse());
}
BENCHMARK(RewardWindowFlyingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
