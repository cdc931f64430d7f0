#pragma once
// The game's local notifications: when the player leaves, a heart notification for the moment the
// hearts will be full (at least 30 minutes ahead, and only when that moment falls between 10:00
// and 21:59 local time) and a reward notification three hours after it; when the game is opened
// from one of them, the opening is counted once a day in analytics. Only players of the
// notification test group get any of it.
//
// What the notifications need from the game (the test group, the local time, the two analytics
// services) comes through the hooks below, each with a default that works without the game.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "framework/tools/text/DotNet.h"

class NotificationTool : public engine::Component {
public:
    static constexpr const char* kTag = "NotifacationTool";
    // Custom data that tags each notification.
    static constexpr const char* OPEN_FROM_HEART = "OpenFromHeart";
    static constexpr const char* OPEN_FROM_REWARD = "OpenFromReward";
    static constexpr const char* OPEN_FROM_TEST = "OpenFromTest";
    // The earliest heart notification, and the reward notification's delay after it, in minutes.
    static constexpr int kMinHeartMinutes = 30;
    static constexpr int kRewardExtraMinutes = 180;

    // The delay in minutes of the heart notification to schedule when the player leaves; 0: none.
    static inline int heartMaxMinutes = 0;

    // For the test group: keeps max(minutes, 30) when now plus that many minutes falls in the
    // hours 10 to 21 of the local clock; otherwise the value stays.
    static void SetHeartMaxMinutes(int minutes);
    static void SendHeartNotification(int delayMinutes);
    static void SendRewardNotification(int delayMinutes);
    static void SendTestNotification();
    static void SendRepeatNotification(int delayMinutes);
    // Counts an opening from a notification (its custom data), once a day per kind.
    static void OnAnalysis(std::string_view str);

    // Hooks. Whether the player is in the notification test group (default: the current project
    // is neither 113 nor 1132 and the remote int flag "NotificationABTest" is 1); the local time;
    // a game-analytics design event; an event-analytics event without parameters.
    static inline std::function<bool()> IsNotificationBUser;
    static inline std::function<DateTime()> TimeNow;
    static inline std::function<void(std::string_view)> LogDesignEvent;
    static inline std::function<void(std::string_view)> LogAnalyticsEvent;

    static bool IsTestGroup();
    bool IsInitialised() const { return m_init; }

protected:
    void Start() override;
    void OnApplicationFocus(bool focused) override;

private:
    static void Restart();

    bool m_init = false;
};
