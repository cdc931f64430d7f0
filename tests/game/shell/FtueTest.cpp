// The tutorial's board side without views: a cell without cell data is a stage error, and a
// level that runs headless has no view to light or point at (the lifts themselves run on the
// started game, in FtueOverlayTest).

#include "tests/game/support/GameTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "home/RoomManager.h"

namespace {

class FtueTest : public gametest::LevelTest {};

TEST_F(FtueTest, ACellWithoutGridDataIsAStageErrorAndLightsNothing) {
    boardtest::Rows rows(11, ".........");
    rows[2] = "#........";
    ASSERT_TRUE(Start(boardtest::StageFromRows(rows, 1)));
    const boardtest::CapturedLog log;
    EXPECT_EQ(logic->ShowFtueLight(0, 2), nullptr);
    EXPECT_EQ(log.Count("配置了FTUE,但是没有设置格子信息"), 1);
}

TEST_F(FtueTest, AHeadlessLevelHasNothingToLightAndSaysSo) {
    ASSERT_TRUE(Start(FullStage(1)));
    const boardtest::CapturedLog log;
    EXPECT_EQ(logic->ShowFtueLight(3, 4), nullptr);
    EXPECT_EQ(logic->GetFtueObj(3, 4), nullptr);
    logic->HideHightLight(3, 4);
    EXPECT_EQ(log.Count("a level without views"), 3);
    // Off the board: nothing, and no view is asked for.
    EXPECT_EQ(logic->GetFtueObj(-1, 4), nullptr);
    EXPECT_EQ(log.Count("a level without views"), 3);
}

}  // namespace

namespace {

// The room's furniture depth layers under "Scene/Room", each ordered by its sorting group.
class FtueRoomLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        RoomManager::Reset();
        scene = engine::GameObject::Create("Scene");
        engine::GameObject* room = engine::GameObject::Create("Room", scene->transform());
        for (int i = 1; i <= 30; ++i) {
            engine::GameObject* depth = engine::GameObject::Create("Depth" + std::to_string(i), room->transform());
            depth->AddComponent<engine::SortingGroup>()->sortingOrder = i;
        }
        GlobalVars::sceneRoot = scene;
    }
    void TearDown() override {
        GlobalVars::sceneRoot = nullptr;
        RoomManager::Reset();
        engine::Engine::Reset();
    }
    static int Order(int depth) {
        engine::Transform* t = RoomManager::GetDepthLayer(depth, false);
        return t ? t->gameObject()->GetComponent<engine::SortingGroup>()->sortingOrder : -1;
    }
    engine::GameObject* scene = nullptr;
};

TEST_F(FtueRoomLightTest, OneLayerIsRaisedAtATimeAndGetsItsOrderBack) {
    engine::GameObject* five = RoomManager::ShowFTUELight(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->name(), "Depth5");
    EXPECT_EQ(Order(5), 30);
    // The next highlight first puts the last one back.
    EXPECT_EQ(RoomManager::ShowFTUELight(8)->name(), "Depth8");
    EXPECT_EQ(Order(5), 5);
    EXPECT_EQ(Order(8), 30);
    RoomManager::HideFTUELight();
    EXPECT_EQ(Order(8), 8);
    RoomManager::HideFTUELight();
    EXPECT_EQ(Order(8), 8);

    // Every one of the 30 layers can be raised; a layer outside them is logged and raises none.
    EXPECT_NE(RoomManager::ShowFTUELight(21), nullptr);
    RoomManager::HideFTUELight();
    const boardtest::CapturedLog log;
    EXPECT_EQ(RoomManager::ShowFTUELight(31), nullptr);
    EXPECT_EQ(RoomManager::ShowFTUELight(0), nullptr);
    EXPECT_EQ(log.Count("outside 1 to 30"), 2);
}

}  // namespace
