// The frame around the piece a tap picks for a tap-tap swap, in a level on screen built as the
// game state builds it: it shows over the picked cell, follows a new pick, and goes when the swap
// starts. (The program's board screenshots show it drawn.)

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "match/views/BoardView.h"
#include "tests/game/support/BoardViewTestSupport.h"

namespace {

class SelectFrameTest : public gametest::BoardViewTest {
protected:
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
    }};

TEST_F(SelectFrameTest, APickedPieceIsFramedUntilTheSwapStarts) {
    ASSERT_TRUE(StartOnScreen(FullStage(1)));
    ASSERT_TRUE(Settle());
    BoardView* view = logic->View();
    ASSERT_NE(view->SelectFrame(), nullptr) << "the board template holds the frame";
    EXPECT_FALSE(view->SelectFrameShown());

    TapCell(4, 5);
    ASSERT_EQ(logic->ClickMoveSelectedPos(), Position(4, 5));
    EXPECT_TRUE(view->SelectFrameShown());
    const engine::Vector3 at = view->SelectFrame()->transform()->position();
    const engine::Vector3 cell = logic->GetTransPos(4, 5);
    EXPECT_NEAR(at.x, cell.x, 0.5f);
    EXPECT_NEAR(at.y, cell.y, 0.5f);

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
