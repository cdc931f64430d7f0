#pragma once
// The application kernel: one object per run, made by the scene's loader (AppLoader), which
// forwards every engine notification to it. It drives the state machine (one current state and,
// during a change, one target state that loads while the current one still runs), keeps the
// next-frame actions and the queue of routines, ticks a fixed list of framework services every
// frame, and keeps the bookkeeping of this installation and player (install state, versions, the
// A/B bucket, switches, user types, login days, the network probe).
//
// Framework services that live in later layers (the bundle manager, clip playback, the remote
// flags) register their per-frame tick with SetFrameService; the kernel keeps their place in the
// frame. Every step of a frame runs under a safe call: an exception is logged under "SafeCall"
// and the frame goes on with the next step.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/tools/text/DotNet.h"

class AppLoader;
class CountDownManager;
class FlowManager;
class State;
namespace engine {
class Routine;
}

// Content server kind of a build. The bundle manager knows it as GameBundleManager's
// RemoteServerType.
enum class RemoteServerType { Local = 0, Test = 1, Release = 2 };

// The plain name of a class: no namespaces, no enclosing classes ("MapState").
std::string PlainClassName(const std::type_info& type);

class App {
public:
    enum class MainUpdate { None = 0, Update = 1, FixUpdate = 2, LateUpdate = 3 };
    enum class AppFlow { None = 0, StateChanging = 1, StateReload = 2, StateReloading = 3, Normal = 4 };
    enum class InstallState { Normal = 0, Install = 1, Upgrade = 2 };
    enum class UserType : int {
        Normal = 1,
        GoodPlay = 2,
        Purchased = 4,
        AdvertisePurchase = 8,
        AdvertiseHighValueAction = 16,
        AdvertiseHighValueRoas = 32,
        HighValue = 64,
    };
    enum class NetState { None = 0, Mobile = 1, Wifi = 2, Dectect = 3 };
    enum class NetQuality { None = 0, Good = 1, Normal = 2, Slow = 3, VerySlow = 4 };

    // The framework services ticked by the frame at fixed points (steps 8, 10 and 12).
    enum class FrameService { BundleManager, AnimationClips, RemoteFlags };

    // One endpoint of the network probe: its address and the short tag that names it.
    struct ProbeEndpoint {
        std::string url;
        std::string tag;
    };

    static constexpr const char* LAST_LOGIN_DAY = "LastLoginDay";
    static constexpr const char* TOTAL_LOGIN_COUNT = "TotalLoginCount";
    static constexpr const char* TODAY_LOGIN_COUNT = "TodayLoginCount";
    static constexpr const char* CONTINUOUS_LOGIN_COUNT = "ContinuousLoginCount";
    // The full calendar date of the last login day ("yyyy-MM-dd"), kept beside the day of the
    // year so that the gap between login days is the true calendar gap.
    static constexpr const char* LAST_LOGIN_DATE = "LastLoginDate";

    // Probe timings on the game clock.
    static constexpr float kProbeCycleTimeout = 30.0f;
    static constexpr float kProbeInterval = 300.0f;
    // Time-out of one probe request in milliseconds; a request that times out ends as a
    // connection error.
    static constexpr int kProbeRequestTimeoutMs = 30000;

    explicit App(MainUpdate mode);
    virtual ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one application object, null until Init ran (and after it was destroyed).
    static App* Instance() { return s_instance; }
    static AppLoader* Loader() { return s_loader; }

    // Start-up, the frame tick, the physics-step and late-frame ticks, pause and quit. A pause
    // and the quit also write the countdowns' pending save and checkpoint the store.
    void Init(AppLoader* loader);
    void Update();
    void FixUpdate();
    void LateUpdate();
    void Pause(bool paused);
    void Quit();

    // State changes. The kernel takes the request object; a refused request is dropped with
    // one error line.
    void ChangeState(std::unique_ptr<State> state);
    void ReloadState(std::unique_ptr<State> state);
    void UnloadUnusedState();
    // The cached state object of a class, null when that class was never changed to.
    template <class T>
    T* GetState() {
        return static_cast<T*>(FindCachedState(typeid(T)));
    }
    // Runs the unload of the cached state of that class, when there is one.
    template <class T>
    void UnLoad() {
        UnLoadCached(typeid(T));
    }

    static void ExecNextFrame(std::function<void()> action);
    static void StartRoutineWork(engine::Routine routine);

    // Per-frame ticks of framework services from later layers; an empty function removes one.
    static void SetFrameService(FrameService service, std::function<void()> tick);

    State* CurentState() const { return m_state; }
    State* PreState() const { return m_preState; }
    static AppFlow Flow() { return s_appflow; }
    std::int64_t FrameCount() const { return m_frameCount; }
    FlowManager* GlobalFlowManager() const { return m_globalFlowManager.get(); }
    static MainUpdate mainUpdate() { return s_mainUpdate; }
    static int PauseCount() { return s_pauseCount; }

    // Build settings, read from the loader (defaults while there is none).
    static std::string Version();
    static int BuildVersionNum();
    static bool IsEditorMode();
    static bool IsDevelopPackage();
    static bool DebugLowDevice();

    // ---- Bookkeeping -------------------------------------------------------------------
    static bool OpenSFX() { return s_useSFX; }
    static void SetOpenSFX(bool open);
    static bool OpenMusic() { return s_useMusic; }
    static void SetOpenMusic(bool open);
    bool OpenHighQuality() const { return m_OpenHighQuality == 1; }
    void SetOpenHighQuality(bool open);
    static bool DevelopMode() { return s_developMode; }
    static void SetDevelopMode(bool on);
    // A tool that runs the game's code without a loader (board_sim) and was started with
    // --develop: develop mode holds for the run, as the loader's develop option would give it.
    // Nothing is stored.
    static void UseDevelopOption(bool on) { s_developMode = on; }
    static RemoteServerType BundleServerType() { return s_bundleServerType; }
    static void SetBundleServerType(RemoteServerType kind);

    static bool IsUserType(int bits);
    static bool IsUserType(UserType kind) { return IsUserType(static_cast<int>(kind)); }
    static void ClearUserType(int bits);
    static void ClearUserType(UserType kind) { ClearUserType(static_cast<int>(kind)); }
    static void SetUserType(UserType kind);
    static int UserTypeBits() { return s_userType; }
    // The user-type bits as the enumeration's text ("Normal", "GoodPlay, Purchased").
    static std::string UserTypeText(int bits);
    static void AddHighValueUserScore(std::string_view reason);

    static int GetLT(int playMinutes);
    void RefreshAppLanuchInfo();
    static bool StartPerDayLogic(std::string_view flag);

    static NetState Net() { return s_netState; }
    static NetQuality GetNetQuality();
    static void DetectNet();
    static engine::Routine PingNet(ProbeEndpoint endpoint);

    // The probe's three endpoints (roles "google", "fb" and an ad network's) are a setting: the
    // "netProbe" section of the program's settings file (engine::SdkSettings) replaces the
    // public defaults, and SetProbeEndpoints replaces both until ResetProbeEndpoints. The
    // device's network kind comes from engine::SystemInfo.
    static void SetProbeEndpoints(std::vector<ProbeEndpoint> endpoints);
    static void ResetProbeEndpoints();
    static const std::vector<ProbeEndpoint>& ProbeEndpoints();

    // Class-wide values, fixed at start-up unless said otherwise.
    static inline InstallState installState = InstallState::Normal;
    static inline bool isVersionNewUser = false;
    static inline int FirstVersionNum = 0;
    static inline int LastVersionNum = 0;
    static inline int ABUser = 0;
    static inline DateTime RegisterTime{};
    static inline int PlayMinutes = 0;
    static inline int LT = 1;
    static inline int OpenAppCount = 0;
    static inline int LastLoginDay = 0;
    static inline int TotalLoginCount = 0;
    static inline int TodayLoginCount = 0;
    static inline int ContinuousLoginCount = 0;
    static inline std::string packageName;
    static inline std::string Name;
    static inline std::string MediaSource;
    static inline std::string Campaign;
    static inline int DebugDimension = 0;

    // Fields of the application object.
    bool isLowDevice = false;
    int m_OpenHighQuality = 1;

    // ---- Hooks for the game -------------------------------------------------------------
    virtual void OnConnectNet(NetState state, bool first) {}
    virtual void OnPing(NetState state, const std::string& tag, float seconds) {}
    virtual void OnLoginDayChange(int gapDays) {}
    virtual void OnTodayLogin() {}
    virtual void OnContinuousLogin(bool interrupted) {}
    virtual void OnManifestLoadComplete() {}
    virtual void OnInit(AppLoader* loader) {}
    virtual void OnUpdate() {}
    virtual void OnFixUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnPause(int pauseCount) {}
    virtual void OnResume(int pauseCount) {}
    virtual void OnQuit() {}

    // Local date and time now, from the engine's settable wall clock.
    static DateTime LocalNow();

private:
    std::string Tag() const;
    void StepStateFlow();
    void StartRoutines();
    void RunNextFrameActions();
    void TickFrameService(FrameService service);
    State* FindCachedState(std::type_index type) const;
    void UnLoadCached(std::type_index type);
    void InitBookkeeping();
    static void ResetClassWide();
    // Writes the countdown manager's pending save (when there is a manager) under a safe call.
    static void SaveCountDowns(void (CountDownManager::*save)());

    std::int64_t m_frameCount = 0;
    std::mt19937 m_seed;
    State* m_state = nullptr;
    State* m_targetState = nullptr;
    State* m_preState = nullptr;
    // A change request that has not started loading yet; it becomes the cached object of its
    // class, or hands its parameters to the cached one and is dropped.
    std::unique_ptr<State> m_pendingRequest;
    std::unordered_map<std::type_index, std::unique_ptr<State>> m_stateMap;
    std::unordered_set<std::type_index> m_stateLoadFlag;
    std::unique_ptr<FlowManager> m_globalFlowManager;

    static inline App* s_instance = nullptr;
    static inline AppLoader* s_loader = nullptr;
    static inline MainUpdate s_mainUpdate = MainUpdate::None;
    static inline AppFlow s_appflow = AppFlow::None;
    static inline int s_pauseCount = 0;

    static inline bool s_useSFX = true;
    static inline bool s_useMusic = true;
    static inline bool s_developMode = false;
    static inline RemoteServerType s_bundleServerType = RemoteServerType::Release;
    static inline int s_userType = static_cast<int>(UserType::Normal);
    // The calendar date ("yyyy-MM-dd") on which the login-day update last ran in this run;
    // empty until it ran.
    static inline std::string s_loginUpdateDate;

    static inline NetState s_netState = NetState::None;
    static inline NetState s_pingState = NetState::None;
    static inline float s_lastPingTime = 0.0f;
    static inline float s_startPingTime = 0.0f;
    static inline float s_pingDuration = 0.0f;
};
