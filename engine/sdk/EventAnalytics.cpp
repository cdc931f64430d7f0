/*
 * Stands in for an analytics service by turning calls into SDK log entries, with all state in one
 * static State used without locks. A dependency check must answer Available before events, user
 * properties, the user id, the collection switch or the timeout are accepted; the crash, push,
 * token and remote configuration calls skip that gate. Results reach callbacks through tasks on
 * the SDK pump rather than inside the call. Remote values move in two steps, from settings to
 * `fetched` and then to `active`, and readers see only `active`.
 */
#include "engine/sdk/EventAnalytics.h"

#include <deque>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "eventAnalytics";

// Indexed by the enum's value in both directions, so the order must match DependencyStatus: index
// 3 is UnavailableMissing in both. A new status needs its name at the same position.
constexpr const char* kStatusNames[] = {"Available",
                                        "UnavailableDisabled",
                                        "UnavailableInvalid",
                                        "UnavailableMissing",
                                        "UnavailablePermission",
                                        "UnavailableUpdateRequired",
                                        "UnavailableUpdating",
                                        "UnavailableOther"};

struct State {
    std::optional<DependencyStatus> answer;  // set when a check has answered
    std::deque<std::string> queue;           // the SDK log text of each event
    // The transparent comparator std::less<> lets `find` take a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> userProperties;
    bool tokenRegistration = false;
    std::function<void(const std::string&)> tokenReceiver;
    std::function<void(const EventAnalytics::PushMessage&)> messageReceiver;
    std::map<std::string, std::string, std::less<>> fetched;  // held by the last good fetch
    std::map<std::string, std::string, std::less<>> active;
    std::size_t fetchCount = 0;
    // Counts resets. PostCurrent stores it with each task to recognise tasks posted before a
    // reset.
    unsigned generation = 0;
};

State& Current() {
    static State state;
    return state;
}

// A missing setting means Available. An unknown name is reported and then also treated as
// Available.
DependencyStatus ConfiguredStatus() {
    const auto name = SdkSettings::ReadString(kSection, "dependencyStatus");
    if (!name) return DependencyStatus::Available;
    if (auto status = ParseDependencyStatus(*name)) return *status;
    SdkSettings::ReportBadMember(kSection, "dependencyStatus", "a dependency status name");
    return DependencyStatus::Available;
}

// False, with one SDK log entry, while the service may not be used.
bool Usable(std::string_view what) {
    if (EventAnalytics::IsReady()) return true;
    SdkLog::Write(EventAnalytics::kService, "dropped (not ready): " + std::string(what));
    return false;
}

// Empties the whole queue in one go. Three events logged in one frame post three flushes; the
// first writes all three entries and the others find nothing.
void Flush() {
    State& state = Current();
    while (!state.queue.empty()) {
        SdkLog::Write(EventAnalytics::kService, std::move(state.queue.front()));
        state.queue.pop_front();
    }
}

// The remote configuration's values, as the console holds them.
std::map<std::string, std::string, std::less<>> ConfiguredRemoteValues() {
    constexpr const char* kRemote = "remoteConfig";
    std::map<std::string, std::string, std::less<>> values;
    Json flags;
    if (auto path = SdkSettings::ReadString(kRemote, "file")) {
        std::ifstream in(*path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        flags = Json::parse(text, nullptr, false);
        // Reading through istreambuf_iterator does not change the stream's state, so `!in` means
        // the file could not be opened. Text that is not valid JSON parses to a discarded value,
        // since exceptions are off, and fails the object test.
        if (!in || !flags.is_object()) {
            Log::Write(LogLevel::Error, "EventAnalytics: the remote configuration file is not a JSON object; no values");
            return values;
        }
    } else {
        const Json& section = SdkSettings::Section(kRemote);
        auto it = section.find("flags");
        if (it == section.end()) return values;
        if (!it->is_object()) {
            SdkSettings::ReportBadMember(kRemote, "flags", "an object");
            return values;
        }
        flags = *it;
    }
    for (const auto& [key, value] : flags.items()) {
        // A null flag gets no key at all, as if it were not listed.
        if (value.is_null()) continue;
        if (value.is_boolean()) values[key] = value.get<bool>() ? "1" : "0";
        else if (value.is_string()) values[key] = value.get<std::string>();
        else values[key] = value.dump();
    }
    return values;
}

// Runs `task` at the next pump unless the service was reset meanwhile.
void PostCurrent(std::function<void()> task) {
    const unsigned generation = Current().generation;
    SdkPump::Post([generation, task = std::move(task)] {
        if (generation == Current().generation) task();
    });
}

}  // namespace

// A value outside the enum, including a negative one that turns into a huge index, gives
// "UnavailableOther" instead of reading past the table.
const char* DependencyStatusName(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

// The match is exact and case-sensitive; nullopt lets the caller choose its own fallback.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kStatusNames); ++i) {
        if (name == kStatusNames[i]) return static_cast<DependencyStatus>(i);
    }
    return std::nullopt;
}

void EventAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
    // The answer is read when the check starts, as a device's state is.
    const DependencyStatus status = ConfiguredStatus();
    SdkLog::Write(kService, "check dependencies");
    SdkPump::Post([status, onDone = std::move(onDone)] {
        // Stored before the callback runs, so `onDone` can already log events when the answer is
        // Available.
        Current().answer = status;
        SdkLog::Write(kService, std::string("dependencies ") + DependencyStatusName(status));
        if (onDone) onDone(status);
    });
}

bool EventAnalytics::IsReady() { return Current().answer == DependencyStatus::Available; }

void EventAnalytics::LogEvent(std::string_view name, const AnalyticsProperties& parameters) {
    if (name.empty()) {
        Log::Write(LogLevel::Error, "EventAnalytics: an event without a name; dropped");
        return;
    }
    std::string entry = "event " + std::string(name) + " " + AnalyticsPropertiesText(parameters);
    if (!Usable(entry)) return;
    // Written at the next pump, while user properties are written at once. An event followed by a
    // property in the same frame therefore appears after that property in the log.
    Current().queue.push_back(std::move(entry));
    // One flush per event keeps the pump's frame hook registered across an engine reset.
    SdkPump::Post(Flush);
}

void EventAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    const std::string entry = "user property " + std::string(name) + "=" + std::string(value);
    if (!Usable(entry)) return;
    Current().userProperties[std::string(name)] = std::string(value);
    SdkLog::Write(kService, entry);
}

void EventAnalytics::SetUserId(std::string_view userId) {
    const std::string entry = "user id " + SecretText(userId);
    if (Usable(entry)) SdkLog::Write(kService, entry);
}

void EventAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    const std::string entry = std::string("collection ") + (enabled ? "on" : "off");
    if (Usable(entry)) SdkLog::Write(kService, entry);
}

void EventAnalytics::SetSessionTimeoutSeconds(double seconds) {
    const std::string entry = "session timeout " + AnalyticsValueText(seconds) + " s";
    if (Usable(entry)) SdkLog::Write(kService, entry);
}

std::optional<std::string> EventAnalytics::UserProperty(std::string_view name) {
    const auto& properties = Current().userProperties;
    auto it = properties.find(name);
    if (it == properties.end()) return std::nullopt;
    return it->second;
}

std::size_t EventAnalytics::QueuedCount() { return Current().queue.size(); }

// The crash calls do not ask Usable, so they are logged even before a dependency check has
// answered.
void EventAnalytics::SetCrashCollectionEnabled(bool enabled) {
    SdkLog::Write(kService, std::string("crash collection ") + (enabled ? "on" : "off"));
}

void EventAnalytics::SetCrashUserId(std::string_view userId) {
    SdkLog::Write(kService, "crash user id " + SecretText(userId));
}

void EventAnalytics::ReportNonFatal(std::string_view text) {
    // At most 200 characters are kept; `substr` clamps, so a shorter text goes through whole.
    SdkLog::Write(kService, "non-fatal " + std::string(text.substr(0, 200)));
}

void EventAnalytics::SetTokenRegistrationOnInitEnabled(bool enabled) {
    Current().tokenRegistration = enabled;
    SdkLog::Write(kService, std::string("token registration ") + (enabled ? "on" : "off"));
}

// Registration must be switched on before this call, because the flag is read here and switching
// it on later delivers no token. Each call made with it on posts one delivery.
void EventAnalytics::SetPushTokenReceiver(std::function<void(const std::string&)> receiver) {
    Current().tokenReceiver = std::move(receiver);
    SdkLog::Write(kService, "push token receiver set");
    if (!Current().tokenRegistration) return;
    const std::string token = SdkSettings::ReadString(kSection, "pushToken").value_or("");
    PostCurrent([token] {
        SdkLog::Write(kService, "push token " + SecretText(token));
        // The receiver is looked up at delivery, so one set after the task was posted gets the
        // token instead of the earlier one.
        if (Current().tokenReceiver) Current().tokenReceiver(token);
    });
}

void EventAnalytics::SetPushMessageReceiver(std::function<void(const PushMessage&)> receiver) {
    Current().messageReceiver = std::move(receiver);
}

// Without a receiver at delivery time the message is logged and not kept for later.
void EventAnalytics::InjectPushMessage(PushMessage message) {
    PostCurrent([message = std::move(message)] {
        SdkLog::Write(kService, "push message " + message.messageId);
        if (Current().messageReceiver) Current().messageReceiver(message);
    });
}

// The token is read at the request, not at the pump. `forceRefresh` changes only the log text, and
// a missing token still calls `onDone`, with nullopt.
void EventAnalytics::FetchInstallationToken(bool forceRefresh, std::function<void(std::optional<std::string>)> onDone) {
    SdkLog::Write(kService, std::string("installation token request") + (forceRefresh ? " (refresh)" : ""));
    const auto token = SdkSettings::ReadString(kSection, "installationToken");
    PostCurrent([token, onDone = std::move(onDone)] {
        SdkLog::Write(kService, token ? "installation token " + SecretText(*token) : std::string("installation token failed"));
        if (onDone) onDone(token);
    });
}

void EventAnalytics::FetchRemoteConfig(double cacheAgeSeconds, std::function<void(bool)> onDone) {
    SdkLog::Write(kService, "remote config fetch (cache " + AnalyticsValueText(cacheAgeSeconds) + " s)");
    // Counts requests as they are made, so failed fetches are included.
    ++Current().fetchCount;
    PostCurrent([onDone = std::move(onDone)] {
        // Read when the task runs, so a setting changed after the request still decides the
        // result. A failed fetch leaves `fetched` as it was, and a later activation uses those
        // older values.
        const bool fails = SdkSettings::ReadBool("remoteConfig", "fetchFails").value_or(false);
        if (fails) {
            SdkLog::Write(kService, "remote config fetch failed");
        } else {
            Current().fetched = ConfiguredRemoteValues();
            SdkLog::Write(kService, "remote config fetched " + std::to_string(Current().fetched.size()) + " keys");
        }
        if (onDone) onDone(!fails);
    });
}

void EventAnalytics::ActivateRemoteConfig(std::function<void(bool)> onDone) {
    PostCurrent([onDone = std::move(onDone)] {
        State& state = Current();
        // Compared before the copy, so `onDone` learns whether the activation changed anything.
        // With a=1 fetched and nothing active it gets true; activating again without a new fetch
        // gives false.
        const bool changed = state.active != state.fetched;
        state.active = state.fetched;
        SdkLog::Write(kService, "remote config activated " + std::to_string(state.active.size()) + " keys");
        if (onDone) onDone(changed);
    });
}

// Keys come out in sorted order, as the map holds them.
std::vector<std::string> EventAnalytics::RemoteConfigKeys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : Current().active) keys.push_back(key);
    return keys;
}

// An absent key gives an empty string, as does a key whose value is empty; RemoteConfigKeys tells
// the two apart.
std::string EventAnalytics::RemoteConfigValue(std::string_view key) {
    const auto& active = Current().active;
    auto it = active.find(key);
    return it == active.end() ? std::string() : it->second;
}

std::size_t EventAnalytics::RemoteFetchCount() { return Current().fetchCount; }

void EventAnalytics::Reset() {
    // Carried over the assignment below, which would otherwise set the counter back to 0 and could
    // let tasks from an earlier generation match again.
    const unsigned generation = Current().generation + 1;
    Current() = State{};
    Current().generation = generation;
}

}  // namespace engine
