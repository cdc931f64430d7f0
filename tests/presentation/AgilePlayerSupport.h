/*
 * Supplies the animation tables and a fixture whose SetUp clears the static clocks, delayed tasks
 * and player before it builds the scene objects a test needs. Starting the player is left to each
 * test through InitPlayer, so a test can also run without a panel. Frame then drives everything in
 * a fixed order, engine, clock, player, so the player's update sees the new time.
 */
#pragma once
// A scene with the animation player set up: the agile camera, the holder "Agile", a panel
// template with the carriers "AgileSprite" and "AgileObject", animation tables, and frames that
// move the engine, the game clock and the player together.

#include <string>

#include "PresentationTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"

namespace presentation_test {

// Entries of "Agile" refer to tweens by their id in the two tweener tables. "Long" chains two of
// them, 1.0 + 0.5 = 1.5 s, and tests compute their expected times from these durations.
inline Tables PlayerTables() {
    Tables t;
    t.texts["TweenerPos"] = R"({"values": [
        {"id": "fly", "duration": 1.0, "to": {"x": 1}},
        {"id": "half", "duration": 0.5, "to": {"x": 1}},
        {"id": "tenth", "duration": 0.1, "to": {"x": 0.1}},
        {"id": "flyTo", "posType": 1, "duration": 1.0}]})";
    t.texts["TweenerScale"] = R"({"values": [
        {"id": "pulse", "duration": 0.2, "from": {"x": 1, "y": 1, "z": 1}, "to": {"x": 1.2, "y": 1.2, "z": 1}}]})";
    t.texts["Agile"] = R"({"values": [
        {"Name": "Fly", "datas": [{"name": "fly", "usePos": true}]},
        {"Name": "FlyTo", "datas": [{"name": "flyTo", "usePos": true}]},
        {"Name": "Long", "datas": [{"name": "fly", "usePos": true}, {"name": "half", "usePos": true}]},
        {"Name": "Pulse", "datas": [{"name": "pulse", "useScale": true}]},
        {"Name": "Short", "datas": [{"name": "tenth", "usePos": true}]}]})";
    return t;
}

class PlayerFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        PlayerTables().Install();
        engine::GameObject::Create("Agile");
        panelTemplate = engine::GameObject::Create("TweenAnimationPanelTemplate");
        panelTemplate->AddComponent<engine::Canvas>();
        engine::GameObject* sprite = engine::GameObject::Create("AgileSprite", panelTemplate->transform());
        sprite->AddComponent<UIAgileObject>();
        sprite->AddComponent<engine::SortingGroup>();
        engine::GameObject::Create("Image", sprite->transform())->AddComponent<engine::SpriteRenderer>();
        engine::GameObject* object = engine::GameObject::Create("AgileObject", panelTemplate->transform());
        object->AddComponent<UIAgileObject>();
        object->AddComponent<engine::SortingGroup>();
        // Hidden only after its children are complete, so it serves as a template and is not shown
        // itself.
        panelTemplate->SetActive(false);
    }
    void TearDown() override {
        // The player is reset while the scene its builders point into still exists.
        AgileManager::Reset();
        SceneFixture::TearDown();
    }
    bool InitPlayer() { return AgileManager::Init(panelTemplate); }
    // One frame: engine, game clock, player.
    void Frame(float dt = kFrame) {
        engine::Engine::Step(dt);
        Timer::Tick(dt);
        AgileManager::Update();
    }
    void Frames(float seconds) {
        // Adding 0.5 rounds to the nearest frame count. A quotient of 11.9999 gives 12 frames,
        // where plain truncation would run 11.
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) Frame();
    }

    engine::GameObject* panelTemplate = nullptr;
};

}  // namespace presentation_test
