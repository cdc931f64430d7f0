#pragma once
// The analytics and attribution services as the level reports to them. Each wrapper writes
// every event, parameter and user property to the SDK action log (engine::SdkLog) under its
// own service name, and to a structured list that tools and tests read.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One parameter: its name and its value as text (integers in decimal, booleans "true"/"false").
using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsLog {
public:
    struct Event {
        std::string service;
        std::string name;
        AnalyticsParams params;
    };
    static void Write(std::string_view service, std::string_view name, AnalyticsParams params = {});
    static const std::vector<Event>& Events() { return s_events; }
    static void Reset() { s_events.clear(); }
    static std::string Int(long long v) { return std::to_string(v); }
    static std::string Bool(bool v) { return v ? "true" : "false"; }

private:
    static inline std::vector<Event> s_events;
};

// The game-analytics wrapper: design events, progression and resource events.
class GA {
public:
    enum class Progression { Start, Complete, Fail };
    static void LogEvent(std::string_view name) { AnalyticsLog::Write("GA", name); }
    static void LogStage(Progression p, std::string_view stage);
    static void LogResource(bool source, std::string_view currency, int amount, std::string_view itemType,
                            std::string_view itemId);
};

// The event-analytics wrapper.
class FireBaseDimension {
public:
    static void LogEvent(std::string_view name, AnalyticsParams params = {}) {
        AnalyticsLog::Write("FireBase", name, std::move(params));
    }
    static void SetUserProperty(std::string_view name, std::string_view value) {
        AnalyticsLog::Write("FireBase", "user_property", {{std::string(name), std::string(value)}});
    }
};

// The second event-analytics wrapper: the snake-case level events and user properties.
class VerovArozizizAnalytics {
public:
    static void Track(std::string_view name, AnalyticsParams params = {}) {
        AnalyticsLog::Write("Verov", name, std::move(params));
    }
    static void SetUser_add_step_times(int value) {
        AnalyticsLog::Write("Verov", "user_property", {{"add_step_times", std::to_string(value)}});
    }
};

// The attribution service.
class AF {
public:
    static void LogEvent(std::string_view name) { AnalyticsLog::Write("AF", name); }
};

// The second attribution service: an event is sent by its token; a name without a token is
// logged once and not sent.
class WFAdjust {
public:
    static inline std::map<std::string, std::string, std::less<>> tokens;
    static std::string GetValidateToken(std::string_view name);
    static void LogEvent(std::string_view name);
};

// The social network's app events.
class SocialAppEvents {
public:
    static void LogAppEvent(std::string_view name, AnalyticsParams params = {}) {
        AnalyticsLog::Write("Social", name, std::move(params));
    }
};

class AdsPlaySetting {
public:
    static void RefreshPerStage() { AnalyticsLog::Write("Ads", "RefreshPerStage"); }
};
