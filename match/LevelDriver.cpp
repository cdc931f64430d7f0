/*
 * Plays one level without a screen, from a text script, and returns the outcome as JSON or as an
 * error with an exit code. Run opens the store, resets the process-wide state, takes the script's
 * pre-game boosters, starts a controller and then carries out the script line by line, advancing
 * time through Frame and waiting until IsStill holds. An auto-player can take over through
 * PlayToEnd, for a script line or after the script. Controller, windows, animations and store are
 * shared through statics, so the reset has to come before the level is made and two runs cannot
 * overlap. Exit code 2 means the stage was refused, 3 bad input and 4 a level that did not come to
 * rest.
 */
#include "match/LevelDriver.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "economy/Economy.h"
#include "engine/core/Engine.h"
#include "engine/input/GestureService.h"
#include "framework/tools/time/Timer.h"
#include "engine/input/Input.h"
#include "engine/sdk/SdkLog.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/AssetLookup.h"
#include "level/StageServices.h"
#include "match/GameLogic.h"
#include "match/MatchSettings.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "services/Analytics.h"
#include "player/PopQueueLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "match/LevelWindowsLink.h"
#include "presentation/windows/UIWindows.h"

namespace {

using engine::OrderedJson;

// The controller of a driven level: records every hit as it takes effect.
class DriverLogic : public GameLogic {
public:
    // In the order the hits took effect; Run hands the list to the report once the level is over.
    std::vector<BoardSim::Hit> hits;
    void OnEatCommandTrigger(const GridEatingCommand& cmd) override { hits.push_back(BoardSim::HitOf(cmd)); }
};

// The keys a run writes to the store, each with the kind of its last write, for as long as it
// lives.
class StoreWrites {
public:
    // DB has one write hook, so one recorder can be alive at a time. A later write of the same key
    // replaces its kind: a key written as Int and then deleted is kept once, as Deleted.
    StoreWrites() {
        DB::OnWrite = [this](std::string_view key, DB::WriteKind kind) { m_keys[std::string(key)] = kind; };
    }
    // The hook holds this object's address, so it is taken out before m_keys is destroyed; a later
    // write would otherwise reach a dead map.
    ~StoreWrites() { DB::OnWrite = nullptr; }
    // A copy would not be the object the hook writes to, and its destructor would switch off
    // recording for the original.
    StoreWrites(const StoreWrites&) = delete;
    StoreWrites& operator=(const StoreWrites&) = delete;

    // Every written key with its value as the store now holds it (null once deleted).
    OrderedJson Report() const {
        // Made an object at once, so a run without writes reports an empty object. The map hands
        // out its keys sorted, whatever order they were written in.
        OrderedJson out = OrderedJson::object();
        for (const auto& [key, kind] : m_keys) {
            switch (kind) {
                // The kind picks the getter and the value is read now: a key set to 3 and then to
                // 5 shows 5.
                case DB::WriteKind::Int: out[key] = DB::GetInt(key, 0); break;
                case DB::WriteKind::Float: out[key] = DB::GetFloat(key, 0.0f); break;
                case DB::WriteKind::Text: out[key] = DB::GetString(key); break;
                case DB::WriteKind::Deleted: out[key] = nullptr; break;
            }
        }
        return out;
    }

private:
    std::map<std::string, DB::WriteKind> m_keys;
};

// Names match exactly, case included: "bomb" gives an item, "Bomb" gives none and the caller turns
// that into a script error.
std::optional<GameItem> PreGameItemByName(std::string_view name) {
    if (name == "rainbow") return GameItem::ItemPreGame_Rainbow;
    if (name == "bomb") return GameItem::ItemPreGame_Bomb;
    if (name == "line") return GameItem::ItemPreGame_Line;
    return std::nullopt;
}

std::optional<GameItem> BoosterByName(std::string_view name) {
    if (name == "hammer") return GameItem::ItemInGame_Hammer;
    if (name == "row") return GameItem::ItemInGame_EatLineHor;
    if (name == "column") return GameItem::ItemInGame_EatLineVer;
    return std::nullopt;
}

// What the top bar does with the cell of a tap while a booster is armed (UIGameTop::SelectTarget),
// for a driven level, which has no bar: the hint is dropped, the booster's hit is tried, and
// when it was made its sound plays and one item is spent; the use mode ends either way. True
// when the hit was made.
bool ApplyArmedBooster(GameLogic& logic, const Position& cell) {
    logic.ClearHelpPoint();
    // Copied because UsingItem is cleared below, before the item is spent.
    const GameItem item = logic.UsingItem;
    bool applied = false;
    const char* sound = "";
    switch (item) {
        case GameItem::ItemInGame_Hammer:
            applied = logic.HammerEat(cell.x, cell.y);
            sound = "sound_usehammer";
            break;
        case GameItem::ItemInGame_EatLineHor:
            applied = logic.InGameBoosterLineHorEat(cell.x, cell.y);
            sound = "sound_useeatlinehor";
            break;
        case GameItem::ItemInGame_EatLineVer:
            applied = logic.InGameBoosterLineVerEat(cell.x, cell.y);
            sound = "sound_useeatlinever";
            break;
        // With nothing armed, or an item that is not one of these three, no sound plays, nothing
        // is spent and UsingItem stays as it was.
        default: return false;
    }
    if (applied) GameAudioManager::PlaySound(sound);
    logic.UsingItem = GameItem::None;
    // Spent last and only for a hit that was made, so a tap on a cell the booster cannot use costs
    // nothing.
    if (applied) GameUserItemManager::UseItem(item, 1, "InGame");
    return applied;
}

// Goes through the controller's own mapping from cell to screen. Start and current position are
// equal, so the gesture carries no movement that could pass for a drag.
engine::Gesture GestureAt(const Position& cell) {
    engine::Gesture g;
    g.position = GameLogic::CellToScreen(cell);
    g.startPosition = g.position;
    return g;
}

}  // namespace

std::string LevelDriver::FlowName(TGameFlow flow) {
    static constexpr const char* kNames[] = {
        "EGameState_UnStart",        "EGameState_Playing",         "EGameState_EffectTime",
        "EGameState_EndEatingSpecial", "EGameState_ResortAnim",    "EGameState_SugarCrushAnim",
        "EGameState_EndStepRewarding", "EGameState_End",           "EGameState_GameFaile",
        "EGameState_GameRealFaile",  "EGameState_PrePlaying",      "EGameState_RewardTimeEnd",
        "EGameState_WaittingUserAction"};
    // The table is indexed by the enum's value, so its order must follow TGameFlow, and a new
    // state needs both a name and a higher bound here. Values outside 0 to 12 come back as digits:
    // 13 gives "13".
    const int v = static_cast<int>(flow);
    return v >= 0 && v <= 12 ? kNames[v] : std::to_string(v);
}

// Indexed by the reason's number, 0 to 3. Unlike FlowName, a number out of range is reported as
// "None", the same as no failure.
const char* LevelDriver::FailReasonName(int reason) {
    static constexpr const char* kNames[] = {"None", "StepLimit", "CanNotRestore", "QuitBySelf"};
    return reason >= 0 && reason <= 3 ? kNames[reason] : "None";
}

// Needs the store to be open already, since the player's progress is read from it at the end.
void LevelDriver::ResetRunState(bool reloadSettings) {
    BoardSim::ResetRunState();
    AgileManager::Reset();
    EffectManager::Reset();
    GameAudioManager::Reset();
    UIWindows::Reset();
    PopQueueLink::ClearWindow();
    AnalyticsLog::Reset();
    engine::SdkLog::Clear();
    engine::GestureService::Reset();
    engine::Input::Reset();
    Economy::ResetRunState();
    GlobalVars::MoneyUseInGame = 0;
    // A driven level plays on the profile as the store holds it, without a first run's gifts.
    LocalUser::ResetForTests();
    // Fetched after the reset, so the values below go into the fresh user. A store without these
    // keys gives stage 1 and not all stages finished.
    LocalUser* user = LocalUser::Current();
    user->AvailabeStage = DB::GetInt("AvailabeStage", 1);
    user->LoadBalances();
    user->FinishAllStage = DB::GetInt("FinishAllStage", 0) == 1;
    if (reloadSettings) MatchSettings::Load();
    GameLogic::ResetStepTables();
}

bool LevelDriver::PlayToEnd(GameLogic& logic, AutoPlayer& player, float dt) {
    // Counts still frames in a row. IsStill also holds while a window waits for the user, so that
    // flow is left out of the count; a single frame with movement starts it again at 0.
    int idle = 0;
    while (!player.Done()) {
        player.Step();
        Frame(logic, dt);
        // An auto-player that cannot act on a board at rest in Playing is stuck.
        idle = IsStill(logic) && logic.GetGameFlow() != TGameFlow::EGameState_WaittingUserAction ? idle + 1 : 0;
        if (idle > BoardSim::kMaxStillFrames) return false;
        // A window the auto-player does not answer (the script's own) ends its turn.
        if (logic.GetGameFlow() == TGameFlow::EGameState_WaittingUserAction && !player.Done() &&
            UIWindows::Current() != "UIAddStep") {
            return true;
        }
    }
    return true;
}

// The order matters: the clock moves first, then this frame's input is made current, then
// animations advance, and the controller updates last so that it sees all three.
void LevelDriver::Frame(GameLogic& logic, float dt) {
    Timer::Tick(engine::Engine::HeadlessFrame(dt));
    engine::Input::BeginFrame();
    AgileManager::Update();
    logic.Update();
}

// A waiting window counts as still because nothing goes on without an answer. Flows other than
// these two count as moving even if no piece moves, so a caller keeps running frames through them.
bool LevelDriver::IsStill(GameLogic& logic) {
    const TGameFlow flow = logic.GetGameFlow();
    if (flow == TGameFlow::EGameState_WaittingUserAction) return true;
    if (flow != TGameFlow::EGameState_Playing) return false;
    return BoardSim::IsStill(logic) && logic.IsNothingMoving(true);
}

// The first match wins, so the message names one cause even when several hold: a swap in progress
// is reported as the swap, though an animation may be playing too.
std::string LevelDriver::WaitReason(GameLogic& logic) {
    GameArea& b = logic.Board();
    std::string what;
    if (logic.Swapping()) what = "the swap animation";
    else if (AgileManager::IsPlaying()) what = "an animation";
    else if (b.HasEatCommand()) what = "an eat command";
    else if (b.Droping || b.Eating) what = "the board's drops";
    else if (logic.FlightsInAir() > 0) what = "a collect flight";
    else if (logic.GetFlyBombCount() > 0) what = "a flying bomb";
    else what = "the flow";
    return "the level waited in " + FlowName(logic.GetGameFlow()) + " on " + what + " for more than " +
           std::to_string(BoardSim::kMaxStillFrames) + " frames";
}

BoardSimResult LevelDriver::Run(const StageData& stage, std::string_view script, const LevelDriverOptions& options) {
    BoardSimResult result;
    // Tested before any shared state is touched. The negated comparison refuses NaN along with 0
    // and negative numbers; infinity passes it and is stopped by isfinite.
    if (!(options.dt > 0.0f) || !std::isfinite(options.dt)) {
        result.exitCode = 3;
        result.error = "--dt must be a positive number of seconds";
        return result;
    }
    // Without a data folder the profile lives in memory and the run leaves no store file behind.
    // This has to precede ResetRunState, which reads the profile.
    if (options.dataDir.empty()) {
        engine::PlayerPrefs::OpenInMemory();
    } else {
        engine::PlayerPrefs::Open(std::filesystem::path(options.dataDir) / "prefs.db");
    }
    App::UseDevelopOption(options.develop);
    // The level's text assets (step tables) come from the same bundle folders as the settings.
    FolderStageServices services(AssetLookup::BundleSourceRoot().string());
    StageServices::SetCurrent(&services);
    // Clears the static pointer to the local services on every return path. Declared after
    // services and before the controller, it is destroyed between them: the controller goes first,
    // then the pointer is cleared, then the services go.
    struct Restore {
        ~Restore() { StageServices::SetCurrent(nullptr); }
    } restore;
    ResetRunState();
    const BoardSim::StepMessages messages;

    // Kept by address, so the caller's stage has to outlive everything that reads it.
    GlobalVars::CurStageData = &stage;
    GlobalVars::CurStageNum = stage.StageNum;
    // Pre-game boosters are chosen before the level starts: the script's "pregame" lines are
    // taken first, each with one booster given to the player to spend.
    GameLogic::StartStageItemList.clear();
    // This pass covers the whole script, so a pregame line counts wherever it stands, even below a
    // swap. The main loop skips these lines later.
    for (const BoardSim::ScriptLine& line : BoardSim::ScriptLines(script)) {
        const std::vector<std::string_view>& t = line.tokens;
        if (t[0] != "pregame") continue;
        // Exactly one argument is accepted: "pregame bomb" passes, while "pregame" and "pregame
        // bomb line" end the run with code 3.
        const std::optional<GameItem> item = t.size() == 2 ? PreGameItemByName(t[1]) : std::nullopt;
        if (!item) {
            result.exitCode = 3;
            result.error = "line " + std::to_string(line.number) + ": pregame takes rainbow, bomb or line";
            return result;
        }
        // Granted before the write recorder below exists, so the grant by itself does not appear
        // in the reported store.
        GameUserItemManager::AddItem(*item, 1, 0, "Script");
        GameLogic::StartStageItemList.push_back(*item);
    }
    // What the level writes from here on is reported.
    const StoreWrites writes;
    // The heart is taken before the board is known to be playable, so both exits for a refused
    // stage give it back.
    HeartManager::TakeHeartOnEntry();
    DriverLogic logic;
    logic.TracePresentation(options.trace);
    logic.SeedOwnRandom(static_cast<unsigned>(options.seed));
    if (!logic.Init(options.seed)) {
        HeartManager::ExitStageRecoverHeart();
        result.exitCode = 2;
        result.error = "stage " + std::to_string(stage.StageNum) + " refused by the board";
        return result;
    }
    logic.PlayStartEffect();
    // One frame runs before the first script line, so the script meets a level that has already
    // been updated once.
    Frame(logic, options.dt);

    OrderedJson moves = OrderedJson::array();
    int lineNumber = 0;
    auto fail = [&](int code, const std::string& what) {
        result.exitCode = code;
        result.error = (lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " : std::string()) + what;
        return result;
    };
    // Tests before stepping, so a level already at rest uses no frame. The check after the loop
    // catches a level that comes to rest on the very last allowed frame.
    const auto settle = [&]() {
        for (int frame = 0; frame < BoardSim::kMaxStillFrames; ++frame) {
            if (IsStill(logic)) return true;
            Frame(logic, options.dt);
        }
        return IsStill(logic);
    };
    const auto autoPlay = [&]() {
        // Made anew for each call, so every auto run starts from the same derived seed: 1 gives 1
        // * 7919 + 17 = 7936. The arithmetic is unsigned, so large seeds wrap around without
        // overflow.
        AutoPlayer player(logic, options.policy, static_cast<unsigned>(options.seed) * 7919u + 17u, options.quickEnd);
        return PlayToEnd(logic, player, options.dt);
    };

    for (const BoardSim::ScriptLine& line : BoardSim::ScriptLines(script)) {
        lineNumber = line.number;
        // A copy, because the addsteps case below removes a token.
        std::vector<std::string_view> t = line.tokens;
        const std::string_view cmd = t[0];
        bool viaAds = false;
        // The optional last word is taken off before the numbers are parsed: "addsteps 5 ads" goes
        // on as "addsteps 5" with viaAds set.
        if (cmd == "addsteps" && t.size() == 3 && t[2] == "ads") {
            viaAds = true;
            t.pop_back();
        }
        std::vector<int> n(t.size() - 1, 0);
        // These commands take words and parse their own arguments. For the others each argument
        // must be a number, so n[0] is t[1] and so on. This comes before the command is
        // recognised: "foo bar" fails on 'bar', not on the unknown command.
        const bool words = cmd == "booster" || cmd == "pregame" || cmd == "hit";
        for (std::size_t i = 1; i < t.size() && !words; ++i) {
            if (!BoardSim::ParseInt(t[i], n[i - 1])) return fail(3, "'" + std::string(t[i]) + "' is not a whole number");
        }
        // Set by commands that must come to rest before the next line; the shared check after the
        // chain does the waiting.
        bool wait = false;
        if (cmd == "swap") {
            if (n.size() != 4) return fail(3, "swap takes X1 Y1 X2 Y2");
            const Position p1(n[0], n[1]);
            const Position p2(n[2], n[3]);
            // A swap that starts may still not be accepted, so acceptance is read from the
            // counter's change after settling, not from MoveSelected's return value.
            const int before = logic.AcceptedMoves();
            const bool started = logic.MoveSelected(p1, p2);
            if (started && !settle()) return fail(4, WaitReason(logic));
            // The board's answer as the swap animation ended, before the move changed the board; a
            // swap that never started reports the all-default answer.
            const ExchangeReslut r = started ? logic.LastSwapAnswer() : ExchangeReslut::UnAvailableResult;
            moves.push_back(BoardSim::Move(p1, p2, logic.AcceptedMoves() != before, r.action, r.gen));
        } else if (cmd == "tap") {
            if (n.size() != 2) return fail(3, "tap takes X Y");
            const Position p(n[0], n[1]);
            const int before = logic.AcceptedMoves();
            const engine::Gesture g = GestureAt(p);
            // One tap is sent as the full touch sequence, with the same gesture each time. The
            // move counter is compared right after it, before the board settles.
            logic.OnTouchBegin(g);
            logic.OnTouchEnd(g);
            logic.OnTap(g);
            moves.push_back(BoardSim::Move(p, p, logic.AcceptedMoves() != before, ExchangeReslut::ExchangeAction::P1_Click,
                                           GameElements::None));
            wait = true;
        } else if (cmd == "frames") {
            if (n.size() != 1 || n[0] < 0) return fail(3, "frames takes a count of 0 or more");
            // Runs exactly this many frames without settling, so the next line can act on a board
            // that is still moving.
            for (int i = 0; i < n[0]; ++i) Frame(logic, options.dt);
        } else if (cmd == "still") {
            if (!n.empty()) return fail(3, "still takes no argument");
            wait = true;
        } else if (cmd == "auto") {
            if (!n.empty()) return fail(3, "auto takes no argument");
            if (!autoPlay()) return fail(4, WaitReason(logic));
        } else if (cmd == "resort") {
            if (!n.empty()) return fail(3, "resort takes no argument");
            logic.PlayAutoResortEffect();
            wait = true;
        } else if (cmd == "addsteps") {
            if (n.size() != 1 || n[0] < 1) return fail(3, "addsteps takes a count of 1 or more and an optional 'ads'");
            LevelWindowsLink::BuyAddStep(n[0], viaAds);
            wait = true;
        } else if (cmd == "decline") {
            if (!n.empty()) return fail(3, "decline takes no argument");
            LevelWindowsLink::DeclineAddStep();
            wait = true;
        } else if (cmd == "giveup") {
            if (!n.empty()) return fail(3, "giveup takes no argument");
            // The window is opened first unless it is already the current one, so the script can
            // give up from play or from the open window.
            if (UIWindows::Current() != "UIGiveUp") LevelWindowsLink::PopGiveUp();
            LevelWindowsLink::ConfirmGiveUp();
            wait = true;
        } else if (cmd == "quickend") {
            if (!n.empty()) return fail(3, "quickend takes no argument");
            LevelWindowsLink::PressQuickEnd();
            wait = true;
        } else if (cmd == "retry") {
            if (!n.empty()) return fail(3, "retry takes no argument");
            // A retry that went through gets one frame before the stillness test, which could
            // otherwise pass on the state left by the restart itself.
            if (LevelWindowsLink::RetryStage()) Frame(logic, options.dt);
            wait = true;
        } else if (cmd == "back") {
            if (!n.empty()) return fail(3, "back takes no argument");
            // The press is read in the next frame, the release in the one after.
            engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
            engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
            Frame(logic, options.dt);
            Frame(logic, options.dt);
        } else if (cmd == "hit") {
            if (!BoardSim::ScriptHit(logic, t)) return fail(3, BoardSim::kHitUsage);
            wait = true;
        } else if (cmd == "pregame") {
            // Taken before the level started.
        } else if (cmd == "booster") {
            const std::optional<GameItem> booster = t.size() == 4 ? BoosterByName(t[1]) : std::nullopt;
            int bx = 0;
            int by = 0;
            if (!booster || !BoardSim::ParseInt(t[2], bx) || !BoardSim::ParseInt(t[3], by)) {
                return fail(3, "booster takes hammer, row or column and X Y");
            }
            // A profile that owns the booster spends its own; one is granted only when the count
            // is below 1, so the hit has an item to spend.
            if (GameUserItemManager::GetItemCount(*booster) < 1) GameUserItemManager::AddItem(*booster, 1, 0, "Script");
            logic.UsingItem = *booster;
            const bool used = ApplyArmedBooster(logic, Position(bx, by));
            moves.push_back(BoardSim::Move(Position(bx, by), Position(bx, by), used, ExchangeReslut::ExchangeAction::P1_Click,
                                           GameElements::None));
            wait = true;
        } else {
            return fail(3, "unknown command '" + std::string(cmd) + "'");
        }
        if (wait && !settle()) return fail(4, WaitReason(logic));
        // Once the board is refused the remaining lines are dropped, and the check below the loop
        // turns it into exit code 2.
        if (logic.Refused()) break;
    }
    // The closing auto run belongs to no script line, so its error must not carry the last line's
    // number.
    lineNumber = 0;
    if (options.autoPlay && !logic.Refused() && !autoPlay()) return fail(4, WaitReason(logic));
    // Tested again because the script loop or the auto run just above may have led to the refusal.
    if (logic.Refused()) {
        HeartManager::ExitStageRecoverHeart();
        result.exitCode = 2;
        result.error = "stage " + std::to_string(stage.StageNum) + " cannot be played (see the error line)";
        return result;
    }

    OrderedJson out = BoardSim::Report(logic, logic.hits, moves, messages.Messages());
    if (options.trace) BoardSim::AddTrace(logic, out);
    out["flow"] = FlowName(logic.GetGameFlow());
    out["failReason"] = FailReasonName(static_cast<int>(logic.GetFailReason()));
    const GameLogic::LevelResult lr = logic.GetLevelResult();
    out["result"] = lr == GameLogic::LevelResult::Win ? "win" : (lr == GameLogic::LevelResult::Loss ? "loss" : "none");
    OrderedJson reward;
    // Money and extra are reported as 0 unless the level was won; coin is taken from the
    // controller whatever the result.
    reward["money"] = lr == GameLogic::LevelResult::Win ? logic.GetFinishRewardCoin() : 0;
    reward["extra"] = lr == GameLogic::LevelResult::Win ? logic.GetExtraRewardCoin() : 0;
    reward["coin"] = logic.CoinReward();
    out["reward"] = reward;
    OrderedJson windows = OrderedJson::array();
    for (const UIWindows::PopRecord& p : UIWindows::Pops()) {
        OrderedJson w;
        w["window"] = p.window;
        w["slot"] = p.slot;
        windows.push_back(w);
    }
    out["windows"] = windows;
    OrderedJson events = OrderedJson::array();
    // The log was emptied in ResetRunState, so it also holds events sent before the level started,
    // whereas the store part begins with the recorder.
    for (const AnalyticsLog::Event& e : AnalyticsLog::Events()) {
        OrderedJson j;
        j["service"] = e.service;
        j["name"] = e.name;
        OrderedJson params = OrderedJson::object();
        for (const auto& [k, v] : e.params) params[k] = v;
        j["params"] = params;
        events.push_back(j);
    }
    out["events"] = events;
    // Values are read from the store at this point, so anything that should show in the report
    // must have been written before.
    out["store"] = writes.Report();
    result.output = out.dump();
    return result;
}
