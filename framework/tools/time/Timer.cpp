#include "framework/tools/time/Timer.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
constexpr std::string_view kTag = "Timer";
}

Timer::EntryList& Timer::Queue() {
    static EntryList queue;
    return queue;
}

std::int64_t Timer::millisecondNow() {
    const float ms = s_currentGameTime * 1000.0f;
    // A clock that is not a finite number (never set so by the game) reads as 0 rather than
    // overflowing the conversion.
    if (!std::isfinite(ms)) return 0;
    return static_cast<std::int64_t>(ms);
}

void Timer::Push(DelayAction call) {
    auto entry = std::make_shared<Entry>();
    entry->call = std::move(call);
    Queue().push_back(std::move(entry));
}

void Timer::AddDelayFunc(float time, std::function<void()> action) {
    if (time == 0.0f) {
        if (action) action();
        return;
    }
    Push(DelayAction{s_currentTime + time, nullptr, std::move(action)});
}

void Timer::AddDelayFunc(std::function<bool()> condition, std::function<void()> action) {
    if (!condition) {
        GameDebug::LogError(kTag,
                            "AddDelayFunc: a condition-driven call was given no condition; it is ignored");
        return;
    }
    Push(DelayAction{0.0f, std::move(condition), std::move(action)});
}

void Timer::AddIntervalFunc(std::function<bool()> condition) {
    if (!condition) {
        GameDebug::LogError(kTag, "AddIntervalFunc: no condition given; it is ignored");
        return;
    }
    Push(DelayAction{0.0f, std::move(condition), nullptr});
}

void Timer::ClearDelayTask() {
    Queue().clear();
    ++s_clears;
}

void Timer::Update() {
    // A pass started from inside an action would run entries that the outer pass has already
    // run but not yet removed.
    if (s_inPass) return;
    s_inPass = true;
    EntryList& queue = Queue();
    // Entries that have run are marked and taken out at the end of the pass, also when an
    // action throws, so nothing that ran stays queued to run again. An entry whose action or
    // condition threw counts as run.
    auto removeDone = [&queue] {
        std::erase_if(queue, [](const std::shared_ptr<Entry>& e) { return e->done; });
        s_inPass = false;
    };
    const std::uint64_t clears = s_clears;
    try {
        for (std::size_t index = 0; index < queue.size() && clears == s_clears; ++index) {
            std::shared_ptr<Entry> entry = queue[index];
            DelayAction& call = entry->call;
            if (!call.condition) {
                if (s_currentTime > call.startTime) {
                    entry->done = true;
                    if (call.action) call.action();
                }
            } else {
                entry->done = true;
                if (call.condition()) {
                    if (call.action) call.action();
                } else {
                    entry->done = false;
                }
            }
        }
    } catch (...) {
        removeDone();
        throw;
    }
    removeDone();
}

void Timer::Tick(float deltaTime) {
    if (!(deltaTime >= 0.0f) || !std::isfinite(deltaTime)) deltaTime = 0.0f;
    s_currentGameTime += deltaTime;
    s_deltaGameTime = deltaTime;
    s_currentTime += deltaTime;
    s_deltaTime = deltaTime;
    Update();
}

void Timer::ResetClocks() {
    s_currentTime = s_currentGameTime = 0.0f;
    s_deltaTime = s_deltaGameTime = 0.0f;
}

std::int64_t Timer::SystemTickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Timer::StartTicker(int i) {
    if (i < 0 || i >= TickerSlots) {
        GameDebug::LogError(kTag, "StartTicker: slot " + std::to_string(i) + " is outside 0 to 99");
        return;
    }
    ticker[std::size_t(i)] = SystemTickCount();
}

void Timer::LogTick(int i, std::string_view str) {
    if (i < 0 || i >= TickerSlots) {
        GameDebug::LogError(kTag, "LogTick: slot " + std::to_string(i) + " is outside 0 to 99");
        return;
    }
    const std::int64_t now = SystemTickCount();
    std::string line = "LogTick: ";
    line += str;
    line += " takes ";
    line += std::to_string(now - ticker[std::size_t(i)]);
    engine::Log::Write(engine::LogLevel::Info, line);
    ticker[std::size_t(i)] = now;
}
