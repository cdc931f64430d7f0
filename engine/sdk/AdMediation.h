#pragma once
// The ad-mediation stand-in: interstitials ("insert") and rewarded videos ("video") by ad unit id.
//
// What it does: takes an SDK key (logged as "set" and its length only), initialises on a later
// pump and hands back a configuration, loads one ad per Load call after "loadSeconds" of game
// time, answers the ready state per kind and unit, and shows a ready ad as a full-screen card of
// one plain colour naming its kind and unit, drawn above everything for "cardSeconds" of game
// time. Every callback runs on the main loop at a later pump, never inside the asking call. A
// video's reward comes before its hidden callback. It does not fetch, play or pay anything.
//
// Its behaviour comes from the "adMediation" section of the SDK settings; without the section
// every load fails with "NoFill", as a device without a network would:
//
//   "adMediation": { "loadSeconds": 1,                 game seconds a load takes
//                    "loadResults": ["failed", "loaded"],  used in turn, the last repeating
//                    "showResults": "shown",          "shown" or "failed" (or a list, in turn)
//                    "video": "rewarded",             "rewarded", "closedEarly" or "otherUnit"
//                    "revenue": 0.01,                 dollars an impression (or a list, in turn)
//                    "cardSeconds": 2,                how long a shown ad covers the screen
//                    "countryCode": "US" }            the configuration's country
//
// Every call and callback is one SdkLog entry under "AdMediation": "initialize",
// "initialized", "load KIND UNIT", "loaded KIND UNIT NETWORK", "load failed KIND UNIT CODE",
// "show KIND UNIT", "displayed KIND UNIT", "display failed KIND UNIT CODE",
// "clicked KIND UNIT", "reward KIND UNIT", "hidden KIND UNIT",
// "revenue KIND UNIT VALUE NETWORK PLACEMENT", "consent VALUE", "debugger".
//
// Main thread only.

#include <functional>
#include <string>

namespace engine {

// What the service says of one ad.
struct MediationAdInfo {
    std::string adUnitId;
    std::string format;  // "INTER" or "REWARDED"
    std::string networkName;
    std::string placement;
    std::string creativeId;
    double revenue = 0.0;

    // One line of text for logs.
    std::string ToString() const;
};

struct MediationErrorInfo {
    std::string code;  // the error code's name, such as "NoFill"
    std::string message;
};

class AdMediation {
public:
    static constexpr const char* kService = "AdMediation";
    static constexpr const char* kNetwork = "StandIn";

    enum class Kind { Insert, Video };

    struct Configuration {
        std::string countryCode;
    };

    // The callbacks of one kind; each is optional.
    struct Listener {
        std::function<void(const std::string& unit, const MediationAdInfo&)> loaded;
        std::function<void(const std::string& unit, const MediationErrorInfo&)> loadFailed;
        std::function<void(const std::string& unit, const MediationAdInfo&)> displayed;
        std::function<void(const std::string& unit, const MediationErrorInfo&, const MediationAdInfo&)> displayFailed;
        std::function<void(const std::string& unit, const MediationAdInfo&)> clicked;
        std::function<void(const std::string& unit, const MediationAdInfo&)> rewardReceived;
        std::function<void(const std::string& unit, const MediationAdInfo&)> hidden;
        std::function<void(const std::string& unit, const MediationAdInfo&)> revenuePaid;
    };

    static const char* KindName(Kind kind) { return kind == Kind::Insert ? "insert" : "video"; }

    static void SetSdkKey(const std::string& key);
    // Initialises at the next pump: "initialized", then `onInitialized` with the configuration.
    static void Initialize(std::function<void(const Configuration&)> onInitialized);
    static bool IsInitialized();
    static void ShowMediationDebugger();
    static void SetHasUserConsent(bool consent);

    // The callbacks of a kind (replaces the earlier ones).
    static void SetListener(Kind kind, Listener listener);

    // Starts one load; its answer comes after "loadSeconds" of game time.
    static void Load(Kind kind, const std::string& unit);
    static bool IsReady(Kind kind, const std::string& unit);
    // Shows the ready ad of the unit. With none ready only "show" is logged and nothing follows.
    static void Show(Kind kind, const std::string& unit);

    // Whether a card covers the screen now.
    static bool CardShown();
    // Back to a fresh start (tests): nothing loaded, no listeners, no card.
    static void Reset();
};

}  // namespace engine
