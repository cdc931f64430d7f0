/*
 * Drives the frame: Step moves the clocks, then runs hooks, component passes, routines and
 * deferred destruction in a fixed order. All state lives in the single Scene, so the static
 * methods here share its hook lists, flags and fixed-step accumulator. Step, HeadlessFrame and
 * Reset refuse to run while the scene's depth is above zero, which keeps a frame from nesting in
 * another. Hooks may be added or removed while their own phase runs, because such changes are held
 * back until the walk is over.
 */
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/detail/Scene.h"

namespace engine {

namespace {

constexpr int kDefaultMaxFixedSteps = 8;
// Objects destroyed by Reset may create new ones in their OnDestroy; Reset stops after this many.
constexpr int kResetObjectLimit = 1'000'000;

// The enum's order is the index into the scene's hook lists and running flags.
std::size_t PhaseIndex(FramePhase phase) {
    return static_cast<std::size_t>(phase);
}

// Adding order 0 to a list with orders 0, 0, 5 places it third, after its equals and before the 5.
void InsertHook(std::vector<std::unique_ptr<detail::FrameHook>>& list,
                std::unique_ptr<detail::FrameHook> hook) {
    // Sorted by order; equal orders keep registration order (ids only grow).
    auto at = std::upper_bound(
        list.begin(), list.end(), hook->order,
        [](int order, const std::unique_ptr<detail::FrameHook>& h) { return order < h->order; });
    list.insert(at, std::move(hook));
}

void RunHooks(FramePhase phase) {
    Scene& s = Scene::Get();
    const std::size_t index = PhaseIndex(phase);
    auto& list = s.hooks[index];
    // While this is set, AddFrameHook queues new hooks and RemoveFrameHook only marks them, so the
    // list keeps its size and places during the walk.
    s.hooksRunning[index] = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        detail::FrameHook* h = list[i].get();
        // Also skips a hook that an earlier one in this same phase has just removed.
        if (h->removed) continue;
        try {
            h->fn();
        } catch (const std::exception& e) {
            LogEngineError(std::string("Engine: a frame hook failed: ") + e.what());
        } catch (...) {
            LogEngineError("Engine: a frame hook failed with an unknown exception");
        }
    }
    s.hooksRunning[index] = false;
    // Hooks registered while the phase ran join it now, in their sorted places.
    if (!s.hooksToAdd.empty()) {
        // Moved out first because the loop may put entries of other phases back into hooksToAdd,
        // which would upset a walk over that same vector.
        auto pending = std::move(s.hooksToAdd);
        s.hooksToAdd.clear();
        for (auto& [p, hook] : pending) {
            if (p == phase)
                InsertHook(list, std::move(hook));
            else
                s.hooksToAdd.emplace_back(p, std::move(hook));
        }
    }
}

// The fixed steps of a frame; without passes only the fixed-step clock moves, by the same whole
// steps (a headless frame).
void FixedSteps(bool runPasses = true) {
    Scene& s = Scene::Get();
    // Read once, so a fixed step length changed by a FixedUpdate takes effect in the next frame.
    const double step = Time::fixedDeltaTime();
    s.fixedAccumulator += Time::deltaTime();
    int steps = 0;
    // The remainder carries over to the next frame: with a step of 0.02, a delta of 0.05 on an
    // empty accumulator runs two steps and keeps 0.01.
    while (s.fixedAccumulator >= step && steps < s.maxFixedSteps) {
        Time::BeginFixedStep();
        if (runPasses) SceneAccess::UpdatePass(SceneAccess::Pass::Fixed);
        Time::EndFixedStep();
        s.fixedAccumulator -= step;
        ++steps;
    }
    // Time the bound did not allow is dropped, keeping only the part of a step already begun.
    if (s.fixedAccumulator >= step) s.fixedAccumulator = std::fmod(s.fixedAccumulator, step);
}

}  // namespace

void Engine::Step(float unscaledDelta) {
    Scene& s = Scene::Get();
    if (s.depth > 0) {
        LogEngineError("Engine: Step was called from inside a frame; ignored");
        return;
    }
    DispatchScope scope;
    Time::BeginFrame(unscaledDelta);
    RunHooks(FramePhase::FrameStart);
    // Comes before the fixed steps, so a component's Start precedes its first FixedUpdate.
    SceneAccess::StartPass();
    FixedSteps();
    RunHooks(FramePhase::BeforeUpdate);
    SceneAccess::UpdatePass(SceneAccess::Pass::Update);
    SceneAccess::RunRoutines();
    RunHooks(FramePhase::AfterUpdate);
    SceneAccess::UpdatePass(SceneAccess::Pass::Late);
    RunHooks(FramePhase::AfterLateUpdate);
    RunHooks(FramePhase::Render);
    // After Render, so something whose destruction was requested earlier in the frame is still
    // there to be drawn.
    SceneAccess::ProcessPendingDestroys();
    RunHooks(FramePhase::EndOfFrame);
    // Last, so that routines waiting for the end of the frame see what the EndOfFrame hooks did.
    SceneAccess::RunEndOfFrameRoutines();
}

float Engine::HeadlessFrame(float unscaledDelta) {
    if (Scene::Get().depth > 0) {
        LogEngineError("Engine: HeadlessFrame was called from inside a frame; ignored");
        return 0.0f;
    }
    Time::BeginFrame(unscaledDelta);
    // Uses the same stepping code as Step, bound and dropped time included, so the clocks cannot
    // drift apart between the two kinds of run.
    FixedSteps(false);
    return Time::deltaTime();
}

void Engine::Pause(bool paused) {
    Scene& s = Scene::Get();
    if (s.paused == paused) return;
    // Stored before the components are told, so a handler that reads IsPaused sees the new state
    // and a repeated call from a handler returns early.
    s.paused = paused;
    DispatchScope scope;
    SceneAccess::ForEachComponent([paused](Component* c) {
        if (c->isActiveAndEnabled()) SceneAccess::CallPause(c, paused);
    });
}

void Engine::Focus(bool focused) {
    Scene& s = Scene::Get();
    if (s.focused == focused) return;
    s.focused = focused;
    DispatchScope scope;
    SceneAccess::ForEachComponent([focused](Component* c) {
        if (c->isActiveAndEnabled()) SceneAccess::CallFocus(c, focused);
    });
}

void Engine::Quit() {
    Scene& s = Scene::Get();
    if (s.quitting) return;
    // Stays set until Reset, which is what limits the notification to one per run.
    s.quitting = true;
    DispatchScope scope;
    SceneAccess::ForEachComponent([](Component* c) {
        if (c->isActiveAndEnabled()) SceneAccess::CallQuit(c);
    });
}

bool Engine::IsPaused() {
    return Scene::Get().paused;
}
bool Engine::IsFocused() {
    return Scene::Get().focused;
}
bool Engine::IsQuitting() {
    return Scene::Get().quitting;
}

void Engine::RequestQuit() {
    // Only raises a flag; the program's loop has to read QuitRequested and then call Quit.
    Scene::Get().quitRequested = true;
}

bool Engine::QuitRequested() {
    return Scene::Get().quitRequested;
}

FrameHookId Engine::AddFrameHook(FramePhase phase, std::function<void()> hook, int order) {
    const std::size_t index = PhaseIndex(phase);
    // FramePhase has six values, so this bound must grow with the enum. An empty function is
    // refused here, so RunHooks can call each hook without testing it.
    if (index >= 6 || !hook) {
        LogEngineError("Engine: AddFrameHook was given no function or an unknown phase");
        return 0;
    }
    Scene& s = Scene::Get();
    auto h = std::make_unique<detail::FrameHook>();
    h->id = ++s.lastHookId;
    h->order = order;
    h->fn = std::move(hook);
    const FrameHookId id = h->id;
    // Inserting now could shift the entries RunHooks is walking; it merges the queue when the
    // phase ends.
    if (s.hooksRunning[index])
        s.hooksToAdd.emplace_back(phase, std::move(h));
    else
        InsertHook(s.hooks[index], std::move(h));
    return id;
}

bool Engine::RemoveFrameHook(FrameHookId id) {
    if (id == 0) return false;
    Scene& s = Scene::Get();
    for (std::size_t i = 0; i < s.hooks.size(); ++i) {
        for (auto& h : s.hooks[i]) {
            if (h->id != id || h->removed) continue;
            h->removed = true;
            // Only marked while its phase runs; removed from the list when nothing walks it.
            if (!s.hooksRunning[i] && s.depth == 0)
                std::erase_if(s.hooks[i], [](const auto& x) { return x->removed; });
            return true;
        }
    }
    // The hook may have been added during the running phase and still be waiting to join its list.
    auto it = std::find_if(s.hooksToAdd.begin(), s.hooksToAdd.end(),
                           [id](const auto& p) { return p.second->id == id; });
    if (it == s.hooksToAdd.end()) return false;
    s.hooksToAdd.erase(it);
    return true;
}

int Engine::maxFixedStepsPerFrame() {
    return Scene::Get().maxFixedSteps;
}

void Engine::SetMaxFixedStepsPerFrame(int steps) {
    // Zero and negative bounds become 1.
    Scene::Get().maxFixedSteps = std::max(1, steps);
}

std::span<Transform* const> Engine::rootTransforms() {
    return Scene::Get().roots;
}

int Engine::objectCount() {
    return static_cast<int>(Scene::Get().objects.size());
}

void Engine::Reset() {
    Scene& s = Scene::Get();
    if (s.depth > 0) {
        LogEngineError("Engine: Reset was called from inside a frame or a hook; ignored");
        return;
    }
    {
        DispatchScope scope;
        int destroyed = 0;
        // The first root is looked up afresh each round, since OnDestroy code may change the list.
        // The count bounds the loop if new objects keep appearing.
        while (!s.roots.empty() && destroyed < kResetObjectLimit) {
            SceneAccess::DestroyObjectNow(s.roots.front()->gameObject());
            ++destroyed;
        }
        if (!s.roots.empty())
            LogEngineError("Engine: Reset gave up: objects keep creating objects as they are destroyed");
        // Goes by index and rereads the size, so the loop holds no iterator across StopTask.
        for (std::size_t i = 0; i < s.routines.size(); ++i) SceneAccess::StopTask(s.routines[i].get());
        s.pendingDestroy.clear();
    }
    // The hook id counter is not reset, so an id from before cannot match a hook added later.
    for (auto& list : s.hooks) list.clear();
    s.hooksToAdd.clear();
    s.fixedAccumulator = 0.0;
    s.maxFixedSteps = kDefaultMaxFixedSteps;
    s.paused = false;
    s.focused = true;
    s.quitting = false;
    s.quitRequested = false;
    Time::Reset();
    Random::InitState(0);
    SceneManager::Reset();
}

}  // namespace engine
