#pragma once
// The layer views as the board view's painter: the board view makes each cell's node and floor
// tile and asks the painter to draw the cell's obstacle layers; the painter keeps the layer views
// of every cell and the context they read.

#include "match/views/BoardView.h"
#include "match/views/layers/GridSprites.h"

class CellLayerPainter final : public LayerPainter {
public:
    CellLayerPainter() = default;
    ~CellLayerPainter() override;

    // Makes every board view made from now on draw its cells' layers with a CellLayerPainter.
    static void Install();

    void ProcessCell(BoardView& view, GameArea& board, int x, int y) override;
    void ReleaseCell(BoardView& view, int x, int y) override;
    void FoamEntry(BoardView& view, int x, int y) override;

    const BoardCellSprites& Cells() const { return m_cells; }

private:
    void BindFor(BoardView& view, GameArea& board);
    BoardCellSprites m_cells;
    const BoardView* m_view = nullptr;
    const GameArea* m_board = nullptr;
};
