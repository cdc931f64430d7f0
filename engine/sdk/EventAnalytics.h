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
//   "eventAnalytics": { "dependencyStatus": "UnavailableMissing",   any DependencyStatus name
//                       "pushToken": "...", "installationToken": "..." }
//
// Its companions: the crash reporter's collection switch, user id and non-fatal reports (logged
// only; fatal crashes go to the program's own crash reporter); push messaging (token
// registration, a token from "pushToken" delivered at the pump after the token callback is set,
// messages that tests inject); the installation token ("installationToken", fetched on request
// at the next pump; without it the request fails); and the remote configuration: a fetch with a
// cache age, then an activation, then the keys and their values. The values are the flags of the
// "remoteConfig" section ("flags", an object, or "file", a JSON object file), read when a fetch
// answers: numbers as their decimal text, true and false as 1 and 0, texts as they are, objects
// and arrays as their JSON; "fetchFails": true makes every fetch fail, and activation still runs
// on what the service holds. The log names the number of keys, never a value, and names tokens
// and ids only as "set" and their length.
//
// Main thread only.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Crash reporter companion.
    static void SetCrashCollectionEnabled(bool enabled);
    static void SetCrashUserId(std::string_view userId);
    static void ReportNonFatal(std::string_view text);

    // Push messaging. The token callback gets "pushToken" at the next pump when registration is
    // on; messages reach the message callback.
    struct PushMessage {
        std::string from;
        std::string messageId;
        std::string body;
    };
    static void SetTokenRegistrationOnInitEnabled(bool enabled);
    static void SetPushTokenReceiver(std::function<void(const std::string&)> receiver);
    static void SetPushMessageReceiver(std::function<void(const PushMessage&)> receiver);
    // A message arriving from the service (tests); delivered at the next pump.
    static void InjectPushMessage(PushMessage message);

    // Installation token: `onDone` gets it (or nullopt when the request fails) at the next pump.
    static void FetchInstallationToken(bool forceRefresh, std::function<void(std::optional<std::string>)> onDone);

    // Remote configuration. Fetch and activation answer at the next pump.
    static void FetchRemoteConfig(double cacheAgeSeconds, std::function<void(bool succeeded)> onDone);
    static void ActivateRemoteConfig(std::function<void(bool activated)> onDone);
    // The activated keys and values.
    static std::vector<std::string> RemoteConfigKeys();
    static std::string RemoteConfigValue(std::string_view key);
    static std::size_t RemoteFetchCount();

    static std::optional<std::string> UserProperty(std::string_view name);
    static std::size_t QueuedCount();
    // No check made, nothing queued, no properties (tests).
    static void Reset();
};

}  // namespace engine
