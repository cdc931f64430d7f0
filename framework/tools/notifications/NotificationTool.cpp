/*
 * Turns focus changes into notifications. Start and every later return of focus go through
 * Restart, which drops what is scheduled, zeroes the delay and evaluates the opening data. While
 * the game runs, SetHeartMaxMinutes may store a new delay in the static heartMaxMinutes, and
 * losing focus schedules from that value. All sending ends in NotificationService::Schedule, which
 * takes seconds where the methods here take minutes.
 */
#include "framework/tools/notifications/NotificationTool.h"

#include <algorithm>

#include "engine/sdk/SdkLog.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/notifications/NotificationService.h"

namespace {

DateTime Now() { return NotificationTool::TimeNow ? NotificationTool::TimeNow() : App::LocalNow(); }

void DesignEvent(std::string_view name) {
    if (NotificationTool::LogDesignEvent) {
        NotificationTool::LogDesignEvent(name);
    } else {
        engine::SdkLog::Write("GameAnalytics", "design " + std::string(name));
    }
}

void AnalyticsEvent(std::string_view name) {
    if (NotificationTool::LogAnalyticsEvent) {
        NotificationTool::LogAnalyticsEvent(name);
    } else {
        engine::SdkLog::Write("EventAnalytics", "event " + std::string(name));
    }
}

void Schedule(const char* titleKey, const char* textKey, std::int64_t delaySeconds, const char* largeIcon,
              const char* customData) {
    ScheduledNotification notification;
    notification.title = LocalizationManager::GetLocalizationStr(titleKey);
    notification.text = LocalizationManager::GetLocalizationStr(textKey);
    notification.delaySeconds = delaySeconds;
    notification.largeIcon = largeIcon;
    notification.customData = customData;
    NotificationService::Schedule(std::move(notification));
}

}  // namespace

bool NotificationTool::IsTestGroup() {
    // A set hook decides alone; the project and the cloud flag are then not consulted.
    if (IsNotificationBUser) return IsNotificationBUser();
    const WFProject* project = MasterProjectSetting::GetCurrent();
    // No current project counts as code 0, which passes the project test and leaves the decision
    // to the flag.
    const std::int64_t code = project ? project->code : 0;
    return code != 113 && code != 1132 && CloudFlag::GetInt("NotificationABTest") == 1;
}

void NotificationTool::SetHeartMaxMinutes(int minutes) {
    if (!IsTestGroup()) return;
    const int m = std::max(minutes, kMinHeartMinutes);
    // The hour is taken after raising the delay to the minimum, so it is the hour of delivery: 5
    // minutes asked at 21:40 becomes 30, lands at 22:10 and is refused, leaving the earlier value
    // in place.
    const int hour = Now().AddMinutes(m).Hour();
    if (hour >= 10 && hour <= 21) heartMaxMinutes = m;
}

void NotificationTool::SendHeartNotification(int delayMinutes) {
    Schedule("HeartNotification_Title", "HeartNotification_Content", std::int64_t(delayMinutes) * 60, "iconheart",
             OPEN_FROM_HEART);
}

void NotificationTool::SendRewardNotification(int delayMinutes) {
    Schedule("RewardNotification_Title", "RewardNotification_Content", std::int64_t(delayMinutes) * 60, "iconreward",
             OPEN_FROM_REWARD);
}

void NotificationTool::SendTestNotification() {
    GameDebug::Log(kTag, "Send test notification success!");
    Schedule("RewardNotification_Title", "RewardNotification_Content", 30, "iconreward", OPEN_FROM_TEST);
}

void NotificationTool::SendRepeatNotification(int delayMinutes) {
    ScheduledNotification notification;
    notification.title = "Game Title";
    notification.text = "Repeat Notification";
    notification.delaySeconds = std::int64_t(delayMinutes) * 60;
    // Minutes apply to the first showing only; the repeat interval is in seconds.
    notification.repeatSeconds = 30;
    notification.customData = "RepeatNotificationSample";
    NotificationService::Schedule(std::move(notification));
}

void NotificationTool::OnAnalysis(std::string_view str) {
    if (!IsTestGroup()) return;
    if (str.empty()) {
        GameDebug::Log(kTag, "Null Str.");
        return;
    }
    // OPEN_FROM_TEST gets this log line but matches neither branch below, so it is not counted.
    GameDebug::Log(kTag, str);
    if (str == OPEN_FROM_HEART) {
        if (App::StartPerDayLogic("SentHeartNotificationEvent")) {
            DesignEvent("Notification:OpenFromHeart");
            AnalyticsEvent("Notification_OpenFromHeart");
        }
    } else if (str == OPEN_FROM_REWARD) {
        if (App::StartPerDayLogic("SentRewardNotificationEvent")) {
            DesignEvent("Notification:OpenFromReward");
            AnalyticsEvent("Notification_OpenFromReward");
        }
    }
}

void NotificationTool::Restart() {
    NotificationService::Initialize(true);
    // Cleared on each return, so leaving again schedules nothing unless SetHeartMaxMinutes has
    // accepted a new delay since.
    heartMaxMinutes = 0;
    OnAnalysis(NotificationService::TakeOpenedFromData());
}

void NotificationTool::Start() {
    Restart();
    m_init = true;
}

void NotificationTool::OnApplicationFocus(bool focused) {
    // Focus events that arrive before Start are ignored.
    if (!m_init) return;
    if (focused) {
        Restart();
        return;
    }
    if (heartMaxMinutes == 0) return;
    GameDebug::Log(kTag, "Send notification" + std::to_string(heartMaxMinutes));
    SendHeartNotification(heartMaxMinutes);
    // With a stored delay of 45, the heart goes out after 2700 s and the reward after 225 minutes,
    // 13500 s.
    SendRewardNotification(heartMaxMinutes + kRewardExtraMinutes);
}
