#include "engine/sdk/SdkPump.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// After the web requests' delivery, so an answer that came over the network is seen first.
constexpr int kFrameHookOrder = 20;

struct State {
    std::vector<std::function<void()>> tasks;
    FrameHookId hook = 0;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void SdkPump::Post(std::function<void()> task) {
    if (!task) return;
    State& state = Current();
    state.tasks.push_back(std::move(task));
    // Registered afresh with every post, which also covers an engine reset (it drops every hook).
    if (state.hook != 0) Engine::RemoveFrameHook(state.hook);
    state.hook = Engine::AddFrameHook(FramePhase::FrameStart, [] { SdkPump::Run(); }, kFrameHookOrder);
}

void SdkPump::Run() {
    std::vector<std::function<void()>> tasks;
    tasks.swap(Current().tasks);
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Write(LogLevel::Error, std::string("SdkPump: a task failed: ") + e.what());
        } catch (...) {
            Log::Write(LogLevel::Error, "SdkPump: a task failed");
        }
    }
}

std::size_t SdkPump::PendingCount() {
    return Current().tasks.size();
}

void SdkPump::Reset() {
    Current().tasks.clear();
}

}  // namespace engine
