#pragma once
// The analytics and attribution services as the level reports to them. Each wrapper writes
// every event, parameter and user property to the SDK action log (engine::SdkLog) under its
// own service name, and to a structured list that tools and tests read.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/kernel/GameSingleton.h"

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
    static void LogEvent(std::string_view name, float value);
    static void LogEvent(std::string_view name, int value) { AnalyticsLog::Write("GA", name, {{"value", AnalyticsLog::Int(value)}}); }
    static void LogStage(Progression p, std::string_view stage);
    static void LogResource(bool source, std::string_view currency, int amount, std::string_view itemType,
                            std::string_view itemId);
};

// The event-analytics wrapper. A ":" in an event name becomes "_".
class FireBaseDimension {
public:
    // The service's standard event names.
    static constexpr const char* Earn_Virtual_Currency = "earn_virtual_currency";
    static constexpr const char* Spend_Virtual_Currency = "spend_virtual_currency";
    static constexpr const char* Login = "login";
    // The paid impression event of the ad-mediation adapter.
    static constexpr const char* WFAd_Revenue = "wfad_revenue";

    static void LogEvent(std::string_view name, AnalyticsParams params = {});
    static void SetUserProperty(std::string_view name, std::string_view value) {
        AnalyticsLog::Write("FireBase", "user_property", {{std::string(name), std::string(value)}});
    }
};

// The second event-analytics wrapper: the snake-case level events and user properties. The
// application makes its one object once the A/B groups are known; the calls are class-wide.
class VerovArozizizAnalytics : public GameSingleton<VerovArozizizAnalytics> {
public:
    static constexpr const char* kClassName = "VerovArozizizAnalytics";
    VerovArozizizAnalytics() = default;

    static void Track(std::string_view name, AnalyticsParams params = {}) {
        AnalyticsLog::Write("Verov", name, std::move(params));
    }
    static void SetUser_add_step_times(int value) { UserProperty("add_step_times", std::to_string(value)); }
    static void SetUser_AB(int value) { UserProperty("AB", std::to_string(value)); }
    static void SetUser_player_name(std::string_view name) { UserProperty("player_name", std::string(name)); }
    static void SetUser_AD_Add_Steps(bool value) { UserProperty("AD_Add_Steps", AnalyticsLog::Bool(value)); }
    static void SetUser_data_ver(int value) { UserProperty("data_ver", std::to_string(value)); }
    // The A/B groups as "name_group" texts; the property's value is the list as a JSON array.
    static void SetUser_ab_user_text(const std::vector<std::string>& groups) { UserProperty("ab_user_text", TextList(groups)); }
    static void SetUser_ab_event_text(const std::vector<std::string>& groups) { UserProperty("ab_event_text", TextList(groups)); }
    static void SetUser_player_id(std::string_view id) { UserProperty("player_id", std::string(id)); }
    static void SetUser_player_uid(std::string_view id) { UserProperty("player_uid", std::string(id)); }
    // The analytics user is logged in under the account's number id.
    static void Track_first_check_id(std::string_view id) { Track("first_check_id", {{"id", std::string(id)}}); }
    static void OnLogin() { Track("login"); }
    static void Track_logout() { Track("logout"); }
    static void Track_champion_progress(int stage, std::string_view type, std::string_view item) {
        Track("champion_progress", {{"stage", std::to_string(stage)}, {"type", std::string(type)}, {"item", std::string(item)}});
    }
    // A furniture built in a room, with the coins it cost.
    static void Track_decor_room(int coins) { Track("decor_room", {{"use_coins_num", AnalyticsLog::Int(coins)}}); }
    // A room unlocked, with its room index.
    static void Track_Unlock_room(int room) { Track("Unlock_room", {{"room_num", AnalyticsLog::Int(room)}}); }
    static void Track_resource_change(std::string_view type, std::string_view reason, std::string_view action, int amount,
                                      int balance) {
        Track("resource_change", {{"type", std::string(type)},
                                  {"reason", std::string(reason)},
                                  {"action", std::string(action)},
                                  {"amount", std::to_string(amount)},
                                  {"balance", std::to_string(balance)}});
    }
    static void AddOnLoadAFInstallDataListener() {}
    // Per-frame pump: every event is written when it is made, so nothing waits here.
    static void Update() {}

private:
    static std::string TextList(const std::vector<std::string>& texts);
    static void UserProperty(std::string_view name, std::string value) {
        AnalyticsLog::Write("Verov", "user_property", {{std::string(name), std::move(value)}});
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
