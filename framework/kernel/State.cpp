/*
 * Takes a game state through loading, running and reloading, one tick at a time.
 * LoadSubscribeBundles turns the subscriptions into loader requests, whose callbacks raise a
 * target count and a loaded count. DetectComplete compares the two, then holds completion back for
 * the minimum time, the extra conditions and the companions' open UI. It only sets a flag: the
 * following Update reads that flag, moves the flow on and calls the completion hooks. The bundle
 * loader and the companion factory are shared by all states, and the factory has to be set before
 * a state is constructed to have an effect on it.
 */
#include "framework/kernel/State.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/Time.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateBundleLoader.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

// Not owned here, and null until SetBundleLoader is called, so each use in the code below tests it
// first.
StateBundleLoader* g_bundleLoader = nullptr;

// The function-local static is built on first use, so a factory can be installed even while other
// statics are still being initialized.
State::CompanionFactory& Factory() {
    static State::CompanionFactory factory;
    return factory;
}

float Now() { return engine::Time::time(); }

}  // namespace

const char* ToString(State::StateFlow flow) {
    switch (flow) {
        case State::StateFlow::None: return "None";
        case State::StateFlow::Loading: return "Loading";
        case State::StateFlow::LoadComplete: return "LoadComplete";
        case State::StateFlow::WaittingUnLoad: return "WaittingUnLoad";
        case State::StateFlow::ReLoad: return "ReLoad";
        case State::StateFlow::ReLoading: return "ReLoading";
    }
    return "None";
}

// The derived part of the object does not exist yet when the factory runs, so the factory must not
// rely on overrides or on the concrete type.
State::State() {
    if (Factory()) m_companions = Factory()(*this);
}

State::~State() = default;

void State::SetBundleLoader(StateBundleLoader* loader) { g_bundleLoader = loader; }
StateBundleLoader* State::GetBundleLoader() { return g_bundleLoader; }
void State::SetCompanionFactory(CompanionFactory factory) { Factory() = std::move(factory); }

// typeid sees the dynamic type, so a derived state reports its own class. The result is also the
// group of its bundle requests, not just a log tag.
std::string State::ClassName() const { return PlainClassName(typeid(*this)); }

void State::ChangeFlow(StateFlow flow) {
    m_flow = flow;
    GameDebug::DebugTrace(ClassName(), std::string("ChangeFlow:") + ToString(flow));
}

// Flow and flags are set before the hook runs, so the hook can already subscribe, request bundles
// or set a minimum time for this load. The two bundle counts are not reset here.
void State::Load(bool isfirstLoad) {
    m_startLoadTime = Now();
    ChangeFlow(StateFlow::Loading);
    m_isFirstLoad = isfirstLoad;
    m_isStateLoadComplete = false;
    m_warnedNoRequest = false;
    if (isfirstLoad) {
        SafeCall::NoExceptionCall([this] { OnFirstLoadStart(); });
    } else {
        SafeCall::NoExceptionCall([this] { OnSecondLoadStart(); });
    }
}

// The ReLoading flow makes Update call OnReloadComplete first and OnLoadComplete one Update later.
// Bundle counts carry over, so a reload that needs no new bundle finds them still equal and can
// complete.
void State::ReLoad() {
    m_startLoadTime = Now();
    ChangeFlow(StateFlow::ReLoading);
    m_isStateLoadComplete = false;
    m_warnedNoRequest = false;
    SafeCall::NoExceptionCall([this] { OnSecondLoadStart(); });
    // The start hook still sees the previous load's first-load flag.
    m_isFirstLoad = false;
}

void State::Unload() {
    SafeCall::NoExceptionCall([this] { OnUnLoad(); });
}

void State::UnLoadAfterChangeState() { ChangeFlow(StateFlow::WaittingUnLoad); }

// The time runs from this call, not from the start of the load: 3 seconds set at time 10 hold
// completion until the clock has passed 13. Zero or less means no wait.
void State::SetMinLoadTime(float seconds) {
    m_waitTime = seconds;
    m_waitEndTime = Now() + seconds;
}

// An empty function is dropped because calling it later would throw. Conditions are used up as
// they pass, so a later load needs them added again.
void State::SetLoadingFinishedCondition(std::function<bool()> condition) {
    if (condition) m_loadingFinishedCondition.push_back(std::move(condition));
}

void State::SubscribeBundle(const std::string& bundle, bool autoLoadAtlas) {
    SubscribeBundleWitchCondition(bundle, nullptr, autoLoadAtlas);
}

void State::SubscribeBundleWitchCondition(const std::string& bundle, std::function<bool()> loadCondition,
                                          bool autoLoadAtlas) {
    // The first subscription of a name wins; a repeat is ignored together with its condition and
    // atlas flag.
    const bool known = std::any_of(m_subscribeBundles.begin(), m_subscribeBundles.end(),
                                   [&](const StateBundle& s) { return s.bundle == bundle; });
    if (known) return;
    m_subscribeBundles.push_back(StateBundle{autoLoadAtlas, bundle, std::move(loadCondition)});
}

void State::UnSubscribeBundle(const std::string& bundle) {
    const auto before = m_subscribeBundles.size();
    std::erase_if(m_subscribeBundles, [&](const StateBundle& s) { return s.bundle == bundle; });
    if (m_subscribeBundles.size() != before) GameDebug::Log(ClassName(), "cut subscribe bundle:" + bundle);
}

void State::UnLoadSubscribeBundle(const std::string& bundle, bool unSubscribe) {
    const bool known = std::any_of(m_subscribeBundles.begin(), m_subscribeBundles.end(),
                                   [&](const StateBundle& s) { return s.bundle == bundle; });
    if (!known) return;
    if (unSubscribe) UnSubscribeBundle(bundle);
    if (g_bundleLoader) g_bundleLoader->UnLoad(bundle);
}

// Without unSubscribe the list survives, so a later LoadSubscribeBundles can request the same
// bundles again.
void State::UnLoadAllSubscribeBundle(bool unSubscribe) {
    if (g_bundleLoader) {
        // Copy the names first: the bundle manager may call back into this state.
        std::vector<std::string> names;
        for (const auto& s : m_subscribeBundles) names.push_back(s.bundle);
        for (const auto& name : names) g_bundleLoader->UnLoad(name);
    }
    if (unSubscribe) m_subscribeBundles.clear();
}

void State::CountPreLoad() { ++m_targetCount; }

// The hook gets the counts with this bundle included. It is not wrapped in SafeCall, so its
// exception reaches whoever reported the bundle.
void State::CountLoaded(const std::string& bundle) {
    ++m_loadedCount;
    OnSubscribeBundleLoadComplete(bundle, m_targetCount, m_loadedCount);
}

// Rounds the load time up to a step: 3 seconds give 5 and 12 give 15. Below 2 the result is 1, and
// from 20 upward it is 30.
int State::TotalLoadTime() const {
    const float seconds = m_endLoadTime - m_startLoadTime;
    if (seconds < 2.0f) return 1;
    if (seconds < 5.0f) return 5;
    if (seconds < 10.0f) return 10;
    if (seconds < 15.0f) return 15;
    if (seconds < 20.0f) return 20;
    return 30;
}

// Returns the number of requests handed to the loader, not of subscriptions: with one bundle
// refused by its condition, one already loaded and one requested, the result is 1. In editor mode
// it is 0 although the counts rise.
int State::LoadSubscribeBundles() {
    const std::string tag = ClassName();
    if (m_subscribeBundles.empty()) {
        GameDebug::Log(tag, "当前没有订阅任何Bundle.");
        return 0;
    }
    // Copy the list: a condition or a loader callback may change the subscriptions.
    const std::vector<StateBundle> subscriptions = m_subscribeBundles;
    int started = 0;
    for (const auto& sub : subscriptions) {
        if (sub.loadCondition && !sub.loadCondition()) {
            GameDebug::Log(tag, "bundle:<color=yellow>" + sub.bundle + "</color> not need to load!");
            continue;
        }
        if (App::IsEditorMode()) {
            // In the editor every bundle is at hand: it counts as loaded one frame later.
            ++m_targetCount;
            App::ExecNextFrame([this, name = sub.bundle] { CountLoaded(name); });
            continue;
        }
        if (!g_bundleLoader) {
            GameDebug::LogError(tag, "no bundle manager is installed; bundle " + sub.bundle + " cannot load");
            continue;
        }
        // A bundle that is already there raises neither count.
        if (g_bundleLoader->HasLoaded(sub.bundle)) continue;
        StateBundleLoadRequest request;
        request.bundle = sub.bundle;
        request.autoLoadAtlas = sub.autoLoadAtlas;
        request.group = tag;
        // The target rises when the loader calls onStart, not when the request is made.
        request.onStart = [this] { CountPreLoad(); };
        request.onComplete = [this](const std::string& name) { CountLoaded(name); };
        g_bundleLoader->LoadBundle(std::move(request));
        ++started;
    }
    return started;
}

void State::DetectComplete() {
    if (m_targetCount < 1 || m_targetCount != m_loadedCount) {
        // A load that never started a bundle request cannot complete; say so once, so a state
        // that forgot to call LoadSubscribeBundles is easy to find.
        // A target that the kernel has not started loading yet has no load to wait for.
        if (m_targetCount == 0 && m_flow != StateFlow::None && !m_warnedNoRequest &&
            Now() - m_startLoadTime > kNoRequestWarningSeconds) {
            m_warnedNoRequest = true;
            GameDebug::DebugTrace(ClassName(), "Warning: loading has waited " + FormatFloat(Now() - m_startLoadTime) +
                                                   " s without any bundle request and cannot complete "
                                                   "until one of its bundles has loaded");
        }
        return;
    }
    if (m_waitTime > 0.0f && !(Now() > m_waitEndTime)) return;
    while (!m_loadingFinishedCondition.empty()) {
        // Take the head out while it runs: a condition may append further conditions.
        auto head = m_loadingFinishedCondition.front();
        // A condition that says no stays at the head and is asked again at the next check; those
        // behind it are not asked until it passes.
        if (!head()) return;
        m_loadingFinishedCondition.erase(m_loadingFinishedCondition.begin());
    }
    // While a companion UI is active the flag stays false and later checks try again, without
    // repeating the conditions already passed.
    m_isStateLoadComplete = !m_companions || m_companions->NoActivedUI();
}

void State::Update() {
    if (m_isStateLoadComplete) {
        if (m_flow == StateFlow::Loading) {
            ChangeFlow(StateFlow::LoadComplete);
            m_endLoadTime = Now();
            SafeCall::NoExceptionCall([this] { OnLoadComplete(); });
            GameDebug::DebugTrace(ClassName(), "LoadComplete");
            GameDebug::Log("执行顺序", "---LoadComplete");
            if (App::Net() == App::NetState::Wifi && g_bundleLoader) g_bundleLoader->StartPreDownload(ClassName());
        } else if (m_flow == StateFlow::ReLoading) {
            SafeCall::NoExceptionCall([this] { OnReloadComplete(); });
            // The complete flag stays true, so the next Update takes the Loading branch above and
            // finishes the reload as a normal load.
            ChangeFlow(StateFlow::Loading);
        }
        SafeCall::NoExceptionCall([this] { OnUpdate(); });
    } else {
        // App::mainUpdate names the one tick that checks for completion; SideTick makes the same
        // test for the other two.
        if (App::mainUpdate() == App::MainUpdate::Update) DetectComplete();
        SafeCall::NoExceptionCall([this] { OnLoadingUpdate(); });
    }
    if (m_companions) m_companions->PoolUpdate();
}

// The loaded hook depends on the flag alone, so it can run before Update has called
// OnLoadComplete.
void State::SideTick(int tick, void (State::*loaded)(), void (State::*loading)()) {
    if (m_isStateLoadComplete) {
        SafeCall::NoExceptionCall([this, loaded] { (this->*loaded)(); });
        return;
    }
    if (static_cast<int>(App::mainUpdate()) == tick) DetectComplete();
    SafeCall::NoExceptionCall([this, loading] { (this->*loading)(); });
}

void State::FixUpdate() {
    SideTick(static_cast<int>(App::MainUpdate::FixUpdate), &State::OnFixUpdate, &State::OnLoadingFixUpdate);
}

void State::LateUpdate() {
    SideTick(static_cast<int>(App::MainUpdate::LateUpdate), &State::OnLateUpdate, &State::OnLoadingLateUpdate);
}
