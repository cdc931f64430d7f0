#include "services/Analytics.h"

#include <set>

#include "engine/json/Json.h"
#include "engine/sdk/SdkLog.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"

void AnalyticsLog::Write(std::string_view service, std::string_view name, AnalyticsParams params) {
    std::string action(name);
    for (const auto& [k, v] : params) action += " " + k + "=" + v;
    engine::SdkLog::Write(service, std::move(action));
    s_events.push_back({std::string(service), std::string(name), std::move(params)});
}

void GA::LogEvent(std::string_view name, float value) {
    AnalyticsLog::Write("GA", name, {{"value", FormatFloat(value)}});
}

void FireBaseDimension::LogEvent(std::string_view name, AnalyticsParams params) {
    std::string event(name);
    for (char& c : event) {
        if (c == ':') c = '_';
    }
    AnalyticsLog::Write("FireBase", event, std::move(params));
}

void GA::LogStage(Progression p, std::string_view stage) {
    static constexpr const char* kNames[] = {"Start", "Complete", "Fail"};
    AnalyticsLog::Write("GA", "progression", {{"status", kNames[static_cast<int>(p)]}, {"stage", std::string(stage)}});
}

void GA::LogResource(bool source, std::string_view currency, int amount, std::string_view itemType,
                     std::string_view itemId) {
    AnalyticsLog::Write("GA", "resource",
                        {{"flow", source ? "Source" : "Sink"},
                         {"currency", std::string(currency)},
                         {"amount", std::to_string(amount)},
                         {"itemType", std::string(itemType)},
                         {"itemId", std::string(itemId)}});
}

std::string WFAdjust::GetValidateToken(std::string_view name) {
    auto it = tokens.find(name);
    return it == tokens.end() ? std::string() : it->second;
}

void WFAdjust::LogEvent(std::string_view name) {
    static std::set<std::string, std::less<>> warned;
    if (GetValidateToken(name).empty()) {
        if (warned.insert(std::string(name)).second) {
            GameDebug::LogError("WFAdjust", "no token for event " + std::string(name) + "; not sent");
        }
        return;
    }
    AnalyticsLog::Write("Adjust", name);
}

std::string VerovArozizizAnalytics::TextList(const std::vector<std::string>& texts) {
    return engine::Json(texts).dump();
}
