// Chess pieces climb, lanterns relight and bow-tie boxes toggle between moves.

#include "tests/game/support/GameTestSupport.h"

namespace {

using E = GameElements;

class ObstacleMechanicsTest : public gametest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        ASSERT_TRUE(Start(FullStage(1)));
        ASSERT_TRUE(Settle());
    }
    LogicBlock& Put(int x, int y, E element, int hp) {
        LogicBlock* p = Board().GetBlock(x, y);
        p->SetElement(element, false);
        p->color = TBlockColor::None;
        p->hp = hp;
        return *p;
    }
};

TEST_F(ObstacleMechanicsTest, AChessPieceClimbsOneCellAndOfAStackOnlyTheTopOneMoves) {
    LogicBlock& chess = Put(4, 6, E::Chess, 1);
    const int id = chess.id;
    Put(2, 6, E::Chess, 1);
    Put(2, 5, E::Chess, 1);  // stacked: the one under another chess piece is not queued
    const TBlockColor above = Board().GetBlock(4, 5)->color;
    logic->CheckChess();
    EXPECT_EQ(logic->QueuedChessCount(), 2);
    logic->ChessJump(false);
    EXPECT_EQ(logic->QueuedChessCount(), 0);
    ASSERT_TRUE(RunUntil([] { return !AgileManager::IsPlaying(); }));
    EXPECT_EQ(Board().GetBlock(2, 4)->element, E::Chess);
    EXPECT_EQ(Board().GetBlock(2, 6)->element, E::Chess);
    EXPECT_EQ(Board().GetBlock(4, 5)->element, E::Chess);
    EXPECT_EQ(Board().GetBlock(4, 5)->m_state, BlockState::Normal);
    EXPECT_EQ(Board().GetBlock(4, 6)->element, E::Block);
    EXPECT_EQ(Board().GetBlock(4, 6)->color, above);
    EXPECT_EQ(Board().GetBlock(4, 6)->id, id);  // the piece objects stay in their cells
    // A chess piece in the top row cannot jump and waits in the queue until it is cleared.
    Put(6, 0, E::Chess, 1);
    logic->CheckChess();
    logic->ChessJump(false);
    EXPECT_GE(logic->QueuedChessCount(), 1);
    logic->ChessJump(true);
    EXPECT_EQ(logic->QueuedChessCount(), 0);
}

TEST_F(ObstacleMechanicsTest, ALanternRelightsUnlessItWasHitInTheMove) {
    LogicBlock& dark = Put(1, 1, E::Lantern, 1);
    LogicBlock& hit = Put(3, 1, E::Lantern, 1);
    hit.hasinStep = true;
    logic->CheckLantern();
    EXPECT_EQ(dark.hp, 2);
    EXPECT_EQ(hit.hp, 1);
}

TEST_F(ObstacleMechanicsTest, BowTieBoxesToggleAndAllCloseOnTheLastStep) {
    LogicBlock& a = Put(1, 1, E::BowTieBox, 2);
    LogicBlock& b = Put(5, 1, E::BowTieBox, 1);
    Board().LeftSteps(5);
    logic->ChangeBowTieHPState();
    EXPECT_EQ(a.hp, 1);
    EXPECT_EQ(b.hp, 2);
    logic->ChangeBowTieHPState();
    EXPECT_EQ(a.hp, 2);
    EXPECT_EQ(b.hp, 1);
    Board().LeftSteps(1);
    logic->ChangeBowTieHPState();
    EXPECT_EQ(a.hp, 1);
    EXPECT_EQ(b.hp, 1);
}

}  // namespace
