/*
 * Keeps design events in one lazily made state object and hands them to the service from the frame
 * update, while resource, progression and dimension calls pass straight through. LogEvent, and
 * LogSumEvent once its threshold is met, push to the queue that Update drains. Update sends only
 * when SetActive(true) has been called and Init's start has completed, in either order. Reset
 * drops the state and with it the queue, the running sums and the dimension marks.
 */
#include "services/GA.h"

#include <array>
#include <memory>

#include "engine/core/Time.h"
#include "engine/sdk/GameAnalytics.h"
#include "framework/tools/text/DotNet.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "services/WrenfoldPluginSetting.h"

namespace {

constexpr const char* kTag = "GA";

struct GAState {
    bool active = false;
    CappedQueue<GA::GAEvent> events{"GA"};
    // Running totals of LogSumEvent by event name; std::less<> lets a string_view be looked up
    // without building a string.
    std::map<std::string, float, std::less<>> sums;
    std::array<bool, 3> dimensionSet{};
    // Frame time of the last event sent. It starts at 0, so the first event also waits until the
    // clock is past 1 s.
    float updateTime = 0.0f;
};

// Holds the wrapper, null while there is none. Exists, Update, Active and QueuedCount read it here
// rather than through State, so that asking does not make a wrapper.
std::unique_ptr<GAState>& Slot() {
    static std::unique_ptr<GAState> state;
    return state;
}

// Calls made before the hub's start still queue: the wrapper is made on first use.
GAState& State() {
    if (!Slot()) Slot() = std::make_unique<GAState>();
    return *Slot();
}

void Queue(std::string_view name, std::optional<float> value) {
    State().events.Push({std::string(name), value});
}

}  // namespace

void GA::LogEvent(std::string_view name) {
    AnalyticsLog::Write("GA", name);
    Queue(name, std::nullopt);
}

void GA::LogEvent(std::string_view name, float value) {
    AnalyticsLog::Write("GA", name, {{"value", FormatFloat(value)}});
    Queue(name, value);
}

// With a submitValue of 1, the values 0.5, 0.25 and 0.5 queue one event of 1.25. The excess of
// 0.25 is sent with it and not carried over. A total below the threshold stays in memory and is
// lost on Reset.
void GA::LogSumEvent(std::string_view name, float value, float submitValue) {
    auto& sums = State().sums;
    auto it = sums.find(name);
    if (it == sums.end()) it = sums.emplace(std::string(name), 0.0f).first;
    it->second += value;
    if (it->second >= submitValue) {
        const float sum = it->second;
        it->second = 0.0f;
        LogEvent(name, sum);
    }
}

void GA::LogResource(bool source, std::string_view currency, float amount, std::string_view itemType,
                     std::string_view itemId) {
    AnalyticsLog::Write("GA", "resource",
                        {{"flow", source ? "Source" : "Sink"},
                         {"currency", std::string(currency)},
                         {"amount", FormatFloat(amount)},
                         {"itemType", std::string(itemType)},
                         {"itemId", std::string(itemId)}});
    engine::GameAnalytics::AddResourceEvent(source ? engine::ResourceFlow::Source : engine::ResourceFlow::Sink, currency,
                                            amount, itemType, itemId);
}

void GA::LogStage(Progression status, std::string_view progression01, std::string_view progression02,
                  std::string_view progression03) {
    // Progression starts at 1, so index 0 is only a filler. The number is also cast to the
    // engine's status below, so both enums must keep the same numbering.
    static constexpr const char* kNames[] = {"", "Start", "Complete", "Fail"};
    AnalyticsLog::Write("GA", "progression", {{"status", kNames[static_cast<int>(status)]}, {"stage", std::string(progression01)}});
    engine::GameAnalytics::AddProgressionEvent(static_cast<engine::ProgressionStatus>(static_cast<int>(status)),
                                               progression01, progression02, progression03);
}

void GA::Dimension(int slot, std::string_view value) {
    // Slots run from 1 to 3 and the array from 0. The first value given to a slot wins; later ones
    // are dropped until Reset.
    bool& set = State().dimensionSet[static_cast<std::size_t>(slot - 1)];
    if (set) return;
    set = true;
    engine::GameAnalytics::SetCustomDimension(slot, value);
}

void GA::Create() { State(); }

bool GA::Exists() { return Slot() != nullptr; }

void GA::Init() {
    PluginDebug::Log(kTag, "GAInit");
    engine::GameAnalytics::Initialize(WrenfoldPluginSetting::GetGA_AppId(), WrenfoldPluginSetting::GetGA_Secret(),
                                      WrenfoldPluginSetting::GetGameVersion());
}

void GA::Update() {
    if (!Slot()) return;
    GAState& state = *Slot();
    if (!state.active || !engine::GameAnalytics::IsInitialized()) return;
    const float now = engine::Time::time();
    // The time is noted only when an event goes. After one at 10.0 s the next waits until past
    // 11.0 s, but after a longer idle spell a new event goes at the first Update.
    if (!(now - state.updateTime > 1.0f) || state.events.Empty()) return;
    GAEvent event = state.events.Pop();
    PluginDebug::Log(kTag, "GAEvent:" + event.key + "  value:" + (event.value ? FormatFloat(*event.value) : std::string()));
    if (event.value) engine::GameAnalytics::AddDesignEvent(event.key, *event.value);
    else engine::GameAnalytics::AddDesignEvent(event.key);
    state.updateTime = now;
}

bool GA::Active() { return Slot() && Slot()->active; }

void GA::SetActive(bool active) { State().active = active; }

std::size_t GA::QueuedCount() { return Slot() ? Slot()->events.Size() : 0; }

void GA::Reset() { Slot().reset(); }
