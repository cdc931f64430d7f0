#include "match/MatchScene.h"

#include "board/GameLogicCore.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/kernel/StateWindows.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileTemplates.h"
#include "player/GlobalVars.h"
#include "match/LevelWindowHost.h"

namespace {

constexpr const char* kCamerasTemplate = "MatchCameras";

// The board camera and the match root stand this far above the board node, centred on it.
engine::Vector3 RootPosition() {
    return {GameLogic::GameAreaOffetset.x, GameLogic::GameAreaOffetset.y + GameLogic::kCameraAboveBoard, 0.0f};
}

}  // namespace

void MatchScene::InstallComponents() {
    RegisterAgileTemplateComponents();
    // The readers replace themselves when registered again; the check keeps a second call cheap.
    if (!engine::ObjectTemplates::HasComponent("AdaptationMatchCamera")) RegisterMatchViewComponents();
}

MatchScene::MatchScene(StateObjectPool& pool) : m_pool(pool) {
    m_windows = std::make_unique<LevelWindowHost>();
    m_previousRoot = GlobalVars::matchRoot;
    m_previousCamera = GlobalVars::cameraGame;

    engine::GameObject* cameras = m_pool.CreateTemplate(kCamerasTemplate, StateObjectPool::CacheLevel::NoRelease, true);
    if (!cameras) {
        // Without the template (one error line from the pool) the level still gets a board camera.
        cameras = engine::GameObject::Create(kCamerasTemplate);
        m_ownCameras = true;
    }
    m_cameras = cameras;
    cameras->SetActive(true);
    const engine::Vector3 at = RootPosition();
    engine::Camera* game = nullptr;
    if (engine::Transform* cam = cameras->transform()->Find("GameCamera")) game = cam->GetComponent<engine::Camera>();
    if (!game) {
        auto* cam = engine::GameObject::Create("GameCamera", cameras->transform());
        game = cam->AddComponent<engine::Camera>();
        game->orthographicSize = GameLogic::kScreenHeight / 2.0f;
    }
    game->transform()->localPosition = {at.x, at.y, -10.0f};
    m_gameCamera = game;
    if (engine::Transform* cam = cameras->transform()->Find("MapCamera")) m_mapCamera = cam->GetComponent<engine::Camera>();
    GlobalVars::cameraGame = game;

    // The scene's own match root when it has one (the boot scene's), else one of the level's.
    engine::Transform* root = m_previousRoot.get();
    if (root) {
        const engine::Vector3 was = root->localPosition;
        m_rootX = was.x;
        m_rootY = was.y;
        m_rootZ = was.z;
    } else {
        root = engine::GameObject::Create("MatchRoot")->transform();
        m_ownRoot = true;
    }
    root->localPosition = at;
    m_matchRoot = root;
    GlobalVars::matchRoot = root;

    // The run's piece pool is made by its first board: from now on its pieces have views.
    GameLogicCore::SetBlockFactory([]() { return std::make_unique<GameBlock>(); });
}

MatchScene::~MatchScene() {
    m_windows.reset();
    if (engine::Transform* root = m_matchRoot.get()) {
        if (m_ownRoot) engine::Object::Destroy(root->gameObject());
        else root->localPosition = {m_rootX, m_rootY, m_rootZ};
    }
    if (engine::GameObject* cameras = m_cameras.get()) {
        if (m_ownCameras) engine::Object::Destroy(cameras);
        else m_pool.BackToPool(cameras, StateObjectPool::BackPoolMode::Hide);
    }
    GlobalVars::matchRoot = m_previousRoot.get();
    GlobalVars::cameraGame = m_previousCamera.get();
}

std::unique_ptr<GameLogic> MatchScene::MakeController() {
    auto view = std::make_unique<BoardView>(m_pool, m_matchRoot.get());
    auto logic = std::make_unique<GameLogic>();
    logic->AttachView(std::move(view));
    m_backdropLogic = nullptr;
    m_backdropShown = nullptr;
    ShowBackdrop(*logic);
    return logic;
}

void MatchScene::CaptureBackdrop(engine::Camera* mapCamera, std::function<void()> onReady) {
    BoardView::PrepareBackground(mapCamera, std::move(onReady));
}

void MatchScene::ShowBackdrop(GameLogic& logic) {
    BoardView* view = logic.View();
    const engine::Texture2D* picture = BoardView::m_bgTexture.get();
    if (!view || !picture) return;
    if (m_backdropLogic == &logic && m_backdropShown == picture) return;
    view->SetBackground();
    m_backdropLogic = &logic;
    m_backdropShown = picture;
}

void MatchScene::UpdateWindows() {
    if (m_windows) m_windows->Update();
}
