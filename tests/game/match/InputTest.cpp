// Touches injected through the engine's input reach the controller as the gesture service
// delivers them: drags, the edge bump, tap-tap swaps, tapped specials, the swing-back of a
// refused swap, the back key; and the hint's timing.

#include "tests/game/support/GameTestSupport.h"

namespace {

using E = GameElements;

// Drives a settled level by injected pointer and key events, one step of input per frame, then
// reads the result from the controller, the board, the played sounds and the window records. The
// tests share the fixture's cell-to-screen helpers, and those that need a known outcome repaint
// the board first. Expected times come from the match configuration and allow a frame or two of
// slack, because a change can only be seen at the end of a frame. The hint tests also set
// controller fields or call its methods directly, without a touch.
class InputTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(Start(FullStage(1)));
        // The tests start from a board at rest. A fatal failure here or in the start skips the
        // test body.
        ASSERT_TRUE(Settle());
    }
    static engine::Vector2 At(int x, int y) { return GameLogic::CellToScreen(Position(x, y)); }
    // The frame right after the injection lets the engine process the event, so press, move and
    // release arrive in separate frames and a test can look at the state between them.
    void Down(engine::Vector2 p) { engine::Input::Inject(engine::InputEvent::Down(p)); Frame(); }
    void Move(engine::Vector2 p) { engine::Input::Inject(engine::InputEvent::Move(p)); Frame(); }
    void Up(engine::Vector2 p) { engine::Input::Inject(engine::InputEvent::Up(p)); Frame(); }
    void Drag(engine::Vector2 from, engine::Vector2 to) {
        Down(from);
        Move(to);
        Up(to);
    }
    void TapCell(int x, int y) {
        Down(At(x, y));
        Up(At(x, y));
    }
    // Paints the board in four colours without any move, then sets the given cells.
    void Paint(const std::vector<std::tuple<int, int, TBlockColor>>& cells) {
        // Colours 5 and 6 stay out of the background, so a test can place them without joining a
        // painted neighbour.
        const TBlockColor colours[] = {TBlockColor::Color1, TBlockColor::Color2, TBlockColor::Color3, TBlockColor::Color4};
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                if (LogicBlock* p = Board().GetBlock(x, y)) {
                    p->SetElement(E::Block, false);
                    p->color = colours[(x + y) % 4];
                }
            }
        }
        // The loop above skips cells that hold no piece, but each cell listed here must hold one.
        for (const auto& [x, y, c] : cells) Board().GetBlock(x, y)->color = c;
    }
    // Cells (2, 5) and (3, 5) swapped make a line of three in row 5; nothing else moves.
    void PaintOneMove() {
        // Columns 0 to 3 of row 5 read 6, 6, 5, 6. Swapping columns 2 and 3 gives 6, 6, 6, 5.
        Paint({{0, 5, TBlockColor::Color6}, {1, 5, TBlockColor::Color6}, {3, 5, TBlockColor::Color6},
               {2, 5, TBlockColor::Color5}});
    }
};

TEST_F(InputTest, ADragSwapsWithTheNeighbourInItsMainDirection) {
    struct Case {
        const char* name;
        engine::Vector2 to;
        Position target;
    };
    const engine::Vector2 from = At(4, 5);
    // Rows grow downward, so row 3 lies above row 5. The first and last drags cover two cells
    // along their main axis, yet the target is the direct neighbour.
    const std::vector<Case> cases = {
        {"two right and one down goes right", At(6, 6), Position(5, 5)},
        {"an exact diagonal goes vertical", At(5, 6), Position(4, 6)},
        {"up", At(4, 3), Position(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Down(from);
        Move(c.to);
        // Checked before the release: the move alone has to start the swap.
        EXPECT_TRUE(logic->Swapping());
        Up(c.to);
        // The pair is in the swap: the piece at the start cell moves toward the target.
        const LogicBlock* moving = Board().GetBlock(4, 5);
        ASSERT_NE(moving, nullptr);
        // Only the sign of the offset counts, since its size depends on how far the piece has
        // travelled. For target (5, 5) the signs are 1 in x and 0 in y.
        EXPECT_EQ(moving->x_move != 0 ? (moving->x_move > 0 ? 1 : -1) : 0, c.target.x - 4);
        EXPECT_EQ(moving->y_move != 0 ? (moving->y_move > 0 ? 1 : -1) : 0, c.target.y - 5);
        ASSERT_TRUE(Settle());
    }
}

TEST_F(InputTest, ADragOffTheLeftEdgeBumpsThePiece) {
    Down(At(0, 5));
    // Counted after the press, so a sound made by the press itself cannot satisfy the check.
    const std::size_t before = GameAudioManager::Played().size();
    Move({-400.0f, At(0, 5).y});
    EXPECT_FALSE(logic->Swapping());
    ASSERT_GT(GameAudioManager::Played().size(), before);
    EXPECT_EQ(GameAudioManager::Played().back(), "sound_changefurniture");
    Up({-400.0f, At(0, 5).y});
}

TEST_F(InputTest, TapTapSwapsWithAnOrthogonalNeighbourAndMovesThePickOnADiagonal) {
    TapCell(4, 5);
    EXPECT_EQ(logic->ClickMoveSelectedPos(), Position(4, 5));
    TapCell(5, 6);  // diagonal: the pick moves
    EXPECT_EQ(logic->ClickMoveSelectedPos(), Position(5, 6));
    EXPECT_FALSE(logic->Swapping());
    TapCell(5, 5);  // orthogonal: swap
    EXPECT_TRUE(logic->Swapping());
    // The swap uses up the pick, so the next tap starts a new one.
    EXPECT_FALSE(logic->ClickMoveSelectedPos().IsAvailable());
}

TEST_F(InputTest, ATappedLineFiresForOneStepAndATappedRainbowWithoutColourCostsNothing) {
    const int steps = Board().leftSteps;
    Board().GetBlock(4, 5)->SetElement(E::LineHorizontal, false);
    Board().GetBlock(4, 5)->color = TBlockColor::None;
    TapCell(4, 5);
    // Read before settling: the step is taken at the tap, not when the line's effects end.
    EXPECT_EQ(Board().leftSteps, steps - 1);
    ASSERT_TRUE(Settle());

    // A board of rainbows only: no colour to take.
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 11; ++y) {
            if (LogicBlock* p = Board().GetBlock(x, y)) {
                p->SetElement(E::Rainbow, false);
                p->color = TBlockColor::None;
            }
        }
    }
    // Read again because the tapped line has already used a step.
    const int before = Board().leftSteps;
    TapCell(2, 2);
    EXPECT_EQ(Board().leftSteps, before);
}

TEST_F(InputTest, ARefusedSwapSwingsBackAndTakesNoTouchMeanwhile) {
    PaintOneMove();
    const float moveTime = MatchConfig::InstanceOrDefault().MoveTime;
    Down(At(4, 5));
    Move(At(5, 5));
    ASSERT_TRUE(logic->Swapping());
    // Taken when the swap is already running, after the frame that handled the move. The failure
    // sound then marks the end of the outward leg, one move time later.
    const float started = Timer::s_currentGameTime;
    Up(At(5, 5));
    ASSERT_TRUE(RunUntil([] { return Played("sound_exchange_faile") > 0; }));
    EXPECT_NEAR(Timer::s_currentGameTime - started, moveTime, 2 * kDt);
    EXPECT_TRUE(logic->SwingingBack());
    // A touch during the swing-back starts nothing.
    Drag(At(2, 2), At(2, 3));
    // The drag itself takes three frames, and the swing-back has to outlast them for this check to
    // mean anything.
    EXPECT_TRUE(logic->SwingingBack());
    ASSERT_TRUE(RunUntil([this] { return !logic->Swapping(); }));
    EXPECT_NEAR(Timer::s_currentGameTime - started, 2 * moveTime, 2.5f * kDt);  // each leg ends on the first frame past it
    EXPECT_EQ(Board().GetBlock(4, 5)->x_move, 0);
    EXPECT_EQ(Board().leftSteps, 20);
}

TEST_F(InputTest, TouchEndReachesTheControllerBeforeTheTap) {
    std::vector<std::string> order;
    engine::GestureService::onTouchEnd.AddListener([&order](const engine::Gesture&) { order.push_back("end"); });
    engine::GestureService::onTap.AddListener([&order](const engine::Gesture&) { order.push_back("tap"); });
    TapCell(3, 3);
    // Comparing the whole list also fails when either event is missing or fires twice.
    EXPECT_EQ(order, (std::vector<std::string>{"end", "tap"}));
}

TEST_F(InputTest, TheBackKeyTwiceWithinHalfASecondOpensTheGiveUpWindowOnce) {
    // Key down and key up are queued together, before the first of the two frames.
    const auto press = [this] {
        engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
        engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
        Frame();
        Frame();
    };
    press();
    EXPECT_EQ(UIWindows::Current(), "UIGiveUp");
    UIWindows::CloseCurrent();
    // With the two frames inside the first press, the second one comes twelve frames after it,
    // which has to stay within the half second.
    for (int i = 0; i < 10; ++i) Frame();
    press();
    // The first window is closed by now, so the pop records are counted instead of asking for the
    // current window.
    int opened = 0;
    for (const UIWindows::PopRecord& p : UIWindows::Pops()) opened += p.window == "UIGiveUp" ? 1 : 0;
    EXPECT_EQ(opened, 1);
}

TEST_F(InputTest, TheHintPlaysAfterItsIntervalsAndNotWhileABoosterIsArmed) {
    const MatchConfig& cfg = MatchConfig::InstanceOrDefault();
    // After the start: interval + duration.
    const float start = logic->LastHelpTime();
    ASSERT_GT(start, 0.0f);
    ASSERT_TRUE(RunUntil([this] { return logic->HelpAnimCount() > 0; }, 2000));
    const float firstAt = Timer::s_currentGameTime;
    EXPECT_NEAR(firstAt - start, cfg.ShowHelpTimeInterval + cfg.ShowHelpAnimDuration, 2 * kDt);

    // After a settle: the duration alone.
    PaintOneMove();
    // Drops the hint found before the repaint, whose pair no longer fits the board.
    logic->m_help = ExchangeReslut::UnAvailableResult;
    ASSERT_TRUE(logic->MoveSelected(Position(2, 5), Position(3, 5)));
    ASSERT_TRUE(Settle());
    // A settle leaves the stored help time one interval in the past. Adding the interval gives the
    // moment of the settle, and the hint is due one animation duration later.
    const float settled = logic->LastHelpTime() + cfg.ShowHelpTimeInterval;
    const int count = logic->HelpAnimCount();
    ASSERT_TRUE(RunUntil([this, count] { return logic->HelpAnimCount() > count; }, 2000));
    EXPECT_NEAR(Timer::s_currentGameTime - settled, cfg.ShowHelpAnimDuration, 2 * kDt);

    // A booster armed: no hint animation.
    logic->UsingItem = GameItem::ItemInGame_Hammer;
    // Taken after the earlier hints have played, so only a new one during the 600 frames would
    // change it.
    const int armed = logic->HelpAnimCount();
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(logic->HelpAnimCount(), armed);
    logic->UsingItem = GameItem::None;
}

TEST_F(InputTest, ASwapOnTheHintedPairDropsTheHint) {
    PaintOneMove();
    logic->m_help = ExchangeReslut::UnAvailableResult;
    ASSERT_TRUE(logic->Help(true));
    // The pair is copied first because the call below changes the hint it comes from.
    const Position p1 = logic->m_help.p1;
    const Position p2 = logic->m_help.p2;
    logic->ClearHelpPointOnSwitch(p1, p2);
    EXPECT_FALSE(logic->m_help.result);
}

}  // namespace
