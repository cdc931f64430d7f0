// What a chess piece's jump shows on the board: a copy of each piece's picture, taken before the
// two pieces exchange their contents, flies from its cell to the other one (the chess piece's copy
// at once and in front, the other's a little later), the real pieces stay hidden behind their
// copies, and each copy is gone once its flight has landed, the pieces showing their new contents.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/support/BoardViewTestSupport.h"
#include "tests/game/support/GameBundleFiles.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"

namespace {

using E = GameElements;

class ChessJumpViewTest : public gametest::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        stage = FullStage(1);
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        logic = scene->MakeController();
        ASSERT_TRUE(logic->Init(5));
        logic->PlayStartEffect();
        ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 3000));
    }
    void TearDown() override {
        BoardViewTest::TearDown();
    }
    GameBlock* Piece(int x, int y) { return dynamic_cast<GameBlock*>(Board().GetBlock(x, y)); }
    // The jump's copies under the board's particle node, shown or waiting.
    std::vector<engine::GameObject*> Copies() {
        std::vector<engine::GameObject*> out;
        engine::Transform* node = logic->View()->m_particleNode;
        for (int i = 0; node && i < node->childCount(); ++i) {
            engine::GameObject* o = node->GetChild(i)->gameObject();
            if (!o->IsDestroyed() && o->name().ends_with("_Copy")) out.push_back(o);
        }
        return out;
    }
    static engine::SpriteRenderer* Icon(engine::GameObject* o) {
        return o ? AppExtensions::FindComponent<engine::SpriteRenderer>(o->transform(), "Icon") : nullptr;
    }
    static bool Shown(const GameBlock* p) { return p && p->m_blockTransform && p->m_blockTransform->gameObject()->activeSelf(); }
    // A picture of its own for a piece's icon, so its copy can be told apart from any other.
    static std::shared_ptr<engine::Sprite> MadeSprite(const char* name) {
        return engine::Sprite::Create(engine::Texture2D::Create(8, 8), engine::Rect{0, 0, 8, 8}, {0.5f, 0.5f}, 100.0f,
                                      engine::Vector4::zero(), name);
    }

};

TEST_F(ChessJumpViewTest, EachPieceFliesAsACopyOfItsPictureAndShowsItsNewContentsWhenItLands) {
    // A chess piece at (4, 6) under a plain piece at (4, 5).
    GameBlock* lower = Piece(4, 6);
    GameBlock* upper = Piece(4, 5);
    ASSERT_TRUE(lower && upper);
    lower->SetElement(E::Chess, true);
    lower->color = TBlockColor::None;
    lower->hp = 1;
    lower->RefreshBlockSprite();
    const TBlockColor upperColor = upper->color;
    const auto chessPicture = MadeSprite("chess_picture");
    const auto blockPicture = MadeSprite("block_picture");
    ASSERT_TRUE(lower->mainIcon && upper->mainIcon);
    lower->mainIcon->sprite = chessPicture;
    upper->mainIcon->sprite = blockPicture;
    upper->mainIcon->color = engine::Color(0.2f, 0.6f, 0.9f, 1.0f);
    const engine::Vector3 lowerAt = logic->GetTransPos(4, 6);
    const engine::Vector3 upperAt = logic->GetTransPos(4, 5);

    logic->CheckChess();
    ASSERT_EQ(logic->QueuedChessCount(), 1);
    logic->ChessJump(false);

    // Two copies, taken before the exchange: the chess piece's flies at once, in front; the other
    // waits for its start. The chess cell is hidden, the cell above still shows its piece.
    const std::vector<engine::GameObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    engine::GameObject* chessCopy = copies[0]->activeSelf() ? copies[0] : copies[1];
    engine::GameObject* otherCopy = chessCopy == copies[0] ? copies[1] : copies[0];
    EXPECT_TRUE(chessCopy->activeSelf());
    EXPECT_FALSE(otherCopy->activeSelf());
    ASSERT_TRUE(Icon(chessCopy) && Icon(otherCopy));
    EXPECT_EQ(Icon(chessCopy)->sprite, chessPicture);
    EXPECT_EQ(Icon(otherCopy)->sprite, blockPicture);
    EXPECT_FLOAT_EQ(Icon(otherCopy)->color.b, 0.9f);
    ASSERT_TRUE(chessCopy->GetComponent<engine::SortingGroup>() && otherCopy->GetComponent<engine::SortingGroup>());
    EXPECT_EQ(chessCopy->GetComponent<engine::SortingGroup>()->sortingOrder, 1001);
    EXPECT_EQ(otherCopy->GetComponent<engine::SortingGroup>()->sortingOrder, 1000);
    EXPECT_NEAR(chessCopy->transform()->lossyScale().x, upper->m_blockTransform->lossyScale().x, 1e-3f);
    EXPECT_FALSE(Shown(lower));
    EXPECT_TRUE(Shown(upper));
    const engine::Ref<engine::GameObject> chessRef(chessCopy), otherRef(otherCopy);

    // Half-way through its flight the chess copy is half-way up, in its column.
    const float chessSeconds = AgileManager::Length("ChessMove");
    ASSERT_GT(chessSeconds, 0.1f);
    const float start = Timer::s_currentTime;
    while (Timer::s_currentTime < start + 0.5f * chessSeconds) WindowFrame();
    const float progress =
        (chessRef->transform()->position().y - lowerAt.y) / (upperAt.y - lowerAt.y);
    EXPECT_NEAR(progress, (Timer::s_currentTime - start) / chessSeconds, 0.1f);
    EXPECT_NEAR(chessRef->transform()->position().x, lowerAt.x, 0.01f);

    // From 0.2 s on the other copy flies down in place of the piece above, which is hidden.
    while (Timer::s_currentTime < start + 0.25f) WindowFrame();
    ASSERT_TRUE(otherRef);
    EXPECT_TRUE(otherRef->activeSelf());
    EXPECT_GT(otherRef->transform()->position().y, lowerAt.y);
    EXPECT_LT(otherRef->transform()->position().y, upperAt.y + 0.01f);
    EXPECT_FALSE(Shown(upper));

    // Landed: both copies are gone and both pieces show their exchanged contents.
    ASSERT_TRUE(RunWindowsUntil([&] { return !chessRef && !otherRef; }, 120));
    EXPECT_TRUE(Copies().empty());
    ASSERT_TRUE(RunWindowsUntil([this] { return LevelDriver::IsStill(*logic); }, 600));
    EXPECT_EQ(upper->element, E::Chess);
    EXPECT_EQ(lower->element, E::Block);
    EXPECT_EQ(lower->color, upperColor);
    EXPECT_EQ(upper->m_state, BlockState::Normal);
    EXPECT_EQ(lower->m_state, BlockState::Normal);
    EXPECT_TRUE(Shown(upper));
    EXPECT_TRUE(Shown(lower));
    // Each view was rebuilt for the contents it now holds.
    EXPECT_EQ(upper->lastTemplateElement, E::Chess);
    EXPECT_EQ(lower->lastTemplateElement, E::Block);
}

// A level left in the middle of a jump drops the flights, and with them the copies: none stays
// behind on the board, which goes back to the pool for the next level.
TEST_F(ChessJumpViewTest, ALevelUnloadedMidJumpLeavesNoCopyBehind) {
    GameBlock* lower = Piece(2, 8);
    ASSERT_NE(lower, nullptr);
    lower->SetElement(E::Chess, true);
    lower->color = TBlockColor::None;
    logic->CheckChess();
    logic->ChessJump(false);
    const std::vector<engine::GameObject*> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    const engine::Ref<engine::GameObject> a(copies[0]), b(copies[1]);
    Windows(0.1f);
    logic->UnloadGame();
    logic.reset();
    Windows(0.6f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

}  // namespace
