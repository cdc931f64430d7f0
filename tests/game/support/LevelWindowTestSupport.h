#pragma once
// A level in play with the game state's window manager over it: the interface root "UI" with its
// layers, the in-level windows made from their authored templates in assets/bundles/ui/ui_level
// (sprites left out: the tests read names, not pictures), and frames that tick the manager as
// the game's frame hook does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/game/support/GameTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/render/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFSetting.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/scene/AppExtensions.h"
#include "engine/core/Time.h"
#include "framework/tools/time/Timer.h"
#include "match/MatchSettings.h"
#include "player/LocalUser.h"
#include "presentation/windows/NumberEffect.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIBuyItem.h"
#include "ui/level/UIGameTop.h"

namespace gametest {

inline void StripSprites(engine::Json& node) {
    if (node.is_object()) {
        node.erase("sprite");
        for (auto& [key, value] : node.items()) StripSprites(value);
    } else if (node.is_array()) {
        for (auto& value : node) StripSprites(value);
    }
}

// A keyframe clip authored beside the level windows, read as its bundle would give it (null
// when there is none).
inline std::shared_ptr<engine::AnimationClip> WindowClip(std::string_view name) {
    const std::string file = std::string(name) + ".anim";
    std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/ui/ui_level/" + file);
    if (!in) return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    // Bundles hold their paths in lower case, as the bundle tool packs them.
    std::string path = file;
    for (char& ch : path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    engine::BundleWriter w("ui/ui_level");
    if (!w.Add(path, text.str())) return nullptr;
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    return bundle ? bundle->LoadAsset<engine::AnimationClip>(name) : nullptr;
}

// The authored template of a window, built off scene with its clips (null when it is missing or
// broken).
inline engine::GameObject* BuildWindowTemplate(const std::string& name) {
    std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/ui/ui_level/" + name + ".prefab");
    std::stringstream text;
    text << in.rdbuf();
    auto json = engine::ParseJson(text.str());
    if (!json) return nullptr;
    StripSprites(*json);
    engine::TemplateContext context{name, {}, WindowClip};
    return engine::ObjectTemplates::Build(*json, nullptr, context);
}

class LevelWindowTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // These levels have no board scene until a fixture makes one; a root left by an earlier
        // test of the program would be a destroyed object, which the windows' masks would reach.
        GlobalVars::matchRoot = nullptr;
        engine::TweenManager::Install();
        if (auto record = WFSetting::RuntimeLoad<BoosterPriceConfig>()) BoosterPriceConfig::SetInstance(std::move(record));
        ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
        UIWindowManager::SetLockAllEvent(false);
        LevelWindowSupport::ResetTips();
        NumberEffect::ResetForTests();
        UIGameTop::UnlockStepNum();
    }
    void TearDown() override {
        LevelTest::TearDown();
        manager.reset();
        engine::Object::DestroyImmediate(ui);
    }

    template <class T>
    T* MakeWindow() {
        engine::GameObject* object = BuildWindowTemplate(T::kClassName);
        EXPECT_NE(object, nullptr) << T::kClassName;
        return object ? UIWindowManager::Create<T>(object) : nullptr;
    }
    // Makes the bar first, so the level shows it as it starts.
    UIGameTop* StartWithBar(const StageData& s) {
        top = MakeWindow<UIGameTop>();
        EXPECT_TRUE(Start(s));
        // The counter counts up to the level's steps as the level starts.
        RunWindowsUntil([this] { return !top || TextOf(top, "StepNum") == std::to_string(Board().leftSteps); }, 600);
        // Past the fast-click guard of a window made at time 0.
        Windows(0.5f);
        return top;
    }
    // Frames of the level with the window manager ticked.
    void Windows(float seconds) {
        const int n = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < n; ++i) WindowFrame();
    }
    // One frame of the game with windows: the engine's scene step (components, tweens), the game
    // clocks, the animation plays, the level, the counting texts and the window manager.
    void WindowFrame() {
        engine::Engine::Step(kDt);
        Timer::Tick(engine::Time::deltaTime());
        engine::Input::BeginFrame();
        AgileManager::Update();
        if (logic) logic->Update();
        NumberEffect::OnUpdate();
        manager->Update();
    }
    bool RunWindowsUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            WindowFrame();
        }
        return done();
    }
    engine::Transform* Find(UIWindowManager::UIWindow* w, const std::string& name) const {
        return w && w->transform() ? AppExtensions::FindTransform(w->transform(), name) : nullptr;
    }
    bool ActiveIn(UIWindowManager::UIWindow* w, const std::string& name) const {
        engine::Transform* t = Find(w, name);
        return t && t->gameObject()->activeInHierarchy();
    }
    std::string TextOf(UIWindowManager::UIWindow* w, const std::string& name, engine::Transform* under = nullptr) const {
        engine::Transform* t = under ? AppExtensions::FindTransform(under, name) : Find(w, name);
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    // A press of a named button, through the window's guarded click, then time past the
    // fast-click guard.
    void Click(UIWindowManager::UIWindow* w, const std::string& name) {
        engine::Transform* t = Find(w, name);
        ASSERT_NE(t, nullptr) << name;
        auto* button = t->gameObject()->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        button->onClick.Invoke();
        Windows(0.4f);
    }

    // Opens every booster slot of the top bar; set before the level starts.
    static void UnlockBoosterSlots() {
        const HollowtopSettingData* settings = HollowtopSettingData::Instance();
        ASSERT_NE(settings, nullptr);
        int stage = 1;
        for (int level : settings->InGameBoosterLevel) stage = std::max(stage, level);
        LocalUser::Current()->SetAvailabeStage(stage);
    }
    // A booster used as a player uses it: its button in the top bar arms it, and a tap on the
    // cell reaches the controller's tap handler, which hands the cell to the bar. True when the
    // tap spent an item.
    bool UseBooster(GameItem item, const Position& cell) {
        const HollowtopSettingData* settings = HollowtopSettingData::Instance();
        const std::vector<GameItem> slots = settings ? settings->InGameBoosters : std::vector<GameItem>{};
        const auto slot = std::find(slots.begin(), slots.end(), item);
        if (!top || !logic || slot == slots.end()) {
            ADD_FAILURE() << "no bar, no level or no slot for the booster";
            return false;
        }
        top->OnClickBooster(static_cast<int>(slot - slots.begin()), false);
        if (logic->UsingItem != item) {
            ADD_FAILURE() << "the booster was not armed";
            return false;
        }
        const int owned = GameUserItemManager::GetItemCount(item);
        engine::Gesture g;
        g.position = GameLogic::CellToScreen(cell);
        g.startPosition = g.position;
        logic->OnTap(g);
        return GameUserItemManager::GetItemCount(item) < owned;
    }

    engine::GameObject* ui = nullptr;
    std::unique_ptr<UIWindowManager> manager;
    UIGameTop* top = nullptr;
};

}  // namespace gametest
