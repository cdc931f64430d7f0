#pragma once
// Shared by the engine core tests: a fixture that starts every test from an empty scene with the
// engine's log captured, and a probe component that records each hook it receives.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

// Readable failure messages for the math types.
namespace engine {
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << ToString(v);
}
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << ToString(v);
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << ToString(q);
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << ToString(c);
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    for (int r = 0; r < 4; ++r) *os << (r ? " " : "") << ToString(m.GetRow(r));
}
}  // namespace engine

namespace coretest {

// Hook calls in order, as "<tag>.<Hook>".
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

class Probe : public engine::Component {
public:
    explicit Probe(std::string tag = "p") : tag(std::move(tag)) {}

    std::string tag;
    // Optional actions run inside a hook, to change the scene while the engine iterates.
    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDisable,
        onDestroy;
    int updates = 0;
    int fixedUpdates = 0;

    void ClearActions() {
        onAwake = onEnable = onStart = onUpdate = onLateUpdate = onFixedUpdate = onDisable = onDestroy =
            nullptr;
    }

    // Public so tests can drive the hooks' receivers directly where that is the point.
    using engine::Component::OnApplicationFocus;

protected:
    void Awake() override { Record("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable", onEnable); }
    void Start() override { Record("Start", onStart); }
    void Update() override {
        ++updates;
        Record("Update", onUpdate);
    }
    void LateUpdate() override { Record("LateUpdate", onLateUpdate); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Record("FixedUpdate", onFixedUpdate);
    }
    void OnDisable() override { Record("OnDisable", onDisable); }
    void OnDestroy() override { Record("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override {
        Trace().push_back(tag + ".Pause(" + (paused ? "1" : "0") + ")");
    }
    void OnApplicationFocus(bool focused) override {
        Trace().push_back(tag + ".Focus(" + (focused ? "1" : "0") + ")");
    }
    void OnApplicationQuit() override { Trace().push_back(tag + ".Quit"); }

private:
    void Record(const char* hook, const std::function<void(Probe&)>& action) {
        Trace().push_back(tag + "." + hook);
        if (action) action(*this);
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        // One fixed step per default frame of 0.25 s keeps traces short and exact.
        engine::Time::SetFixedDeltaTime(0.25f);
        Trace().clear();
        errors.clear();
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // Actions may capture the test's locals, which are gone by now: drop them before Reset
        // runs the remaining objects' OnDisable/OnDestroy.
        for (engine::Transform* root : std::vector<engine::Transform*>(
                 engine::Engine::rootTransforms().begin(), engine::Engine::rootTransforms().end()))
            for (Probe* p : root->gameObject()->GetComponentsInChildren<Probe>(true)) p->ClearActions();
        engine::Engine::Reset();
        engine::Log::SetSink(nullptr);
        Trace().clear();
    }
    // A frame boundary in the trace.
    static void Mark() { Trace().push_back("|"); }
    // The trace since the last call, then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Trace());
        return out;
    }
    static void Step(int frames = 1, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) engine::Engine::Step(dt);
    }

    std::vector<std::string> errors;
};

using Lines = std::vector<std::string>;

}  // namespace coretest
