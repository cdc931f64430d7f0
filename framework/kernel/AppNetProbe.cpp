// The network probe: a cycle of plain GET requests to three public endpoints, started when no
// endpoint has ever answered or 300 s after the last answer. The first answer of a cycle sets the
// net state (from the device's network kind) and the cycle's duration, which gives the network
// quality; every answer is reported with its own time. Times are on the game clock.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebUrl.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

// The section of the program's settings file that may replace the probe's endpoints:
//   "netProbe": { "endpoints": [ { "url": "http://127.0.0.1:8080/", "tag": "google" }, ... ] }
constexpr const char* kSettingsSection = "netProbe";

// Public home pages of a search engine and a social network, and an ad network's web endpoint.
const std::vector<App::ProbeEndpoint>& DefaultEndpoints() {
    static const std::vector<App::ProbeEndpoint> endpoints = {
        {"https://www.google.com/", "google"},
        {"https://www.facebook.com/", "fb"},
        {"https://www.applovin.com/", "applovin"},
    };
    return endpoints;
}

struct EndpointSetting {
    std::optional<std::vector<App::ProbeEndpoint>> overridden;  // set by SetProbeEndpoints
    std::vector<App::ProbeEndpoint> fromSettings;
    bool settingsHaveEndpoints = false;
    std::uint64_t settingsVersion = ~std::uint64_t{0};
};

EndpointSetting& Setting() {
    static EndpointSetting setting;
    return setting;
}

// Reads the endpoints of the settings file again when it changed. Entries that are not an
// object with an http or https "url" and a non-empty "tag" are refused one by one.
void ReadSettings(EndpointSetting& setting) {
    setting.settingsVersion = engine::SdkSettings::Version();
    setting.fromSettings.clear();
    setting.settingsHaveEndpoints = false;
    const engine::Json& section = engine::SdkSettings::Section(kSettingsSection);
    if (!section.is_object() || !section.contains("endpoints")) return;
    const engine::Json& list = section["endpoints"];
    if (!list.is_array()) {
        engine::SdkSettings::ReportBadMember(kSettingsSection, "endpoints", "a list of {url, tag} objects");
        return;
    }
    setting.settingsHaveEndpoints = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const engine::Json& item = list[i];
        const bool usable = item.is_object() && item.contains("url") && item["url"].is_string() &&
                            item.contains("tag") && item["tag"].is_string() &&
                            engine::IsWebUrl(item["url"].get<std::string>()) &&
                            !item["tag"].get<std::string>().empty();
        if (!usable) {
            engine::SdkSettings::ReportBadMember(kSettingsSection, "endpoints[" + std::to_string(i) + "]",
                                                 "an object with an http(s) \"url\" and a \"tag\"");
            continue;
        }
        setting.fromSettings.push_back({item["url"].get<std::string>(), item["tag"].get<std::string>()});
    }
}

float Now() { return engine::Time::time(); }

}  // namespace

void App::SetProbeEndpoints(std::vector<ProbeEndpoint> endpoints) { Setting().overridden = std::move(endpoints); }

void App::ResetProbeEndpoints() { Setting().overridden.reset(); }

const std::vector<App::ProbeEndpoint>& App::ProbeEndpoints() {
    EndpointSetting& setting = Setting();
    if (setting.overridden) return *setting.overridden;
    if (setting.settingsVersion != engine::SdkSettings::Version()) ReadSettings(setting);
    return setting.settingsHaveEndpoints ? setting.fromSettings : DefaultEndpoints();
}

App::NetQuality App::GetNetQuality() {
    if (s_pingDuration <= 0.0f) return NetQuality::None;
    if (s_pingDuration <= 3.0f) return NetQuality::Good;
    if (s_pingDuration <= 5.0f) return NetQuality::Normal;
    if (s_pingDuration <= 10.0f) return NetQuality::Slow;
    return NetQuality::VerySlow;
}

void App::DetectNet() {
    const float now = Now();
    if (s_startPingTime > 0.0f && now - s_startPingTime > kProbeCycleTimeout) s_startPingTime = 0.0f;
    if (s_startPingTime > 0.0f) return;
    if (s_lastPingTime != 0.0f && now - s_lastPingTime <= kProbeInterval) return;
    s_pingState = NetState::Dectect;
    // Just above the clock, so a cycle started at time 0 still reads as running.
    s_startPingTime = now + 0.0001f;
    // Copied: a routine keeps its endpoint while the setting may change.
    for (const auto& endpoint : ProbeEndpoints()) StartRoutineWork(PingNet(endpoint));
}

engine::Routine App::PingNet(ProbeEndpoint endpoint) {
    if (s_pingState != NetState::Dectect) co_return;
    const float start = Now() + 0.0001f;
    engine::WebRequest::Ptr request = engine::WebRequest::Get(endpoint.url);
    // Each request has its own time-out, no longer than the cycle; one that runs out ends as
    // a connection error and counts as an answer.
    request->SetTimeout(kProbeRequestTimeoutMs / 1000.0);
    request->Send();
    // A named awaiter with a plain pointer: the request stays alive in this frame, and some
    // compilers mishandle non-trivial temporaries inside a co_await expression.
    const engine::WebRequest* sent = request.get();
    engine::WaitUntil finished{[sent] { return sent->IsDone(); }};
    co_await finished;

    const engine::WebError error = request->Error();
    // An error status from the server does not count; an aborted request (the program is
    // shutting down) never got an answer.
    if (error == engine::WebError::ProtocolError || error == engine::WebError::Aborted) co_return;

    const float now = Now();
    if (s_pingState == NetState::Dectect) {
        s_pingDuration = now - s_startPingTime;
        s_startPingTime = 0.0f;
        const engine::NetworkReachability reach = engine::SystemInfo::internetReachability();
        if (reach == engine::NetworkReachability::CarrierDataNetwork) s_pingState = NetState::Mobile;
        if (reach == engine::NetworkReachability::LocalAreaNetwork) s_pingState = NetState::Wifi;
        s_netState = s_pingState;
        const bool first = s_lastPingTime == 0.0f;
        if (App* app = Instance()) {
            const NetState state = s_netState;
            SafeCall::NoExceptionCall([app, state, first] { app->OnConnectNet(state, first); });
        }
    }
    if (App* app = Instance()) {
        const NetState state = s_netState;
        const float seconds = now - start;
        SafeCall::NoExceptionCall([app, state, &endpoint, seconds] { app->OnPing(state, endpoint.tag, seconds); });
    }
    s_lastPingTime = now + 0.0001f;
}
