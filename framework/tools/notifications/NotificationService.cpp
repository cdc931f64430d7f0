/*
 * Keeps pending notifications and the opening data in one process-wide state, reached through S().
 * A request passes the action log and the desktop service before it joins the pending list, which
 * therefore keeps the order of the calls. Entries do not leave the list when they come due; only a
 * cancelling Initialize or Reset empties it.
 */
#include "framework/tools/notifications/NotificationService.h"

#include "engine/sdk/DesktopNotifications.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"

namespace {
struct State {
    std::vector<ScheduledNotification> pending;
    std::optional<std::string> openedFrom;
    bool settingsRead = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void NotificationService::Initialize(bool cancelPending) {
    // The desktop's notification service, where the session has one, shows what comes due while
    // the game runs; the list below is kept either way.
    engine::DesktopNotifications::Start();
    if (cancelPending) {
        S().pending.clear();
        engine::DesktopNotifications::CancelAll();
    }
    engine::SdkLog::Write(kService, cancelPending ? "initialize, cancel pending" : "initialize");
}

void NotificationService::Schedule(ScheduledNotification notification) {
    engine::SdkLog::Write(kService, "schedule " + notification.customData + " in " +
                                        std::to_string(notification.delaySeconds) + " s" +
                                        (notification.repeatSeconds > 0
                                             ? ", every " + std::to_string(notification.repeatSeconds) + " s"
                                             : std::string()));
    engine::DesktopNotifications::Schedule(notification.title, notification.text, notification.delaySeconds,
                                           notification.repeatSeconds);
    // Moved last, because the log line and the desktop call above still read its fields.
    S().pending.push_back(std::move(notification));
}

std::string NotificationService::TakeOpenedFromData() {
    State& s = S();
    if (!s.settingsRead) {
        s.settingsRead = true;
        if (!s.openedFrom) s.openedFrom = engine::SdkSettings::ReadString("localNotifications", "openedFrom");
    }
    std::string data = s.openedFrom.value_or(std::string());
    // Left set but empty: with "OpenFromHeart" stored, the first call returns it and the next
    // returns "".
    s.openedFrom = std::string();
    return data;
}

const std::vector<ScheduledNotification>& NotificationService::Pending() { return S().pending; }

void NotificationService::SetOpenedFrom(std::string customData) {
    S().openedFrom = std::move(customData);
    S().settingsRead = true;
}

// Also forgets that the settings were read, so the next TakeOpenedFromData asks them again; the
// desktop service is not told.
void NotificationService::Reset() { S() = State{}; }
