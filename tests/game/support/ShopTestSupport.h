#pragma once
// The shop page on its own object tree: the page built from its authored template over a scene
// with the window manager, the shipped shop and product catalogues, a fortnight of daily gifts,
// the store stand-in priced by tests/game/data/economy-settings.json, the purchase facade, the
// reward builder, the battle pass and the daily gift manager.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "economy/Economy.h"
#include "economy/GameRewardManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFSetting.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/PurchaseTestSupport.h"
#include "tests/game/support/SourceTables.h"
#include "tests/presentation/WindowTestSupport.h"
#include "ui/economy/shop/UIShopView.h"
#include "ui/level/LevelWindowSupport.h"

namespace shop_test {

inline std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShopFixture : public presentation_test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The game's own animation tables, so the claimed gift's idle animation plays.
        test_tables::LoadSourceAnimationTables();
        WrenfoldPlugin::Reset();
        purchase_test::Reset();
        gametest::UseSourceAssets();
        engine::PlayerPrefs::OpenInMemory();
        // Wednesday 13 January 2021, noon, local time.
        SetLocalNow(DateTime::FromParts(2021, 1, 13, 12, 0, 0));
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        engine::SdkLog::Clear();
        engine::StoreService::Reset();
        AnalyticsLog::Reset();
        GlobalVars::Reset();
        LocalUser::ResetForTests();
        WrenfoldPlugin::ResetAds();
        ShopManager::ClearShownBoxes();
        // Built without the art and shader bundles, the page finds no pictures and no title
        // materials; those lines are not faults of the page.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            const bool missingArt = presentation_test::IsMissingSpriteLine(line) || line.find("font material") != std::string::npos;
            if (level == engine::LogLevel::Error && !missingArt) errors.push_back(line);
            else infos.push_back(line);
        });
        LevelWindowSupport::ResetMissingMaterials();
        HollowtopSettingData::SetInstance(std::make_unique<HollowtopSettingData>());
        ModuleSwitch::SetInstance(std::make_unique<ModuleSwitch>());
        ModuleSwitch::Instance()->ShopDailyGift = {"ShopDailyGift", true};
        PurchaseSetting::SetInstance(WFSetting::RuntimeLoad<PurchaseSetting>());
        PurchaseSetting::Instance()->SetPackageName("com.wrenfold.hollowtop");
        CurrencyPriceConfig::SetInstance(WFSetting::RuntimeLoad<CurrencyPriceConfig>());
        ShopItemConfig::SetInstance(WFSetting::RuntimeLoad<ShopItemConfig>());
        auto gifts = std::make_unique<ShopDailyGiftConfig>();
        gifts->rewards.clear();
        for (int i = 0; i < 14; ++i) gifts->rewards.push_back({ResType::Coin, GameItem::ItemPreGame_Rainbow, 100 + i, 0});
        ShopDailyGiftConfig::SetInstance(std::move(gifts));
        BattlePassManager::active = false;
        pass = std::make_unique<BattlePassManager>();
        dailyGift = std::make_unique<ShopDailyGiftManager>();
        StartStore();
    }
    void TearDown() override {
        view.reset();
        dailyGift.reset();
        pass.reset();
        BattlePassManager::active = false;
        purchase.reset();
        Economy::DropRunState();
        engine::Log::SetSink({});
        engine::StoreService::Reset();
        engine::SdkSettings::Reset();
        engine::SdkPump::Reset();
        PurchaseSetting::SetInstance(nullptr);
        CurrencyPriceConfig::SetInstance(nullptr);
        ShopItemConfig::SetInstance(nullptr);
        ShopDailyGiftConfig::SetInstance(nullptr);
        ModuleSwitch::SetInstance(nullptr);
        HollowtopSettingData::SetInstance(nullptr);
        WrenfoldPlugin::ResetAds();
        engine::Clock::UseSystem();
        LocalUser::ResetForTests();
        GlobalVars::Reset();
        WindowFixture::TearDown();
    }

    static void SetLocalNow(DateTime local) {
        engine::Clock::SetUtc(std::chrono::system_clock::time_point{} + std::chrono::seconds(local.UnixSeconds()));
    }

    // The store stand-in with the test prices, the facade loaded over it, the reward builder.
    void StartStore() {
        engine::SdkSettings::LoadText(ReadSource("tests/game/data/economy-settings.json"));
        engine::StoreService::Reset();
        purchase = std::make_unique<PurchaseManager>();
        ShopManager::RegisterGrants();
        purchase->Load();
        // The item manager and the reward builder, over the store of this test.
        Economy::ResetRunState();
        GameRewardManager::Instance()->Finished();
        GameRewardManager::Instance()->ClearPresentations();
        LocalUser::Current()->LoadBalances();
        purchase->SetManagersReady();
        StoreFrames(10);
    }
    void StoreFrames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            purchase->Update();
            Frames(1);
        }
    }

    // The page from its authored template, bound for a host.
    UIShopView& MakeView(UIShopView::PopFrom from) {
        engine::TemplateContext context;
        context.templateName = "UIShopView";
        std::string error;
        engine::GameObject* page = engine::ObjectTemplates::Build(
            std::string_view(ReadSource("assets/bundles/ui/ui_common/UIShopView.template")), ui->transform(), context, &error);
        EXPECT_NE(page, nullptr) << error;
        view = std::make_unique<UIShopView>();
        view->Init(from, page ? page->transform() : nullptr, {});
        return *view;
    }

    // The gift is open from stage 1; reach it and let the manager see it.
    void OpenDailyGift() {
        LocalUser::Current()->AvailabeStage = 5;
        dailyGift->DetectActive();
        ASSERT_TRUE(dailyGift->IsActive());
    }

    // A named child below a transform (depth first).
    template <class T = engine::Transform>
    static T* Find(engine::Transform* root, const std::string& path) {
        engine::Transform* t = root;
        std::stringstream parts(path);
        std::string part;
        while (t && std::getline(parts, part, '/')) t = AppExtensions::FindTransform(t, part);
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, engine::Transform>) return t;
        else return t->GetComponent<T>();
    }
    static bool Shown(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
    bool LoggedError(const std::string& part) const {
        for (const auto& l : errors)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int Money() const { return LocalUser::Current()->Money; }

    std::unique_ptr<PurchaseManager> purchase;
    std::unique_ptr<BattlePassManager> pass;
    std::unique_ptr<ShopDailyGiftManager> dailyGift;
    std::unique_ptr<UIShopView> view;
    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

}  // namespace shop_test
