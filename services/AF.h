#pragma once
// The two install-attribution wrappers. AF queues named events with text parameters for the first
// service; WFAdjust queues events by token for the second, its token table mapping the game's
// event names (the record "AdjustTokenSetting"). Each hands one event to its service per more than
// 0.3 s of frame time once active. AF's start asks the service for the install's conversion data,
// which reach the hub (WrenfoldPlugin::OnLoadAppsFlyerInstallData). Keys and tokens of the
// platform record are never logged. Every call is also recorded in AnalyticsLog as made.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/WFSetting.h"
#include "services/AnalyticsQueue.h"

class AF {
public:
    struct AFItem {
        std::string eventName;
        std::map<std::string, std::string> paras;
    };

    static void LogEvent(std::string_view eventName, std::map<std::string, std::string> paras = {});

    static void Create();
    static bool Exists();
    static void Init();
    static void Update();
    static bool Active();
    static void SetActive(bool active);
    static std::size_t QueuedCount();
    static void Reset();
};

class WFAdjust {
public:
    // The second service's event object, made from the token of the game's event name.
    struct AdjustEvent {
        std::string token;
    };

    // The event-name to token table of this platform's store (GooglePlays); AppStores is the other
    // platform's and never read.
    class AdjustTokenSetting : public BuiltInSetting<AdjustTokenSetting> {
    public:
        static constexpr const char* kClassName = "AdjustTokenSetting";
        struct TokenItem {
            std::string token;
            std::string eventName;
        };
        std::vector<TokenItem> GooglePlays;
        std::vector<TokenItem> AppStores;
    };

    // The token mapped to the name (exact match), empty when none.
    static std::string GetValidateToken(std::string_view eventName);
    // Queues the event the caller made; a name without a token is logged once and dropped.
    static void LogEvent(std::string_view eventName, AdjustEvent event);
    // The same with the event made from the name's token.
    static void LogEvent(std::string_view eventName);

    static void Create();
    static bool Exists();
    // Loads the token table and starts the service.
    static void Init();
    static void Update();
    static bool Active();
    static void SetActive(bool active);
    static std::size_t QueuedCount();
    static void Reset();
};

HT_JSON_FIELDS(WFAdjust::AdjustTokenSetting::TokenItem, token, eventName)
HT_JSON_FIELDS(WFAdjust::AdjustTokenSetting, GooglePlays, AppStores)
