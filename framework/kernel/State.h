#pragma once
// A state is one screen-sized phase of the game. This base class carries a state's load cycle:
// the bundles it subscribes to and loads, the minimum loading time, extra finish conditions and
// the wait until none of its windows is open. The kernel (App) starts loads and reloads and
// ticks the target and the current state every frame, physics step and late frame; derived
// states react through the virtual hooks.
//
// Flow of one state object: None -> Loading (Load) -> LoadComplete (first frame tick after the
// completion test passed) -> WaittingUnLoad (UnLoadAfterChangeState) -> Loading again when the
// game changes back to its class. A reload goes LoadComplete/WaittingUnLoad -> ReLoading ->
// Loading -> LoadComplete over two frame ticks.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class App;
class StateBundleLoader;

// The state's windows and pooled objects are kept by layers above the kernel (the window manager
// and the scene object pool). A state's load only needs to know whether one of the windows it
// recorded is still open, and its frame tick ticks its pool; the layer that owns them attaches
// one companion object per state through State::SetCompanionFactory.
class StateCompanions {
public:
    virtual ~StateCompanions() = default;
    // True when none of the windows this state recorded is shown or showing.
    virtual bool NoActivedUI() = 0;
    // The per-frame tick of the state's object pool.
    virtual void PoolUpdate() = 0;
};

class State {
public:
    enum class StateFlow { None = 0, Loading = 1, LoadComplete = 2, WaittingUnLoad = 3, ReLoad = 4, ReLoading = 5 };

    // One bundle subscription. A subscription whose condition answers false at load time is
    // skipped.
    struct StateBundle {
        bool autoLoadAtlas = false;
        std::string bundle;
        std::function<bool()> loadCondition;
    };

    using CompanionFactory = std::function<std::unique_ptr<StateCompanions>(State&)>;

    State();
    virtual ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The bundle manager every state requests its bundles from, and the factory of the window
    // and pool companions made with each new state. Both are installed once at start-up; null
    // clears them. The factory runs inside the base constructor, so the state it is given is not
    // yet its derived class: a companion keeps the reference and asks it nothing there.
    static void SetBundleLoader(StateBundleLoader* loader);
    static StateBundleLoader* GetBundleLoader();
    static void SetCompanionFactory(CompanionFactory factory);
    // The companions of this state, or null when no factory was installed when it was made.
    StateCompanions* Companions() const { return m_companions.get(); }

    // The plain name of the derived class ("MapState"), used as log tag and bundle group.
    std::string ClassName() const;

    // Called by the kernel only.
    void Load(bool isfirstLoad);
    void ReLoad();
    void Update();
    void FixUpdate();
    void LateUpdate();
    // Runs OnUnLoad under a safe call and changes nothing else.
    void Unload();

    // Lets the kernel unload this state once the next state is loading.
    void UnLoadAfterChangeState();

    StateFlow GetFlow() const { return m_flow; }
    bool IsLoadComplete() const { return m_isStateLoadComplete; }
    float TargetTime() const { return m_waitEndTime; }
    float WaitDuration() const { return m_waitTime; }
    // Counters over the whole life of the object, across all its loads and reloads.
    int LoadedCount() const { return m_loadedCount; }
    int TargetCount() const { return m_targetCount; }
    bool IsFirstLoad() const { return m_isFirstLoad; }
    const std::vector<StateBundle>& SubscribeBundles() const { return m_subscribeBundles; }

    // The minimum loading time ends `seconds` from now on the game clock; 0 means none.
    void SetMinLoadTime(float seconds);
    void SetLoadingFinishedCondition(std::function<bool()> condition);
    // Append a subscription unless one of that bundle name exists (which then stays unchanged).
    void SubscribeBundle(const std::string& bundle, bool autoLoadAtlas);
    void SubscribeBundleWitchCondition(const std::string& bundle, std::function<bool()> loadCondition,
                                       bool autoLoadAtlas);
    void UnSubscribeBundle(const std::string& bundle);
    void UnLoadSubscribeBundle(const std::string& bundle, bool unSubscribe);
    void UnLoadAllSubscribeBundle(bool unSubscribe);

    // The start and completion callbacks of every subscribed bundle request.
    void CountPreLoad();
    void CountLoaded(const std::string& bundle);

    // A bucket of the last load's duration for analytics: 1, 5, 10, 15, 20 or 30.
    int TotalLoadTime() const;

    // Requests every subscribed bundle that is needed and not loaded yet; returns the number of
    // requests started. Derived states call it when they want their bundles loaded.
    virtual int LoadSubscribeBundles();

    // How long a load may wait with no bundle request at all before a warning is logged.
    static constexpr float kNoRequestWarningSeconds = 5.0f;

protected:
    friend class App;

    // Hooks, in the order a derived state sees them. All but OnPreLoad, OnLoadStateParameters
    // and OnSubscribeBundleLoadComplete run under a safe call.
    virtual void OnPreLoad(State* previous) {}
    virtual void OnReloadComplete() {}
    virtual void OnLoadComplete() {}
    virtual void OnFirstLoadStart() {}
    virtual void OnSecondLoadStart() {}
    virtual void OnUnLoad() {}
    virtual void OnUpdate() {}
    virtual void OnFixUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnLoadingUpdate() {}
    virtual void OnLoadingFixUpdate() {}
    virtual void OnLoadingLateUpdate() {}
    // A newly made object of the same class carries the parameters of a change or reload; the
    // state copies what it needs.
    virtual void OnLoadStateParameters(State& request) {}
    virtual void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) {}

private:
    void ChangeFlow(StateFlow flow);
    void DetectComplete();
    // The physics-step and late-frame ticks share one shape.
    void SideTick(int tick, void (State::*loaded)(), void (State::*loading)());

    StateFlow m_flow = StateFlow::None;
    int m_loadedCount = 0;
    float m_waitEndTime = 0.0f;
    float m_waitTime = 0.0f;
    float m_startLoadTime = 0.0f;
    float m_endLoadTime = 0.0f;
    int m_targetCount = 0;
    bool m_isFirstLoad = false;
    std::unique_ptr<StateCompanions> m_companions;
    bool m_isStateLoadComplete = false;
    bool m_warnedNoRequest = false;
    std::vector<std::function<bool()>> m_loadingFinishedCondition;
    std::vector<StateBundle> m_subscribeBundles;
};

const char* ToString(State::StateFlow flow);
