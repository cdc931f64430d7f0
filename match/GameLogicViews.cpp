// The controller's side of the board views: the board view it draws through, the layout of a
// bound board and the per-frame placement of the pieces.

#include "board/GameArea.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"

void GameLogic::AttachView(std::unique_ptr<BoardView> view) { m_view = std::move(view); }

void GameLogic::LayoutViews() {
    if (!m_view || !m_view->Loaded()) return;
    m_view->ReleaseAll();
    // The run's pieces are made once, by the first board; pieces made without views cannot be
    // drawn, which is said once.
    for (int x = 0; x < GameArea::kCountX; ++x) {
        for (int y = 0; y < GameArea::kCountY; ++y) {
            LogicBlock* piece = gameArea->m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            if (!piece) continue;
            if (!dynamic_cast<GameBlock*>(piece)) {
                if (!m_viewlessPieceLogged) {
                    m_viewlessPieceLogged = true;
                    GameDebug::LogError("GameLogic", "the piece pool handed out a piece without a view");
                }
                continue;
            }
            piece->RefreshOrder(y, 0);
        }
    }
    m_view->Layout(*gameArea);
    DrawGraphics();
}

void GameLogic::ProcessGridSprites(int x, int y) {
    if (m_view) m_view->ProcessGridSprites(*gameArea, x, y);
}

void GameLogic::DrawGraphics() {
    if (m_view && m_view->Loaded()) m_view->DrawGraphics(*gameArea);
}
