#include "engine/sdk/EventAnalytics.h"

#include <deque>
#include <map>

#include "engine/core/Log.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "eventAnalytics";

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
    std::map<std::string, std::string, std::less<>> userProperties;
};

State& Current() {
    static State state;
    return state;
}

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

void Flush() {
    State& state = Current();
    while (!state.queue.empty()) {
        SdkLog::Write(EventAnalytics::kService, std::move(state.queue.front()));
        state.queue.pop_front();
    }
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    return i < std::size(kStatusNames) ? kStatusNames[i] : "UnavailableOther";
}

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
    const std::string entry = "user id " + std::string(userId);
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

void EventAnalytics::Reset() { Current() = State{}; }

}  // namespace engine
