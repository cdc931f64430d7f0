#pragma once
// The record of every analytics call the game makes, by service name ("GA", "FireBase", "Verov",
// "AF", "Adjust", "Social", "Ads"), written when the call is made and echoed to the SDK log;
// tools and tests read it. What reaches a service is that service's own SDK log entry, written
// when its wrapper hands the event over.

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
