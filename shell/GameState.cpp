#include "shell/GameState.h"

#include "board/GameUitil.h"
#include "economy/HeartManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "framework/tools/time/Timer.h"
#include "level/StageData.h"
#include "match/GameLogic.h"
#include "match/MatchScene.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/GameAudioManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIGameTop.h"

namespace {

constexpr const char* kElementBundle = "ui/ui_element";
// The in-level windows (the top bar, the booster purchase, the give-up and end windows) are
// packed in a bundle of their own.
constexpr const char* kLevelWindowsBundle = "ui/ui_level";

// The loading window belongs to the window manager, not to a state: a state waits for none of
// its own windows to be active before it completes, and this one is up while it loads.
UILoading* LoadingWindow() {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return nullptr;
    if (auto* window = dynamic_cast<UILoading*>(manager->TryGetWindow(UILoading::kClassName))) return window;
    return UIWindowManager::Create<UILoading>();
}

}  // namespace

GameState::GameState() = default;

GameState::~GameState() = default;

void GameState::SubscribeBundles() {
    SubscribeBundle("ui/ui_game", true);
    SubscribeBundle(kElementBundle, false);
    SubscribeBundle("ui/ui_addstepdraw", true);
    SubscribeBundle(kLevelWindowsBundle, false);
    // The retry window's sail button opens the event's window inside the level too.
    SubscribeBundleWitchCondition("ui/ui_settingsail", [] { return SettingSailManager::IsActive(); }, true);
}

void GameState::ShowLoadingWindow() {
    UILoading* loading = LoadingWindow();
    if (!loading) {
        // Without the window system there is no barrier to wait for: load at once.
        GameDebug::LogError(kClassName, "no state loading window; the level loads without it");
        if (App::Instance()) App::Instance()->UnloadUnusedState();
        LoadSubscribeBundles();
        return;
    }
    loading->SetDuration(1.0f)
        .OnShowOver([this] {
            // The previous state goes behind the fully shown window; the map HUD hides here
            // once it exists.
            if (App::Instance()) App::Instance()->UnloadUnusedState();
            LoadSubscribeBundles();
        })
        .OnHideOver([this] { StartGame(); })
        .AutoHideCondition([this] { return GetFlow() == StateFlow::WaittingUnLoad; })
        .ShowLoading();
    SetLoadingFinishedCondition([loading] { return loading->EndShow(); });
}

void GameState::OnFirstLoadStart() {
    // The match templates are built when first asked for; their readers must be there by then.
    MatchScene::InstallComponents();
    SubscribeBundles();
    GameAudioManager::UnPause(0.5f);
    ShowLoadingWindow();
}

void GameState::OnSecondLoadStart() {
    GameAudioManager::UnPause(0.5f);
    ShowLoadingWindow();
}

void GameState::OnLoadComplete() {
    LoadGame();
    // 0.01 s later the state is marked for unloading, which lets the loading window hide. The
    // mark is asked for after the level is built: making or dropping a match controller clears
    // every delayed call of the level, and the mark must survive that.
    Timer::AddDelayFunc(0.01f, [this] { UnLoadAfterChangeState(); });
    LogStateLoadTime(*this, kClassName);
}

void GameState::LoadGame() {
    m_requestedAtlases.clear();
    m_requestedAtlases.push_back("common_atlas");
    GameBundleManager::LoadBundleSpriteAtlas(kElementBundle, "common_atlas");
    const StageData* stage = GlobalVars::CurStageData;
    if (stage) {
        for (int layer : stage->GetUseLayers()) {
            const std::string atlas = GameUitil::GetElementLayerAtlasStr(layer);
            if (atlas.empty()) continue;
            m_requestedAtlases.push_back(atlas);
            GameBundleManager::LoadBundleSpriteAtlas(kElementBundle, atlas);
        }
    }
    if (engine::GameObject* mask = engine::GameObject::FindIncludingInactive("RoomMask")) mask->SetActive(true);
    else GameDebug::LogError(kClassName, "the scene has no \"Scene/Room/RoomMask\"");
    UseMatchCameraAdaptation();
    m_logic.reset();
    // A missing or unbindable stage makes no controller; the level is refused before play.
    if (!stage) {
        GameDebug::LogError(kClassName, "no stage to play; no match controller is made");
        m_scene.reset();
        return;
    }
    StateCompanionSet* companions = StateCompanionSet::Of(*this);
    if (!m_scene && companions) m_scene = std::make_unique<MatchScene>(companions->Pool);
    std::unique_ptr<GameLogic> logic = m_scene ? m_scene->MakeController() : std::make_unique<GameLogic>();
    if (!m_tookRemoteConfig) {
        m_tookRemoteConfig = true;
        GameWinLittleGameConfig::TryGetRemoteConfig();
    }
    if (!logic->Registered() || !logic->Init(-1)) {
        GameDebug::LogError(kClassName, "stage " + std::to_string(stage->StageNum) +
                                            " cannot be bound; no match controller is made");
        logic.reset();
        m_scene.reset();
        return;
    }
    m_logic = std::move(logic);
}

void GameState::UseMatchCameraAdaptation() {
    // The animation camera follows the board camera's size rule while a level is on; the map
    // turns its own rule back on.
    engine::Camera* camera = AgileManager::agileCamera.get();
    if (!camera) return;
    if (auto* mapRule = camera->GetComponent<AdaptationCamera>()) mapRule->SetEnabled(false);
    if (auto* matchRule = camera->GetComponent<AdaptationMatchCamera>()) {
        matchRule->SetEnabled(true);
        matchRule->OnScreenChange();
    }
}

void GameState::StartGame() {
    if (!m_logic) {
        // Nothing can be played: the player goes back to the map with the level's heart, instead
        // of staying on an empty screen.
        const StageData* stage = GlobalVars::CurStageData;
        s_refusedStage = stage ? stage->StageNum : -1;
        GameDebug::LogError(kClassName, "the level cannot be played; back to the map, the heart is given back");
        HeartManager::ExitStageRecoverHeart();
        const LocalUser* user = LocalUser::Current();
        LevelWindowSupport::ChangeToMap(user ? user->CurrentViewRoomIndex : -1);
        return;
    }
    ++m_startEffectPlays;
    m_logic->PlayStartEffect();
}

void GameState::OnUpdate() {
    if (!m_logic) return;
    m_logic->Update();
    // The map's picture is captured as the map goes; one that lands after the board was made
    // goes up behind it now.
    if (m_scene) {
        m_scene->ShowBackdrop(*m_logic);
        m_scene->UpdateWindows();
    }
}

void GameState::RecordLevelWindows(StateUI& ui) {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return;
    // The in-level windows are opened through the window manager by the level itself; they are
    // this state's and go with it. The top bar always does; another one that is up now was
    // opened by the state loading behind the loading window, and stays.
    for (const auto& window : manager->GetUIWindows()) {
        if (!window) continue;
        const std::string& name = window->Name();
        if (name != UIGameTop::kClassName && window->Activite()) continue;
        if (GameBundleManager::GetResBundle(name) == std::optional<std::string>(kLevelWindowsBundle)) ui.RecordTemplate(name);
    }
}

void GameState::OnUnLoad() {
    if (m_logic) m_logic->UnloadGame();
    m_logic.reset();
    m_scene.reset();
    if (StateCompanionSet* companions = StateCompanionSet::Of(*this)) {
        RecordLevelWindows(companions->UI);
        companions->UI.Dispose();
        companions->Pool.Dispose();
    }
}
