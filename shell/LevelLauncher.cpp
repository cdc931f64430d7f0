#include "shell/LevelLauncher.h"

#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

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
#include "events/settingsail/SettingSailManager.h"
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
    // The ads, as the platform layer's start makes and initialises them.
    WrenfoldPlugin::InitAdsAdapter();
    WrenfoldPlugin::InitAds();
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
    if (m_options.scriptFile.empty()) return;
    m_script = LevelScript::Make({m_options.scriptFile, kTag, m_options.seed});
    if (!m_script) GameDebug::LogError(kTag, "this program has no script runner; the script " + m_options.scriptFile + " is not played");
}

const std::string& LevelLauncher::ScriptError() const {
    static const std::string kNone;
    return m_script ? m_script->Error() : kNone;
}

void LevelLauncher::ApplyPrefs() {
    // The launcher stands in for the start state, which reads the player's counts from the
    // store: a script's hearts, money and reached stage take effect as if the run had started
    // with them.
    if (!m_script) return;
    for (const auto& [key, raw] : m_script->IntPrefs()) {
        const int value = raw < 0 ? 0 : raw;
        if (key == HeartManager::kStoredCount) {
            HeartManager::hearts = value < HeartManager::MaxHeartCount ? value : HeartManager::MaxHeartCount;
        } else if (key == LocalUser::kMoneyKey) {
            LocalUser::Current()->LoadBalances();
        } else if (key == "AvailabeStage") {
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
    if (m_script) m_script->OnLevelEnd();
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

std::string LevelLauncher::ChildScreenCentre(const std::string& window, const std::string& child, engine::Vector2& point) {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(window) : nullptr;
    if (!w || !w->transform() || !w->Activite() || !w->transform()->gameObject()->activeInHierarchy()) {
        return window + " is not shown";
    }
    return PathScreenCentre(w->transform(), window, child, point);
}

engine::Transform* LevelLauncher::FindPath(engine::Transform* root, const std::string& path) {
    engine::Transform* at = root;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, slash - start);
        if (name.empty()) return nullptr;
        at = AppExtensions::FindTransform(at, name);
        start = slash + 1;
        if (slash == path.size()) break;
    }
    return at;
}

std::string LevelLauncher::PathScreenCentre(engine::Transform* root, const std::string& window, const std::string& child,
                                            engine::Vector2& point) {
    engine::Transform* t = root ? FindPath(root, child) : nullptr;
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

void LevelLauncher::OnUpdate() {
    AdsAdapter::Update();
    // The game clocks move once a frame, before the level reads them.
    if (m_options.ownClocks) {
        Timer::Tick(engine::Time::deltaTime());
        AgileManager::Update();
    }
    if (!m_logic) return;
    if (m_script) m_script->Step();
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
