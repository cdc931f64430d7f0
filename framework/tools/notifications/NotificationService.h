#pragma once
// The local-notifications service. The scheduled notifications are kept in a list that tests and a
// developer can read; where the session has a desktop notification service, each is also handed
// to it when due while the game runs (engine/sdk/DesktopNotifications). The service writes each
// request to the SDK action log (service "LocalNotifications"), and reports the custom data of
// the notification that opened the program: the "openedFrom" member of the SDK settings'
// "localNotifications" section, or what a test set, for the first start only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScheduledNotification {
    std::string title;
    std::string text;
    // Seconds from the moment it was scheduled; a repeating one then every repeatSeconds.
    std::int64_t delaySeconds = 0;
    std::int64_t repeatSeconds = 0;
    std::string smallIcon;
    std::string largeIcon;
    std::string customData;
};

class NotificationService {
public:
    static constexpr const char* kService = "LocalNotifications";

    NotificationService() = delete;

    // Starts the service; with cancelPending, every notification still scheduled is dropped.
    static void Initialize(bool cancelPending);
    static void Schedule(ScheduledNotification notification);
    // The custom data of the notification that opened the program ("" when none); it is reported
    // once, as a real service reports the intent that started the application.
    static std::string TakeOpenedFromData();

    static const std::vector<ScheduledNotification>& Pending();
    // Tests: the custom data of the next opening, and back to nothing scheduled.
    static void SetOpenedFrom(std::string customData);
    static void Reset();
};
