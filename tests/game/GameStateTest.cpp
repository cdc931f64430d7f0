// From the start state to the game state behind the state loading window: the window is the
// barrier (the old state unloads only once it is fully shown, the level starts only once it has
// hidden), the level's bundles and atlases load, and a stage that cannot be bound makes no
// match controller.

#include <fstream>
#include <sstream>

#include "account/UILogin.h"
#include "board/BoardSim.h"
#include "board/GameUitil.h"
#include "match/GameLogic.h"
#include "shell/GameState.h"
#include "framework/data/DB.h"
#include "shell/GlobalVars.h"
#include "shell/HollowetopAppStageServices.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/ShellTestSupport.h"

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

TEST_F(GameStateTest, StagesLoadThroughTheGamesOwnServices) {
    auto* services = dynamic_cast<HollowetopAppStageServices*>(&StageServices::Current());
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->GetTextAsset("datas/gamedatas", "HollowtopSettingData").has_value()) << "from the loaded bundle";
    EXPECT_FALSE(services->GetTextAsset("datas/nothing", "x").has_value());
    services->SetInt("StageServicesProbe", 3);
    EXPECT_EQ(DB::GetInt("StageServicesProbe"), 3);
}

TEST_F(GameStateTest, AStageThatCannotBeBoundMakesNoController) {
    StageData broken;
    broken.StageNum = 1;
    GlobalVars::CurStageData = &broken;
    Lines lines;
    app->ChangeState(std::make_unique<GameState>());
    ASSERT_TRUE(RunUntil([&] {
        auto* game = app->GetState<GameState>();
        return game && game->GetFlow() == State::StateFlow::WaittingUnLoad;
    })) << [&] {
        std::string all;
        for (const auto& l : lines.all) all += l + "\n";
        return all;
    }();
    EXPECT_EQ(app->GetState<GameState>()->Logic(), nullptr);
    EXPECT_EQ(GameLogic::Instance(), nullptr);
    EXPECT_EQ(lines.Count("cannot be bound; no match controller is made"), 1) << [&] {
        std::string all;
        for (const auto& l : lines.all) all += l + "\n";
        return all;
    }();
}

}  // namespace
}  // namespace shelltest
