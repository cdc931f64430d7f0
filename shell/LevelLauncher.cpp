#include "shell/LevelLauncher.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <system_error>

#include "board/BoardSim.h"
#include "board/GameArea.h"
#include "economy/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Drawable.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/data/DB.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/LocalFileFlag.h"
#include "framework/settings/WFSetting.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/settings/records/FeatureSettings.h"
#include "events/SettingSailManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "level/StageData.h"
#include "level/StageServices.h"
#include "match/AutoPlayer.h"
#include "match/GameLogic.h"
#include "match/LevelDriver.h"
#include "match/MatchScene.h"
#include "match/MatchSettings.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/UIWindowAnimation.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopApp.h"
#include "shell/ModelLinks.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/CommonWindows.h"
#include "match/LevelWindowHost.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UIRecommedBooster.h"
#include "ui/level/UIStage.h"

namespace {

constexpr const char* kTag = "LevelLauncher";
// Frames the launcher shows a result before it goes on (a win) or retries (a loss).
constexpr int kResultFrames = 90;
// Frames a script's wait may take before the script gives up.
constexpr int kMaxWaitFrames = 6000;
// Frames a click waits for its window to be shown before it gives up (ten seconds).
constexpr int kMaxClickWaitFrames = 600;
// Frames the auto-player looks at a shown result window before it presses its button (a second),
// and frames it waits for a press to lead on before it presses again.
constexpr int kPressLookFrames = 60;
constexpr int kPressLeadFrames = 600;

FolderStageServices& LauncherStageServices() {
    static FolderStageServices services(AssetLookup::BundleSourceRoot().string());
    return services;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void LevelLauncher::InstallServices() {
    // The remote flags of the settings file's "remoteConfig" section, as the game's start installs
    // them: a develop run can so play the level in another build variant or test group.
    if (!CloudFlag::Provider()) CloudFlag::Load<LocalFileFlag>();
    StateCompanionSet::Install();
    MatchScene::InstallComponents();
    HollowetopApp::InstallLinks();
    InstallCommonWindows();
    InstallModelLinks();
    GameBundleManager::Install();
    GameBundleManager::Init(RemoteServerType::Local, "");
}

LevelLauncher::LevelLauncher(LauncherOptions options) : m_options(std::move(options)) {
    // The script is read before the first frame, so that its preferences are in the store
    // before anything of the level reads them.
    ReadScript();
}

void LevelLauncher::ReadScript() {
    if (m_options.scriptFile.empty()) return;
    // A folder opens as a file and reads as nothing, which would play an empty script unsaid.
    std::error_code folderError;
    const auto text = std::filesystem::is_directory(m_options.scriptFile, folderError)
                          ? std::nullopt
                          : ReadFile(m_options.scriptFile);
    if (!text) {
        GameDebug::LogError(kTag, "the script " + m_options.scriptFile + " cannot be read");
        return;
    }
    for (const BoardSim::ScriptLine& line : BoardSim::ScriptLines(*text)) {
        ScriptCommand c;
        c.line = line.number;
        c.verb = std::string(line.tokens[0]);
        // A click names a window and its child; a pref names its key. Every other argument,
        // and a pref's value, is a whole number.
        const std::size_t words = c.verb == "click" ? line.tokens.size() - 1 : (c.verb == "pref" ? 1 : 0);
        bool ok = true;
        for (std::size_t i = 1; i < line.tokens.size(); ++i) {
            if (i <= words) {
                c.words.emplace_back(line.tokens[i]);
                continue;
            }
            int v = 0;
            if (!BoardSim::ParseInt(line.tokens[i], v)) ok = false;
            c.args.push_back(v);
        }
        if (!ok) {
            m_scriptError = "line " + std::to_string(c.line) + ": arguments must be whole numbers";
            GameDebug::LogError(kTag, m_scriptError);
            m_script.clear();
            return;
        }
        m_script.push_back(std::move(c));
    }
    for (const ScriptCommand& c : m_script) {
        if (c.verb != "pref") continue;
        if (c.words.size() != 1 || c.args.size() != 1 || c.words[0].empty()) {
            m_scriptError = "line " + std::to_string(c.line) + ": pref takes a key and a whole number";
            GameDebug::LogError(kTag, m_scriptError);
            continue;
        }
        DB::SetInt(c.words[0], c.args[0]);
    }
}

void LevelLauncher::ApplyPrefs() {
    // The launcher stands in for the start state, which reads the player's counts from the
    // store: a script's hearts, money and reached stage take effect as if the run had started
    // with them.
    for (const ScriptCommand& c : m_script) {
        if (c.verb != "pref" || c.words.size() != 1 || c.args.size() != 1) continue;
        const int value = c.args[0] < 0 ? 0 : c.args[0];
        if (c.words[0] == HeartManager::kStoredCount) {
            HeartManager::hearts = value < HeartManager::MaxHeartCount ? value : HeartManager::MaxHeartCount;
        } else if (c.words[0] == LocalUser::kMoneyKey) {
            LocalUser::Current()->LoadBalances();
        } else if (c.words[0] == "AvailabeStage") {
            LocalUser::Current()->AvailabeStage = value < 1 ? 1 : value;
        }
    }
}

LevelLauncher::~LevelLauncher() {
    WriteReport();
    EndStage();
}

void LevelLauncher::WriteReport() {
    if (m_reported || m_options.scriptFile.empty() || !m_logic) return;
    m_reported = true;
    std::printf("%s\n", Report().c_str());
    std::fflush(stdout);
}

std::string LevelLauncher::Report() const {
    if (!m_logic) return "{}";
    engine::OrderedJson out = BoardSim::Report(*m_logic, {}, engine::OrderedJson::array(), engine::OrderedJson::array());
    out["flow"] = LevelDriver::FlowName(m_logic->GetGameFlow());
    const GameLogic::LevelResult lr = m_logic->GetLevelResult();
    out["result"] = lr == GameLogic::LevelResult::Win ? "win" : (lr == GameLogic::LevelResult::Loss ? "loss" : "none");
    engine::OrderedJson pieces = engine::OrderedJson::array();
    GameArea& board = m_logic->Board();
    for (int x = 0; x < GameArea::kCountX; ++x) {
        for (int y = 0; y < GameArea::kCountY; ++y) {
            const LogicBlock* piece = board.m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (!piece || !board.CellExists(x, y)) continue;
            engine::OrderedJson p;
            p["x"] = x;
            p["y"] = y;
            p["element"] = BoardSim::ElementText(piece->element);
            p["color"] = static_cast<int>(piece->color);
            p["rest"] = piece->m_state == BlockState::Normal && piece->x_move == 0 && piece->y_move == 0;
            pieces.push_back(p);
        }
    }
    out["pieces"] = pieces;
    return out.dump();
}

void LevelLauncher::Refuse(const std::string& reason) {
    GameDebug::LogError(kTag, reason);
    m_ended = true;
    if (m_options.endRun) m_options.endRun(2);
}

void LevelLauncher::OnFirstLoadStart() {
    // The stage loader would play the last stage in place of one above it; a developer who
    // names such a stage is told instead, before anything loads.
    const int last = LauncherStageServices().TotalStageCount();
    if (m_options.stage && *m_options.stage > last) {
        Refuse("stage " + std::to_string(*m_options.stage) + " is not released; the highest stage is " +
               std::to_string(last));
        return;
    }
    SubscribeBundle("datas/gamedatas", false);
    SubscribeBundle("ui/ui_common", true);
    SubscribeBundle("ui/ui_element", true);
    SubscribeBundle("ui/ui_game", false);
    SubscribeBundle("ui/ui_level", false);
    // The texts of the windows, as the start state loads them for the game.
    SubscribeBundle("language/lang_en", true);
    SubscribeBundle("language/lang_number", true);
    LoadSubscribeBundles();
}

void LevelLauncher::OnLoadComplete() {
    // A refused stage is not played.
    if (m_ended) return;
    StageServices::SetCurrent(&LauncherStageServices());
    MatchSettings::Load();
    // Windows that ask for the default window animation (the level-pass banner among them) play
    // the game's one; without it they would show nothing.
    if (UIWindowAnimation::DefaultAnimation.empty()) UIWindowAnimation::DefaultAnimation = HollowetopApp::kDefaultWindowAnimation;
    // The booster packs the top bar's purchase window sells; the start state loads them with
    // every other setting, and the launcher stands in for it.
    if (!BoosterPriceConfig::Instance()) {
        if (auto record = WFSetting::RuntimeLoad<BoosterPriceConfig>()) BoosterPriceConfig::SetInstance(std::move(record));
    }
    // The A/B tests that run, which the start state loads with the other settings: the add-step
    // offer's layout follows the player's group.
    if (!ABTestSettingData::Instance()) {
        if (auto record = WFSetting::RuntimeLoad<ABTestSettingData>()) ABTestSettingData::SetInstance(std::move(record));
    }
    // The player's items, rewards and countdowns, which the start state makes for the game: a
    // booster bought in the level lands in the item manager.
    if (!GameUserItemManager::Instance()) Economy::ResetRunState();
    ApplyPrefs();
    // The setting-sail event, which the start state makes and each map entry detects: a stage
    // started at a win streak gets the streak's rewards on the boat.
    if (!SettingSailSetting::Instance()) {
        if (auto record = WFSetting::RuntimeLoad<SettingSailSetting>()) SettingSailSetting::SetInstance(std::move(record));
    }
    static std::unique_ptr<SettingSailManager> sailing;
    if (!SettingSailManager::Instance()) sailing = std::make_unique<SettingSailManager>();
    SettingSailManager::Instance()->DetectActive();
    // The animation player, as the start state sets it up for the game: without it the flights
    // that carry a picture (collect icons, the end bonus, boosters) would be timed but not drawn.
    AgileManager::Init();
    BuildScene();
    const int reached = LocalUser::Current()->AvailabeStage;
    StartStage(m_options.stage.value_or(reached > 0 ? reached : 1));
}

void LevelLauncher::BuildScene() {
    if (m_scene) return;
    StateCompanionSet* companions = StateCompanionSet::Of(*this);
    if (!companions) {
        GameDebug::LogError(kTag, "the launcher has no object pool; no level can be shown");
        return;
    }
    m_scene = std::make_unique<MatchScene>(companions->Pool);
    // The launcher's own backdrop stands where the map would be; its picture is captured once, as
    // the map's is when the map hands over to a level.
    MatchScene::CaptureBackdrop(m_scene->MapCamera(), [this]() {
        m_backdropReady = true;
        if (m_logic && m_scene) m_scene->ShowBackdrop(*m_logic);
    });
}

bool LevelLauncher::StartStage(int stage) {
    EndStage();
    m_stageNum = stage;
    m_resultHandled = false;
    m_resultFrames = 0;
    if (!m_options.stageFile.empty()) {
        const auto text = ReadFile(m_options.stageFile);
        auto data = std::make_unique<StageData>();
        std::string error;
        if (!text) {
            std::error_code ec;
            error = std::filesystem::exists(m_options.stageFile, ec) ? "it cannot be read" : "there is no such file";
        }
        if (!text || !BoardSim::ReadStage(*text, *data, &error)) {
            Refuse("the stage file " + m_options.stageFile + " cannot be played: " + error);
            return false;
        }
        m_stage = std::move(data);
    } else {
        m_stage = StageData::LoadStage(stage);
    }
    if (!m_stage) {
        GameDebug::LogError(kTag, "stage " + std::to_string(stage) + " cannot be loaded");
        return false;
    }
    GlobalVars::CurStageData = m_stage.get();
    GlobalVars::CurStageNum = m_stage->StageNum;
    if (!m_scene) return false;
    HeartManager::TakeHeartOnEntry();
    m_logic = m_scene->MakeController();
    const int seed = m_options.seed.value_or(-1);
    m_logic->SeedOwnRandom(static_cast<unsigned>(seed));
    if (!m_logic->Init(seed)) {
        HeartManager::ExitStageRecoverHeart();
        GameDebug::LogError(kTag, "stage " + std::to_string(stage) + " refused");
        m_logic.reset();
        return false;
    }
    m_logic->PlayStartEffect();
    if (m_options.autoPlay) m_autoPlayer = std::make_unique<AutoPlayer>(*m_logic, AutoPlayer::Policy::Hint,
                                                                         static_cast<unsigned>(seed) * 7919u + 17u, false);
    return true;
}

void LevelLauncher::PlayReachedStage() {
    if (SettleResult()) return;
    const bool lost = m_logic && m_logic->GetLevelResult() == GameLogic::LevelResult::Loss;
    // The retry window shows the player's reached stage, and so puts that stage in play; the
    // launcher plays the stage it started, which may lie beyond it.
    if (lost) {
        StartStage(m_stageNum);
        return;
    }
    if (!m_options.stageFile.empty()) return;
    const int reached = LocalUser::Current()->AvailabeStage;
    StartStage(reached > 0 ? reached : 1);
}

bool LevelLauncher::SettleResult() {
    if (m_ended) return true;
    m_pressDown = false;
    m_pressedFrames = -1;
    m_pressShownFrames = 0;
    if (!m_logic || !m_logic->HasResult() || !m_options.autoPlay || !m_autoPlayer) return false;
    const bool won = m_logic->GetLevelResult() == GameLogic::LevelResult::Win;
    GameDebug::DebugTrace(kTag, "autoplay: stage " + std::to_string(m_stageNum) + (won ? " win" : " loss") + " after " +
                                    std::to_string(m_autoPlayer->Moves()) + " moves");
    if (!m_options.endAfterResult) return false;
    // The level stays as it ended, so the run's report and last frame show its result.
    m_ended = true;
    if (m_options.endRun) m_options.endRun(won ? 0 : 3);
    return true;
}

bool LevelLauncher::PressThroughResult(bool won) {
    // A touch put down last frame goes up now, and the press waits to lead on.
    if (m_pressDown) {
        engine::Input::Inject(engine::InputEvent::Up(m_pressPoint));
        m_pressDown = false;
        m_pressedFrames = 0;
        return true;
    }
    if (m_pressedFrames >= 0 && ++m_pressedFrames < kPressLeadFrames) return true;
    m_pressedFrames = -1;
    // The result windows and the button a player presses on each: the window's continue (the
    // plain one, or the one past the ad offer) after a win; after a loss the recommended
    // boosters' close, which brings the retry window, and that window's close, which gives up.
    struct Press {
        const char* window;
        const char* button;
    };
    static const Press kWin[] = {{UIGameWin::kClassName, "NoAdsBtn"}, {UIGameWin::kClassName, "ContinueBtn"}};
    static const Press kLoss[] = {{UIRecommedBooster::kClassName, "ButtonClose"}, {UIStage::kClassName, "CloseBtn"}};
    UIWindowManager* manager = UIWindowManager::Instance();
    bool showing = false;
    for (const Press& p : won ? std::span<const Press>(kWin) : std::span<const Press>(kLoss)) {
        UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(p.window) : nullptr;
        if (!w || !w->Activite()) continue;
        showing = true;
        if (w->State() != UIWindowManager::UIWindowState::Show) continue;
        engine::Vector2 point;
        if (!ChildScreenCentre(p.window, p.button, point).empty()) continue;
        if (++m_pressShownFrames < kPressLookFrames) return true;
        m_pressShownFrames = 0;
        m_pressPoint = point;
        engine::Input::Inject(engine::InputEvent::Down(point));
        m_pressDown = true;
        return true;
    }
    // A window still coming in is waited for; with none, the launcher goes on by itself.
    return showing;
}

void LevelLauncher::EndStage() {
    m_autoPlayer.reset();
    if (m_logic) {
        m_logic->UnloadGame();
        m_logic.reset();
    }
    GlobalVars::CurStageData = nullptr;
    m_stage.reset();
}

void LevelLauncher::OnUnLoad() {
    WriteReport();
    EndStage();
    m_scene.reset();
    StageServices::SetCurrent(nullptr);
}

bool LevelLauncher::LevelStill() const { return m_logic && LevelDriver::IsStill(*m_logic); }

void LevelLauncher::InjectTap(int x, int y) {
    const engine::Vector2 p = GameLogic::CellToScreen(Position(x, y));
    engine::Input::Inject(engine::InputEvent::Down(p));
    engine::Input::Inject(engine::InputEvent::Up(p));
}

void LevelLauncher::InjectDrag(int x1, int y1, int x2, int y2) {
    m_dragCells[0] = x1;
    m_dragCells[1] = y1;
    m_dragCells[2] = x2;
    m_dragCells[3] = y2;
    m_dragStep = 0;
}

std::string LevelLauncher::ChildScreenCentre(const std::string& window, const std::string& child, engine::Vector2& point) {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(window) : nullptr;
    if (!w || !w->transform() || !w->Activite() || !w->transform()->gameObject()->activeInHierarchy()) {
        return window + " is not shown";
    }
    engine::Transform* t = AppExtensions::FindTransform(w->transform(), child);
    if (!t) return window + " has no child " + child;
    if (!t->gameObject()->activeInHierarchy()) return child + " of " + window + " is hidden";
    // The canvas that walks the child: the nearest one that sorts on its own (a root canvas, or
    // a nested one that overrides the sorting), as the touch's hit test walks each of them.
    engine::Canvas* canvas = nullptr;
    for (engine::Transform* up = t; up && !canvas; up = up->parent()) {
        auto* c = up->gameObject()->GetComponent<engine::Canvas>();
        if (c && c->enabled() && (c->isRootCanvas() || c->overrideSorting)) canvas = c;
    }
    if (!canvas) return child + " of " + window + " is not on a canvas";
    // The child's graphic is found by the same walk of the canvas that draws it and that hit
    // tests touches (the walk lays out each node as it goes), so the point lands where the
    // touch will find it. The first graphic on the child or below it stands for it.
    const engine::PixelRect full{-1000000, -1000000, 2000000, 2000000};
    bool found = false;
    canvas->Visit(canvas->ScreenView(), engine::ToAffine2D(canvas->transform()->localToWorldMatrix()), full,
                [&](const engine::UiVisit& v) {
                    if (found || !v.graphic || !v.graphic->rectTransform()) return;
                    bool under = false;
                    for (engine::Transform* up = v.graphic->transform(); up && !under; up = up->parent()) under = up == t;
                    if (!under) return;
                    const engine::Rect r = v.graphic->rectTransform()->rect();
                    const float cx = r.x + r.width * 0.5f;
                    const float cy = r.y + r.height * 0.5f;
                    // Target pixels run down from the top; screen points run up from the bottom.
                    point = {v.toPixel.MapX(cx, cy), static_cast<float>(engine::Screen::height()) - v.toPixel.MapY(cx, cy)};
                    found = true;
                });
    if (!found) return child + " of " + window + " draws nothing to press";
    return {};
}

bool LevelLauncher::StepClick(const ScriptCommand& c) {
    if (c.words.size() != 2 || !c.args.empty()) {
        m_scriptError = "line " + std::to_string(c.line) + ": click takes a window and a child";
        GameDebug::LogError(kTag, m_scriptError);
        return false;
    }
    const std::string error = ChildScreenCentre(c.words[0], c.words[1], m_clickPoint);
    if (error.empty()) {
        UIWindowManager* manager = UIWindowManager::Instance();
        UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(c.words[0]) : nullptr;
        // A window still coming in is waited for, as a player waits before pressing.
        if (w && w->State() == UIWindowManager::UIWindowState::Show) {
            engine::Input::Inject(engine::InputEvent::Down(m_clickPoint));
            m_clickStep = 0;
            m_clickWait = 0;
            return true;
        }
    }
    if (++m_clickWait <= kMaxClickWaitFrames) return false;
    m_clickWait = 0;
    m_scriptError = "line " + std::to_string(c.line) + ": " +
                    (error.empty() ? c.words[0] + " did not finish showing" : error);
    GameDebug::LogError(kTag, m_scriptError);
    return false;
}

void LevelLauncher::StepScript() {
    // A click's touch goes up in the frame after it went down.
    if (m_clickStep >= 0) {
        engine::Input::Inject(engine::InputEvent::Up(m_clickPoint));
        m_clickStep = -1;
        ++m_scriptLine;
        return;
    }
    // A drag goes over three frames: down on the first cell, a move onto the second (the swap
    // starts in this frame), and up.
    if (m_dragStep >= 0) {
        const engine::Vector2 from = GameLogic::CellToScreen(Position(m_dragCells[0], m_dragCells[1]));
        const engine::Vector2 to = GameLogic::CellToScreen(Position(m_dragCells[2], m_dragCells[3]));
        if (m_dragStep == 0) engine::Input::Inject(engine::InputEvent::Down(from));
        else if (m_dragStep == 1) engine::Input::Inject(engine::InputEvent::Move(to));
        else engine::Input::Inject(engine::InputEvent::Up(to));
        m_dragStep = m_dragStep >= 2 ? -1 : m_dragStep + 1;
        if (m_dragStep < 0) m_waiting = true;
        return;
    }
    if (m_waiting) {
        if (LevelStill() || ++m_waitFrames > kMaxWaitFrames) {
            if (m_waitFrames > kMaxWaitFrames) GameDebug::LogError(kTag, "the script's wait did not end");
            m_waiting = false;
            m_waitFrames = 0;
        }
        return;
    }
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    if (ScriptDone()) return;
    // A click stays the current line while it waits for its window; it moves on once its touch
    // is up, or when it gave up with its error.
    if (m_script[m_scriptLine].verb == "click") {
        const ScriptCommand& click = m_script[m_scriptLine];
        if (!StepClick(click) && m_clickWait == 0) ++m_scriptLine;
        return;
    }
    const ScriptCommand& c = m_script[m_scriptLine++];
    if (c.verb == "pref") {
        // Written before the first frame; its errors were told then.
    } else if (c.verb == "swap" && c.args.size() == 4) {
        InjectDrag(c.args[0], c.args[1], c.args[2], c.args[3]);
        StepScript();
    } else if (c.verb == "tap" && c.args.size() == 2) {
        InjectTap(c.args[0], c.args[1]);
        m_waiting = true;
    } else if (c.verb == "frames" && c.args.size() == 1 && c.args[0] >= 0) {
        m_waitFrames = c.args[0];
    } else if (c.verb == "still" && c.args.empty()) {
        m_waiting = true;
    } else if (c.verb == "auto" && c.args.empty() && m_logic) {
        m_autoPlayer = std::make_unique<AutoPlayer>(*m_logic, AutoPlayer::Policy::Hint,
                                                    static_cast<unsigned>(m_options.seed.value_or(-1)) * 7919u + 17u, false);
    } else {
        m_scriptError = "line " + std::to_string(c.line) + ": " + c.verb + " is not played on screen";
        GameDebug::LogError(kTag, m_scriptError);
    }
}

void LevelLauncher::OnUpdate() {
    // The game clocks move once a frame, before the level reads them.
    if (m_options.ownClocks) {
        Timer::Tick(engine::Time::deltaTime());
        AgileManager::Update();
    }
    if (!m_logic) return;
    StepScript();
    if (m_autoPlayer && !m_autoPlayer->Done()) m_autoPlayer->Step();
    m_logic->Update();
    if (m_scene && m_options.ownClocks) m_scene->UpdateWindows();
    if (m_ended || !m_logic->HasResult() || !LevelStill()) return;
    if (++m_resultFrames < kResultFrames || !ScriptDone()) return;
    const bool won = m_logic->GetLevelResult() == GameLogic::LevelResult::Win;
    // The auto-player presses through the result windows; they lead on to PlayReachedStage.
    if (m_options.autoPlay && PressThroughResult(won)) return;
    // Without a player at the controls (a script or the auto-player), the launcher goes on by
    // itself: a win to the next stage, a loss to the same stage again.
    if (won) {
        // The result window, when it is up, leads on by its own continue.
        if (!m_options.stageFile.empty() || UIWindowManager::IsActive<UIGameWin>()) return;
        if (SettleResult()) return;
        StartStage(m_stageNum + 1);
    } else {
        if (SettleResult()) return;
        m_resultFrames = 0;
        // The retry window put the player's reached stage in play; the retry is of this stage.
        GlobalVars::CurStageData = m_stage.get();
        GlobalVars::CurStageNum = m_stage->StageNum;
        if (!m_logic->RetryInPlace()) GameDebug::LogError(kTag, "the retry was refused");
    }
}
