// The build window on the map's start road: the map makes it once its bundles are in, and after a
// level won from the map at stage 3 with a furniture affordable the after-level entry
// "PopUIBuild" opens it; with no coins the entry stays quiet.

#include "framework/data/DB.h"
#include "home/UserRoomManager.h"
#include "hud/HudManager.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"
#include "shell/GameState.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/account/UILogin.h"
#include "ui/home/UIBuild.h"

namespace shelltest {
namespace {

class MapBuildPopTest : public ShellTest {
protected:
    void TearDown() override {
        MapPopManager::Reset();
        UIWindows::Reset();
        ShellTest::TearDown();
    }
    bool MapShown() {
        auto* map = app->GetState<MapState>();
        return map && app->CurentState() == map && map->GetFlow() == State::StateFlow::WaittingUnLoad &&
               !UIWindowManager::Instance()->IsActive("UILoading");
    }
    // A fresh install's first press of play leads into stage 1; the test then comes back to the
    // map from that level at the given stage and coins.
    void BackFromALevel(int stage, int coins) {
        StartToLoginWindow();
        auto* login = Window<UILogin>();
        ASSERT_NE(login, nullptr);
        login->transform()->Find(UILogin::kPlayButton)->GetComponent<engine::Button>()->Press();
        ASSERT_TRUE(RunUntil([&] { return app->GetState<GameState>() && app->CurentState() == app->GetState<GameState>(); }));
        LocalUser* user = LocalUser::Current();
        user->AvailabeStage = stage;
        DB::SetInt(LocalUser::kCoinKey, coins);
        user->LoadBalances();
        DB::SetInt("HasPopedAcceptRoom0", 1);
        app->ChangeState(std::make_unique<MapState>(-1));
        ASSERT_TRUE(RunUntil([&] { return MapShown(); }));
    }
};

TEST_F(MapBuildPopTest, AfterALevelWonAtStageThreeWithAFurnitureAffordableTheBuildWindowOpens) {
    BackFromALevel(3, 10);
    ASSERT_TRUE(MapPopManager::IsRegistered("PopUIBuild"));
    ASSERT_NE(Window<UIBuild>(), nullptr) << "the map makes the build window once its bundles are in";
    ASSERT_GT(UserRoomManager::Instance()->GetCanBuildCount(0), 0);
    EXPECT_TRUE(RunUntil([&] { return UIWindowManager::IsActive<UIBuild>(); }, 600)) << "PopUIBuild opened the build window";
    EXPECT_EQ(Window<UIBuild>()->CurState(), UIBuild::BuildState::Preview);
}

TEST_F(MapBuildPopTest, WithoutCoinsForAnyFurnitureTheEntryStaysQuiet) {
    BackFromALevel(3, 0);
    ASSERT_NE(Window<UIBuild>(), nullptr);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_FALSE(UIWindowManager::IsActive<UIBuild>());
}

}  // namespace
}  // namespace shelltest
