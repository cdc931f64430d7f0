// The frame around the piece a tap picks for a tap-tap swap, in a level on screen built as the
// game state builds it: it shows over the picked cell (and is seen there on the drawn frame),
// follows a new pick, and goes when the swap starts.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderSystem.h"
#include "match/views/BoardView.h"
#include "tests/game/support/BoardViewTestSupport.h"

namespace {

class SelectFrameTest : public gametest::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        engine::RenderSystem::SetBackend(&backend);
    }
    void TearDown() override {
        BoardViewTest::TearDown();
        engine::RenderSystem::SetBackend(nullptr);
    }
    bool StartOnScreen(const StageData& s) {
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        logic = scene->MakeController();
        if (!logic->View() || !logic->View()->Loaded() || !logic->Init(5)) return false;
        logic->PlayStartEffect();
        Frame();
        return true;
    }
    void TapCell(int x, int y) {
        const engine::Vector2 at = GameLogic::CellToScreen(Position(x, y));
        engine::Input::Inject(engine::InputEvent::Down(at));
        Frame();
        engine::Input::Inject(engine::InputEvent::Up(at));
        Frame();
    }
    // Pale yellow pixels of the frame's colour in the band along the top edge of a cell's box,
    // on a frame drawn now.
    int FramePixelsAt(int x, int y) {
        engine::RenderSystem::RenderFrame();
        const engine::PixelBuffer* frame = engine::RenderSystem::lastFrame();
        if (!frame) return -1;
        const engine::Vector2 centre = GameLogic::CellToScreen(Position(x, y));
        const int cx = static_cast<int>(centre.x), cy = frame->height() - static_cast<int>(centre.y);
        const float half = std::fabs(GameLogic::CellToScreen(Position(x + 1, y)).x - centre.x) * 0.5f;
        int n = 0;
        for (int py = cy - static_cast<int>(half); py < cy - static_cast<int>(half * 0.8f); ++py) {
            for (int px = cx - static_cast<int>(half * 0.5f); px < cx + static_cast<int>(half * 0.5f); ++px) {
                const std::uint32_t p = engine::pixel::ToStraight(frame->At(px, py));
                n += engine::pixel::R(p) > 230 && engine::pixel::G(p) > 215 && engine::pixel::B(p) > 90 && engine::pixel::B(p) < 190;
            }
        }
        return n;
    }

    engine::HeadlessBackend backend{1080, 1920, true};
};

TEST_F(SelectFrameTest, APickedPieceIsFramedUntilTheSwapStarts) {
    ASSERT_TRUE(StartOnScreen(FullStage(1)));
    ASSERT_TRUE(Settle());
    BoardView* view = logic->View();
    ASSERT_NE(view->SelectFrame(), nullptr) << "the board template holds the frame";
    EXPECT_FALSE(view->SelectFrameShown());
    const int bare = FramePixelsAt(4, 5);

    TapCell(4, 5);
    ASSERT_EQ(logic->ClickMoveSelectedPos(), Position(4, 5));
    EXPECT_TRUE(view->SelectFrameShown());
    const engine::Vector3 at = view->SelectFrame()->transform()->position();
    const engine::Vector3 cell = logic->GetTransPos(4, 5);
    EXPECT_NEAR(at.x, cell.x, 0.5f);
    EXPECT_NEAR(at.y, cell.y, 0.5f);
    EXPECT_GT(FramePixelsAt(4, 5), bare + 40) << "the frame is seen over the piece";

    // A diagonal tap moves the pick, and the frame with it.
    TapCell(5, 6);
    EXPECT_TRUE(view->SelectFrameShown());
    const engine::Vector3 moved = view->SelectFrame()->transform()->position();
    EXPECT_NEAR(moved.x, logic->GetTransPos(5, 6).x, 0.5f);
    EXPECT_NEAR(moved.y, logic->GetTransPos(5, 6).y, 0.5f);

    // An orthogonal neighbour starts the swap: the pick and its frame go.
    TapCell(5, 5);
    EXPECT_TRUE(logic->Swapping());
    EXPECT_FALSE(view->SelectFrameShown());
}

}  // namespace
