#include "tools/event_sim/EventSim.h"

#include <chrono>
#include <random>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/ProgramOptions.h"
#include "cloud/CloudSettings.h"
#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/net/WebRequests.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdk/SdkPump.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/StoreService.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/dailyreward/DailyAdsReward.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/leveltreasure/LevelTreasureManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "match/AutoPlayer.h"
#include "match/GameLogic.h"
#include "match/LevelAppLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/FtueManager.h"
#include "shell/GameState.h"
#include "shell/HollowetopApp.h"
#include "shell/HollowtopLoader.h"
#include "shell/LevelLauncher.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "shell/UILoading.h"
#include "services/WrenfoldPlugin.h"
#include "tools/simkit/SimReport.h"
#include "ui/account/UILogin.h"
#include "ui/economy/UIEndlessRewards.h"
#include "ui/level/UIStage.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Bounds of the waits: a start to the login's play button and on to the map, a state change, a
// window's show, a level's settlement and an auto-played level.
constexpr int kStartFrames = 3000;
constexpr int kStateFrames = 3000;
constexpr int kWindowFrames = 600;
constexpr int kSettleFrames = 3000;
constexpr int kPlayFrames = 60 * 60 * 20;
// Map pop-ups one `pops` opens at most, so a pop-up that comes back forever cannot hang it.
constexpr int kMaxPops = 32;
// How long a frame waits for the web requests in flight (wall clock).
constexpr auto kRequestWait = std::chrono::seconds(10);

App* Game() { return HollowetopApp::RealInstance(); }

// The state loading window is on screen, or still hiding (a state change started while it
// hides would take its hide's end for its own).
bool LoadingUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    const UIWindowManager::UIWindow* loading = manager ? manager->TryGetWindow(UILoading::kClassName) : nullptr;
    if (!loading) return false;
    const auto state = loading->State();
    return state != UIWindowManager::UIWindowState::Hide && state != UIWindowManager::UIWindowState::None &&
           state != UIWindowManager::UIWindowState::Destory;
}

UILogin* Login() {
    UIWindowManager* manager = UIWindowManager::Instance();
    return manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
}

// The start state is current and its login window shows the play button.
bool OnLogin() {
    App* app = Game();
    State* state = app ? app->CurentState() : nullptr;
    return state && state->ClassName() == "StartState" && Login() && Login()->PlayButtonShown();
}

// The state of class T is current, its load complete and no loading window up.
template <class T>
bool StateShown() {
    App* app = Game();
    auto* state = app ? app->GetState<T>() : nullptr;
    return state && app->CurentState() == state && state->GetFlow() == State::StateFlow::WaittingUnLoad && !LoadingUp();
}

// The level in play has started and takes moves.
bool LevelPlaying() {
    GameLogic* level = GameLogic::Instance();
    return StateShown<GameState>() && level && level->GetGameFlow() == TGameFlow::EGameState_Playing;
}

UIWindowManager::UIWindow* ShownWindow(const std::string& name) {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(name) : nullptr;
    return window && window->State() == UIWindowManager::UIWindowState::Show ? window : nullptr;
}

// The pop-up window that is up, or coming up, if any: a window shown as a pop-up.
UIWindowManager::UIWindow* ShownPopUp() {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return nullptr;
    for (const auto& owned : manager->GetUIWindows()) {
        UIWindowManager::UIWindow* window = owned.get();
        const auto state = window->State();
        if ((state == UIWindowManager::UIWindowState::Show || state == UIWindowManager::UIWindowState::Showing) &&
            window->ShowMode() == UIWindowManager::WindowMode::Pop && window->Name() != UILoading::kClassName) return window;
    }
    return nullptr;
}

// An error line of the game's log, "<WrenfoldApp><TAG>---[seconds]---TEXT", as "TAG: TEXT"; the
// seconds are left out so that two runs of one script report the same.
std::string ErrorEntry(const std::string& line) {
    const std::string head = "<WrenfoldApp><";
    const std::size_t start = line.find(head);
    if (start == std::string::npos) return line;
    const std::size_t tagEnd = line.find(">---[", start + head.size());
    const std::size_t textStart = tagEnd == std::string::npos ? tagEnd : line.find("]---", tagEnd);
    if (textStart == std::string::npos) return line;
    return line.substr(start + head.size(), tagEnd - start - head.size()) + ": " + line.substr(textStart + 4);
}

// "yyyy-MM-dd HH:mm:ss" from the words after a command, quotes around the whole allowed.
std::optional<DateTime> TimeOfWords(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return ParseSortableDateTime(text);
}

engine::OrderedJson NowText() {
    const auto local = engine::Clock::UtcNow() + engine::Clock::LocalOffset();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(local.time_since_epoch()).count();
    return DateTime::FromUnixSeconds(seconds).ToString();
}

}  // namespace

EventSim::EventSim(Options options) : m_options(std::move(options)) {}

EventSim::~EventSim() {
    if (m_booted) Shutdown();
}

std::optional<long long> EventSim::ParseSpan(const std::string& text) {
    if (text.empty()) return std::nullopt;
    long long unit = 1;
    std::string digits = text;
    switch (text.back()) {
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        default: break;
    }
    if (unit != 1) digits.pop_back();
    const auto n = ParseLong(digits);
    if (!n || *n < 0 || *n > (1LL << 40) / unit) return std::nullopt;
    return *n * unit;
}

void EventSim::Boot() {
    // The clock starts at --now with the local offset 0 and moves 1/60 s a frame; a restart keeps
    // it where the script has moved it.
    if (!m_clockSet) {
        engine::Clock::SetLocalOffset(std::chrono::seconds(0));
        const DateTime now = m_options.now ? *m_options.now : DateTime::FromTimePoint(std::chrono::system_clock::now());
        engine::Clock::SetRunning(std::chrono::system_clock::time_point(std::chrono::seconds(now.UnixSeconds())));
        m_clockSet = true;
    }
    const std::filesystem::path dir(m_options.dataDir);
    engine::PlayerPrefs::Open(dir / hollowtop::kStoreFileName);
    std::string settings = m_options.sdkSettings;
    std::error_code ec;
    if (settings.empty() && std::filesystem::exists(dir / "settings.json", ec)) settings = (dir / "settings.json").string();
    if (!settings.empty()) engine::SdkSettings::LoadFile(settings);
    else engine::SdkSettings::Reset();
    // The remote flags come from the file, read once at start as the game reads its flags; the
    // plugin keeps a flag source that is installed before it starts.
    if (m_options.flags.empty()) CloudFlag::Install(std::make_unique<LocalFileFlag>());
    else CloudFlag::Install(std::make_unique<LocalFileFlag>(m_options.flags));
    // Without a cloud server every cloud request fails, as offline.
    CloudSettings::SetOverrideUrl(m_options.cloudUrl.empty() ? std::optional<std::string>("http://127.0.0.1:9")
                                                             : std::optional<std::string>(m_options.cloudUrl));
    App::SetProbeEndpoints({});
    engine::Random::InitState(m_options.randomSeed);
    // A new device's identifier comes from the seed, not from the system's random device, so one
    // script on a fresh folder gives one report.
    if (DB::GetString(WrenfoldPlugin::kDeviceIdKey).empty()) {
        std::mt19937 device(m_options.randomSeed ^ 0x5eedu);
        std::string id;
        for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[device() & 0xF]);
        DB::SetString(WrenfoldPlugin::kDeviceIdKey, id);
    }
    engine::Log::SetErrorObserver([this](const std::string& line) { m_errors.push_back(ErrorEntry(line)); });
    SetAcceptObserver([this](const CommonReward& reward, std::string_view source) {
        m_rewards.push_back({{"source", std::string(source)},
                             {"type", static_cast<int>(reward.type)},
                             {"item", static_cast<int>(reward.gameItem)},
                             {"count", reward.count}});
    });
    m_options.kill.Arm();

    if (!m_backend) m_backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, m_options.draw);
    engine::RenderSystem::SetBackend(m_backend.get());
    engine::RenderSystem::InstallFrameHook();
    engine::Input::Install();
    engine::EventSystem::Install();
    engine::Audio::Init(engine::AudioBackend::Null);

    HollowtopLoader::BuildSettings build;
    build.developOption = m_options.develop;
    HollowtopLoader::BuildBootScene();
    HollowtopLoader::Start(build);
    m_booted = true;
    m_inLevel = false;
    // The start ends on the login window with its play button shown; the first command that
    // needs the map presses it.
    StepUntil(OnLogin, kStartFrames);
}

bool EventSim::LeaveLogin(std::string& error) {
    if (!OnLogin()) return true;
    UILogin* login = Login();
    engine::Transform* t = login->transform() ? login->transform()->Find(UILogin::kPlayButton) : nullptr;
    auto* play = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!play) {
        error = "the login window has no play button";
        return false;
    }
    play->Press();
    // The map (a first start goes on into stage 1).
    if (!StepUntil([] { return StateShown<MapState>() || LevelPlaying(); }, kStartFrames)) {
        error = "the login's play button did not lead to the map";
        return false;
    }
    return true;
}

void EventSim::Shutdown() {
    if (!m_booted) return;
    // As at quit: the application checkpoints the store; then what a new process starts without.
    engine::Engine::Quit();
    engine::WebRequests::Shutdown();
    engine::PlayerPrefs::Checkpoint();
    HollowtopLoader::ResetProcess();
    simkit::KillOptions::Disarm();
    engine::Log::SetErrorObserver(nullptr);
    SetAcceptObserver(nullptr);
    engine::StoreService::Reset();
    engine::SdkPump::Reset();
    engine::Audio::Shutdown();
    engine::RenderSystem::SetBackend(nullptr);
    engine::PlayerPrefs::Close();
    m_watchedManager = nullptr;
    m_booted = false;
}

void EventSim::Frame() {
    ++m_frame;
    m_options.kill.OnFrame(m_frame);
    // Every web request sent answers before the next frame (the local cloud server, or at once
    // without one), so the frame an answer lands in does not hang on the machine's load and one
    // script gives one report. A request that does not answer within the bound lands later.
    const auto until = std::chrono::steady_clock::now() + kRequestWait;
    while (engine::WebRequests::ActiveCount() > 0 && std::chrono::steady_clock::now() < until) {
        if (engine::WebRequests::WaitForResult(std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now())))
            engine::WebRequests::Pump();
    }
    engine::Engine::Step(kFrameSeconds);
    WatchWindows();
}

template <class Done>
bool EventSim::StepUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

// Every window state change, "NAME State", from the window manager of the current start.
void EventSim::WatchWindows() {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager || manager == m_watchedManager) return;
    m_watchedManager = manager;
    manager->OnWindowStateChange.AddListener([this](UIWindowManager::UIWindow* window) {
        if (!window) return;
        m_windows.push_back(window->Name() + " " + UIWindowManager::StateName(window->State()));
        // The pop-ups a map entry opened.
        App* app = Game();
        const bool onMap = app && app->GetState<MapState>() && app->CurentState() == app->GetState<MapState>();
        if (onMap && window->State() == UIWindowManager::UIWindowState::Show && !m_mapPops.empty() &&
            window->ShowMode() == UIWindowManager::WindowMode::Pop && window->Name() != UILoading::kClassName)
            m_mapPops.back().push_back(window->Name());
    });
}

bool EventSim::RunScript(const std::vector<simkit::ScriptLine>& script, std::string& error) {
    for (const simkit::ScriptLine& line : script) {
        std::string why;
        if (!Command(line.words, why)) {
            error = simkit::LineError(line, why);
            return false;
        }
    }
    return true;
}

bool EventSim::Command(const std::vector<std::string>& w, std::string& error) {
    const std::string& name = w[0];
    auto args = [&](std::size_t n) { return simkit::TakesArguments(w, n, error); };
    auto number = [&](std::size_t i, int min, int& out) {
        const auto n = simkit::WholeNumber(w[i], min);
        if (!n) {
            error = "\"" + w[i] + "\" is not a whole number from " + std::to_string(min);
            return false;
        }
        out = *n;
        return true;
    };
    if (name == "frames") {
        int n = 0;
        if (!args(1) || !number(1, 0, n)) return false;
        for (int i = 0; i < n; ++i) Frame();
        return true;
    }
    if (name == "advance") {
        if (!args(1)) return false;
        const auto span = ParseSpan(w[1]);
        if (!span) {
            error = "\"" + w[1] + "\" is not a span of seconds (a whole number, or with m, h or d)";
            return false;
        }
        engine::Clock::Advance(std::chrono::seconds(*span));
    } else if (name == "now") {
        const auto time = TimeOfWords(w);
        if (!time) {
            error = "\"now\" takes a time of the form \"yyyy-MM-dd HH:mm:ss\"";
            return false;
        }
        engine::Clock::SetRunning(std::chrono::system_clock::time_point(std::chrono::seconds(time->UnixSeconds())));
    } else if (name == "restart") {
        if (!args(0)) return false;
        Shutdown();
        Boot();
    } else if (name == "stage") {
        int stage = 0;
        if (!args(1) || !number(1, 1, stage)) return false;
        SetStage(stage);
    } else if (name == "pref") {
        if (w.size() < 3) {
            error = "\"pref\" takes a key and a value";
            return false;
        }
        std::string value = w[2];
        for (std::size_t i = 3; i < w.size(); ++i) value += " " + w[i];
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            DB::SetString(w[1], value.substr(1, value.size() - 2));
        } else if (const auto n = ParseLong(value)) {
            if (*n >= INT32_MIN && *n <= INT32_MAX) DB::SetInt(w[1], static_cast<int>(*n));
            else DB::SetLong(w[1], *n);
        } else {
            error = "\"pref\" takes a whole number or a quoted text";
            return false;
        }
    } else if (name == "map") {
        if (!args(0) || !MapEntry(error)) return false;
    } else if (name == "pops") {
        if (!args(0) || !Pops(error)) return false;
    } else if (name == "enter") {
        if (!args(0) || !Enter(error)) return false;
    } else if (name == "win" || name == "lose") {
        if (!args(0) || !Settle(name == "win", error)) return false;
    } else if (name == "play") {
        int seed = 0;
        int frames = 0;
        if (w.size() > 3 || (w.size() >= 2 && !number(1, 0, seed)) || (w.size() == 3 && !number(2, 1, frames))) {
            if (error.empty()) error = "\"play\" takes at most two arguments, a seed and a number of frames";
            return false;
        }
        if (!Play(static_cast<unsigned>(seed), frames, error)) return false;
    } else if (name == "click") {
        if (!args(2) || !Click(w[1], w[2], error)) return false;
    } else if (name == "type") {
        if (w.size() < 4) {
            error = "\"type\" takes a window, a child and a text";
            return false;
        }
        if (!Type(w, error)) return false;
    } else if (name == "back") {
        if (!args(0)) return false;
        Back();
    } else if (name == "buy") {
        if (w.size() != 2 || w[1] != "battlepass") {
            error = "\"buy\" takes battlepass";
            return false;
        }
        // The ticket window's buy button.
        if (BattlePassManager* pass = BattlePassManager::Instance()) pass->BuyTicket({});
    } else if (name == "claim") {
        if (w.size() != 2 || w[1] != "endless-window") {
            error = "\"claim\" takes endless-window";
            return false;
        }
        if (!ClaimEndlessWindow(error)) return false;
    } else if (name == "screenshot") {
        if (!args(1)) return false;
        if (!engine::RenderSystem::SaveScreenshot(w[1])) {
            error = "the screenshot " + w[1] + " could not be written";
            return false;
        }
    } else {
        error = "unknown command \"" + name + (w.size() > 1 ? " " + w[1] : std::string()) + "\"";
        return false;
    }
    Frame();
    return true;
}

bool EventSim::SetStage(int stage) {
    LocalUser::Current()->SetAvailabeStage(stage);
    // The tutorials of the stages below it count as done, as a player who got there did them.
    for (const FtueData::FTUE& ftue : FtueManager::Datas().ftues) {
        if (ftue.condition.stage < stage && !FtueManager::IsFinishedFTUE(ftue.id)) FtueManager::JumpFtue(ftue.id);
    }
    return true;
}

bool EventSim::MapEntry(std::string& error) {
    if (m_inLevel) {
        error = "\"map\" while a level waits (\"win\" or \"lose\" it first)";
        return false;
    }
    m_mapPops.push_back(engine::OrderedJson::array());
    // The first map entry of a start is the login's play button.
    if (OnLogin()) return LeaveLogin(error);
    // From a level the map comes back as a level leaves for it; on the map it loads again, once
    // the pop-ups still up are closed by their back keys (a reload waits for them).
    App* app = Game();
    if (StateShown<MapState>() && !ClosePopUps("map", error)) return false;
    if (app && app->GetState<MapState>() && app->CurentState() == app->GetState<MapState>())
        app->ReloadState(std::make_unique<MapState>(LocalUser::Current()->CurrentViewRoomIndex));
    else {
        // A level leaves for the map as its result window's continue button leaves it: the
        // pop-ups of the level closed first, then the change. A result window left as the
        // current pop-up would go on holding back every map pop-up of the new map.
        for (int i = 0; i < kMaxPops && UIWindowManager::CurrentPop(); ++i) UIWindowManager::ClosePop();
        LevelAppLink::ChangeToMap(LocalUser::Current()->CurrentViewRoomIndex);
    }
    // Leave the old state first, then wait for the new map's load to complete.
    Frame();
    if (!StepUntil([] { return StateShown<MapState>(); }, kStateFrames)) {
        error = "the map did not load";
        return false;
    }
    return true;
}

bool EventSim::Pops(std::string& error) {
    if (!StateShown<MapState>()) {
        error = "\"pops\" needs the map";
        return false;
    }
    for (int opened = 0; opened < kMaxPops; ++opened) {
        if (!ShownPopUp()) {
            if (!MapPopManager::NeedPopWindow()) return true;
            MapPopManager::PopWindow();
            StepUntil([] { return ShownPopUp() != nullptr; }, kWindowFrames);
        }
        UIWindowManager::UIWindow* window = ShownPopUp();
        if (!window) continue;
        const std::string shown = window->Name();
        StepUntil([&] { return ShownWindow(shown) != nullptr; }, kWindowFrames);
        Back();
        // A pop-up its back key does not close ends the command with it open.
        if (!StepUntil([&] { return !ShownWindow(shown); }, kWindowFrames)) return true;
        Frame();
    }
    return true;
}

bool EventSim::ClosePopUps(const std::string& command, std::string& error) {
    for (int i = 0; i < kMaxPops && ShownPopUp(); ++i) {
        const std::string shown = ShownPopUp()->Name();
        StepUntil([&] { return ShownWindow(shown) != nullptr; }, kWindowFrames);
        Back();
        if (!StepUntil([&] { return !ShownWindow(shown); }, kWindowFrames)) {
            error = "\"" + command + "\" cannot close " + shown;
            return false;
        }
    }
    return true;
}

bool EventSim::Enter(std::string& error) {
    if (m_inLevel) {
        error = "\"enter\" while a level waits";
        return false;
    }
    if (OnLogin()) {
        m_mapPops.push_back(engine::OrderedJson::array());
        if (!LeaveLogin(error)) return false;
    }
    const int reached = LocalUser::Current()->AvailabeStage;
    // In the league the level is the drawn league stage, as the league window's play button
    // draws it; otherwise the reached stage.
    ChampionLeagueManager* league = ChampionLeagueManager::Instance();
    if (league) league->DetectActive();
    if (league && league->IsActive()) {
        if (!league->ResetStage()) {
            error = "the league has no playable stage";
            return false;
        }
    } else {
        GlobalVars::CurStageNum = reached;
        GlobalVars::CurStageData = UIStage::LoadCurrentStage(reached);
    }
    if (!GlobalVars::CurStageData) {
        error = "the stage " + std::to_string(GlobalVars::CurStageNum) + " could not be loaded";
        return false;
    }
    // After a level the next one is the level's state loaded again.
    App* app = Game();
    if (app && app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>())
        app->ReloadState(std::make_unique<GameState>());
    else LevelAppLink::ChangeToGame();
    if (!StepUntil(LevelPlaying, kStateFrames)) {
        error = "the level did not start";
        return false;
    }
    m_inLevel = true;
    return true;
}

bool EventSim::Settle(bool win, std::string& error) {
    if (!m_inLevel && !Enter(error)) return false;
    GameLogic* level = GameLogic::Instance();
    if (!level) {
        error = "no level in play";
        return false;
    }
    if (win) {
        // A stage against the clock ends with its time: the clock starts and runs out.
        if (level->Board().StageType == stagedata::StageType::TimeReward) {
            level->StartRewardGame();
            if (!StepUntil([level] { return GameLogic::Instance() != level || level->HasResult(); }, kPlayFrames)) {
                error = "the time-reward stage did not end";
                return false;
            }
            m_inLevel = false;
            return true;
        }
        for (StageData::CollectItem& target : level->Board().CollectTargets) {
            if (target.target != GameElements::None) target.currentNum = target.targetNum;
        }
        level->CheckStageFinish();
        level->QuickEnd();
    } else {
        level->GameReallyFail();
    }
    if (!StepUntil([level] { return GameLogic::Instance() != level || level->HasResult(); }, kSettleFrames)) {
        error = std::string("the level did not settle its ") + (win ? "win" : "loss");
        return false;
    }
    m_inLevel = false;
    return true;
}

bool EventSim::Play(unsigned seed, int frames, std::string& error) {
    if (!m_inLevel && !Enter(error)) return false;
    GameLogic* level = GameLogic::Instance();
    AutoPlayer player(*level, AutoPlayer::Policy::Hint, seed, true);
    const int limit = frames > 0 ? frames : kPlayFrames;
    for (int i = 0; i < limit && GameLogic::Instance() == level && !player.Done(); ++i) {
        player.Step();
        Frame();
    }
    // A bounded play stops in the middle of the level, which waits as `enter` leaves it.
    if (frames > 0 && GameLogic::Instance() == level && !player.Done()) return true;
    m_inLevel = false;
    if (GameLogic::Instance() == level && !player.Done()) {
        error = "the level did not end";
        return false;
    }
    return true;
}

bool EventSim::Click(const std::string& window, const std::string& child, std::string& error) {
    if (!StepUntil([&] { return ShownWindow(window) != nullptr; }, kWindowFrames)) {
        error = window + " is not shown";
        return false;
    }
    engine::Transform* t = LevelLauncher::FindPath(ShownWindow(window)->transform(), child);
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        error = window + " shows no button " + child;
        return false;
    }
    button->Press();
    return true;
}

bool EventSim::Type(const std::vector<std::string>& w, std::string& error) {
    if (!StepUntil([&] { return ShownWindow(w[1]) != nullptr; }, kWindowFrames)) {
        error = w[1] + " is not shown";
        return false;
    }
    engine::Transform* t = LevelLauncher::FindPath(ShownWindow(w[1])->transform(), w[2]);
    auto* field = t ? t->GetComponent<engine::InputField>() : nullptr;
    if (!field) {
        error = w[1] + " shows no input field " + w[2];
        return false;
    }
    std::string text = w[3];
    for (std::size_t i = 4; i < w.size(); ++i) text += " " + w[i];
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    // As typing sets it: focused, the text, then the focus leaves (the end of the edit).
    field->ActivateInputField();
    field->OnText(text);
    field->DeactivateInputField();
    return true;
}

bool EventSim::Back() {
    engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
    Frame();
    engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
    return true;
}

bool EventSim::ClaimEndlessWindow(std::string& error) {
    // The chain window's claim of its first step, with the window's checks, whether or not the
    // window is on screen.
    UIEndlessRewards* window = UIEndlessRewards::Prepare();
    if (!window) {
        error = "the endless rewards window is not loaded (its event is not active)";
        return false;
    }
    if (!window->Activite()) window->RefreshView(false);
    window->OnClickClaim(0);
    return true;
}

engine::OrderedJson EventSim::Report() const {
    engine::OrderedJson out = engine::OrderedJson::object();
    const LocalUser* user = LocalUser::Current();
    out["now"] = NowText();
    out["stage"] = user ? user->AvailabeStage : 0;
    out["money"] = user ? user->Money : 0;
    out["coins"] = user ? user->Coins : 0;
    out["hearts"] = simkit::Hearts();
    engine::OrderedJson events = engine::OrderedJson::object();
    if (const BattlePassManager* pass = BattlePassManager::Instance()) events["battlePass"] = pass->State();
    if (const CollectElementManager* collect = CollectElementManager::Instance()) events["collectElement"] = collect->State();
    if (const SettingSailManager* sail = SettingSailManager::Instance()) events["settingSail"] = sail->State();
    if (const AchievementPointManager* points = AchievementPointManager::Instance()) events["achievementPoint"] = points->State();
    if (const SevenDayRewardManager* seven = SevenDayRewardManager::Instance()) events["sevenDay"] = seven->State();
    events["dailyGift"] = DailyAdsReward::State();
    if (const StageRaceManager* race = StageRaceManager::Instance()) events["stageRace"] = race->State();
    if (const EndlessRewardsManager* endless = EndlessRewardsManager::Instance()) events["endless"] = endless->State();
    if (const ChampionLeagueManager* league = ChampionLeagueManager::Instance()) events["league"] = league->State();
    if (const LevelTreasureManager* treasure = LevelTreasureManager::Instance()) events["levelTreasure"] = treasure->State();
    out["events"] = events;
    out["rewards"] = m_rewards;
    out["mapPops"] = m_mapPops;
    out["windows"] = m_windows;
    out["purchases"] = simkit::Purchases();
    out["errors"] = m_errors;
    out["sdk"] = simkit::SdkLog();
    out["store"] = simkit::StoreContent();
    return out;
}
