#pragma once
// The views of the board's cells: per cell a node that marks the cell's place, a floor tile of the
// checkerboard and eleven layer slots of LayerItem views, and the refresh that makes them agree
// with the cell's layers in the board model. The board's rules call the refresh through the
// controller every time they change a cell's layers.

#include <array>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "level/LevelTypes.h"
#include "match/views/layers/LayerItem.h"

namespace engine {
class SpriteRenderer;
}

// The view container of one cell.
class GridSprites {
public:
    static constexpr int kLayers = StageLayout::LayerCount;

    GridSprites() = default;
    GridSprites(const GridSprites&) = delete;
    GridSprites& operator=(const GridSprites&) = delete;

    // Destroys every layer view, then disposes the floor tile and the cell node for good.
    void Destory();

    engine::Ref<engine::GameObject> trans;
    std::array<std::unique_ptr<LayerItem>, kLayers> layers;
    engine::Ref<engine::SpriteRenderer> gridImg;
    bool isFlashing = false;
};

// The containers of the whole 9 x 11 board and the cell refresh.
class BoardCellSprites {
public:
    static constexpr int kCountX = StageLayout::BlockCountX;
    static constexpr int kCountY = StageLayout::BlockCountY;

    BoardCellSprites() = default;
    ~BoardCellSprites();
    BoardCellSprites(const BoardCellSprites&) = delete;
    BoardCellSprites& operator=(const BoardCellSprites&) = delete;

    // The floor tile's sprite of cell (x, y): "grid0" and "grid1" in a checkerboard.
    static std::string FloorSprite(int x, int y);

    // Makes an empty container for every cell of the bound board that has layer data.
    void MakeContainers();
    // Makes the cell's views agree with its layers; cells outside the grid are ignored.
    void ProcessGridSprites(int x, int y);
    // Refreshes every board cell of the used rectangle, column by column.
    void DrawGridImg();
    // Releases every container, or one cell's.
    void ReleaseAll();
    void ReleaseCell(int x, int y) { Release(x, y); }

    GridSprites* At(int x, int y) const;
    LayerItem* LayerAt(int x, int y, int layer) const;
    // The context's view lookup for these containers.
    std::function<LayerItem*(int, int, int)> LayerLookup() const;

private:
    GridSprites* Ensure(int x, int y);
    void Release(int x, int y);
    std::array<std::array<std::unique_ptr<GridSprites>, kCountY>, kCountX> m_cells;
};
