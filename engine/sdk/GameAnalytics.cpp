/*
 * Turns the game's analytics calls into one-line texts, holds them in a process-wide queue and
 * writes them to the SDK log when the pump runs. An event call first refuses an empty name, then
 * builds its text and hands it to Queue, which drops it unless Initialize has succeeded. An
 * accepted text posts a Flush, and the first Flush to run empties the whole queue. Custom
 * dimensions bypass the queue: they are stored and logged at once.
 */
#include "engine/sdk/GameAnalytics.h"

#include <array>
#include <deque>

#include "engine/core/Log.h"
#include "engine/sdk/AnalyticsValue.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "gameAnalytics";

struct State {
    bool initialized = false;
    std::deque<std::string> queue;  // the SDK log text of each event
    // Slot n is kept at index n - 1. nullopt means the slot was never set, which differs from a
    // slot set to an empty text.
    std::array<std::optional<std::string>, GameAnalytics::kDimensionCount> dimensions;
};

State& Current() {
    static State state;
    return state;
}

void Flush() {
    State& state = Current();
    while (!state.queue.empty()) {
        // The text is moved out before pop_front discards the element; front() must not be reached
        // on an empty queue, which the loop condition ensures.
        SdkLog::Write(GameAnalytics::kService, std::move(state.queue.front()));
        state.queue.pop_front();
    }
}

void Queue(std::string entry) {
    State& state = Current();
    if (!state.initialized) {
        SdkLog::Write(GameAnalytics::kService, "dropped (not initialized): " + entry);
        return;
    }
    state.queue.push_back(std::move(entry));
    // One flush per event: a flush that finds the queue empty does nothing, and posting each
    // time keeps the pump's frame hook registered across an engine reset.
    SdkPump::Post(Flush);
}

bool RefuseEmpty(std::string_view what, std::string_view name) {
    if (!name.empty()) return false;
    Log::Write(LogLevel::Error, "GameAnalytics: " + std::string(what) + " without a name; dropped");
    return true;
}

}  // namespace

bool GameAnalytics::Initialize(std::string_view gameKey, std::string_view secretKey, std::string_view build) {
    State& state = Current();
    // A repeated call after a success changes nothing and logs nothing, so the build of the first
    // call stands.
    if (state.initialized) return true;
    // Checked before the keys, so the setting refuses even a call with good ones. A member that is
    // absent or of the wrong kind counts as false.
    if (SdkSettings::ReadBool(kSection, "initializeFails").value_or(false)) {
        SdkLog::Write(kService, "initialize refused");
        return false;
    }
    if (gameKey.empty() || secretKey.empty()) {
        Log::Write(LogLevel::Error, "GameAnalytics: initialize without a game key or secret; not started");
        SdkLog::Write(kService, "initialize refused");
        return false;
    }
    state.initialized = true;
    SdkLog::Write(kService, "initialize build " + std::string(build));
    return true;
}

bool GameAnalytics::IsInitialized() { return Current().initialized; }

void GameAnalytics::AddDesignEvent(std::string_view eventId) {
    if (RefuseEmpty("a design event", eventId)) return;
    Queue("design " + std::string(eventId));
}

void GameAnalytics::AddDesignEvent(std::string_view eventId, double value) {
    if (RefuseEmpty("a design event", eventId)) return;
    Queue("design " + std::string(eventId) + " " + AnalyticsValueText(value));
}

void GameAnalytics::AddResourceEvent(ResourceFlow flow, std::string_view currency, double amount,
                                     std::string_view itemType, std::string_view itemId) {
    // Only the currency is required. An empty item type or id is still accepted and leaves its
    // separating space in the text.
    if (RefuseEmpty("a resource event", currency)) return;
    Queue(std::string("resource ") + (flow == ResourceFlow::Source ? "source " : "sink ") + std::string(currency) +
          " " + AnalyticsValueText(amount) + " " + std::string(itemType) + " " + std::string(itemId));
}

void GameAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, std::string_view progression03) {
    if (RefuseEmpty("a progression event", progression01)) return;
    // Indexed by the enum's value, which starts at 1, so index 0 is a filler. Complete is 2 and
    // gives "complete"; a change to the enum's values must be matched here.
    static const char* names[] = {"", "start", "complete", "fail"};
    std::string entry = std::string("progression ") + names[static_cast<int>(status)] + " " +
                        std::string(progression01);
    // Each further part is joined only when it has text: "stage" with an empty second part and "3"
    // as the third gives "stage:3".
    if (!progression02.empty()) entry += ":" + std::string(progression02);
    if (!progression03.empty()) entry += ":" + std::string(progression03);
    Queue(std::move(entry));
}

void GameAnalytics::SetCustomDimension(int slot, std::string_view value) {
    if (slot < 1 || slot > kDimensionCount) {
        Log::Write(LogLevel::Error, "GameAnalytics: there is no custom dimension " + std::to_string(slot));
        return;
    }
    Current().dimensions[static_cast<std::size_t>(slot - 1)] = std::string(value);
    SdkLog::Write(kService, "dimension " + std::to_string(slot) + " " + std::string(value));
}

std::optional<std::string> GameAnalytics::CustomDimension(int slot) {
    if (slot < 1 || slot > kDimensionCount) return std::nullopt;
    return Current().dimensions[static_cast<std::size_t>(slot - 1)];
}

std::size_t GameAnalytics::QueuedCount() { return Current().queue.size(); }

// A Flush posted earlier stays in the pump; it looks the state up when it runs and finds the new,
// empty queue.
void GameAnalytics::Reset() { Current() = State{}; }

}  // namespace engine
