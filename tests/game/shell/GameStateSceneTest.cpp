// A level entered through the game state is on screen: the board with its pieces under the
// board camera, the top bar over it and the map's captured picture (or the board camera's own
// colour) behind it. A move played by touch reaches the board; leaving the state takes the
// board, its windows and its cameras away, and a second entry shows the level again.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "ui/account/UILogin.h"
#include "board/GameArea.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "match/GameLogic.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "shell/UILoading.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIGameTop.h"
#include "ui/level/UIGameWin.h"
#include "ui/level/UILevelPassEffectNew.h"

namespace shelltest {
namespace {

// The state the player goes to after the level: it lets the game state unload behind it, as the
// map does once its loading window is up, and loads a small bundle (the start state let it go),
// since a load completes only through a bundle request.
class AfterLevelState final : public State {
protected:
    void OnFirstLoadStart() override {
        if (App* app = App::Instance()) app->UnloadUnusedState();
        SubscribeBundle("ui/ui_login", false);
        LoadSubscribeBundles();
    }
    void OnSecondLoadStart() override {
        if (App* app = App::Instance()) app->UnloadUnusedState();
    }
    void OnLoadComplete() override { UnLoadAfterChangeState(); }
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb At(const engine::PixelBuffer& frame, int x, int yFromTop) {
    const std::uint32_t p = engine::pixel::ToStraight(frame.At(x, yFromTop));
    return {static_cast<int>(engine::pixel::R(p)), static_cast<int>(engine::pixel::G(p)), static_cast<int>(engine::pixel::B(p))};
}

Rgb Straight(float r, float g, float b) {
    return {static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)), static_cast<int>(std::lround(b * 255))};
}

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The centre colour of a generated picture.
Rgb ArtCentre(const std::string& relative) {
    const auto tex = engine::Texture2D::LoadPNG((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "generated/art" / relative).string());
    if (!tex) return {-999, -999, -999};
    const engine::Color c = tex->GetPixel(tex->width() / 2, tex->height() / 2);
    return Straight(c.r, c.g, c.b);
}

// The pixel row (from the top) and column of a cell's centre on the 1080 x 1920 screen.
struct Spot {
    int x = 0, y = 0;
};
Spot CellSpot(int x, int y) {
    const engine::Vector2 p = GameLogic::CellToScreen(Position(x, y));
    return {static_cast<int>(std::lround(p.x)), 1919 - static_cast<int>(std::lround(p.y))};
}

class GameStateSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLoginWindow();
        if (HasFatalFailure()) return;
        bootCamera = GlobalVars::cameraGame;
        stage = gametest::AuthoredStage(1);
        GlobalVars::CurStageData = &stage;
    }
    void TearDown() override {
        AgileManager::SetAgileCamera(nullptr);
        ShellTest::TearDown();
        GlobalVars::CurStageData = nullptr;
    }

    // Changes to the game state and runs until its level has started behind the hidden loading
    // window and the board has come to rest.
    GameState* EnterLevel() {
        const int before = app->GetState<GameState>() ? app->GetState<GameState>()->StartEffectPlays() : 0;
        app->ChangeState(std::make_unique<GameState>());
        GameState* game = nullptr;
        const bool started = RunUntil([&] {
            game = app->GetState<GameState>();
            UILoading* w = Loading();
            return game && app->CurentState() == game && game->StartEffectPlays() > before && w &&
                   w->State() == UIWindowManager::UIWindowState::Hide;
        });
        EXPECT_TRUE(started);
        if (!started || !game->Logic()) return nullptr;
        EXPECT_TRUE(RunUntil([&] { return game->Logic()->GetGameFlow() == TGameFlow::EGameState_Playing && LevelDriver::IsStill(*game->Logic()); }));
        return game;
    }
    // Changes to the state after the level and runs until it is current.
    void LeaveLevel() {
        app->ChangeState(std::make_unique<AfterLevelState>());
        ASSERT_TRUE(RunUntil([&] {
            State* after = app->GetState<AfterLevelState>();
            return after && app->CurentState() == after;
        }));
    }
    // Draws one frame on a drawing back end (the fixture's draws nothing, which keeps the many
    // frames of the road fast) and keeps it.
    const engine::PixelBuffer& Draw() {
        engine::RenderSystem::SetBackend(drawing.get());
        Frame();
        engine::RenderSystem::RenderFrame();
        engine::RenderSystem::SetBackend(backend.get());
        return *drawing->lastFrame();
    }
    // Every cell with a plain piece shows that piece's colour at its centre.
    void ExpectPiecesDrawn(const engine::PixelBuffer& frame, GameLogic& logic) {
        int checked = 0;
        GameArea& board = logic.Board();
        for (int x = 0; x < GameArea::kCountX; ++x) {
            for (int y = 0; y < GameArea::kCountY; ++y) {
                const LogicBlock* piece = board.m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                if (!piece || !board.CellExists(x, y) || piece->element != GameElements::Block) continue;
                const Spot s = CellSpot(x, y);
                const Rgb want = ArtCentre("pieces/item" + std::to_string(static_cast<int>(piece->color)) + ".png");
                EXPECT_LE(Distance(At(frame, s.x, s.y), want), 40) << "cell " << x << "," << y;
                ++checked;
            }
        }
        EXPECT_GT(checked, 20);
    }
    void ExpectTopBarDrawn(const engine::PixelBuffer& frame) {
        // The banner fills the top rows and the booster board the bottom ones; the board camera's
        // colour is what shows without them.
        const engine::Camera* camera = GlobalVars::cameraGame;
        ASSERT_NE(camera, nullptr);
        const Rgb clear = Straight(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b);
        EXPECT_GT(Distance(At(frame, 540, 40), clear), 100) << "the top bar's banner";
        EXPECT_GT(Distance(At(frame, 540, 1900), clear), 100) << "the top bar's booster board";
    }

    std::unique_ptr<engine::HeadlessBackend> drawing = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::Camera* bootCamera = nullptr;
    StageData stage;
};

TEST_F(GameStateSceneTest, TheLevelIsOnScreenTakesAMoveAndGoesWithTheState) {
    GameState* game = EnterLevel();
    ASSERT_NE(game, nullptr);
    GameLogic* logic = game->Logic();
    ASSERT_NE(game->Scene(), nullptr);
    ASSERT_NE(logic->View(), nullptr);
    EXPECT_TRUE(logic->View()->Loaded());
    EXPECT_EQ(BoardView::Current(), logic->View());
    EXPECT_EQ(GlobalVars::cameraGame, game->Scene()->GameCamera()) << "the board camera is the scene's while the level is on";
    ASSERT_NE(UIGameTop::Current(), nullptr);
    EXPECT_TRUE(UIGameTop::Current()->Activite());
    {
        const engine::PixelBuffer& frame = Draw();
        ExpectPiecesDrawn(frame, *logic);
        ExpectTopBarDrawn(frame);
        const std::filesystem::path shots = std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "screens";
        std::filesystem::create_directories(shots);
        engine::RenderSystem::SetBackend(drawing.get());
        EXPECT_TRUE(engine::RenderSystem::SaveScreenshot((shots / "game_state_level.png").string()));
        EXPECT_EQ(gametest::ContrastFailures(gametest::MeasureTextContrast()), "") << "the top bar over the level";
        engine::RenderSystem::SetBackend(backend.get());
    }

    // A swap the board's hint finds, played by touch: down on one cell, over the other, up.
    ASSERT_TRUE(logic->Help(true));
    const Position p1 = logic->m_help.p1, p2 = logic->m_help.p2;
    const int steps = logic->Board().LeftSteps();
    const engine::Vector2 from = GameLogic::CellToScreen(p1), to = GameLogic::CellToScreen(p2);
    engine::Input::Inject(engine::InputEvent::Down(from));
    Frame();
    engine::Input::Inject(engine::InputEvent::Move(to));
    Frame();
    engine::Input::Inject(engine::InputEvent::Up(to));
    ASSERT_TRUE(RunUntil([&] { return logic->AcceptedMoves() == 1; }));
    EXPECT_EQ(logic->Board().LeftSteps(), steps - 1);
    ASSERT_TRUE(RunUntil([&] { return LevelDriver::IsStill(*logic); }));
    // Stage 1 asks for ten purple pieces: this move and its cascades collect them, so the level
    // plays on to its end and the controller pops the win window.
    ASSERT_EQ(logic->GetLevelResult(), GameLogic::LevelResult::Win);
    EXPECT_TRUE(std::any_of(UIWindows::Pops().begin(), UIWindows::Pops().end(),
                            [](const UIWindows::PopRecord& p) { return p.window == "UIGameWin"; }));
    UIWindowManager* manager = UIWindowManager::Instance();
    ASSERT_NE(manager->TryGetWindow(UILevelPassEffectNew::kClassName), nullptr);
    // The result window comes up; a player leaves through its continue button, this test through
    // its own state, so it takes the window down first.
    ASSERT_TRUE(RunUntil([] { return UIWindowManager::IsActive<UIGameWin>(); }));
    UIWindowManager::ClosePop();
    ASSERT_TRUE(RunUntil([] { return !UIWindowManager::IsActive<UIGameWin>(); }));

    LeaveLevel();
    EXPECT_EQ(game->Logic(), nullptr);
    EXPECT_EQ(game->Scene(), nullptr);
    EXPECT_EQ(GameLogic::Instance(), nullptr);
    EXPECT_EQ(BoardView::Current(), nullptr);
    EXPECT_EQ(UIGameTop::Current(), nullptr) << "the top bar goes with the state";
    EXPECT_EQ(manager->TryGetWindow(UILevelPassEffectNew::kClassName), nullptr) << "so do the level's other windows";
    EXPECT_NE(manager->TryGetWindow(UILoading::kClassName), nullptr) << "the loading window stays";
    EXPECT_EQ(GlobalVars::cameraGame, bootCamera) << "the scene's camera is given back";
    EXPECT_EQ(engine::GameObject::Find("GameCamera"), nullptr) << "no board camera covers the next state";
    Frame();

    // The second entry builds the level again and shows it.
    game = EnterLevel();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->Logic(), nullptr);
    EXPECT_EQ(game->StartEffectPlays(), 2);
    ASSERT_NE(UIGameTop::Current(), nullptr);
    const engine::PixelBuffer& again = Draw();
    ExpectPiecesDrawn(again, *game->Logic());
    ExpectTopBarDrawn(again);
    LeaveLevel();
    EXPECT_EQ(GameLogic::Instance(), nullptr);
}

// A window smaller than the design screen shows the board through the refitted camera: a touch
// where a cell is drawn picks that cell, not the cell at the same design-screen pixel.
TEST_F(GameStateSceneTest, ATouchOnAWindowOfAnotherSizePicksTheCellDrawnThere) {
    GameState* game = EnterLevel();
    ASSERT_NE(game, nullptr);
    GameLogic* logic = game->Logic();
    const engine::Camera* camera = GlobalVars::cameraGame;
    ASSERT_NE(camera, nullptr);
    const std::vector<Position> cells = {Position(1, 2), Position(4, 5), Position(6, 8)};
    std::vector<engine::Vector3> worlds;
    for (const Position& cell : cells) {
        const engine::Vector2 s = GameLogic::CellToScreen(cell);
        ASSERT_EQ(logic->GetBlockByTouch(s), cell) << "on the design screen";
        worlds.push_back(camera->ScreenToWorldPoint(engine::Vector3(s.x, s.y, 0.0f)));
    }
    engine::HeadlessBackend half(540, 960, false);
    engine::RenderSystem::SetBackend(&half);
    for (int i = 0; i < 3; ++i) Frame();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const engine::Vector3 at = camera->WorldToScreenPoint(worlds[i]);
        EXPECT_EQ(logic->GetBlockByTouch(engine::Vector2(at.x, at.y)), cells[i]) << "cell " << i << " at 540 x 960";
    }
    engine::RenderSystem::SetBackend(backend.get());
    Frame();
    LeaveLevel();
}

// The map's picture, captured as the map goes, is the level's backdrop; without one the board
// camera's own colour is.
TEST_F(GameStateSceneTest, TheBackdropIsTheMapsCaptureOrTheBoardCamerasColour) {
    struct Case {
        const char* name;
        bool capture;
    };
    for (const Case c : {Case{"no capture", false}, Case{"the map's capture", true}}) {
        SCOPED_TRACE(c.name);
        const Rgb mapColour{40, 200, 60};
        if (c.capture) {
            // A map camera that shows a flat green, captured as the map state does on its unload.
            auto* mapObject = engine::GameObject::Create("TestMapCamera");
            auto* camera = mapObject->AddComponent<engine::Camera>();
            camera->orthographicSize = 960.0f;
            camera->clearFlags = engine::CameraClearFlags::SolidColor;
            camera->backgroundColor = engine::Color(mapColour.r / 255.0f, mapColour.g / 255.0f, mapColour.b / 255.0f, 1.0f);
            camera->depth = -50;
            mapObject->AddComponent<RenderTex>();
            bool ready = false;
            MatchScene::CaptureBackdrop(camera, [&] { ready = true; });
            for (int i = 0; i < 5 && !ready; ++i) Draw();
            ASSERT_TRUE(ready);
            ASSERT_NE(BoardView::m_bgTexture, nullptr);
            engine::Object::Destroy(mapObject);
        }
        GameState* game = EnterLevel();
        ASSERT_NE(game, nullptr);
        const engine::PixelBuffer& frame = Draw();
        // Between the top bar and the board, where nothing but the backdrop is drawn.
        const Rgb below = At(frame, 540, 500);
        const engine::Camera* camera = GlobalVars::cameraGame;
        const Rgb clear = Straight(camera->backgroundColor.r, camera->backgroundColor.g, camera->backgroundColor.b);
        EXPECT_LE(Distance(below, c.capture ? mapColour : clear), 12);
        LeaveLevel();
        EXPECT_EQ(BoardView::m_bgTexture, nullptr) << "the picture goes with the level";
    }
}

// While a level is on, the animation camera follows the board camera's size rule.
TEST_F(GameStateSceneTest, TheAnimationCameraSwitchesToTheBoardsSizeRule) {
    MatchScene::InstallComponents();
    auto* object = engine::GameObject::Create("TestAnimationCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    auto* mapRule = object->AddComponent<AdaptationCamera>();
    auto* matchRule = object->AddComponent<AdaptationMatchCamera>();
    matchRule->SetEnabled(false);
    camera->orthographicSize = 1.0f;
    AgileManager::SetAgileCamera(camera);

    ASSERT_NE(EnterLevel(), nullptr);
    ASSERT_EQ(AgileManager::agileCamera.get(), camera);
    EXPECT_FALSE(mapRule->enabled());
    EXPECT_TRUE(matchRule->enabled());
    EXPECT_NEAR(camera->orthographicSize, AdaptationMatchCamera::SizeFor(BoardAspect(), matchRule->widthCount, matchRule->heightCount), 1e-3f);
}

}  // namespace
}  // namespace shelltest
