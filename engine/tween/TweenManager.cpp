#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct ManagerState {
    std::vector<std::shared_ptr<tween_detail::TweenState>> tweens;
    bool updating = false;
    FrameHookId hook = 0;
};

ManagerState& State() {
    static ManagerState state;
    return state;
}

// Drops ended tweens and tweens that a sequence has taken over.
void Prune() {
    auto& list = State().tweens;
    std::erase_if(list, [](const auto& t) { return t->killed || t->parent != nullptr; });
}

}  // namespace

void TweenManager::Install() {
    auto& state = State();
    // Registering afresh also covers an engine reset, which drops every frame hook.
    if (state.hook != 0) {
        Engine::RemoveFrameHook(state.hook);
    }
    // After Update and the resumed routines, so tweens started there move in the same frame.
    state.hook = Engine::AddFrameHook(FramePhase::AfterUpdate, [] { Update(Time::deltaTime()); });
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    const int total = std::max(0, tweens) + std::max(0, sequences);
    State().tweens.reserve(static_cast<std::size_t>(total));
}

void TweenManager::Add(std::shared_ptr<tween_detail::TweenState> tween) {
    if (!tween) {
        return;
    }
    auto& state = State();
    if (state.hook == 0) {
        Install();
    }
    state.tweens.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime) {
    auto& state = State();
    if (state.updating) {
        return;
    }
    state.updating = true;
    const std::size_t count = state.tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy: callbacks may add tweens (and so move the list's storage) while this one runs.
        const auto tween = state.tweens[i];
        if (tween->parent == nullptr) {
            tween->Advance(deltaTime);
        }
    }
    Prune();
    state.updating = false;
}

void TweenManager::KillAll(bool complete) {
    auto& state = State();
    // Completion callbacks may start new tweens; those are ended too, within a bound.
    for (int round = 0; round < 8 && !state.tweens.empty(); ++round) {
        const auto tweens = state.tweens;
        for (const auto& tween : tweens) {
            if (tween->parent == nullptr) {
                tween->Kill(complete);
            }
        }
        if (!state.updating) {
            Prune();
        }
    }
    for (const auto& tween : state.tweens) {
        tween->Kill(false);
    }
    if (!state.updating) {
        state.tweens.clear();
    }
}

std::size_t TweenManager::ActiveCount() {
    const auto& list = State().tweens;
    return static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [](const auto& t) { return !t->killed && t->parent == nullptr; }));
}

}  // namespace engine
