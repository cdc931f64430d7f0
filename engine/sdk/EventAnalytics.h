#pragma once
// The event-analytics service stand-in: named events with typed parameters, user properties, the
// user id and the visit timeout.
//
// As with the real service, the game first asks it to check its dependencies; the answer comes
// back on the main loop (the SDK pump, at the start of the next frame) and the service is usable
// only when it is Available. Before that, and for the whole run after any other answer, events
// and properties are dropped. Events are queued and sent by the SDK pump, each written to the
// SDK log under "EventAnalytics" ("event level_end {LT=3, level=12}"); a user property, the user
// id, the collection switch and the timeout are applied at once ("user property UserLT=3").
//
//   "eventAnalytics": { "dependencyStatus": "UnavailableMissing" }   any DependencyStatus name
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/sdk/AnalyticsValue.h"

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther
};

const char* DependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

class EventAnalytics {
public:
    static constexpr const char* kService = "EventAnalytics";

    // Starts the check; `onDone` receives the answer at the next pump (an answer named in the
    // settings, Available by default). A second check answers the same.
    static void CheckAndFixDependencies(std::function<void(DependencyStatus)> onDone);
    // True once a check has answered Available.
    static bool IsReady();

    static void LogEvent(std::string_view name, const AnalyticsProperties& parameters = {});
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void SetUserId(std::string_view userId);
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetSessionTimeoutSeconds(double seconds);

    static std::optional<std::string> UserProperty(std::string_view name);
    static std::size_t QueuedCount();
    // No check made, nothing queued, no properties (tests).
    static void Reset();
};

}  // namespace engine
