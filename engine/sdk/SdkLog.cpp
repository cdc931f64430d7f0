/*
 * Keeps a bounded record of SDK actions in memory and echoes each one to the engine's log. The
 * entries are shared under one mutex, and the readers return copies, so a result stays valid after
 * later writes or a Clear.
 */
#include "engine/sdk/SdkLog.h"

#include <deque>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::deque<SdkLogEntry> entries;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void SdkLog::Write(std::string_view service, std::string action) {
    // Built first, because `action` is moved into the entry below.
    std::string line = "SDK " + std::string(service) + ": " + action;
    {
        State& state = Current();
        std::lock_guard lock(state.mutex);
        state.entries.push_back({std::string(service), std::move(action)});
        // One entry in, at most one out: the 10001st pushes out the oldest and the size stays at
        // 10000.
        if (state.entries.size() > kMaxEntries) state.entries.pop_front();
    }
    // Runs after the lock is released, so the engine's log is not called while the mutex is held.
    Log::Write(LogLevel::Info, line);
}

std::vector<SdkLogEntry> SdkLog::Entries() {
    State& state = Current();
    std::lock_guard lock(state.mutex);
    return {state.entries.begin(), state.entries.end()};
}

std::vector<SdkLogEntry> SdkLog::Entries(std::string_view service) {
    State& state = Current();
    std::lock_guard lock(state.mutex);
    std::vector<SdkLogEntry> out;
    for (const auto& entry : state.entries) {
        if (entry.service == service) out.push_back(entry);
    }
    return out;
}

void SdkLog::Clear() {
    State& state = Current();
    std::lock_guard lock(state.mutex);
    state.entries.clear();
}

std::string SecretText(std::string_view secret) {
    return secret.empty() ? std::string("empty") : "set (" + std::to_string(secret.size()) + ")";
}

}  // namespace engine
