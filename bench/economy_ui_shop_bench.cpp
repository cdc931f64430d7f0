// The shop page of the economy's windows (linked into economy_ui_bench).
//
// ShopViewRefresh: one full refresh of the shop page (UIShopView.Refresh with the extra view on)
// over 30 shop entries, 12 packages of nine rewards and 18 diamond packs, built from the authored
// page template: each entry is placed by sibling index and filled (price texts from the product
// catalogue, icons, counts, titles), and the list's layout is rebuilt at once. Goal under 0.5 ms
// median.
//
// Run: economy_ui_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "framework/settings/WFSetting.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/economy/shop/UIShopView.h"

namespace {

std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::filesystem::path(HOLLOWTOP_BENCH_SOURCE_DIR) / relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Thirty entries over the shipped products: twelve packages of nine rewards, eighteen packs.
std::unique_ptr<ShopItemConfig> ThirtyEntries() {
    const ShopItemConfig* shipped = ShopItemConfig::Instance();
    const ShopItemConfig::ShopItem* package = shipped ? ShopItemConfig::GetShopItem(12) : nullptr;
    const ShopItemConfig::ShopItem* pack = shipped ? ShopItemConfig::GetShopItem(8) : nullptr;
    if (!package || !pack) throw std::runtime_error("the shipped shop catalogue lacks entries 8 and 12");
    auto config = std::make_unique<ShopItemConfig>();
    for (int i = 0; i < 30; ++i) {
        ShopItemConfig::ShopItem item = i < 12 ? *package : *pack;
        item.shopItemId = 100 + i;
        item.order = 100 + i;
        item.buyCount = 0;
        config->ShopItems.push_back(item);
    }
    return config;
}

void ShopViewRefresh(benchmark::State& state) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::Engine::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_BENCH_SOURCE_DIR) / "assets" / "resources");
    LocalUser::ResetForTests();
    PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
    ShopItemConfig::SetInstance(WFSetting::RuntimeLoad<ShopItemConfig>());
    ShopItemConfig::SetInstance(ThirtyEntries());
    auto purchase = std::make_unique<PurchaseManager>();

    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>("UI");
    static_cast<engine::RectTransform*>(root->transform())->sizeDelta = {1080, 1920};
    engine::TemplateContext context;
    context.templateName = "UIShopView";
    engine::GameObject* page = engine::ObjectTemplates::Build(
        std::string_view(ReadSource("assets/bundles/ui/ui_common/UIShopView.template")), root->transform(), context);
    if (!page) throw std::runtime_error("the page template does not build");
    UIShopView view;
    view.Init(UIShopView::PopFrom::HUDShopBoard, page->transform(), {});
    if (view.packageItems.size() + view.coinItems.size() != 30) throw std::runtime_error("the page does not list 30 entries");
    GlobalVars::PurchaseSource = "HudShopBoard";
    view.Refresh(true);

    for (auto _ : state) {
        view.Refresh(true);
        benchmark::ClobberMemory();
    }

    engine::Object::Destroy(root);
    purchase.reset();
    ShopItemConfig::SetInstance(nullptr);
    PurchaseSetting::SetInstance(nullptr);
    engine::Engine::Reset();
    engine::Log::SetSink({});
}
BENCHMARK(ShopViewRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

