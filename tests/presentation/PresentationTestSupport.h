#pragma once
// Shared helpers of the presentation tests: captured log lines and animation tables from texts.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenManager.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/agile/UIAgileObject.h"

namespace presentation_test {

struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog() {
        engine::Log::SetSink([this](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    void Clear() { lines.clear(); }
};

// Table texts by asset name; a table that is not given reads as {"values": []}.
struct Tables {
    std::map<std::string, std::string, std::less<>> texts;
    AgileDB::TextSource Source() const {
        return [this](std::string_view name) -> std::optional<std::string> {
            auto it = texts.find(name);
            if (it == texts.end()) return std::string(R"({"values": []})");
            return it->second;
        };
    }
    // Makes these tables the runtime database.
    void Install() const {
        AgileDB::ResetForTests();
        AgileDB::Load(Source());
    }
};

// An empty scene driven frame by frame, with the tween library hooked in, a headless screen of
// 200 x 200 pixels and an agile camera that shows two world units across it.
class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::Engine::Reset();
        engine::Input::Reset();
        engine::Input::Install();
        engine::TweenManager::Install();
        backend = std::make_unique<engine::HeadlessBackend>(200, 200, false);
        engine::RenderSystem::SetBackend(backend.get());
        cameraObject = engine::GameObject::Create("AgileCamera");
        cameraObject->transform()->localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 1.0f;
        AgileManager::SetAgileCamera(camera);
    }
    void TearDown() override {
        engine::TweenManager::KillAll(false);
        engine::Engine::Reset();
        engine::RenderSystem::SetBackend(nullptr);
        AgileManager::SetAgileCamera(nullptr);
        AgileDB::ResetForTests();
    }
    // Runs whole frames for about `seconds` of game time.
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) engine::Engine::Step(kFrame);
    }
    UIAgileObject* MakeAgile(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        return go->AddComponent<UIAgileObject>();
    }

    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

}  // namespace presentation_test
