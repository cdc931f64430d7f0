#pragma once
// The second event-analytics service stand-in: events with typed properties, user properties
// (set, and set once), the account id the player is filed under, and properties added to every
// event by a provider the game registers (computed afresh for each event as it is sent).
//
// A service that was not started accepts every call and drops it, as the real one does (one
// "dropped" entry each); so does a service whose tracking was stopped. Each event sent carries the
// super-property provider's properties, written in its entry. Events and user-property changes are queued and sent by
// the SDK pump at the start of the next frame (or at once by Flush), each written to the SDK log
// under "UserAnalytics" ("track login {is_first=true}", "user set {coins=10}", "user set once
// {...}", "login 12345"). Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/sdk/AnalyticsValue.h"

namespace engine {

class UserAnalytics {
public:
    static constexpr const char* kService = "UserAnalytics";

    // Automatic events the service may add by itself.
    enum AutoTrack : unsigned { AppStart = 1, AppEnd = 2, AppInstall = 4 };

    // Starts the service for an app id and a server; an empty app id is refused with an error line.
    static bool Start(std::string_view appId, std::string_view serverUrl);
    static bool IsStarted();
    static void EnableAutoTrack(unsigned events);

    static void Track(std::string_view eventName, const AnalyticsProperties& properties = {});
    static void UserSet(const AnalyticsProperties& properties);
    static void UserSetOnce(const AnalyticsProperties& properties);
    static void Login(std::string_view accountId);
    // The provider's properties go with every event sent after this call (an empty one removes it).
    static void SetDynamicSuperProperties(std::function<AnalyticsProperties()> provider);
    // Sends what is queued now.
    static void Flush();
    // Stops tracking for the run: what is queued is dropped, later calls too.
    static void StopTracking();

    // A property whose value is an identifier: the log names it only as "set" and its length.
    static void MarkPrivate(std::string_view propertyName);
    // The service's own log: each item sent is also written to the engine's information log.
    static void EnableLog(bool enabled);

    static std::size_t QueuedCount();
    // Not started, nothing queued, no provider (tests).
    static void Reset();
};

}  // namespace engine
