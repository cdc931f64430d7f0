#pragma once
// The map's interface as the reward window sees it, without the application's states: the
// economy's managers, the interface root "UI" with its layers and window manager, the authored
// bundles "ui/ui_common" (the reward window, its burst and clips) and "ui/ui_hud" (the HUD) as
// the bundle tool packs them, the game's animation tables, and frames that tick what the game's
// frame ticks. No level is in play, so the windows count as being on the map.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/game/support/EconomyTestSupport.h"
#include "tests/game/support/SourceTables.h"
#include "tests/support/ChildProcess.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindowManager.h"

namespace rewardtest {

// Registers the authored files of a bundle folder under its name, leaving out the named stems.
inline void LoadAuthoredBundle(const std::string& bundle, const std::set<std::string>& skip = {}) {
    engine::BundleWriter w(bundle);
    const auto dir = std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/bundles" / bundle;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || skip.count(entry.path().stem().string())) continue;
        std::string path = entry.path().filename().string();
        for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_TRUE(w.Add(path, test_support::ReadFile(entry.path()))) << path;
    }
    auto packed = engine::AssetBundle::LoadFromMemory(w.Build());
    ASSERT_TRUE(packed);
    GameBundleManager::RegisterLoadedBundle(bundle, packed, std::string(32, '0'), false);
}

class MapInterfaceTest : public economytest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        GameBundleManager::ResetForTests();
        LoadAuthoredBundle("ui/ui_common", SkippedCommonFiles());
        LoadAuthoredBundle("ui/ui_hud");
        test_tables::LoadSourceAnimationTables();
        // Animations move what they play on, as in the game.
        engine::TweenManager::Install();
        AgileManager::Reset();
        AgileManager::ClearRecords();
        AnimationExtensions::ResetForTests();
        ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        // The screen the interface is laid out for.
        static_cast<engine::RectTransform*>(ui->transform())->sizeDelta = engine::Vector2(1080.0f, 1920.0f);
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
        UIWindowManager::SetLockAllEvent(false);
        HudManager::Reset();
    }
    void TearDown() override {
        HudManager::Reset();
        // The objects go before the animation player: a play still running on one completes as
        // it is destroyed, and its builder must still be there.
        manager.reset();
        engine::Object::DestroyImmediate(ui);
        AgileManager::Reset();
        AgileDB::ResetForTests();
        GameBundleManager::ResetForTests();
        EconomyTest::TearDown();
    }
    // Stems of "ui/ui_common" left out of the bundle (a test plays missing content).
    virtual std::set<std::string> SkippedCommonFiles() const { return {}; }

    // One frame of the map: the engine's scene step, the game clock, the animation plays and
    // clips, the HUD and the window manager.
    void MapFrame() {
        engine::Engine::Step(kDt);
        // The drawing pass lays the interface out; nothing is drawn here, so it is done by hand.
        LayOut(ui->transform());
        Timer::Tick(kDt);
        AgileManager::Update();
        AnimationExtensions::Update();
        HudManager::Update();
        manager->Update();
    }
    void MapFrames(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) MapFrame();
    }
    bool MapUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            if (done()) return true;
            MapFrame();
        }
        return done();
    }
    static void LayOut(engine::Transform* t) {
        for (engine::Transform* child : t->children()) {
            if (!child->gameObject() || !child->gameObject()->activeSelf()) continue;
            if (auto* rt = dynamic_cast<engine::RectTransform*>(child)) rt->ApplyLayout();
            LayOut(child);
        }
    }
    // The HUD made and shown on its main page, its landing positions taken.
    void ShowHud() {
        HudManager::Create();
        HudManager::Show(nullptr);
        // Its parts come in before it takes clicks.
        MapUntil([] { return !HudManager::IsLocked(); }, 2.0f);
        MapFrames(0.1f);
    }

    engine::GameObject* ui = nullptr;
    std::unique_ptr<UIWindowManager> manager;
};

}  // namespace rewardtest
