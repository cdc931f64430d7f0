// From the start state to the game state behind the state loading window: the window is the
// barrier (the old state unloads only once it is fully shown, the level starts only once it has
// hidden), the level's bundles and atlases load, and a stage that cannot be bound makes no
// match controller.

#include <fstream>
#include <sstream>

#include "ui/account/UILogin.h"
#include "board/BoardSim.h"
#include "board/GameUitil.h"
#include "match/GameLogic.h"
#include "economy/HeartManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"
#include "shell/GamePopManager.h"
#include "shell/GameState.h"
#include "player/LocalUser.h"
#include "shell/MapState.h"
#include "framework/data/DB.h"
#include "player/GlobalVars.h"
#include "shell/HollowetopAppStageServices.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "tests/game/support/GameTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

class GameStateTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLoginWindow();
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        ShellTest::TearDown();
        GlobalVars::CurStageData = nullptr;
    }
    // Enters the stage and runs until the level has been built and the change is over.
    GameState* EnterStage(const StageData& stage) {
        GlobalVars::CurStageData = &stage;
        app->ChangeState(std::make_unique<GameState>());
        const bool entered = RunUntil([&] {
            auto* game = app->GetState<GameState>();
            return game && game->Logic() && App::Flow() == App::AppFlow::Normal && app->CurentState() == game;
        });
        return entered ? app->GetState<GameState>() : nullptr;
    }
};

TEST_F(GameStateTest, TheLoadingWindowIsTheBarrierOfTheChange) {
    const StageData stage = gametest::AuthoredStage(1);
    GlobalVars::CurStageData = &stage;
    StartState* start = app->GetState<StartState>();
    app->ChangeState(std::make_unique<GameState>());

    // The start state stays until the window is fully shown.
    bool sawShowing = false;
    ASSERT_TRUE(RunUntil([&] {
        UILoading* w = Loading();
        if (w && w->State() == UIWindowManager::UIWindowState::Showing) {
            sawShowing = true;
            EXPECT_NE(start->GetFlow(), State::StateFlow::None) << "unloaded before the window was shown";
        }
        return app->CurentState() != start;
    }));
    EXPECT_TRUE(sawShowing || Loading()->State() == UIWindowManager::UIWindowState::Show);
    auto* game = app->GetState<GameState>();
    ASSERT_NE(game, nullptr);
    for (const char* b : {"ui/ui_game", "ui/ui_element", "ui/ui_addstepdraw"}) EXPECT_TRUE(GameBundleManager::HasLoaded(b)) << b;
    EXPECT_EQ(UIWindowManager::Instance()->TryGetWindow(UILogin::kClassName), nullptr) << "the login window goes with the start state";
    EXPECT_EQ(UIMainLoading::Instance(), nullptr);

    // The atlases: the common one, then one per used layer that names one.
    std::vector<std::string> atlases{"common_atlas"};
    for (int layer : stage.GetUseLayers()) {
        if (!GameUitil::GetElementLayerAtlasStr(layer).empty()) atlases.push_back(GameUitil::GetElementLayerAtlasStr(layer));
    }
    EXPECT_EQ(game->RequestedAtlases(), atlases);

    // The controller is bound at completion but starts only after the window has hidden.
    ASSERT_NE(game->Logic(), nullptr);
    ASSERT_TRUE(RunUntil([&] {
        UILoading* w = Loading();
        const bool hidden = w->State() == UIWindowManager::UIWindowState::Hide;
        if (!hidden) {
            EXPECT_EQ(game->StartEffectPlays(), 0);
        }
        return hidden;
    }));
    EXPECT_EQ(game->StartEffectPlays(), 1);
    EXPECT_EQ(game->GetFlow(), State::StateFlow::WaittingUnLoad);
}

TEST_F(GameStateTest, TheSettingSailWindowComesIntoTheLevelWhileItsEventRuns) {
    const StageData stage = gametest::AuthoredStage(1);
    struct EventOff {
        ~EventOff() { SettingSailManager::m_isActive = false; }
    } off;
    SettingSailManager::m_isActive = true;
    ASSERT_NE(EnterStage(stage), nullptr);
    EXPECT_TRUE(GameBundleManager::HasLoaded("ui/ui_settingsail")) << "the retry window's sail button opens it";
}

TEST_F(GameStateTest, StagesLoadThroughTheGamesOwnServices) {
    auto* services = dynamic_cast<HollowetopAppStageServices*>(&StageServices::Current());
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->GetTextAsset("datas/gamedatas", "HollowtopSettingData").has_value()) << "from the loaded bundle";
    EXPECT_FALSE(services->GetTextAsset("datas/nothing", "x").has_value());
    services->SetInt("StageServicesProbe", 3);
    EXPECT_EQ(DB::GetInt("StageServicesProbe"), 3);
}

TEST_F(GameStateTest, AStageThatCannotBeBoundGoesBackToTheMapWithItsHeart) {
    StageData broken;
    broken.StageNum = 1;
    GlobalVars::CurStageData = &broken;
    HeartManager::hearts = 5;
    HeartManager::EnterStageUseHeart();  // as the pre-level window's play does
    ASSERT_EQ(HeartManager::GetHeartCount(), 4);
    // A new player at stage 1, whom the map would otherwise hand straight into the stage.
    App::installState = App::InstallState::Install;
    LocalUser::Current()->AvailabeStage = 1;
    GlobalVars::CurStageNum = 1;
    Lines lines;
    const auto all = [&] {
        std::string text;
        for (const auto& l : lines.all) text += l + "\n";
        return text;
    };
    app->ChangeState(std::make_unique<GameState>());
    ASSERT_TRUE(RunUntil([&] {
        auto* game = app->GetState<GameState>();
        return game && game->GetFlow() == State::StateFlow::WaittingUnLoad;
    })) << all();
    EXPECT_EQ(app->GetState<GameState>()->Logic(), nullptr);
    EXPECT_EQ(GameLogic::Instance(), nullptr);
    EXPECT_EQ(lines.Count("cannot be bound; no match controller is made"), 1) << all();

    // Once the loading window has gone, the player is taken back to the map, heart returned, and
    // the map does not hand the player straight back into the same stage.
    ASSERT_TRUE(RunUntil([&] { return dynamic_cast<MapState*>(app->CurentState()) != nullptr; }, 2000))
        << all();
    EXPECT_EQ(HeartManager::GetHeartCount(), 5);
    EXPECT_EQ(lines.Count("the level cannot be played; back to the map"), 1) << all();
    EXPECT_EQ(GameState::RefusedStage(), 1);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NE(dynamic_cast<MapState*>(app->CurentState()), nullptr) << "the map entered the refused stage again";
    EXPECT_EQ(lines.Count("cannot be bound; no match controller is made"), 1) << all();
}

// The animation camera of the boot scene carries both size rules; a level turns the board's on
// and the map's off, and the map turns them back.
TEST_F(GameStateTest, TheBootAnimationCameraTakesTheBoardsSizeRuleInALevel) {
    engine::Camera* camera = AgileManager::agileCamera.get();
    ASSERT_NE(camera, nullptr) << "the start state installs the boot scene's animation camera";
    auto* mapRule = camera->GetComponent<AdaptationCamera>();
    auto* matchRule = camera->GetComponent<AdaptationMatchCamera>();
    ASSERT_NE(mapRule, nullptr);
    ASSERT_NE(matchRule, nullptr);
    const StageData stage = gametest::AuthoredStage(1);
    ASSERT_NE(EnterStage(stage), nullptr);
    EXPECT_FALSE(mapRule->enabled());
    EXPECT_TRUE(matchRule->enabled());

    app->ChangeState(std::make_unique<MapState>(-1));
    EXPECT_TRUE(RunUntil([&] { return mapRule->enabled() && !matchRule->enabled(); }, 2000));
}

// A closed pop-up of a level that has not started opens the window held for the end of the
// game; a pop-up still up, another state's name or a started level keep it waiting.
TEST_F(GameStateTest, ClosingTheLastPopUpOfAnUnstartedLevelOpensTheHeldWindow) {
    const StageData stage = gametest::AuthoredStage(1);
    GameState* game = EnterStage(stage);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        UILoading* w = Loading();
        return (!w || w->State() == UIWindowManager::UIWindowState::Hide) && !UIWindowManager::CurrentPop();
    }));
    struct Case {
        const char* name;
        const char* closeState;
        TGameFlow flow;
        bool opens;
    } cases[] = {
        {"another state's name", "MapState", TGameFlow::EGameState_UnStart, false},
        {"a started level", "GameState", TGameFlow::EGameState_Playing, false},
        // Last: the window it opens is a pop-up, which would hold back the cases after it.
        {"the level's own state, not started", "GameState", TGameFlow::EGameState_UnStart, true},
    };
    for (const Case& c : cases) {
        GamePopManager::ClearWindow();
        ASSERT_TRUE(GamePopManager::SetPopWindowOnGameEnd("UIGameTips", 3)) << c.name;
        game->Logic()->m_gameFlow = c.flow;
        app->OnClosePopWindow(c.closeState);
        EXPECT_EQ(GamePopManager::NeedPopWindowOnGameEnd(), !c.opens) << c.name;
    }
    GamePopManager::ClearWindow();
}

}  // namespace
}  // namespace shelltest
