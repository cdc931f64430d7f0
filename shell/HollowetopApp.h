#pragma once
// The game's application object. The loader makes it; the kernel's Init calls OnInit once, which
// starts the outside services in a fixed order, configures the bundle manager and the cloud
// client and ends in StartGame (the boot loading screen, then the start state). When the start
// state has loaded "datas/gamedatas" it calls InitApp, the second stage of start-up: the setting
// records, the animation tables, the window manager and its handlers, the cloud objects.
//
// After start-up the object ticks the game's managers once a frame (nothing ticks before the
// setting records exist), answers the kernel's hooks and guards the window manager's clicks and
// back key. Its static helpers send once-per-player analytics from anywhere in the game.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "level/StageServices.h"
#include "presentation/windows/UIWindowManager.h"

class HollowetopApp : public App {
public:
    static constexpr const char* kTag = "HollowetopApp";
    static constexpr const char* kGaOnceKey = "GAOnceKey";
    static constexpr const char* kOnceEventKey = "FirebaseOnceEvent";
    static constexpr const char* kClearedFlashSaleKey = "ClearedFlashSaleRemoteConfig";
    static constexpr const char* kFlashSaleOverrideKey = "FirebaseFlagFlashSalesSettingData";
    static constexpr const char* kVersionOpenTimesKey = "VersionOpenTimes";
    static constexpr int kMaxVersionOpenTimes = 10000;
    // The window animation schema of every window that asks for the default one.
    static constexpr const char* kDefaultWindowAnimation = "20211130022507960UIStage";
    // The failure box quits this long after its button is pressed.
    static constexpr float kQuitDelaySeconds = 0.5f;

    HollowetopApp();
    ~HollowetopApp() override;

    // The application object as the game's own; null while there is none.
    static HollowetopApp* RealInstance();

    void InitGameBundleManager();
    void StartGame();
    void InitApp();
    // How many times InitApp has run in this run (a hot upgrade of the game data runs it again).
    int InitAppCount() const { return m_initAppCount; }
    // Installs what the floors below the shell reach through their links: the level windows'
    // pops and operations, the tutorial, both pop-up queues and the application's own operations
    // the level asks for. Idempotent; every program that plays levels runs it at start.
    static void InstallLinks();

    // ---- Once-per-player analytics -------------------------------------------------------
    static void LogOnceStepEvent(const std::string& name);
    static void OnceStepTracker(const std::string& eventName);
    static void OnceOnlyEvent(const std::string& eventName);
    static const std::vector<std::string>& GaOnceOnlyKeys() { return m_gaOnceOnlyKey; }
    static int ProgressStep() { return m_progressStep; }
    // Back to a fresh run's lists (tests start many runs in one process).
    static void ResetStatics();

    // ---- Deferred callbacks --------------------------------------------------------------
    void AddUnExpectFlow(std::function<void()> callback);
    void ExecUpExceptFlow();

    // ---- Window-manager handlers ---------------------------------------------------------
    void OnWindowStageChange(UIWindowManager::UIWindow* window);
    bool OnWindowStateValidate(UIWindowManager::UIWindow* window);
    bool OnClickValidate(UIWindowManager::UIWindow* window);
    bool OnValidateWindowBackKey(UIWindowManager::UIWindow* window);
    void OnWindowButtonBeforeClick(UIWindowManager::UIWindow* window, engine::Component* button);

    void OnPopWindow();
    void OnClosePopWindow(const std::string& closeState);
    std::map<std::string, std::string> SetBuglyExceptionParameters();
    // Hands the crash reporter the context above when it may have changed.
    void RefreshCrashContext();
    void RefreshCrashContextNow() {
        m_crashState = nullptr;
        m_crashContextAt = {};
        RefreshCrashContext();
    }

    // ---- Bundle-manager handlers ---------------------------------------------------------
    void OnBundleComplete(GameBundleManager::IBundleRequestState& request);
    void OnErrorHappen(std::vector<GameBundleManager::RequestPtr>& requests);
    void OnBeforeDownload(GameBundleManager::IBundleRequestState& request, std::function<void()> proceed);
    void OnGetUpgradeResult(GameBundleManager::UpgradeResult result);

    // Asks the program to end after the failure box's delay; the delay runs on real time from
    // a kernel routine, so it also ends a start whose game clock has not started yet.
    static void QuitAfterDelay(float seconds);

    // Set when a hot upgrade replaced the stage or game-data bundle; the map state reads and
    // clears it.
    bool NeedReloadStageBundle = false;

    // Whether the pop-up input mask is wanted, as the window handlers set it; the mask follows
    // it once it exists.
    // The pop-up mask's wanted state, which the window handlers set.
    static bool MaskWanted();
    static void SetMaskWanted(bool wanted);

    // Makes one of the game's managers and keeps it for the whole run (they go in reverse
    // order with the application); the class names are kept in creation order.
    template <class T, class... Args>
    T* MakeManager(const char* className, Args&&... args) {
        auto manager = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = manager.get();
        m_managers.push_back(std::move(manager));
        m_managerOrder.emplace_back(className);
        return raw;
    }
    const std::vector<std::string>& ManagerOrder() const { return m_managerOrder; }

protected:
    void OnConnectNet(NetState net, bool isFirst) override;
    void OnPing(NetState net, const std::string& pingTag, float pingDuration) override;
    void OnLoginDayChange(int sapceDays) override;
    void OnTodayLogin() override;
    void OnContinuousLogin(bool) override {}
    void OnManifestLoadComplete() override {}
    void OnInit(AppLoader* loader) override;
    void OnUpdate() override;
    void OnPause(int pauseCount) override;
    void OnResume(int resumeCount) override;
    void OnQuit() override;

private:
    void AttachBundleHandlers();
    void DetachBundleHandlers();
    void ShowFailureBox();

    std::vector<std::function<void()>> m_unExceptFlow;
    const void* m_crashState = nullptr;
    const void* m_crashPop = nullptr;
    std::chrono::steady_clock::time_point m_crashContextAt{};
    std::unique_ptr<UIWindowManager> m_windowManager;
    std::unique_ptr<StageServices> m_stageServices;
    int m_initAppCount = 0;
    std::vector<std::function<void()>> m_detach;
    std::vector<std::shared_ptr<void>> m_managers;
    std::vector<std::string> m_managerOrder;

    static inline std::vector<std::string> m_gaOnceOnlyKey;
    static inline std::vector<std::string> m_onceEvents;
    static inline int m_progressStep = 0;
};
