#include "devtools/ScriptRunner.h"

#include <stdexcept>

#include "devtools/RankScript.h"
#include "devtools/TeamScript.h"

#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "account/CloudLoginManager.h"
#include "account/signin/SocialLoginManager.h"
#include "board/BoardSim.h"
#include "devtools/DevelopPop.h"
#include "devtools/UIDevelop.h"
#include "economy/GameRewardManager.h"
#include "economy/offers/OnceMark.h"
#include "economy/offers/VolatileGiftManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "events/achievement/AchievementPointManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/kernel/App.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/DotNet.h"
#include "player/LocalUser.h"
#include "home/viewer/RoomView.h"
#include "hud/HudManager.h"
#include "engine/ui/InputField.h"
#include "engine/render/RenderSystem.h"
#include "match/AutoPlayer.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "presentation/windows/PageView.h"
#include "presentation/windows/UIWindowManager.h"
#include "shell/LevelLauncher.h"

namespace {

constexpr const char* kGameTag = "ScriptRunner";
// Frames a still or a board command may wait before the script gives up.
constexpr int kMaxWaitFrames = 6000;
// Frames a click, pop or page waits for its window, state or HUD before it gives up (ten seconds).
constexpr int kMaxLineWaitFrames = 600;
// The fixed step a wait counts in.
constexpr double kFrameSeconds = 1.0 / 60.0;

std::optional<std::string> ReadText(const std::string& path) {
    // A folder opens as a file and reads as nothing, which would play an empty script unsaid.
    std::error_code folderError;
    if (std::filesystem::is_directory(path, folderError)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What each argument of a command is: a whole number ('n'), a number of seconds ('f'), a word
// ('w'); the last letter stands for every further argument. Commands not listed take words, so
// an unknown command is told at its turn and the script goes on. board_sim's commands take whole
// numbers only, as in board_sim.
const char* ArgumentKinds(const std::string& verb) {
    if (verb == "swap" || verb == "tap" || verb == "still" || verb == "frames" || verb == "auto" || verb == "hit" ||
        verb == "advance" || verb == "daychange" || verb == "page" || verb == "viewroom")
        return "n";
    if (verb == "wait") return "f";
    if (verb == "swipe") return "nnnnf";
    if (verb == "accept") return "nnnnw";
    if (verb == "showreward") return "wnnw";
    return "w";
}

bool IsBoardVerb(const std::string& verb) {
    return verb == "swap" || verb == "tap" || verb == "still" || verb == "auto" || verb == "hit";
}

bool IsWhole(const std::string& text) {
    return !text.empty() && text.size() < 10 && std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The keys a script names, by the names a developer would write; letters and digits by their
// character.
std::optional<engine::KeyCode> KeyNamed(const std::string& name) {
    using engine::KeyCode;
    if (name.size() == 1) {
        const char ch = name[0];
        if (ch >= 'a' && ch <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (ch - 'a'));
        if (ch >= 'A' && ch <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (ch - 'A'));
        if (ch >= '0' && ch <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (ch - '0'));
        return std::nullopt;
    }
    static const std::pair<const char*, KeyCode> kNames[] = {
        {"Escape", KeyCode::Escape},       {"Return", KeyCode::Return},     {"Enter", KeyCode::Return},
        {"Space", KeyCode::Space},         {"Tab", KeyCode::Tab},           {"Backspace", KeyCode::Backspace},
        {"Delete", KeyCode::Delete},       {"Up", KeyCode::UpArrow},        {"Down", KeyCode::DownArrow},
        {"Left", KeyCode::LeftArrow},      {"Right", KeyCode::RightArrow},  {"Home", KeyCode::Home},
        {"End", KeyCode::End},             {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
    };
    for (const auto& [text, key] : kNames)
        if (name == text) return key;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && IsWhole(name.substr(1))) {
        const int n = std::stoi(name.substr(1));
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    return std::nullopt;
}

// Characters, not bytes, of a UTF-8 text: one Backspace takes back one of them.
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;
    return n;
}

// One frame's press at a point, then the release in the next.
std::vector<std::vector<engine::InputEvent>> PressAt(engine::Vector2 point) {
    return {{engine::InputEvent::Down(point)}, {engine::InputEvent::Up(point)}};
}

int Number(const std::string& text) {
    int v = 0;
    BoardSim::ParseInt(text, v);
    return v;
}

// The object that `path` names: its first name a shown window's class name, "HUD" for the map's
// HUD, or the name of an object of the scene; each later name below the one before.
engine::Transform* FindNamed(const std::string& path) {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    engine::Transform* root = nullptr;
    if (first == "HUD") {
        engine::GameObject* hud = engine::GameObject::Find(HudManager::kTemplate);
        root = hud ? hud->transform() : nullptr;
    } else if (UIWindowManager* manager = UIWindowManager::Instance()) {
        if (UIWindowManager::UIWindow* w = manager->TryGetWindow(first)) root = w->transform();
    }
    if (!root) {
        engine::GameObject* object = engine::GameObject::Find(first);
        root = object ? object->transform() : nullptr;
    }
    if (!root || rest.empty()) return root;
    return LevelLauncher::FindPath(root, rest);
}

}  // namespace

ScriptRunner::ScriptRunner(const Setup& setup, Place place)
    : m_place(place), m_tag(setup.logTag.empty() ? kGameTag : setup.logTag), m_seed(setup.seed) {
    const auto text = ReadText(setup.file);
    if (!text) {
        GameDebug::LogError(m_tag, "the script " + setup.file + " cannot be read");
        return;
    }
    if (Read(*text)) WritePrefs();
}

struct ScriptRunner::ClickTimes {
    UIWindowManager* manager = nullptr;
    engine::Event<UIWindowManager::UIWindow*, engine::Component*>::ListenerId listener = 0;
    std::vector<std::pair<const void*, float>> last;
};

ScriptRunner::~ScriptRunner() {
    if (m_clicks && m_clicks->manager && m_clicks->manager == UIWindowManager::Instance())
        m_clicks->manager->OnWindowButtonAfterClick.RemoveListener(m_clicks->listener);
}

std::unique_ptr<LevelScript> ScriptRunner::MakeForLauncher(const Setup& setup) {
    return std::make_unique<ScriptRunner>(setup, Place::Launcher);
}

std::unique_ptr<ScriptRunner> ScriptRunner::ForGame(const std::string& file) {
    return std::make_unique<ScriptRunner>(Setup{file, kGameTag, std::nullopt}, Place::Game);
}

bool ScriptRunner::AsksForScreenshot(const std::string& file) {
    const auto text = ReadText(file);
    if (!text) return false;
    for (const BoardSim::ScriptLine& line : BoardSim::ScriptLines(*text))
        if (line.tokens[0] == "screenshot") return true;
    return false;
}

bool ScriptRunner::Read(const std::string& text) {
    for (const BoardSim::ScriptLine& line : BoardSim::ScriptLines(text)) {
        Command c;
        c.line = line.number;
        c.verb = std::string(line.tokens[0]);
        const std::string_view kinds = ArgumentKinds(c.verb);
        bool ok = true;
        // A pref's quoted value is taken whole, spaces and all, without its quotes.
        if (c.verb == "pref" && line.tokens.size() >= 3 && line.tokens[2].front() == '"') {
            c.args.emplace_back(line.tokens[1]);
            const char* from = line.tokens[2].data();
            const char* to = line.tokens.back().data() + line.tokens.back().size();
            const std::string_view raw(from, static_cast<std::size_t>(to - from));
            c.quoted = raw.size() >= 2 && raw.back() == '"';
            c.args.emplace_back(c.quoted ? raw.substr(1, raw.size() - 2) : raw);
            m_script.push_back(std::move(c));
            continue;
        }
        // A typed text is the rest of the line as written, its inner spaces kept.
        if (c.verb == "type" && line.tokens.size() >= 4) {
            c.args.emplace_back(line.tokens[1]);
            c.args.emplace_back(line.tokens[2]);
            const char* from = line.tokens[3].data();
            const char* to = line.tokens.back().data() + line.tokens.back().size();
            c.args.emplace_back(from, static_cast<std::size_t>(to - from));
            m_script.push_back(std::move(c));
            continue;
        }
        for (std::size_t i = 1; i < line.tokens.size(); ++i) {
            const char kind = kinds[std::min(i - 1, kinds.size() - 1)];
            const std::string_view token = line.tokens[i];
            c.args.emplace_back(token);
            int whole = 0;
            if (kind == 'n' && !BoardSim::ParseInt(token, whole)) ok = false;
            if (kind == 'f' && !ParseDouble(token)) ok = false;
            // A pref's value is a whole number (an int, or a long beyond the int range).
            if (c.verb == "pref" && i == 2 && !ParseLong(token)) ok = false;
        }
        if (!ok) {
            m_error = "line " + std::to_string(c.line) +
                      (c.verb == "wait" ? ": wait takes a number of seconds" : ": arguments must be whole numbers");
            GameDebug::LogError(m_tag, m_error);
            m_script.clear();
            return false;
        }
        m_script.push_back(std::move(c));
    }
    return true;
}

void ScriptRunner::WritePrefs() {
    for (const Command& c : m_script) {
        if (c.verb != "pref") continue;
        // A quoted value without its closing quote is not a value.
        const bool openQuote = !c.quoted && c.args.size() == 2 && !c.args[1].empty() && c.args[1].front() == '"';
        if (c.args.size() != 2 || c.args[0].empty() || openQuote) {
            Fail(c, "pref takes a key and a whole number");
            continue;
        }
        if (c.quoted) {
            DB::SetString(c.args[0], c.args[1]);
            continue;
        }
        const std::int64_t value = ParseLong(c.args[1]).value_or(0);
        if (value >= INT_MIN && value <= INT_MAX) DB::SetInt(c.args[0], static_cast<int>(value));
        else DB::SetLong(c.args[0], value);
    }
}

std::vector<std::pair<std::string, int>> ScriptRunner::IntPrefs() const {
    std::vector<std::pair<std::string, int>> out;
    for (const Command& c : m_script) {
        if (c.verb != "pref" || c.quoted || c.args.size() != 2 || c.args[0].empty()) continue;
        const auto value = ParseLong(c.args[1]);
        if (value && *value >= INT_MIN && *value <= INT_MAX) out.emplace_back(c.args[0], static_cast<int>(*value));
    }
    return out;
}

void ScriptRunner::Fail(const Command& c, const std::string& why) {
    m_error = "line " + std::to_string(c.line) + ": " + why;
    GameDebug::LogError(m_tag, m_error);
}

bool ScriptRunner::Done() const {
    return m_line >= m_script.size() && m_waitFrames == 0 && !m_waiting && m_dragStep < 0 && m_clickStep < 0 && m_swipeStep < 0 &&
           m_plan.empty();
}

GameLogic* ScriptRunner::Level() const { return GameLogic::Instance(); }

bool ScriptRunner::LevelStill() const {
    GameLogic* level = Level();
    return level && LevelDriver::IsStill(*level);
}

void ScriptRunner::OnLevelEnd() {
    m_autoPlayer.reset();
    m_autoLevel = nullptr;
}

void ScriptRunner::Step() {
    if (!m_quit) StepLines();
    // The level of a scripted auto-player is the one it was started on; a new level stops it.
    if (m_autoPlayer && (m_place == Place::Launcher || Level() == m_autoLevel)) {
        if (!m_autoPlayer->Done()) m_autoPlayer->Step();
    } else if (m_autoPlayer) {
        OnLevelEnd();
    }
    // Once a script has moved the clocks on they are fixed, so they move with each frame.
    if (m_clockAdvanced) {
        const float delta = engine::Time::unscaledDeltaTime();
        engine::Clock::Advance(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(delta > 0.0f ? delta : kFrameSeconds)));
    }
}

void ScriptRunner::StepLines() {
    {
        // The current line's input goes in one frame's events at a time; the line then runs
        // again to go on or to end.
        if (!m_plan.empty()) {
            for (engine::InputEvent& e : m_plan.front()) engine::Input::Inject(std::move(e));
            m_plan.erase(m_plan.begin());
            return;
        }
        // A click's touch (or the back key) goes up in the frame after it went down, and the
        // line ends with it.
        if (m_clickStep >= 0) {
            if (m_keyDown) engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
            else engine::Input::Inject(engine::InputEvent::Up(m_clickPoint));
            m_clickStep = -1;
            m_keyDown = false;
            ++m_line;
        } else if (m_swipeStep >= 0) {
            // One point of the swipe a frame, through the real input path; the line ends with
            // the touch going up.
            const float t = static_cast<float>(m_swipeStep) / static_cast<float>(m_swipeFrames);
            const engine::Vector2 p = m_swipeFrom + (m_swipeTo - m_swipeFrom) * t;
            if (m_swipeStep == 0) engine::Input::Inject(engine::InputEvent::Down(p));
            else if (m_swipeStep < m_swipeFrames) engine::Input::Inject(engine::InputEvent::Move(p));
            else engine::Input::Inject(engine::InputEvent::Up(m_swipeTo));
            if (m_swipeStep >= m_swipeFrames) {
                m_swipeStep = -1;
                ++m_line;
            } else {
                ++m_swipeStep;
            }
        } else if (m_dragStep >= 0) {
            // A drag goes over three frames: down on the first cell, a move onto the second (the
            // swap starts in this frame), and up.
            const engine::Vector2 from = GameLogic::CellToScreen(Position(m_dragCells[0], m_dragCells[1]));
            const engine::Vector2 to = GameLogic::CellToScreen(Position(m_dragCells[2], m_dragCells[3]));
            if (m_dragStep == 0) engine::Input::Inject(engine::InputEvent::Down(from));
            else if (m_dragStep == 1) engine::Input::Inject(engine::InputEvent::Move(to));
            else engine::Input::Inject(engine::InputEvent::Up(to));
            m_dragStep = m_dragStep >= 2 ? -1 : m_dragStep + 1;
            if (m_dragStep < 0) m_waiting = true;
        } else if (m_waiting) {
            if (LevelStill() || ++m_stillFrames > kMaxWaitFrames) {
                if (m_stillFrames > kMaxWaitFrames) GameDebug::LogError(m_tag, "the script's wait did not end");
                m_waiting = false;
                m_stillFrames = 0;
            }
        } else if (m_waitFrames > 0) {
            --m_waitFrames;
        } else if (m_line < m_script.size()) {
            // A line that waits for what it needs stays the current line.
            if (Run(m_script[m_line])) {
                m_lineWait = 0;
                m_phase = 0;
                m_capture.reset();
                ++m_line;
                // A drag puts its touch down in the frame of its line.
                if (m_dragStep == 0) StepLines();
            }
        }
    }
}

bool ScriptRunner::Run(const Command& c) {
    const std::vector<std::string>& a = c.args;
    if (c.verb == "pref") return true;  // Written before the first frame; its errors were told then.
    if (IsBoardVerb(c.verb)) return RunBoard(c);
    if (c.verb == "click") return RunClick(c);
    if (c.verb == "key") return RunKey(c);
    if (c.verb == "type") return RunType(c);
    if (c.verb == "select") return RunSelect(c);
    if (c.verb == "screenshot") return RunScreenshot(c);
    if (c.verb == "pop") return RunPop(c);
    if (c.verb == "waitlogin" || c.verb == "waitsignin" || c.verb == "signin" || c.verb == "upload" ||
        c.verb == "earn" || c.verb == "reach" || c.verb == "dump" || c.verb == "points")
        return RunAccount(c);
    if (c.verb == "viewroom") return RunViewRoom(c);
    if (c.verb == "gift" && !devtools::IsTeamCommand(c.verb, a)) {
        // The team's battle pass gift: the ticket bought through the store stand-in, whose grant
        // sends "ON_BUY_BATTLE_PASS" for the team to answer.
        if (a.size() != 1 || a[0] != "buy") Fail(c, "gift takes buy");
        else if (BattlePassManager* pass = BattlePassManager::Instance()) pass->BuyTicket({});
        else Fail(c, "there is no battle pass");
        return true;
    }
    if (c.verb == "rank") {
        std::string error;
        if (!devtools::RunRankCommand(a, error)) Fail(c, error);
        return true;
    }
    if (devtools::IsTeamCommand(c.verb, a)) {
        std::string error;
        const bool done = devtools::RunTeamCommand(c.verb, a, error);
        if (!error.empty()) Fail(c, error);
        return done;
    }
    if (c.verb == "frames" && a.size() == 1 && Number(a[0]) >= 0) {
        m_waitFrames = Number(a[0]);
    } else if (c.verb == "wait" && a.size() == 1 && *ParseDouble(a[0]) >= 0.0) {
        m_waitFrames = static_cast<int>(std::min(std::llround(*ParseDouble(a[0]) / kFrameSeconds), (long long)INT_MAX));
    } else if (c.verb == "back" && a.empty()) {
        engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
        m_keyDown = true;
        m_clickStep = 0;
        return false;
    } else if (c.verb == "swipe" && a.size() == 5 && ParseDouble(a[4]) && *ParseDouble(a[4]) >= 0.0) {
        // The points are in the game's design units (1080 x 1920, up from the bottom left), as
        // a click aims, so a script means the same in a window of any size.
        const float sx = static_cast<float>(engine::Screen::width()) / 1080.0f;
        const float sy = static_cast<float>(engine::Screen::height()) / 1920.0f;
        m_swipeFrom = engine::Vector2(static_cast<float>(Number(a[0])) * sx, static_cast<float>(Number(a[1])) * sy);
        m_swipeTo = engine::Vector2(static_cast<float>(Number(a[2])) * sx, static_cast<float>(Number(a[3])) * sy);
        m_swipeFrames = std::max(2, static_cast<int>(std::lround(*ParseDouble(a[4]) / kFrameSeconds)));
        m_swipeStep = 0;
        return false;
    } else if (c.verb == "page" && a.size() == 1) {
        PageView* pages = HudManager::pageView();
        if (!pages && ++m_lineWait <= kMaxLineWaitFrames) return false;
        if (!pages) Fail(c, "the HUD has no page view");
        else pages->pageTo(Number(a[0]));
    } else if (c.verb == "accept" && a.size() == 5) {
        const int kind = Number(a[0]), item = Number(a[1]), count = Number(a[2]), minutes = Number(a[3]);
        if (kind < 0 || item < 0 || count < 0 || minutes < 0) {
            Fail(c, "accept takes whole numbers from 0 and a source");
            return true;
        }
        CommonReward reward;
        reward.type = static_cast<ResType>(kind);
        reward.gameItem = static_cast<GameItem>(item);
        reward.count = count;
        reward.timeLimit = minutes;
        Accept(reward, a[4]);
    } else if (c.verb == "advance" && a.size() == 1 && Number(a[0]) >= 0) {
        engine::Clock::Advance(std::chrono::seconds(Number(a[0])));
        m_clockAdvanced = true;
    } else if (c.verb == "daychange" && a.size() == 1 && Number(a[0]) >= 0) {
        // The economy's part of the login-day change: the days away reach the gift packages.
        if (Number(a[0]) > 0) {
            if (VolatileGiftManager* gift = VolatileGiftManager::Instance()) gift->SetUserLeaveDays(Number(a[0]));
        }
    } else if (c.verb == "showreward" && !a.empty() && a.size() != 2 && a.size() <= 4) {
        RunShowReward(c);
    } else if (c.verb == "quit" && a.empty()) {
        // The run ends after this frame, as when the window is closed; no later line runs.
        engine::Engine::RequestQuit();
        m_quit = true;
    } else if (c.verb == "kill" && a.empty()) {
        // The run ends here by SIGKILL, as a device killed at this frame: no quit steps, no
        // checkpoint of the store, requests left in flight. Standard output is flushed first so
        // the lines a test reads are all there.
        std::fflush(stdout);
        std::fflush(stderr);
        ::kill(::getpid(), SIGKILL);
    } else if (c.verb == "kill" && (a.size() == 1 || a.size() == 2) && a[0] == "grant") {
        // Arms a kill inside the next grant's write batch (of the named owner only, when one is
        // named: a grant may hold another's), after the rewards and before the mark that says
        // they were paid, so a test sees what a device killed in a claim's save keeps.
        const std::string only = a.size() == 2 ? a[1] : std::string();
        offers::betweenGrantAndMark = [only](std::string_view owner) {
            if (!only.empty() && owner != only) return;
            GameDebug::LogError("ScriptRunner", "killed inside the grant of " + std::string(owner));
            std::fflush(stdout);
            std::fflush(stderr);
            ::kill(::getpid(), SIGKILL);
        };
    } else if (c.verb == "frames" || c.verb == "wait" || c.verb == "back" || c.verb == "page" || c.verb == "swipe" ||
               c.verb == "accept" || c.verb == "advance" || c.verb == "daychange" || c.verb == "showreward" ||
               c.verb == "quit" || c.verb == "kill") {
        static const std::pair<const char*, const char*> kUsage[] = {
            {"frames", "frames takes a whole number of frames, 0 or more"},
            {"wait", "wait takes a number of seconds, 0 or more"},
            {"back", "back takes nothing"},
            {"page", "page takes a page number"},
            {"swipe", "swipe takes X1 Y1 X2 Y2 SECONDS"},
            {"accept", "accept takes KIND ITEM COUNT MINUTES SOURCE"},
            {"advance", "advance takes a whole number of seconds, 0 or more"},
            {"daychange", "daychange takes a whole number of days, 0 or more"},
            {"showreward", "showreward takes MODE [BOXID BOXTYPE [FROM]]"},
            {"quit", "quit takes nothing"},
            {"kill", "kill takes nothing, or grant and an owner's name or nothing"},
        };
        for (const auto& [verb, usage] : kUsage)
            if (c.verb == verb) Fail(c, usage);
    } else {
        Fail(c, "unknown command " + c.verb);
    }
    return true;
}

bool ScriptRunner::RunAccount(const Command& c) {
    const std::vector<std::string>& a = c.args;
    CloudLoginManager* login = CloudLoginManager::Instance();
    LocalUser* user = LocalUser::Current();
    if (c.verb == "waitlogin" && a.size() <= 1 && (a.empty() || (ParseDouble(a[0]) && *ParseDouble(a[0]) >= 0))) {
        const double limit = a.empty() ? 20.0 : *ParseDouble(a[0]);
        if (login && login->LoginEnded()) {
            m_waitSince.reset();
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_waitSince) m_waitSince = now;
        if (now - *m_waitSince < std::chrono::duration<double>(limit)) return false;
        m_waitSince.reset();
        Fail(c, "the cloud login did not end within " + (a.empty() ? std::string("20") : a[0]) + " s");
    } else if (c.verb == "waitsignin" && a.size() <= 1 && (a.empty() || (ParseDouble(a[0]) && *ParseDouble(a[0]) >= 0))) {
        const double limit = a.empty() ? 20.0 : *ParseDouble(a[0]);
        SocialLoginManager* social = SocialLoginManager::Instance();
        const auto state = social ? social->CurrentLoginState() : SocialLoginState::Failed;
        if (state == SocialLoginState::Success || state == SocialLoginState::Failed) {
            m_waitSince.reset();
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!m_waitSince) m_waitSince = now;
        if (now - *m_waitSince < std::chrono::duration<double>(limit)) return false;
        m_waitSince.reset();
        Fail(c, "the sign-in did not end within " + (a.empty() ? std::string("20") : a[0]) + " s");
    } else if (c.verb == "signin" && a.size() == 1 && Number(a[0]) >= 0) {
        if (SocialLoginManager* social = SocialLoginManager::Instance()) {
            const int line = c.line;
            const auto done = [line](bool ok) {
                GameDebug::Log("ScriptRunner", "line " + std::to_string(line) + ": signin " + (ok ? "succeeded" : "failed"));
            };
            try {
                social->Login([done] { done(true); }, [done] { done(false); }, Number(a[0]));
            } catch (const std::logic_error& error) {
                Fail(c, error.what());
            }
        } else {
            Fail(c, "there is no sign-in");
        }
    } else if (c.verb == "upload" && a.empty()) {
        if (login) login->UploadUserData(nullptr, nullptr);
        else Fail(c, "there is no cloud login");
    } else if (c.verb == "earn" && a.size() == 2 && (a[0] == "coins" || a[0] == "money") && Number(a[1]) > 0) {
        if (a[0] == "coins") user->AddCoin(Number(a[1]), "Dev", true);
        else user->AddMoney(Number(a[1]), "Dev");
    } else if (c.verb == "reach" && a.size() == 1 && Number(a[0]) >= 1) {
        // The stage the player has reached, as a won stage sets it; a running race takes it in,
        // as the developer stage setter does.
        user->SetAvailabeStage(Number(a[0]));
        if (StageRaceManager* race = StageRaceManager::Instance(); race && race->IsShowInHUD()) race->OnGameWin();
    } else if (c.verb == "points" && a.size() == 2 && IsWhole(a[0]) && IsWhole(a[1]) &&
               Number(a[0]) < static_cast<int>(AchievementPointManager::AchievementType::Max) && Number(a[1]) > 0) {
        // Points of one kind waiting to be shown, as an earned achievement leaves them.
        if (AchievementPointManager* points = AchievementPointManager::Instance())
            points->waittingShowPoint[static_cast<AchievementPointManager::AchievementType>(Number(a[0]))] = Number(a[1]);
        else Fail(c, "there are no achievement points");
    } else if (c.verb == "dump" && a.empty()) {
        // A command's answer on standard output: the synced fields, the login's state and the
        // account keys only as present or absent, never a value.
        engine::OrderedJson out = engine::OrderedJson::object();
        engine::OrderedJson fields = engine::OrderedJson::object();
        for (const CloudSyncTag& tag : user->SyncFields()) {
            std::visit(
                [&](auto field) {
                    if constexpr (!std::is_same_v<decltype(field), std::monostate>) {
                        if (field) fields[tag.Key] = *field;
                    }
                },
                tag.CacheField);
        }
        out["fields"] = fields;
        out["CurrLoginState"] = login ? ToString(login->CurrLoginState) : "UnLogin";
        out["CurrLoginFlow"] = login ? ToString(login->CurrLoginFlow) : "None";
        out["Account"] = CloudLoginManager::Account();
        const SocialLoginManager* social = SocialLoginManager::Instance();
        out["SignIn"] = social ? static_cast<int>(social->CurrentLoginState()) : 0;
        out["kiitoken"] = DB::HasKey("kiitoken") ? "present" : "absent";
        const std::string name = CloudLoginManager::Account().empty() && login ? login->GenerateAccount()
                                                                            : CloudLoginManager::Account();
        out["CloudSecret"] = CloudLoginManager::AccountSecret(name, false) ? "present" : "absent";
        std::printf("%s\n", out.dump().c_str());
        std::fflush(stdout);
    } else {
        static const std::pair<const char*, const char*> kUsage[] = {
            {"waitlogin", "waitlogin takes a number of seconds, 0 or more, or nothing"},
            {"waitsignin", "waitsignin takes a number of seconds, 0 or more, or nothing"},
            {"signin", "signin takes a platform number"},
            {"upload", "upload takes nothing"},
            {"earn", "earn takes coins or money and a whole number above 0"},
            {"reach", "reach takes a stage number from 1"},
            {"dump", "dump takes nothing"},
            {"points", "points takes a kind from 0 to 6 and a whole number above 0"},
        };
        for (const auto& [verb, usage] : kUsage)
            if (c.verb == verb) Fail(c, usage);
    }
    return true;
}

bool ScriptRunner::RunBoard(const Command& c) {
    // In the game a board command waits for a level in play, at rest.
    if (m_place == Place::Game && !LevelStill()) {
        if (++m_lineWait <= kMaxWaitFrames) return false;
        Fail(c, c.verb + " waited for a level in play; none came");
        return true;
    }
    const std::vector<std::string>& a = c.args;
    GameLogic* level = Level();
    if (c.verb == "swap" && a.size() == 4) {
        for (int i = 0; i < 4; ++i) m_dragCells[i] = Number(a[static_cast<std::size_t>(i)]);
        m_dragStep = 0;
    } else if (c.verb == "tap" && a.size() == 2) {
        const engine::Vector2 p = GameLogic::CellToScreen(Position(Number(a[0]), Number(a[1])));
        engine::Input::Inject(engine::InputEvent::Down(p));
        engine::Input::Inject(engine::InputEvent::Up(p));
        m_waiting = true;
    } else if (c.verb == "still" && a.empty()) {
        m_waiting = true;
    } else if (c.verb == "auto" && a.empty() && level) {
        m_autoPlayer = std::make_unique<AutoPlayer>(*level, AutoPlayer::Policy::Hint,
                                                    static_cast<unsigned>(m_seed.value_or(-1)) * 7919u + 17u, false);
        m_autoLevel = level;
    } else {
        Fail(c, c.verb + " is not played on screen");
    }
    return true;
}

const char* ScriptRunner::ClickRefusal(const void* window, bool locked) {
    // The manager is made once the game is up; its clicks are watched from the first press on.
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!m_clicks) m_clicks = std::make_shared<ClickTimes>();
    if (manager && manager != m_clicks->manager) {
        m_clicks->manager = manager;
        m_clicks->last.clear();
        std::weak_ptr<ClickTimes> times = m_clicks;
        m_clicks->listener = manager->OnWindowButtonAfterClick.AddListener([times](UIWindowManager::UIWindow* w, engine::Component*) {
            auto t = times.lock();
            if (!t) return;
            const auto at = std::find_if(t->last.begin(), t->last.end(), [w](const auto& p) { return p.first == w; });
            if (at != t->last.end()) at->second = engine::Time::time();
            else t->last.emplace_back(w, engine::Time::time());
        });
    }
    if (UIWindowManager::IsAllEventLocked()) return "lock all";
    if (locked) return "window locked";
    for (const auto& [w, time] : m_clicks->last)
        if (w == window && engine::Time::time() - time < UIWindowManager::FastClickSpace) return "fast click";
    return nullptr;
}

std::string ScriptRunner::Pressable(const std::string& window, const std::string& path, engine::Vector2& point,
                                    engine::Transform*& target) {
    target = nullptr;
    std::string error;
    if (window == "HUD") {
        engine::GameObject* hud = engine::GameObject::Find(HudManager::kTemplate);
        if (!HudManager::IsAcitve() || !hud || !hud->activeInHierarchy()) return "the HUD is not shown";
        error = LevelLauncher::PathScreenCentre(hud->transform(), "HUD", path, point);
        if (error.empty()) target = LevelLauncher::FindPath(hud->transform(), path);
    } else {
        UIWindowManager* manager = UIWindowManager::Instance();
        UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(window) : nullptr;
        error = LevelLauncher::ChildScreenCentre(window, path, point);
        if (!error.empty()) return error;
        // A window still coming in is waited for, as a player waits before pressing; so is one
        // that would drop the click (locked, or within 0.3 s of its last click).
        if (!w || w->State() != UIWindowManager::UIWindowState::Show) return window + " did not finish showing";
        if (const char* refusal = ClickRefusal(w, w->IsEventLocked())) return window + " takes no clicks now (" + refusal + ")";
        target = LevelLauncher::FindPath(w->transform(), path);
    }
    if (!error.empty()) return error;
    if (!target) return window + " has no child " + path;
    if (const auto* control = target->gameObject()->GetComponent<engine::Selectable>(); control && !control->IsInteractable())
        return path + " of " + window + " cannot be pressed now";
    // The touch goes to the topmost graphic under it: the child must be that graphic or hold it.
    const std::vector<engine::RaycastResult> hits = engine::EventSystem::Get().RaycastAll(point);
    bool onTarget = false;
    for (engine::Transform* up = hits.empty() || !hits[0].gameObject ? nullptr : hits[0].gameObject->transform(); up && !onTarget;
         up = up->parent())
        onTarget = up == target;
    if (!onTarget) {
        const engine::GameObject* top = hits.empty() ? nullptr : hits[0].gameObject;
        return path + " of " + window + " is covered" + (top ? " by " + top->name() : std::string(" (nothing takes the touch)"));
    }
    return {};
}

bool ScriptRunner::WaitedTooLong(const Command& c, const std::string& why) {
    if (++m_lineWait <= kMaxLineWaitFrames) return false;
    Fail(c, why + " (waited " + std::to_string(kMaxLineWaitFrames) + " frames)");
    return true;
}

bool ScriptRunner::RunClick(const Command& c) {
    if (c.args.size() != 2) {
        Fail(c, "click takes a window and a child");
        return true;
    }
    engine::Transform* target = nullptr;
    const std::string why = Pressable(c.args[0], c.args[1], m_clickPoint, target);
    if (why.empty()) {
        engine::Input::Inject(engine::InputEvent::Down(m_clickPoint));
        m_clickStep = 0;
        m_lineWait = 0;
        return false;
    }
    return WaitedTooLong(c, why);
}

bool ScriptRunner::RunKey(const Command& c) {
    if (m_phase == 1) return true;  // Down and up are in.
    if (c.args.size() != 1) {
        Fail(c, "key takes one key name");
        return true;
    }
    const std::optional<engine::KeyCode> key = KeyNamed(c.args[0]);
    if (!key) {
        Fail(c, "unknown key " + c.args[0]);
        return true;
    }
    m_plan = {{engine::InputEvent::Key(*key, true)}, {engine::InputEvent::Key(*key, false)}};
    m_phase = 1;
    return false;
}

bool ScriptRunner::RunType(const Command& c) {
    const std::vector<std::string>& a = c.args;
    if (a.size() != 3) {
        Fail(c, "type takes a window, an input field and the text");
        return true;
    }
    engine::Transform* target = nullptr;
    if (m_phase == 0) {
        const std::string why = Pressable(a[0], a[1], m_pressPoint, target);
        // A child that is there but is no input field will not become one.
        if (target && !target->gameObject()->GetComponent<engine::InputField>()) {
            Fail(c, a[0] + " shows no input field " + a[1]);
            return true;
        }
        if (!why.empty()) return WaitedTooLong(c, why);
        m_lineWait = 0;
        m_plan = PressAt(m_pressPoint);
        m_phase = 1;
        return false;
    }
    engine::Transform* root = nullptr;
    if (UIWindowManager* manager = UIWindowManager::Instance())
        if (UIWindowManager::UIWindow* w = manager->TryGetWindow(a[0])) root = w->transform();
    target = a[0] == "HUD" ? FindNamed("HUD/" + a[1]) : (root ? LevelLauncher::FindPath(root, a[1]) : nullptr);
    engine::InputField* field = target ? target->gameObject()->GetComponent<engine::InputField>() : nullptr;
    if (m_phase == 1) {
        // The press gave the field the focus; the text it held is taken back key by key, the
        // new text typed, and Return ends the edit, as a player's keyboard does it.
        if (!field || !field->isFocused()) {
            Fail(c, a[1] + " of " + a[0] + " took no focus from the press");
            return true;
        }
        for (std::size_t i = CharacterCount(field->text()); i > 0; --i) {
            m_plan.push_back({engine::InputEvent::Key(engine::KeyCode::Backspace, true)});
            m_plan.push_back({engine::InputEvent::Key(engine::KeyCode::Backspace, false)});
        }
        m_plan.push_back({engine::InputEvent::Typed(a[2])});
        m_plan.push_back({engine::InputEvent::Key(engine::KeyCode::Return, true)});
        m_plan.push_back({engine::InputEvent::Key(engine::KeyCode::Return, false)});
        m_phase = 2;
        return false;
    }
    return true;
}

bool ScriptRunner::RunSelect(const Command& c) {
    const std::vector<std::string>& a = c.args;
    if (a.size() != 3 || !IsWhole(a[2])) {
        Fail(c, "select takes a window, a dropdown and an option index, 0 or more");
        return true;
    }
    const int index = Number(a[2]);
    engine::Transform* target = nullptr;
    if (m_phase == 0) {
        const std::string why = Pressable(a[0], a[1], m_pressPoint, target);
        auto* dropdown = target ? target->gameObject()->GetComponent<engine::Dropdown>() : nullptr;
        if (target && !dropdown) {
            Fail(c, a[0] + " shows no dropdown " + a[1]);
            return true;
        }
        if (dropdown && index >= static_cast<int>(dropdown->options.size())) {
            Fail(c, a[1] + " of " + a[0] + " has " + std::to_string(dropdown->options.size()) + " options, no option " + a[2]);
            return true;
        }
        if (!why.empty()) return WaitedTooLong(c, why);
        m_lineWait = 0;
        // A press on the dropdown opens its list (one already open is used as it is); a press on
        // the option then chooses it.
        m_phase = 1;
        if (!dropdown->isShown()) m_plan = PressAt(m_pressPoint);
        return false;
    }
    if (m_phase == 2) return true;
    const std::string item = "Item " + std::to_string(index);
    const std::string why = Pressable(a[0], a[1] + "/Dropdown List/" + item, m_pressPoint, target);
    if (!why.empty()) return WaitedTooLong(c, why);
    m_plan = PressAt(m_pressPoint);
    m_phase = 2;
    return false;
}

bool ScriptRunner::RunScreenshot(const Command& c) {
    if (c.args.size() != 1) {
        Fail(c, "screenshot takes a file name");
        return true;
    }
    if (!m_capture) {
        // The frame is written at its end; the line ends once it is (-1 while it waits).
        m_capture = std::make_shared<int>(-1);
        std::weak_ptr<int> result = m_capture;
        engine::ScreenCapture::CaptureScreenshot(c.args[0], [result](bool ok) {
            if (auto r = result.lock()) *r = ok ? 1 : 0;
        });
    }
    if (*m_capture < 0 && ++m_lineWait <= kMaxLineWaitFrames) return false;
    if (*m_capture != 1) Fail(c, "the screenshot " + c.args[0] + " could not be written");
    return true;
}

bool ScriptRunner::RunPop(const Command& c) {
    if (c.args.size() != 1) {
        Fail(c, "pop takes a window's name");
        return true;
    }
    const std::vector<std::string> names = DevelopPop::Names();
    if (std::find(names.begin(), names.end(), c.args[0]) == names.end()) {
        Fail(c, "no window named " + c.args[0] + " can be popped");
        return true;
    }
    // The developer panel opens only where develop mode holds for the run, as the map's Q.
    if (c.args[0] == UIDevelop::kClassName && !App::DevelopMode()) {
        Fail(c, DevelopPop::kPanelRefused);
        return true;
    }
    if (!DevelopPop::ReadyToPop(c.args[0], m_lineWait)) {
        if (m_lineWait <= kMaxLineWaitFrames) return false;
        Fail(c, c.args[0] + " was not popped: no state with windows came up");
        return true;
    }
    if (DevelopPop::Pop(c.args[0])) GameDebug::DebugTrace(m_tag, "popped " + c.args[0]);
    else Fail(c, c.args[0] + " was not popped");
    return true;
}

bool ScriptRunner::RunViewRoom(const Command& c) {
    if (c.args.size() != 1 || Number(c.args[0]) < 0) {
        Fail(c, "viewroom takes a room index, 0 or more");
        return true;
    }
    // The viewer's template comes with the map's bundles: wait for the map to be up.
    int waited = 0;
    const bool mapUp = DevelopPop::ReadyToPop(UIDevelop::kClassName, waited) && GameBundleManager::GetTemplate(RoomView::kTemplate);
    if (!mapUp) {
        if (++m_lineWait <= kMaxLineWaitFrames) return false;
        Fail(c, "viewroom waited for the map's bundles; they did not come");
        return true;
    }
    if (!RoomView::Init()) {
        Fail(c, "the room viewer cannot be made");
        return true;
    }
    RoomView::LoadRoom(Number(c.args[0]), {});
    return true;
}

void ScriptRunner::RunShowReward(const Command& c) {
    const std::vector<std::string>& a = c.args;
    UIWindowManager::WindowMode mode = UIWindowManager::WindowMode::None;
    if (a[0] == "Pop") mode = UIWindowManager::WindowMode::Pop;
    else if (a[0] == "PopSub") mode = UIWindowManager::WindowMode::PopSub;
    else if (a[0] == "Normal") mode = UIWindowManager::WindowMode::Normal;
    if (mode == UIWindowManager::WindowMode::None) {
        Fail(c, "showreward's mode is Pop, PopSub or Normal, not " + a[0]);
        return;
    }
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards) {
        Fail(c, "there is no reward builder yet");
        return;
    }
    engine::Transform* from = nullptr;
    if (a.size() == 4) {
        from = FindNamed(a[3]);
        if (!from) {
            Fail(c, "no object " + a[3] + " to fly the box from");
            return;
        }
    }
    if (a.size() >= 3) rewards->BoxId(Number(a[1])).BoxType(Number(a[2]));
    if (from) rewards->FlyBox(from);
    rewards->Show(mode);
}
