/*
 * Passes the drawing of obstacle layers from the board view to one BoardCellSprites, after binding
 * the shared LayerViewContext that the drawing reads. Install has to run before the board views it
 * should serve are made.
 */
#include "match/views/layers/CellLayerPainter.h"

#include "board/GameArea.h"
#include "framework/kernel/StateWindows.h"

CellLayerPainter::~CellLayerPainter() {
    // Released while the context is still bound, because disposal finds the pool through it.
    m_cells.ReleaseAll();
    // Another painter may have bound its own board since, and that binding must stay. A context
    // still on this board has to go, as its layer lookup points into m_cells.
    if (m_board && LayerViewContext::Current().board == m_board) LayerViewContext::Unbind();
}

void CellLayerPainter::Install() {
    BoardView::SetLayerPainterFactory([] { return std::make_unique<CellLayerPainter>(); });
}

void CellLayerPainter::BindFor(BoardView& view, GameArea& board) {
    // Binding resets the per-level error lines, so it happens once per board and view.
    if (m_view == &view && m_board == &board && LayerViewContext::Current().board == &board) return;
    m_view = &view;
    m_board = &board;
    LayerViewContext context;
    context.pool = &view.Pool();
    context.gridNode = view.m_gridPanel ? view.m_gridPanel : view.Root();
    context.particleNode = view.m_particleNode;
    context.board = &board;
    // The board view makes the cell nodes and floor tiles itself.
    context.layerAt = m_cells.LayerLookup();
    LayerViewContext::Bind(std::move(context));
}

void CellLayerPainter::ProcessCell(BoardView& view, GameArea& board, int x, int y) {
    BindFor(view, board);
    m_cells.ProcessGridSprites(x, y);
}

void CellLayerPainter::ReleaseCell(BoardView&, int x, int y) { m_cells.ReleaseCell(x, y); }

void CellLayerPainter::FoamEntry(BoardView&, int x, int y) {
    const GameArea* board = LayerViewContext::Current().board;
    if (!board) return;
    if (LayerItem* foam = m_cells.LayerAt(x, y, board->GetElementLayerIndex(GameElements::Foam)))
        foam->PlayAnimation("Bubble1Move", nullptr);
}
