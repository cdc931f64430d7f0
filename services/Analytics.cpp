/*
 * Each analytics call is echoed to the SDK log as one line and kept in memory; social events also
 * go straight to the network.
 */
#include "services/Analytics.h"

#include <map>

#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SocialNetwork.h"

void AnalyticsLog::Write(std::string_view service, std::string_view name, AnalyticsParams params) {
    std::string action(name);
    for (const auto& [k, v] : params) action += " " + k + "=" + v;
    engine::SdkLog::Write(service, std::move(action));
    s_events.push_back({std::string(service), std::string(name), std::move(params)});
}

void SocialAppEvents::LogAppEvent(std::string_view name, AnalyticsParams params) {
    // Copied before params is moved away; a repeated key survives only once.
    std::map<std::string, std::string> parameters(params.begin(), params.end());
    AnalyticsLog::Write("Social", name, std::move(params));
    engine::SocialNetwork::LogAppEvent(name, parameters);
}
