/*
 * Runs the application's frame: each Update drains the next-frame actions, moves the state machine
 * on one step, ticks the target and current states, starts queued routines and ticks the framework
 * services. ChangeState and ReloadState only record a request; StepStateFlow acts on it in a later
 * step, so callers never see a state swap inside their own call. State objects are owned by a map
 * with one entry per class, while the current, target and previous states are raw pointers. The
 * queues, the flow value and the loader are class-wide, so they outlive an App object and its
 * destructor has to reset them.
 */
#include "framework/kernel/App.h"

#include <cxxabi.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <deque>
#include <locale>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/AppLoader.h"
#include "framework/kernel/FlowManager.h"
#include "framework/kernel/State.h"
#include "framework/tools/device/AndroidHelpers.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

// The next-frame list and the routine queue are class-wide: actions and routines may be queued
// before the application object exists.
std::vector<std::function<void()>> g_nextFrameAction;
bool g_nexFrame = false;
std::deque<engine::Routine> g_routineWorks;
bool g_continueWork = false;

// Indexed by the numeric value of FrameService (0 to 2), so the size must grow with that
// enumeration.
std::array<std::function<void()>, 3> g_frameServices;

}  // namespace

// The demangler's buffer comes from malloc, hence the free, which also accepts the null of a
// failed call; the raw type name is then used instead. Template arguments are kept but not
// searched: "ns::Box<ns::Item>" gives "Box<ns::Item>", because the second "::" is met at depth 1.
std::string PlainClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    // Keep what follows the last "::" outside template arguments and parentheses, so
    // "(anonymous namespace)::Outer::MapState" becomes "MapState".
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

App::App(MainUpdate mode) {
    // Seeded from the wall clock, as the A/B draw only needs a different bucket per install.
    const auto now = engine::Clock::UtcNow().time_since_epoch().count();
    // Folds the upper half of the tick count into the lower one, so that both affect the seed, of
    // which the generator uses 32 bits.
    m_seed.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
    s_mainUpdate = mode;
}

App::~App() {
    // Destroy the states before the class-wide values they may read go away.
    m_stateMap.clear();
    m_pendingRequest.reset();
    // An App destroyed while another one is the instance must leave the class-wide values alone,
    // as the other one is using them. With no instance at all, as when Init never ran, whatever
    // was queued is still dropped.
    if (s_instance == this || s_instance == nullptr) ResetClassWide();
}

// Puts the class-wide values back to their initial ones, so that a later App in the same process
// starts as the first did. A new class-wide value needs a line here too; s_mainUpdate has none
// because the constructor sets it. Queued actions, routines and registered service ticks are
// discarded without running.
void App::ResetClassWide() {
    s_instance = nullptr;
    s_loader = nullptr;
    s_appflow = AppFlow::None;
    s_pauseCount = 0;
    g_nextFrameAction.clear();
    g_nexFrame = false;
    g_routineWorks.clear();
    g_continueWork = false;
    for (auto& service : g_frameServices) service = nullptr;

    installState = InstallState::Normal;
    isVersionNewUser = false;
    FirstVersionNum = LastVersionNum = 0;
    ABUser = 0;
    RegisterTime = DateTime{};
    PlayMinutes = 0;
    LT = 1;
    OpenAppCount = 0;
    LastLoginDay = TotalLoginCount = TodayLoginCount = ContinuousLoginCount = 0;
    packageName.clear();
    Name.clear();
    MediaSource.clear();
    Campaign.clear();
    DebugDimension = 0;
    s_useSFX = s_useMusic = true;
    s_developMode = false;
    s_bundleServerType = RemoteServerType::Release;
    s_userType = static_cast<int>(UserType::Normal);
    s_loginUpdateDate.clear();
    s_netState = s_pingState = NetState::None;
    s_lastPingTime = s_startPingTime = s_pingDuration = 0.0f;
}

// typeid sees the object's dynamic class, so log lines carry the name of the game's own App
// subclass.
std::string App::Tag() const { return PlainClassName(typeid(*this)); }

std::string App::Version() { return s_loader ? s_loader->Version : std::string(); }
int App::BuildVersionNum() { return s_loader ? s_loader->BuildVersionNum : 1; }
bool App::IsEditorMode() { return s_loader && s_loader->IsEditorMode; }
bool App::IsDevelopPackage() { return s_loader && s_loader->DevelopPackage; }
bool App::DebugLowDevice() { return s_loader && s_loader->DebugLowDevice; }

// The offset is asked for the same instant it is added to, so one clock reading decides both.
DateTime App::LocalNow() {
    const auto utc = engine::Clock::UtcNow();
    return DateTime::FromTimePoint(utc + engine::Clock::LocalOffset(utc));
}

// The order matters: the loader and the instance are set before the bookkeeping, the network probe
// and OnInit, so code run by these can reach them through the static accessors. OnInit comes last
// and finds the bookkeeping done.
void App::Init(AppLoader* loader) {
    // Number and date texts are culture-free from here on.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    DB::Init();
    m_globalFlowManager = std::make_unique<FlowManager>("GlobalFlowManager");
    s_loader = loader;
    s_instance = this;
    InitBookkeeping();
    DetectNet();
    SafeCall::NoExceptionCall([this, loader] { OnInit(loader); });
    GameDebug::DebugTrace(Tag(), "End Init: LT = " + std::to_string(LT) + " OpenCount = " +
                                     std::to_string(OpenAppCount) + " LowDevice = " + FormatBool(isLowDevice) +
                                     " UserType = " + UserTypeText(s_userType));
}

// ---- The frame --------------------------------------------------------------------------

void App::Update() {
    ++m_frameCount;
    // Runs ahead of the state step, so a ChangeState made by a queued action begins loading in
    // this same frame.
    RunNextFrameActions();
    SafeCall::NoExceptionCall([this] { StepStateFlow(); });
    SafeCall::NoExceptionCall([this] { OnUpdate(); });
    // While a change is under way both states tick, the target first. In the frame where the
    // target takes over, StepStateFlow has already cleared m_targetState, so the new state ticks
    // once, as the current one.
    if (m_targetState && m_targetState != m_state) {
        SafeCall::NoExceptionCall([this] { m_targetState->Update(); });
    }
    if (m_state) SafeCall::NoExceptionCall([this] { m_state->Update(); });
    // Comes after the state updates, so routines they queue are started in the same frame.
    StartRoutines();
    TickFrameService(FrameService::BundleManager);
    SafeCall::NoExceptionCall([] { DetectNet(); });
    TickFrameService(FrameService::AnimationClips);
    if (m_globalFlowManager) SafeCall::NoExceptionCall([this] { m_globalFlowManager->Update(); });
    TickFrameService(FrameService::RemoteFlags);
}

void App::RunNextFrameActions() {
    if (!g_nexFrame) return;
    // By index, reading the length again each time, so that an action queued by a running
    // action runs in this same pass. Each action is moved out of its slot before it runs, as
    // running it may grow the list.
    for (std::size_t i = 0; i < g_nextFrameAction.size(); ++i) {
        std::function<void()> action = std::move(g_nextFrameAction[i]);
        // A moved-from std::function has an unspecified content, so the slot is emptied
        // explicitly.
        g_nextFrameAction[i] = nullptr;
        SafeCall::NoExceptionCall(action);
    }
    g_nextFrameAction.clear();
    g_nexFrame = false;
}

void App::StartRoutines() {
    if (!g_continueWork) return;
    while (!g_routineWorks.empty()) {
        engine::Routine routine = std::move(g_routineWorks.front());
        // Taken off the queue before it starts, so a start that throws is not repeated, and a
        // routine queued meanwhile is picked up by this same loop.
        g_routineWorks.pop_front();
        // Without a loader there is nothing to run the routine on; it is dropped, not kept for a
        // later frame.
        if (!s_loader) continue;
        SafeCall::NoExceptionCall([&routine] { s_loader->StartCoroutine(std::move(routine)); });
    }
    g_continueWork = false;
}

void App::TickFrameService(FrameService service) {
    auto& tick = g_frameServices[static_cast<std::size_t>(service)];
    if (tick) SafeCall::NoExceptionCall(tick);
}

void App::SetFrameService(FrameService service, std::function<void()> tick) {
    g_frameServices[static_cast<std::size_t>(service)] = std::move(tick);
}

// An action queued from ordinary code runs at the start of the next Update, one queued by a
// running action later in the same pass. An action that queues itself again therefore needs an end
// condition, or the pass does not finish. Empty functions are ignored here.
void App::ExecNextFrame(std::function<void()> action) {
    if (!action) return;
    g_nextFrameAction.push_back(std::move(action));
    g_nexFrame = true;
}

void App::StartRoutineWork(engine::Routine routine) {
    g_routineWorks.push_back(std::move(routine));
    g_continueWork = true;
}

// Same order as in Update: the game's hook, then a loading target, then the current state. The
// flow itself advances in Update alone.
void App::FixUpdate() {
    SafeCall::NoExceptionCall([this] { OnFixUpdate(); });
    if (m_targetState && m_targetState != m_state) {
        SafeCall::NoExceptionCall([this] { m_targetState->FixUpdate(); });
    }
    if (m_state) SafeCall::NoExceptionCall([this] { m_state->FixUpdate(); });
}

void App::LateUpdate() {
    SafeCall::NoExceptionCall([this] { OnLateUpdate(); });
    if (m_targetState && m_targetState != m_state) {
        SafeCall::NoExceptionCall([this] { m_targetState->LateUpdate(); });
    }
    if (m_state) SafeCall::NoExceptionCall([this] { m_state->LateUpdate(); });
}

void App::Pause(bool paused) {
    if (paused) {
        // The countdowns save at most once per second; a save still pending is written now,
        // as the application may never come back from the background. Then a checkpoint folds
        // the write-ahead log into the store file so a power cut loses nothing. Both happen
        // whether or not a state has loaded yet.
        SaveCountDowns(&CountDownManager::OnPause);
        engine::PlayerPrefs::Checkpoint();
    }
    // The game's hooks wait until the current state has loaded. A pause before that is not
    // counted, so a resume that follows once loading is done can be passed 0.
    if (!m_state || !m_state->IsLoadComplete()) return;
    if (paused) {
        // Raised before the hook: the first counted pause passes 1 to OnPause, and the resume
        // after it passes 1 as well.
        ++s_pauseCount;
        SafeCall::NoExceptionCall([this] { OnPause(s_pauseCount); });
    } else {
        SafeCall::NoExceptionCall([this] { OnResume(s_pauseCount); });
    }
}

void App::Quit() {
    // Runs first so that what the hook stores is covered by the checkpoint, which has to stay
    // last.
    SafeCall::NoExceptionCall([this] { OnQuit(); });
    SaveCountDowns(&CountDownManager::OnQuit);
    engine::PlayerPrefs::Checkpoint();
}

// Takes the member to call, so pause and quit share the null check and the safe call.
void App::SaveCountDowns(void (CountDownManager::*save)()) {
    if (CountDownManager* manager = CountDownManager::Instance()) {
        SafeCall::NoExceptionCall([manager, save] { (manager->*save)(); });
    }
}

// ---- State changes -----------------------------------------------------------------------

void App::StepStateFlow() {
    switch (s_appflow) {
        case AppFlow::StateChanging: {
            if (!m_targetState) return;
            // A flow of None means loading has not begun. This block picks the object that will
            // load and starts it; once the flow has moved on, later frames only test for
            // completion.
            if (m_targetState->GetFlow() == State::StateFlow::None) {
                const std::type_index type(typeid(*m_targetState));
                auto cached = m_stateMap.find(type);
                // The cache is keyed by the dynamic class. A second change to MapState thus loads
                // the object made by the first one, with the new parameters.
                if (cached != m_stateMap.end() && cached->second.get() != m_targetState) {
                    // The cached object takes the request's parameters; the request is dropped.
                    cached->second->OnLoadStateParameters(*m_targetState);
                    m_targetState = cached->second.get();
                    // m_targetState pointed at this object until the line above, so the reset must
                    // come after both the parameter hand-over and the switch to the cached object.
                    m_pendingRequest.reset();
                } else if (cached == m_stateMap.end() && m_pendingRequest) {
                    // Only ownership moves; the state stays at its address and m_targetState
                    // remains valid.
                    m_stateMap.emplace(type, std::move(m_pendingRequest));
                }
                if (m_state && m_state != m_targetState) m_targetState->OnPreLoad(m_state);
                // insert reports true only if the class was not yet in the set, so Load gets true
                // on the first change to a class and false on later ones, even after an unload.
                const bool first = m_stateLoadFlag.insert(type).second;
                m_targetState->Load(first);
            }
            // Tested in the same step as the Load call, so a target that completes at once takes
            // over in that frame. Clearing m_targetState is what lets ChangeState accept the next
            // request.
            if (m_targetState->IsLoadComplete() && m_targetState->GetFlow() == State::StateFlow::Loading) {
                m_preState = m_state;
                m_state = m_targetState;
                m_targetState = nullptr;
                s_appflow = AppFlow::Normal;
            }
            return;
        }
        case AppFlow::StateReload:
            if (m_state) {
                // Set before the call, so a ReLoad that throws is not called again every frame.
                s_appflow = AppFlow::StateReloading;
                m_state->ReLoad();
            }
            return;
        case AppFlow::StateReloading:
            if (m_state && (m_state->GetFlow() == State::StateFlow::LoadComplete ||
                            m_state->GetFlow() == State::StateFlow::WaittingUnLoad)) {
                s_appflow = AppFlow::Normal;
            }
            return;
        case AppFlow::None:
        case AppFlow::Normal:
            return;
    }
}

// Ownership arrives by value, so each early return destroys the refused request. The comparison is
// by class alone: a request for the current class with other parameters is refused too and belongs
// to ReloadState.
void App::ChangeState(std::unique_ptr<State> state) {
    if (!state) {
        GameDebug::LogError(Tag(), "ChangeState needs a state object");
        return;
    }
    const std::string name = state->ClassName();
    if (m_state && typeid(*m_state) == typeid(*state)) {
        GameDebug::LogError(Tag(), "Can't change " + name +
                                       " twice! if you want to reload state please call <color = "
                                       "green>App.Instance.ReloadState</color>");
        return;
    }
    if (m_targetState) {
        GameDebug::LogError(Tag(), "Can't change to" + name + "! because <color = green>" +
                                       m_targetState->ClassName() + "</color> is changing!");
        return;
    }
    if (s_appflow == AppFlow::StateReload || s_appflow == AppFlow::StateReloading) {
        GameDebug::LogError(Tag(), "Can't change to" + name + "! because <color = green>" +
                                       (m_state ? m_state->ClassName() : name) + "</color> is reloading!");
        return;
    }
    m_pendingRequest = std::move(state);
    m_targetState = m_pendingRequest.get();
    s_appflow = AppFlow::StateChanging;
}

// The request serves only to name the class and carry parameters; it is destroyed on return and
// the current object stays in place.
void App::ReloadState(std::unique_ptr<State> state) {
    if (!state) {
        GameDebug::LogError(Tag(), "ReloadState needs a state object");
        return;
    }
    const std::string name = state->ClassName();
    // With no current state there is nothing to reload: refused with the same line.
    if (!m_state || typeid(*m_state) != typeid(*state)) {
        GameDebug::LogError(Tag(), "Can't reload " + name + " because " + name +
                                       " not the current state! if you want to change state please call "
                                       "<color = green>App.Instance.ChangeState</color>");
        return;
    }
    if (s_appflow == AppFlow::StateReload || s_appflow == AppFlow::StateReloading) {
        GameDebug::LogError(Tag(), "Can't change to" + name + "! because <color = green>" + m_state->ClassName() +
                                       "</color> is reloading!");
        return;
    }
    // A reload during a pending change would leave the target unable to take over.
    if (m_targetState) {
        GameDebug::LogError(Tag(), "Can't reload " + name + "! because <color = green>" +
                                       m_targetState->ClassName() + "</color> is changing!");
        return;
    }
    s_appflow = AppFlow::StateReload;
    // The parameters are handed over at once, but ReLoad waits for the next StepStateFlow. When
    // this is called from OnUpdate, the current state's Update still runs once in between with the
    // new parameters.
    m_state->OnLoadStateParameters(*state);
}

// Lets the outgoing state release its content while the target is still loading. It acts only if
// the target's flow is Loading and the current state's is WaittingUnLoad, and otherwise returns
// silently. The unloaded object stays cached and remains m_state until the target takes over.
void App::UnloadUnusedState() {
    if (s_appflow != AppFlow::StateChanging || !m_targetState) return;
    if (m_targetState->GetFlow() != State::StateFlow::Loading) return;
    if (!m_state || m_state == m_targetState || m_state->GetFlow() != State::StateFlow::WaittingUnLoad) return;
    const std::string tag = m_state->ClassName();
    GameDebug::DebugTrace(tag, "StartUnload");
    m_state->Unload();
    GameDebug::DebugTrace(tag, "EndUnload");
}

// Matches the exact class only, so asking for a base class finds nothing; this also makes the cast
// in GetState valid. A requested state is not found here until its loading starts.
State* App::FindCachedState(std::type_index type) const {
    auto it = m_stateMap.find(type);
    return it == m_stateMap.end() ? nullptr : it->second.get();
}

// Does not look at the flow, so it unloads even the current state if asked to. The object stays in
// the cache.
void App::UnLoadCached(std::type_index type) {
    if (State* state = FindCachedState(type)) state->Unload();
}
