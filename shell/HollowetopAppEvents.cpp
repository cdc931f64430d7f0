// After start-up: the game application's per-frame tick, the kernel's hooks, the handlers of
// the window manager, the once-per-player analytics helpers and the deferred callbacks.

#include <algorithm>
#include <chrono>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "economy/Economy.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/VolatileGiftManager.h"
#include "engine/core/Time.h"
#include "engine/sdk/CrashReports.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/windows/NumberEffect.h"
#include "services/AdsAdapter.h"
#include "services/Analytics.h"
#include "services/WrenfoldPlugin.h"
#include "shell/FtueManager.h"
#include "shell/GamePopManager.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopAudioController.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "shell/StartState.h"
#include "shell/UIMainLoading.h"
#include "ui/common/UIMask.h"
#include "ui/level/UIStage.h"

namespace {

// The reached stage of the profile, 1 before the profile has loaded.
int ReachedStage() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->AvailabeStage : 1;
}

// These words become parts of analytics event names and crash context values, so changing one
// splits a series into two. The switch has no default case, which lets a compiler that checks enum
// switches point out a newly added value; a value outside the enum falls through to "None".
const char* NetQualityName(App::NetQuality q) {
    switch (q) {
        case App::NetQuality::None: return "None";
        case App::NetQuality::Good: return "Good";
        case App::NetQuality::Normal: return "Normal";
        case App::NetQuality::Slow: return "Slow";
        case App::NetQuality::VerySlow: return "VerySlow";
    }
    return "None";
}

// Used in the event names of OnConnectNet and OnPing and as the crash context's Net entry. The
// strings follow the enumerators letter for letter, Dectect included.
const char* NetStateName(App::NetState s) {
    switch (s) {
        case App::NetState::None: return "None";
        case App::NetState::Mobile: return "Mobile";
        case App::NetState::Wifi: return "Wifi";
        case App::NetState::Dectect: return "Dectect";
    }
    return "None";
}

const char* AppFlowName(App::AppFlow f) {
    switch (f) {
        case App::AppFlow::None: return "None";
        case App::AppFlow::StateChanging: return "StateChanging";
        case App::AppFlow::StateReload: return "StateReload";
        case App::AppFlow::StateReloading: return "StateReloading";
        case App::AppFlow::Normal: return "Normal";
    }
    return "None";
}

// False while there is no application, no current state, or a state that is still loading. Window
// state changes, the back key and the audio's return after a pause all wait on this one test.
bool CurrentStateLoaded() {
    App* app = App::Instance();
    return app && app->CurentState() && app->CurentState()->IsLoadComplete();
}

// Whether a window of that class exists and is active.
bool WindowActive(const char* name) {
    // A missing manager and a window that was never made both count as not active, so callers can
    // ask by name at any time.
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(name) : nullptr;
    return window && window->Activite();
}

// A window that left through the pop stack (closed, or covered by a newer pop-up), not one
// merely hidden; its hide mode outlives the hide, its show mode does not.
bool ClosedAsPopUp(const UIWindowManager::UIWindow& window) {
    using Mode = UIWindowManager::WindowMode;
    return window.HideMode() == Mode::Pop || window.HideMode() == Mode::PopSub;
}

// Compares whole names and is case-sensitive: "UIStage" in the list does not match a window called
// "UIStageInfo".
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

// ---- The frame ----------------------------------------------------------------------------

void HollowetopApp::OnUpdate() {
    // Runs ahead of the settings check below, so a crash during start-up already has a context.
    RefreshCrashContext();
    // Nothing ticks, and game time stands still, until InitApp has loaded the setting records.
    if (!HollowtopSettingData::Instance()) return;
    // The window manager goes first among the tickers. Objects reached through a pointer are
    // looked up again each frame and skipped while they do not exist, so none of them has to be
    // made before ticking begins.
    if (UIWindowManager* manager = UIWindowManager::Instance()) manager->Update();
    FtueManager::Update();
    if (UIMainLoading* screen = UIMainLoading::Instance()) screen->OnUpdate();
    GameAudioManager::Update();
    // The framework's clocks advance through their one entry.
    Timer::Tick(engine::Time::deltaTime());
    NumberEffect::OnUpdate();
    AgileManager::Update();
    // Instance() gives a reference here, which cannot be tested for null, so HasInstance() has to
    // be asked first.
    if (EffectManager::HasInstance()) EffectManager::Instance().Update();
    // The player's items, then the hearts once they are loaded.
    Economy::Update();
    if (CloudLoginManager* cloud = CloudLoginManager::Instance()) cloud->Update();
    if (SocialLoginManager* social = SocialLoginManager::Instance()) social->Update();
    if (EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) endless->Update();
    if (BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance()) gift->Update();
    HudManager::Update();
    UIMask::Update();
    WrenfoldPlugin::Update();
    VerovArozizizAnalytics::Update();
}

// ---- Kernel hooks -----------------------------------------------------------------------

void HollowetopApp::OnConnectNet(NetState net, bool isFirst) {
    // The quality is read at the moment of the call, while the net state is the one the kernel
    // passes in. A first connection over Wifi with good quality logs "Net:Wifi" and then
    // "Net:Quality:Wifi:Good"; later connections log only the second.
    const std::string quality = NetQualityName(App::GetNetQuality());
    const std::string state = NetStateName(net);
    GameDebug::Log("HollowtopApp", "NetQuality:" + quality);
    if (isFirst) {
        GameDebug::Log(kTag, "Connect Net! " + state);
        GA::LogEvent("Net:" + state);
        // The only start of the content server's version check: once a run, at the first
        // connection.
        App::StartRoutineWork(GameBundleManager::DetectVersion());
    }
    GA::LogEvent("Net:Quality:" + state + ":" + quality);
}

void HollowetopApp::OnPing(NetState net, const std::string& pingTag, float pingDuration) {
    // The tag is the last part of the event name and the duration travels apart as the "value"
    // parameter, so pings with the same net state and tag share one event whatever their duration.
    AnalyticsLog::Write("GA", "Ping:" + std::string(NetStateName(net)) + ":" + pingTag,
                        {{"value", FormatFloat(pingDuration)}});
}

void HollowetopApp::OnLoginDayChange(int sapceDays) {
    // Zero or a negative number of days leaves the daily data as it is; from 1 upward everything
    // below is reset once, however many days have passed. Only the gift manager is told the number
    // itself.
    if (sapceDays <= 0) return;
    WrenfoldPlugin::Ads().Setting.RefreshPerDay();
    if (SettingSailManager* sailing = SettingSailManager::Instance()) sailing->ClearData();
    if (VolatileGiftManager* gifts = VolatileGiftManager::Instance()) gifts->SetUserLeaveDays(sapceDays);
    // The daily play-time counters start again.
    DB::SetInt("TotalPlayTime", 0);
    // Reset together with TotalPlayTime, so that the total and its logging tag both start the new
    // day from 0.
    DB::SetInt("LogPlayTimeTag", 0);
    if (LocalUser* user = LocalUser::Current()) user->RefreshTodayAdsCount();
}

void HollowetopApp::OnTodayLogin() {
    if (StageRaceManager* race = StageRaceManager::Instance()) race->OnTodayLogin();
}

void HollowetopApp::OnPause(int) {
    // A pause can arrive before InitApp has loaded the setting records; play time, items and
    // balances are then left alone.
    if (!HollowtopSettingData::Instance()) return;
    GlobalVars::RefreshPlayTime();
    GameDebug::Log("WrenfoldPlayTime", "Set play time success! OnPause");
    // Item changes are saved at most once a second; one still pending is written now.
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
    // The balances as the player leaves them, for the second analytics service's next commit.
    VerovArozizizAnalytics::OnGamePause();
}

void HollowetopApp::OnResume(int) {
    // Restarts the play-time check even before the settings exist, unlike the audio below, which
    // is unpaused only once the setting records are there and the current state has finished
    // loading.
    GlobalVars::RefreshCheckPlayTime();
    GameDebug::Log("WrenfoldPlayTime", "Set play time success! OnResume");
    if (HollowtopSettingData::Instance() && CurrentStateLoaded()) GameAudioManager::UnPause(0.0f);
}

void HollowetopApp::OnQuit() {
    // Outside a level the mode is the normal one.
    GameLogic* logic = GameLogic::Instance();
    // Only the normal and league modes report on quitting, a logout or the champion progress of
    // the current stage. In other modes no event is sent, but the pending item save below is still
    // written.
    const GameMode mode = logic ? logic->GetGameMode() : GameMode::Normal;
    if (mode == GameMode::Normal) VerovArozizizAnalytics::Track_logout();
    else if (mode == GameMode::League) VerovArozizizAnalytics::Track_champion_progress(GlobalVars::CurStageNum, "Quit", "");
    if (GameUserItemManager* items = GameUserItemManager::Instance()) items->WritePendingSave();
}

// ---- Window-manager handlers ------------------------------------------------------------

bool HollowetopApp::OnWindowStateValidate(UIWindowManager::UIWindow*) { return CurrentStateLoaded(); }

bool HollowetopApp::OnClickValidate(UIWindowManager::UIWindow* window) {
    // Clicks are blocked only while a tutorial is playing, and even then the tutorial's own window
    // stays clickable, since the player could not move it forward otherwise. A null window counts
    // as any other window and is refused during play.
    if (!FtueManager::Instance()) return true;
    if (window && window->Name() == "UIFtue") return true;
    return FtueManager::GetState() != FtueManager::FtueState::Playing;
}

bool HollowetopApp::OnValidateWindowBackKey(UIWindowManager::UIWindow*) {
    // The answer does not depend on which window asks. The back key is refused while the state
    // loads or while a message box, the waiting window or the tutorial is active, so it cannot
    // close something lying beneath them.
    if (!CurrentStateLoaded()) return false;
    return !WindowActive("UIMessageBox") && !WindowActive("UIWaiting") && !WindowActive("UIFtue");
}

// Neither the window nor the button is looked at, so each click reported here plays the same
// default sound.
void HollowetopApp::OnWindowButtonBeforeClick(UIWindowManager::UIWindow*, engine::Component*) {
    GameAudioManager::PlaySound(HollowtopAudioController::DefaultClickSound);
}

void HollowetopApp::OnWindowStageChange(UIWindowManager::UIWindow* window) {
    App* app = App::Instance();
    // Without a current state there is nothing to work with: the Hide case reads the state's class
    // name without testing it again.
    if (!window || !app || !app->CurentState()) return;
    using WS = UIWindowManager::UIWindowState;
    using Trigger = FtueManager::TriggerType;
    const std::string& name = window->Name();
    // Showing and Hiding fill in the tutorial's conditions through Prepare(), while Show and Hide
    // call Start() with the matching trigger. The name and reached stage are given only in
    // Prepare(), so both halves of a pair are needed.
    switch (window->State()) {
        case WS::Show: {
            FtueManager::Start(Trigger::ShowUI);
            const bool always = IsOneOf(name, {"UIGetMoreHeart", "UIAddStep", "UIShop", "UIGiveUp", "UIGameWin"});
            // The sailing window once a day; the call records today.
            const bool sailing = name == "UISettingSail" && !MapPopManager::LogEventToday(*window);
            // The stage window only when it shows as a retry.
            const auto* stage = name == "UIStage" ? dynamic_cast<const UIStage*>(window) : nullptr;
            // The cast is tried only for a window named "UIStage" and may still give null, in
            // which case this is no retry.
            const bool retry = stage && stage->IsRetry();
            // The two services use different separators: for the shop, Firebase gets "Show_UIShop"
            // and GA gets "Show:UIShop".
            if (always || sailing || retry) {
                FireBaseDimension::LogEvent("Show_" + name);
                GA::LogEvent("Show:" + name);
            }
            break;
        }
        case WS::Showing:
            FtueManager::Prepare().ShowUI(name).Stage(ReachedStage()).Trigger(Trigger::ShowUI);
            // The window manager makes a popped window current before it shows it.
            if (UIWindowManager::CurrentPop() == window) OnPopWindow();
            if (window->GetLayerType() == UIWindowAnimation::LayerType::PopUp) {
                // Three groups of pop-ups: the first switches the mask off, tips and message boxes
                // leave it as it was, and the rest switch it on. A message box over the shop
                // therefore keeps the shop's mask.
                if (IsOneOf(name, {"UIBuild", "UIAddStep", "UIFtue"})) UIMask::NeedActive(false);
                else if (!IsOneOf(name, {"UIGameTips", "UIMessageBox"})) UIMask::NeedActive(true);
            }
            break;
        case WS::Hide:
            FtueManager::Start(Trigger::HideUI);
            if (ClosedAsPopUp(*window)) {
                // A pop-up hides inside the manager's close or pop, before the manager has chosen
                // the next current pop-up; whether any is left is asked on the next frame, when the
                // stack has settled, and only for the state the window closed in.
                std::string closeState = app->CurentState()->ClassName();
                // The callback holds a copy of the state's name and neither the window nor the
                // state, as either may be gone by the next frame. The application is looked up
                // again for the same reason.
                App::ExecNextFrame([closeState] {
                    if (auto* game = dynamic_cast<HollowetopApp*>(App::Instance())) game->OnClosePopWindow(closeState);
                });
            }
            break;
        case WS::Hiding:
            FtueManager::Prepare().HideUI(name).Stage(ReachedStage()).Trigger(Trigger::HideUI);
            // Unlike Showing, this does not ask for the layer, so a hiding window outside the
            // pop-up layer also switches the mask off. The excepted names leave it untouched, so
            // closing a tip does not uncover the pop-up beneath it.
            if (!IsOneOf(name, {"UIGameTips", "UIGameTop", "UIMessageBox"})) UIMask::NeedActive(false);
            break;
        default:
            break;
    }
}

void HollowetopApp::OnPopWindow() {
    State* state = CurentState();
    // The HUD reacts to pop-ups only on the map, and only when no state change or reload is under
    // way.
    if (App::Flow() != App::AppFlow::Normal || !state || !dynamic_cast<MapState*>(state)) return;
    if (!UIWindowManager::Instance() || !UIWindowManager::CurrentPop()) return;
    HudManager::OnPopWindow();
}

void HollowetopApp::OnClosePopWindow(const std::string& closeState) {
    State* state = CurentState();
    // Runs one frame after the close. If the state has changed to another class by then, or is
    // changing now, the close belongs to a screen the player has left and is dropped.
    if (!state || App::Flow() != App::AppFlow::Normal || closeState != state->ClassName()) return;
    // Another pop-up is still current, so the stack is not empty; the close of the last one will
    // get past this test.
    if (UIWindowManager::Instance() && UIWindowManager::CurrentPop()) return;
    if (!state->IsLoadComplete()) return;
    if (dynamic_cast<MapState*>(state)) {
        HudManager::OnClosePopWindow();
        return;
    }
    // A level that has not started yet opens the window held back for the end of the game.
    if (dynamic_cast<GameState*>(state)) {
        GameLogic* logic = GameLogic::Instance();
        if (logic && logic->GetGameFlow() == TGameFlow::EGameState_UnStart && GamePopManager::NeedPopWindowOnGameEnd())
            GamePopManager::PopWindowOnGameEnd();
    }
}

std::map<std::string, std::string> HollowetopApp::SetBuglyExceptionParameters() {
    // Entries whose source does not exist are left out instead of being sent empty, so a missing
    // Stage means that no user had been loaded.
    std::map<std::string, std::string> out;
    out["AppFrame"] = std::to_string(FrameCount());
    out["AppFlow"] = AppFlowName(App::Flow());
    out["Net"] = NetStateName(App::Net());
    State* state = CurentState();
    // The entries further down read the state, so the map ends here with the three general values
    // and "Null".
    if (!state) {
        out["State"] = "Null";
        return out;
    }
    out["State"] = state->ClassName();
    out["StateFlow"] = ToString(state->GetFlow());
    if (UIWindowManager::Instance()) {
        if (UIWindowManager::UIWindow* pop = UIWindowManager::CurrentPop())
            out["PopWindow"] = pop->Name() + "-" + FormatBool(pop->Activite());
    }
    if (const LocalUser* user = LocalUser::Current()) {
        out["Stage"] = std::to_string(user->AvailabeStage);
        out["Room"] = std::to_string(user->AvailableRoomIndex);
    }
    if (dynamic_cast<GameState*>(state)) {
        if (GameLogic* logic = GameLogic::Instance())
            out["GameFlow-LeftStep"] = LevelDriver::FlowName(logic->GetGameFlow()) + "-" +
                                       std::to_string(logic->Board().LeftSteps());
    }
    return out;
}

void HollowetopApp::RefreshCrashContext() {
    // Checked first, so that the map is not built each frame for a reporter that is not running.
    if (!engine::CrashReports::Started()) return;
    // Refreshed when the state or the pop-up changes, and once a second of real time.
    State* state = CurentState();
    const void* pop = UIWindowManager::Instance() ? static_cast<const void*>(UIWindowManager::CurrentPop()) : nullptr;
    const auto now = std::chrono::steady_clock::now();
    // The stored state and pop-up are only compared as addresses and never read through, so they
    // may outlive their objects. With both unchanged, a call 0.4 seconds after the last refresh
    // returns here and one after 1.2 seconds goes on.
    if (state == m_crashState && pop == m_crashPop && now - m_crashContextAt < std::chrono::seconds(1)) return;
    m_crashState = state;
    m_crashPop = pop;
    m_crashContextAt = now;
    engine::CrashReports::SetContext(SetBuglyExceptionParameters());
}

// ---- Once-per-player analytics ----------------------------------------------------------

void HollowetopApp::LogOnceStepEvent(const std::string& name) {
    // The stored list is read when the one in memory is empty. After the first name is in, memory
    // is the working copy and each new name is written through to DB.
    if (m_onceEvents.empty()) m_onceEvents = DB::GetStringArray(kOnceEventKey);
    // Counted before the duplicate test, so the step number tells the position among all calls of
    // this run. Calls with A, A and B send A as step 1 and B as step 3.
    ++m_progressStep;
    if (std::find(m_onceEvents.begin(), m_onceEvents.end(), name) != m_onceEvents.end()) return;
    m_onceEvents.push_back(name);
    DB::SetStringArray(kOnceEventKey, m_onceEvents);
    std::string stepName = name;
    // Only the name sent has its colons replaced: "Map:Open" is reported as "Map_Open", while the
    // stored list keeps "Map:Open", which the duplicate test compares with.
    std::replace(stepName.begin(), stepName.end(), ':', '_');
    FireBaseDimension::LogEvent("OnceStep", {{"OpenApp", AnalyticsLog::Int(App::OpenAppCount)},
                                             {"Step", AnalyticsLog::Int(m_progressStep)},
                                             {"StepName", stepName}});
}

void HollowetopApp::OnceStepTracker(const std::string& eventName) {
    // For a player who is not new to this version the call does nothing, and the step counter does
    // not move either.
    if (App::isVersionNewUser) LogOnceStepEvent(eventName);
}

void HollowetopApp::OnceOnlyEvent(const std::string& eventName) {
    // The test looks only at the list in memory, so names from earlier runs have to be in it
    // before the first call.
    if (std::find(m_gaOnceOnlyKey.begin(), m_gaOnceOnlyKey.end(), eventName) != m_gaOnceOnlyKey.end()) return;
    m_gaOnceOnlyKey.push_back(eventName);
    std::string joined;
    // Rebuilds the whole list each time: "a" and "b" are stored as "a,b". The comma is the
    // separator, so event names must not contain one.
    for (std::size_t i = 0; i < m_gaOnceOnlyKey.size(); ++i) joined += (i ? "," : "") + m_gaOnceOnlyKey[i];
    DB::SetString(kGaOnceKey, joined);
    GA::LogEvent("OnceEvent:Normal:" + eventName);
}

// ---- Deferred callbacks -----------------------------------------------------------------

void HollowetopApp::AddUnExpectFlow(std::function<void()> callback) { m_unExceptFlow.push_back(std::move(callback)); }

void HollowetopApp::ExecUpExceptFlow() {
    if (m_unExceptFlow.empty()) return;
    // Last in, first out, one callback per call: after A and B were added, the first call runs B
    // and the next runs A. The callback is taken off the list before it runs, so it may itself add
    // another or call this method again without disturbing the list.
    auto top = std::move(m_unExceptFlow.back());
    m_unExceptFlow.pop_back();
    if (top) top();
}
