#pragma once
// The platform services layer's hub: the game calls InitPlugins first in its start-up and
// Update once a frame. In a fixed order the hub keeps the layer's register-day and login-day
// bookkeeping, creates the countdowns, the IP country lookup, the layer's A/B bucket and the
// remote-flag provider, then reports completion. It also owns a queue of routines started on a
// persistent host (the game's loader), a once-per-day gate and the layer's tagged debug log.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/tools/text/DotNet.h"

class CountDownManager;
class AdsAdapter;
class PurchaseManager;
class IpDetector;
namespace engine {
class Component;
}

class WrenfoldPlugin {
public:
    static constexpr const char* TAG = "WrenfoldPlugin";
    static constexpr const char* kRegDayKey = "RegDay";
    static constexpr const char* kLastLoginDayKey = "WFLastLoginDay";
    static constexpr const char* kLastLoginDateKey = "WFLastLoginDate";
    static constexpr const char* kABUserKey = "ABUser";
    static constexpr const char* kEveryDayFlagKey = "PluginEveryDayFlag";
    static constexpr const char* kDeviceIdKey = "DeviceUniqueIdentifier";

    WrenfoldPlugin() = delete;

    static void InitPlugins(std::function<void()> onComplete);
    static void InitAds();
    static void Update();
    static void SetDonotDestoryHost(engine::Component* host);
    static engine::Component* AliveHost() { return m_aliveHost; }
    static void StartRoutineWork(engine::Routine routine);
    static bool StartPerDayLogic(std::string_view flag);
    static int GetLT(int playMinutes);
    // This install's device identifier: 32 hexadecimal digits drawn once and kept in the store,
    // so it stays the same on every start. It is never written to the log.
    static std::string GetDeviceId();
    static IpDetector& Ip();
    // The one ads adapter of the run (the mediation adapter). Before the start has made it, a
    // first use makes it uninitialised with an empty setting, so it shows nothing.
    static AdsAdapter& Ads();
    // Makes the mediation adapter and its live setting with the platform's unit ids; the start
    // does it when no adapter is made yet.
    static void InitAdsAdapter();
    // Drops the adapter, the ad counters of the run and the mediation service's state (tests).
    static void ResetAds();
    // The plugin level the ad stage windows compare against; a new level first resets the
    // per-stage ad counts.
    static void SetLevel(int level);
    static int GetLevel() { return s_level; }
    // The store's early-purchase test and purchase count, through the registered purchase
    // service; false and 0 without one.
    static bool IsEarlyPurchaseUser();
    static int PurchaseCount();
    // The store purchase facade; null before InitPlugins.
    static PurchaseManager* Purchase();
    // The store purchase service's part of the start, the frame and the reset. The facade stands
    // on the economy's floor above this layer, so the economy registers it here before the start
    // (Economy::RegisterWithPlugin); without it the start makes no facade.
    struct PurchaseService {
        // Makes the facade when none is made yet and registers the features' grants.
        void (*create)() = nullptr;
        // The facade made by create; null before.
        PurchaseManager* (*instance)() = nullptr;
        // Reads the totals and starts the store on the data folder (empty: in memory).
        void (*load)(const std::string& storeFolder) = nullptr;
        void (*update)() = nullptr;
        // Whether the player's first purchase came early; how many purchases were made.
        bool (*isEarlyPurchaseUser)() = nullptr;
        int (*purchaseCount)() = nullptr;
        // Drops the facade made by create.
        void (*reset)() = nullptr;
    };
    static void RegisterPurchaseService(const PurchaseService& service);
    // The install's conversion data from the first attribution service: activates the
    // game-analytics wrapper with its dimensions, once a run (InitGA), and raises the two events.
    static void OnLoadAppsFlyerInstallData(const std::string& conversionData);
    static void InitGA(const std::string& afState, const std::string& mediaSource);
    // (media source, campaign, campaign id, status), raised when install data arrive while the
    // game-analytics wrapper is not active yet.
    static inline engine::Event<const std::string&, const std::string&, const std::string&, const std::string&>
        OnLoadAFInstallData;
    static inline engine::Event<const std::string&> OnAppsflyerConversionDataSuccess;
    static inline engine::Event<> OnInitGA;

    // Back to a fresh run (tests start many runs in one process).
    static void Reset();

    static inline bool DevelopMode = false;
    static inline int ABUser = 0;
    static inline DateTime RegisterTime{};
    static inline int PlayMinutes = 0;
    static inline int LT = 1;
    static inline int LastLoginDay = 0;
    static inline int LoginSpace = 0;
    // How many routines wait for the host.
    static int PendingRoutines() { return static_cast<int>(s_routines.size()); }

private:
    static void InitLoginDays(const DateTime& now);

    static inline engine::Component* m_aliveHost = nullptr;
    static inline std::vector<engine::Routine> s_routines;
    static inline bool s_pending = false;
    static inline std::function<void()> s_onComplete;
    static inline int s_level = 0;
};

// The layer's tagged debug log: Log writes in develop mode only, LogError always.
class PluginDebug {
public:
    static void Log(std::string_view tag, std::string_view message);
    static void LogError(std::string_view tag, std::string_view message);
};
