// The board's flights are drawn by the board's camera, far from the interface's world: a flight
// to a top bar slot must end where the slot is seen on screen, not at the slot's interface
// coordinates (which lie near the world origin, off the board and under the interface camera).

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "match/views/BoardView.h"
#include "player/GlobalVars.h"

namespace {

class FlightSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Screen::SetSize(1080, 1920);
        board = Make("GameCamera", {100000.0f, 100000.0f, -10.0f}, 960.0f);
        ui = Make("UICamera", {0.0f, 0.0f, -10.0f}, 9.6f);
        GlobalVars::cameraGame = board;
        GlobalVars::cameraUI = ui;
    }
    void TearDown() override {
        GlobalVars::cameraGame = nullptr;
        GlobalVars::cameraUI = nullptr;
        engine::Engine::Reset();
    }
    static engine::Camera* Make(const char* name, engine::Vector3 at, float size) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetPosition(at);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographicSize = size;
        return camera;
    }
    engine::Camera* board = nullptr;
    engine::Camera* ui = nullptr;
};

TEST_F(FlightSpaceTest, ASlotOfTheInterfaceIsCarriedToWhereTheBoardShowsIt) {
    // A slot 8 units above the interface's centre, 2 left: 800 px up and 200 px left on screen.
    const engine::Vector3 slot = BoardView::OnBoard({-2.0f, 8.0f, 0.0f});
    EXPECT_NEAR(slot.x, 100000.0f - 200.0f, 0.5f);
    EXPECT_NEAR(slot.y, 100000.0f + 800.0f, 0.5f);
    const engine::Vector3 screen = board->WorldToScreenPoint(slot);
    const engine::Vector3 seen = ui->WorldToScreenPoint({-2.0f, 8.0f, 0.0f});
    EXPECT_NEAR(screen.x, seen.x, 0.5f);
    EXPECT_NEAR(screen.y, seen.y, 0.5f);
}

TEST_F(FlightSpaceTest, BoardPointsAndPointsNoCameraShowStayAsTheyAre) {
    const struct {
        engine::Vector3 point;
        const char* what;
    } cases[] = {
        {{100150.0f, 99700.0f, 0.0f}, "a cell on the board"},
        {{5000.0f, -7000.0f, 0.0f}, "a point neither camera shows"},
    };
    for (const auto& c : cases) {
        const engine::Vector3 out = BoardView::OnBoard(c.point);
        EXPECT_FLOAT_EQ(out.x, c.point.x) << c.what;
        EXPECT_FLOAT_EQ(out.y, c.point.y) << c.what;
    }
    GlobalVars::cameraUI = nullptr;
    EXPECT_FLOAT_EQ(BoardView::OnBoard({-2.0f, 8.0f, 0.0f}).x, -2.0f) << "without an interface camera";
}

}  // namespace
