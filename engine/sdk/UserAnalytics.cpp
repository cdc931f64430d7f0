/*
 * Queues analytics calls and turns each into a line of the SDK log at a later pump, or at once
 * through Flush. Start must come first, and StopTracking ends acceptance until Reset; calls
 * outside that span are dropped with a log line or ignored. All calls share one state, which also
 * holds the private names and the provider of extra properties. Both are consulted when an item is
 * sent, not when it is queued.
 */
#include "engine/sdk/UserAnalytics.h"

#include <deque>
#include <set>

#include "engine/core/Log.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"

namespace engine {

namespace {

struct Item {
    enum class Kind { Track, UserSet, UserSetOnce, Login } kind;
    std::string name;  // event name or account id
    AnalyticsProperties properties;
};

// stopped outranks started and can be set before it. In that case Start still returns true, but
// nothing is accepted.
struct State {
    bool started = false;
    bool stopped = false;
    bool logEnabled = false;
    std::set<std::string, std::less<>> privateNames;
    std::deque<Item> queue;
    std::function<AnalyticsProperties()> superProperties;
};

State& Current() {
    static State state;
    return state;
}

bool Accepting() {
    const State& state = Current();
    return state.started && !state.stopped;
}

// The properties as the log shows them: private ones as "set" and their length.
AnalyticsProperties Shown(AnalyticsProperties properties) {
    for (auto& [name, value] : properties) {
        if (!Current().privateNames.contains(name)) continue;
        const auto* text = std::get_if<std::string>(&value);
        value = SecretText(text ? *text : AnalyticsValueText(value));
    }
    return properties;
}

// Spends the item: a track's properties are moved out, so it can be described only once. The
// provider runs here, at send time, and only for tracks. If it gives level=1 and the event carries
// level=2, the line shows level=2.
std::string Describe(Item& item) {
    switch (item.kind) {
    case Item::Kind::Track: {
        // The provider's properties first, so the event's own win where the names meet.
        AnalyticsProperties all;
        if (const auto& provider = Current().superProperties) all = provider();
        for (auto& [name, value] : item.properties) all[name] = std::move(value);
        return "track " + item.name + " " + AnalyticsPropertiesText(Shown(std::move(all)));
    }
    case Item::Kind::UserSet: return "user set " + AnalyticsPropertiesText(Shown(item.properties));
    case Item::Kind::UserSetOnce: return "user set once " + AnalyticsPropertiesText(Shown(item.properties));
    case Item::Kind::Login: return "login " + item.name;
    }
    return {};
}

void Send() {
    State& state = Current();
    while (!state.queue.empty()) {
        // The item leaves the queue before Describe runs the provider, so a provider that queues
        // or clears items cannot disturb the one being sent. Items it adds are sent by this same
        // loop.
        Item item = std::move(state.queue.front());
        state.queue.pop_front();
        std::string text = Describe(item);
        if (state.logEnabled) Log::Write(LogLevel::Info, "UserAnalytics: " + text);
        SdkLog::Write(UserAnalytics::kService, std::move(text));
    }
}

void Queue(Item item) {
    if (!Accepting()) {
        // A dropped track is logged by name alone and a dropped login without its account id; user
        // properties still pass through Shown, so private ones stay masked.
        SdkLog::Write(UserAnalytics::kService, std::string(Current().stopped ? "dropped (stopped): " : "dropped (not started): ") +
                                                   (item.kind == Item::Kind::Track ? "track " + item.name
                                                    : item.kind == Item::Kind::Login ? std::string("login")
                                                                                     : "user set " + AnalyticsPropertiesText(Shown(item.properties))));
        return;
    }
    Current().queue.push_back(std::move(item));
    // One send per item keeps the pump's frame hook registered across an engine reset.
    SdkPump::Post(Send);
}

}  // namespace

bool UserAnalytics::Start(std::string_view appId, std::string_view serverUrl) {
    State& state = Current();
    if (state.started) return true;
    if (appId.empty()) {
        Log::Write(LogLevel::Error, "UserAnalytics: start without an app id; not started");
        return false;
    }
    state.started = true;
    SdkLog::Write(kService, "start " + std::string(serverUrl));
    return true;
}

bool UserAnalytics::IsStarted() { return Current().started; }

void UserAnalytics::EnableAutoTrack(unsigned events) {
    if (!Accepting()) return;
    std::string names;
    // The flags are bits that can be combined: AppStart | AppEnd logs "auto track start end", and
    // 0 logs "auto track none".
    if (events & AppStart) names += " start";
    if (events & AppEnd) names += " end";
    if (events & AppInstall) names += " install";
    SdkLog::Write(kService, "auto track" + (names.empty() ? std::string(" none") : names));
}

void UserAnalytics::Track(std::string_view eventName, const AnalyticsProperties& properties) {
    if (eventName.empty()) {
        Log::Write(LogLevel::Error, "UserAnalytics: an event without a name; dropped");
        return;
    }
    Queue({Item::Kind::Track, std::string(eventName), properties});
}

void UserAnalytics::UserSet(const AnalyticsProperties& properties) {
    if (!properties.empty()) Queue({Item::Kind::UserSet, {}, properties});
}

void UserAnalytics::UserSetOnce(const AnalyticsProperties& properties) {
    if (!properties.empty()) Queue({Item::Kind::UserSetOnce, {}, properties});
}

void UserAnalytics::Login(std::string_view accountId) { Queue({Item::Kind::Login, std::string(accountId), {}}); }

void UserAnalytics::SetDynamicSuperProperties(std::function<AnalyticsProperties()> provider) {
    Current().superProperties = std::move(provider);
}

void UserAnalytics::Flush() {
    // The Send calls already posted for these items still run later and find the queue empty,
    // which is harmless.
    if (Accepting()) Send();
}

void UserAnalytics::StopTracking() {
    State& state = Current();
    if (state.stopped) return;
    // Items queued but not yet sent are discarded, so a caller that wants them out must call Flush
    // first.
    state.queue.clear();
    if (state.started) SdkLog::Write(kService, "tracking stopped");
    state.stopped = true;
}

// Works before Start as well. Since masking happens at sending, a name marked now also covers
// items already waiting in the queue.
void UserAnalytics::MarkPrivate(std::string_view propertyName) { Current().privateNames.emplace(propertyName); }

void UserAnalytics::EnableLog(bool enabled) { Current().logEnabled = enabled; }

std::size_t UserAnalytics::QueuedCount() { return Current().queue.size(); }

// Clears everything, including private names, the provider and the log switch, so these must be
// set again before the next Start.
void UserAnalytics::Reset() { Current() = State{}; }

}  // namespace engine
