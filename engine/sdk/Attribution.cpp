/*
 * Tracks whether two install-attribution services are started and writes what they are asked to do
 * to the SDK log. Attribution::Start reads the delay and the conversion data from the settings and
 * posts Deliver, which reposts itself on the pump until game time reaches the due moment and then
 * calls the receiver. Event and ad-revenue calls build their entry first and pass it through a
 * started check, which logs it as dropped if the service is not running. Each service has its own
 * state, so starting or resetting one leaves the other alone.
 */
#include "engine/sdk/Attribution.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "engine/sdk/AnalyticsValue.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "attribution";

struct AttributionState {
    bool started = false;
    // Bumped by Reset, so a delivery posted before it finds itself stale.
    unsigned generation = 0;
};

AttributionState& Attr() {
    static AttributionState state;
    return state;
}

// The conversion data the settings make the service deliver; nullopt for "none".
std::optional<std::string> ConfiguredConversion() {
    const std::string kind = SdkSettings::ReadString(kSection, "conversion").value_or("organic");
    if (kind == "none") return std::nullopt;
    // A missing "text" member still delivers, as an empty string; only nullopt means no delivery.
    if (kind == "text") return SdkSettings::ReadString(kSection, "text").value_or("");
    // An unknown kind is reported and then treated as organic, so a misspelt setting still
    // produces a delivery.
    if (kind != "organic") SdkSettings::ReportBadMember(kSection, "conversion", "organic, none or text");
    Json data = Json::object();
    // The presence of "mediaSource" picks the branch: with that member alone, campaign and
    // campaign_id are empty strings and af_status is "Non-organic".
    if (auto source = SdkSettings::ReadString(kSection, "mediaSource")) {
        data["media_source"] = *source;
        data["campaign"] = SdkSettings::ReadString(kSection, "campaign").value_or("");
        data["campaign_id"] = SdkSettings::ReadString(kSection, "campaignId").value_or("");
        data["af_status"] = SdkSettings::ReadString(kSection, "status").value_or("Non-organic");
    } else {
        data["af_status"] = SdkSettings::ReadString(kSection, "status").value_or("Organic");
        data["af_message"] = "organic install";
        data["is_first_launch"] = true;
    }
    return data.dump();
}

// Waits on the pump until the delay has passed, then delivers.
void Deliver(unsigned generation, float due, std::string data, std::shared_ptr<Attribution::ConversionReceiver> receiver) {
    // A stale delivery returns without reposting, which ends its chain: one posted under
    // generation 0 stops here once Reset has made it 1.
    if (generation != Attr().generation) return;
    if (Time::time() < due) {
        SdkPump::Post([=] { Deliver(generation, due, data, receiver); });
        return;
    }
    SdkLog::Write(Attribution::kService, "conversion data");
    // The receiver may be empty; calling an empty std::function would throw.
    if (*receiver) (*receiver)(data);
}

bool AttrUsable(std::string_view what) {
    if (Attr().started) return true;
    SdkLog::Write(Attribution::kService, "dropped (not started): " + std::string(what));
    return false;
}

bool s_tokenStarted = false;

bool TokenUsable(std::string_view what) {
    if (s_tokenStarted) return true;
    SdkLog::Write(TokenAttribution::kService, "dropped (not started): " + std::string(what));
    return false;
}

}  // namespace

void Attribution::Start(std::string_view devKey, std::string_view appId, bool debug, ConversionReceiver receiver) {
    AttributionState& state = Attr();
    // A repeated start is ignored as a whole, its receiver included, until Reset.
    if (state.started) return;
    state.started = true;
    SdkLog::Write(kService, "start key " + SecretText(devKey) + " app " + SecretText(appId) + (debug ? " debug" : ""));
    double delay = SdkSettings::ReadNumber(kSection, "delaySeconds").value_or(2.0);
    // The negated test also catches NaN, which fails every comparison. So -1, NaN and 90000 fall
    // back to 2, while 0 and 86400 are accepted.
    if (!(delay >= 0.0) || delay > 86400.0) {
        SdkSettings::ReportBadMember(kSection, "delaySeconds", "seconds from 0 to 86400");
        delay = 2.0;
    }
    // The data are fixed here, at the start, not when they are delivered. With nullopt nothing is
    // posted, yet the service counts as started.
    auto data = ConfiguredConversion();
    if (!data) return;
    // Shared, so that the lambdas Deliver reposts copy a pointer and not the function with its
    // captures.
    auto shared = std::make_shared<ConversionReceiver>(std::move(receiver));
    const unsigned generation = state.generation;
    const float due = Time::time() + static_cast<float>(delay);
    SdkPump::Post([=] { Deliver(generation, due, *data, shared); });
}

bool Attribution::IsStarted() { return Attr().started; }

void Attribution::SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters) {
    AnalyticsProperties properties;
    for (const auto& [key, value] : parameters) properties[key] = value;
    const std::string entry = "event " + std::string(name) + " " + AnalyticsPropertiesText(properties);
    if (AttrUsable(entry)) SdkLog::Write(kService, entry);
}

void Attribution::LogAdRevenue(std::string_view network, std::string_view currency, double revenue) {
    const std::string entry = "ad revenue " + std::string(network) + " " + AnalyticsValueText(revenue) + " " + std::string(currency);
    if (AttrUsable(entry)) SdkLog::Write(kService, entry);
}

void Attribution::Reset() {
    // Taken before the state is overwritten: a plain reset would return the generation to 0, and a
    // delivery still waiting from that generation would pass as current.
    const unsigned generation = Attr().generation + 1;
    Attr() = AttributionState{};
    Attr().generation = generation;
}

void TokenAttribution::Start(std::string_view appToken, Environment environment) {
    if (s_tokenStarted) return;
    s_tokenStarted = true;
    SdkLog::Write(kService, std::string("start ") + (environment == Environment::Sandbox ? "sandbox" : "production") +
                                " token " + SecretText(appToken));
}

bool TokenAttribution::IsStarted() { return s_tokenStarted; }

void TokenAttribution::TrackEvent(std::string_view eventToken) {
    // Event tokens name an event, they give no access: the service's log shows them.
    const std::string entry = "event " + std::string(eventToken);
    if (TokenUsable(entry)) SdkLog::Write(kService, entry);
}

// Revenue comes before currency here, the reverse of Attribution::LogAdRevenue, but both write the
// amount first and the currency last.
void TokenAttribution::TrackAdRevenue(std::string_view source, double revenue, std::string_view currency) {
    const std::string entry = "ad revenue " + std::string(source) + " " + AnalyticsValueText(revenue) + " " + std::string(currency);
    if (TokenUsable(entry)) SdkLog::Write(kService, entry);
}

// Nothing is ever posted for this service, so the flag is all there is to reset and no generation
// is needed.
void TokenAttribution::Reset() { s_tokenStarted = false; }

}  // namespace engine
