#pragma once
// The first install-attribution service stand-in: started with the developer key, it takes named
// events with text parameters and ad-revenue records, and delivers the install's conversion data
// once, "delaySeconds" of game time after the start (default 2), to the receiver given at start.
//
//   "attribution": { "delaySeconds": 2,
//                    "conversion": "organic" | "none" | "text",          default "organic"
//                    "mediaSource": "Facebook Ads", "campaign": "spring",  a non-organic install
//                    "status": "Non-organic", "text": "..." }              delivered as given
//
// With "mediaSource" the data name that source and campaign (status "Non-organic" unless
// "status" says otherwise); "none" never delivers; "text" delivers the "text" member as it
// stands, to try data that is not a map. The delay runs on the engine's game time, checked at
// every SDK pump. Entries under "Attribution": "start" (the key only as
// "set" and its length), "conversion data", "event NAME {…}", "ad revenue …". Calls before the
// start are logged as dropped. Main thread only; the delivery comes from the SDK pump.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Attribution {
public:
    static constexpr const char* kService = "Attribution";
    using ConversionReceiver = std::function<void(const std::string& conversionData)>;

    // Starts the service; the receiver gets the conversion data (a JSON map as text).
    static void Start(std::string_view devKey, std::string_view appId, bool debug, ConversionReceiver receiver);
    static bool IsStarted();
    static void SendEvent(std::string_view name, const std::map<std::string, std::string>& parameters);
    static void LogAdRevenue(std::string_view network, std::string_view currency, double revenue);
    // Not started, nothing pending (tests).
    static void Reset();
};

// The second install-attribution service stand-in: started with an app token in "sandbox" or
// "production", it takes events by token and ad-revenue records. Entries under
// "TokenAttribution": "start production" (the token only as "set" and its length), "event
// TOKEN", "ad revenue …"; calls before the start are logged as dropped.
//
//   "tokenAttribution": {}     no members: the stand-in has no behaviour to choose
class TokenAttribution {
public:
    static constexpr const char* kService = "TokenAttribution";
    enum class Environment { Sandbox, Production };

    static void Start(std::string_view appToken, Environment environment);
    static bool IsStarted();
    static void TrackEvent(std::string_view eventToken);
    static void TrackAdRevenue(std::string_view source, double revenue, std::string_view currency);
    static void Reset();
};

}  // namespace engine
