/*
 * Keeps the views of the board's cells in a fixed grid of containers and brings them in line with
 * the board data. ProcessGridSprites does the main work: it releases a cell that has no grid data,
 * otherwise makes what is missing and then creates, replaces, hides or refreshes a layer for the
 * entries of the cell. An element that spans cells has its view in the container of its anchor
 * cell, so drawing one cell can change another. Pool, board and parent nodes come from the current
 * LayerViewContext, which must be bound before anything is drawn.
 */
#include "match/views/layers/GridSprites.h"

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameRule.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/kernel/StateWindows.h"
#include "match/views/layers/LayerParts.h"

namespace {
const StageData::DataItem* CellData(const GameArea& board, int x, int y);
bool InGrid(int x, int y) {
    return x >= 0 && y >= 0 && x < BoardCellSprites::kCountX && y < BoardCellSprites::kCountY;
}

const StageData::DataItem* CellData(const GameArea& board, int x, int y) {
    // Cells outside the grid and cells without data both read as null, so callers need a single
    // test.
    if (!InGrid(x, y)) return nullptr;
    const auto& cell = board.GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    return cell ? &*cell : nullptr;
}

engine::Vector3 CellCentre(int x, int y) {
    return {BoardGeometry::GetXPos(static_cast<float>(x)), -BoardGeometry::GetYPos(static_cast<float>(y)), 0.0f};
}

void DisposeObject(engine::GameObject* object) {
    if (!object) return;
    StateObjectPool* pool = LayerViewContext::Current().pool;
    // Only objects the pool knows go back to it; others, or all of them when no pool is bound, are
    // destroyed.
    if (pool && pool->IsCacheObject(object)) {
        pool->Dispose(object);
    } else {
        engine::Object::Destroy(object);
    }
}
}  // namespace

void GridSprites::Destory() {
    for (auto& layer : layers) {
        if (!layer) continue;
        layer->DestroyLayer();
        layer.reset();
    }
    // Only the tile's renderer is stored, so its object is reached through that; a reference that
    // reads null is skipped.
    if (engine::SpriteRenderer* tile = gridImg.get()) DisposeObject(tile->gameObject());
    gridImg = nullptr;
    DisposeObject(trans.get());
    trans = nullptr;
}

// Safe to follow an explicit ReleaseAll, as in the painter's destructor: released cells are null
// and Release returns early for them.
BoardCellSprites::~BoardCellSprites() { ReleaseAll(); }

std::string BoardCellSprites::FloorSprite(int x, int y) {
    // Cells of the grid have non-negative coordinates: 0 where x + y is even, 1 where it is odd.
    return "grid" + std::to_string(((x % 2) + y) % 2);
}

GridSprites* BoardCellSprites::At(int x, int y) const {
    return InGrid(x, y) ? m_cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get() : nullptr;
}

LayerItem* BoardCellSprites::LayerAt(int x, int y, int layer) const {
    const GridSprites* cell = At(x, y);
    // Callers may pass the result of GetElementLayerIndex unchecked, so an index outside the
    // layers gives null here.
    if (!cell || layer < 0 || layer >= GridSprites::kLayers) return nullptr;
    return cell->layers[static_cast<std::size_t>(layer)].get();
}

std::function<LayerItem*(int, int, int)> BoardCellSprites::LayerLookup() const {
    // The function captures this object and must not be called after it is gone.
    return [this](int x, int y, int layer) { return LayerAt(x, y, layer); };
}

// The returned pointer stays valid until the cell is released, because the grid holds each
// container through its own unique_ptr.
GridSprites* BoardCellSprites::Ensure(int x, int y) {
    if (!InGrid(x, y)) return nullptr;
    auto& cell = m_cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    if (!cell) cell = std::make_unique<GridSprites>();
    return cell.get();
}

void BoardCellSprites::Release(int x, int y) {
    if (!InGrid(x, y)) return;
    auto& cell = m_cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    if (!cell) return;
    cell->Destory();
    cell.reset();
}

// Makes empty containers only; node, tile and layers follow when a cell is first processed.
void BoardCellSprites::MakeContainers() {
    const GameArea* board = LayerViewContext::Current().board;
    if (!board) return;
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) {
            if (board->HasGridDatas(x, y, false)) Ensure(x, y);
        }
    }
}

void BoardCellSprites::ReleaseAll() {
    for (int x = 0; x < kCountX; ++x) {
        for (int y = 0; y < kCountY; ++y) Release(x, y);
    }
}

void BoardCellSprites::DrawGridImg() {
    const GameArea* board = LayerViewContext::Current().board;
    if (!board) return;
    for (int x = BoardGeometry::BlockXStart; x <= BoardGeometry::BlockXEnd; ++x) {
        for (int y = BoardGeometry::BlockYStart; y <= BoardGeometry::BlockYEnd; ++y) {
            if (board->HasGridDatas(x, y, false)) ProcessGridSprites(x, y);
        }
    }
}

void BoardCellSprites::ProcessGridSprites(int x, int y) {
    if (!InGrid(x, y)) return;
    const LayerViewContext& context = LayerViewContext::Current();
    const GameArea* board = context.board;
    // A redraw therefore also cleans up: a cell that lost its grid data gives back its views here.
    if (!board || !board->HasGridDatas(x, y, false)) {
        Release(x, y);
        return;
    }
    // A board cell whose container was not made at layout gets one now.
    GridSprites* cell = Ensure(x, y);
    const engine::Vector3 centre = CellCentre(x, y);

    // This block and the next make their object once per cell, and only if the context supplies
    // the template; without one, the layers below are still drawn.
    if (!cell->trans && context.pool && context.emptyFloor) {
        if (engine::GameObject* node = context.pool->CreateObject(context.emptyFloor, SceneObjectPool::CacheLevel::NoRelease)) {
            if (context.emptyZone) node->transform()->SetParent(context.emptyZone, false);
            node->SetActive(false);
            node->transform()->localPosition = centre;
            cell->trans = node;
        }
    }
    if (!cell->gridImg && context.pool && context.floor) {
        if (engine::GameObject* tile = context.pool->CreateObject(context.floor, SceneObjectPool::CacheLevel::NoRelease)) {
            if (context.runtimeZone) tile->transform()->SetParent(context.runtimeZone, false);
            tile->transform()->localScale = engine::Vector3(LayerItem::kBlockScale, LayerItem::kBlockScale, 1.0f);
            tile->transform()->localPosition = centre;
            cell->gridImg = tile->GetComponent<engine::SpriteRenderer>();
            layerparts::SetSprite(cell->gridImg.get(), FloorSprite(x, y));
        }
    }

    const StageData::DataItem* data = CellData(*board, x, y);
    if (!data) return;
    const int count = static_cast<int>(data->Grids.size());
    // Entries beyond kLayers have no slot and are ignored.
    for (int i = 0; i < count && i < GridSprites::kLayers; ++i) {
        const GameElements element = data->Grids[static_cast<std::size_t>(i)].element;
        // If the entry at (4, 5) is anchored at (3, 5), the view lives in the container of (3, 5)
        // and takes its hp, colour, order and position from there. Every cell the element covers
        // thus refreshes the same view instead of making its own.
        const Position anchor = board->GetVaildPosition(x, y, element, false);
        GridSprites* owner = (anchor.x == x && anchor.y == y) ? cell : At(anchor.x, anchor.y);
        // The anchor may not have been drawn yet, so its container is made here when the board has
        // data for it.
        if (!owner && board->HasGridDatas(anchor.x, anchor.y, false)) owner = Ensure(anchor.x, anchor.y);
        if (!owner) continue;
        // An entry that holds no grid element empties the slot of its own index, which removes the
        // view of a layer that is gone from the data.
        if (!GameRule::IsGridElement(element)) {
            auto& slot = owner->layers[static_cast<std::size_t>(i)];
            if (slot) {
                slot->DestroyLayer();
                slot.reset();
            }
            continue;
        }
        const int layer = board->GetElementLayerIndex(element);
        if (layer < 0 || layer >= GridSprites::kLayers) continue;
        const int hp = board->GetGridElementHp(anchor.x, anchor.y, element, false);
        const StageData::DataItem* anchorData = CellData(*board, anchor.x, anchor.y);
        // The anchor's list can be shorter than this cell's, so the index is checked again before
        // the colour is read.
        const TBlockColor color = anchorData && i < static_cast<int>(anchorData->Grids.size())
                                      ? anchorData->Grids[static_cast<std::size_t>(i)].color
                                      : TBlockColor::None;
        auto& slot = owner->layers[static_cast<std::size_t>(layer)];
        // A view is kept while its layer type still fits, so a mere change of hp or colour does
        // not rebuild it; another type needs a new view.
        if (slot && slot->GetLayerType() != LayerItem::GetLayerType(element)) {
            slot->DestroyLayer();
            slot.reset();
        }
        if (!slot) slot = LayerItem::CreateLayer(element, anchor);
        // A layer without hp is hidden and stays in its slot, so the same view can be shown again
        // once its hp is at least 1.
        if (hp < 1) {
            slot->SetActive(false);
            continue;
        }
        slot->SetActive(true);
        slot->RefreshOrder(anchor.y);
        slot->SetPosition(anchor.x, anchor.y);
        slot->RefreshGraphics(element, color, hp);
    }
}
