// The board side of the tutorial: a highlighted cell's views (its obstacle layers and its piece)
// are lifted above the overlay's board mask and put back, and the tutorial learns which scene
// object of a cell it points at and compares touches with. All of it works on the views; a level
// that runs without them has nothing to light and says so once per call.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "match/views/layers/GridSprites.h"
#include "match/views/layers/LayerItem.h"
#include "player/TutorialLink.h"
#include "player/GlobalVars.h"

namespace {

// Callers rule out negative values before the cast, since -1 would become a huge index and slip
// past a plain size test.
std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

std::string NoCellText(int x, int y) {
    return "Stage" + std::to_string(GlobalVars::CurStageNum) + "_" + std::to_string(GlobalVars::CurStageDimension) + ":" +
           std::to_string(x) + "," + std::to_string(y) + " 配置了FTUE,但是没有设置格子信息!请策划仔细检查!";
}

// The scene object of a piece's view; null for a piece without one.
engine::GameObject* PieceObject(LogicBlock* piece) {
    // The cast yields null both for a null piece and for a piece that is no GameBlock, so callers
    // can hand over GetBlock's result unchecked.
    auto* block = dynamic_cast<GameBlock*>(piece);
    return block && block->m_blockTransform ? block->m_blockTransform->gameObject() : nullptr;
}

}  // namespace

// An off-board position gives null silently; only a missing or unloaded view is logged. Callers
// must treat null as nothing to light.
GridSprites* GameLogic::FtueCell(int x, int y) const {
    if (!GameArea::CheckPosAvailable(x, y)) return nullptr;
    BoardView* view = m_view.get();
    if (!view || !view->Loaded()) {
        GameDebug::LogError("GameLogic", "the tutorial asks for cell " + std::to_string(x) + "," + std::to_string(y) +
                                             " of a level without views");
        return nullptr;
    }
    return view->Cells().At(x, y);
}

// Lifts the layers and the piece of a cell, and returns the object the tutorial points at: the
// piece's if it has one, otherwise that of the last lifted layer that has an object. GetFtueObj
// repeats this choice, so the two must stay in step.
engine::GameObject* GameLogic::ShowFtueLight(int x, int y) {
    if (!GameArea::CheckPosAvailable(x, y) || !gameArea->HasGridDatas(x, y, false)) {
        GameDebug::LogError("GameLogic", NoCellText(x, y));
        return nullptr;
    }
    GridSprites* cell = FtueCell(x, y);
    if (!cell) return nullptr;
    engine::GameObject* result = nullptr;
    const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
    for (std::size_t i = 0; i < cell->layers.size() && i < grids.size(); ++i) {
        if (!cell->layers[i] || grids[i].element == GameElements::None) continue;
        // Slot i only tells which element lies there; the view to lift is found through that
        // element's own layer index, which need not equal i.
        const int layer = gameArea->GetElementLayerIndex(grids[i].element);
        if (layer < 0 || Ux(layer) >= cell->layers.size() || !cell->layers[Ux(layer)]) continue;
        LayerItem& item = *cell->layers[Ux(layer)];
        // The usual row and layer order stays inside the sum, so lifted views keep their order
        // among themselves: row 2 gives 200 plus the layer depth plus FTUE_DEPTH.
        item.SetSortOrder(y * 100 + GetLayerDepth(layer) + FTUE_DEPTH);
        if (engine::GameObject* object = item.itemObject()) result = object;
    }
    if (LogicBlock* piece = gameArea->GetBlock(x, y)) {
        piece->SetSortOrder(y * 100 + GetLayerDepth(gameArea->GetElementLayerIndex(piece->element)) + FTUE_DEPTH);
        if (engine::GameObject* object = PieceObject(piece)) return object;
    }
    return result;
}

// Walks the same slots with the same skips as ShowFtueLight, so that what was lifted is put back.
// RefreshOrder works the order out from the row again, so no old value has to be remembered.
void GameLogic::HideHightLight(int x, int y) {
    if (!GameArea::CheckPosAvailable(x, y) || !gameArea->HasGridDatas(x, y, false)) {
        engine::Log::Write(engine::LogLevel::Error, NoCellText(x, y));
        return;
    }
    GridSprites* cell = FtueCell(x, y);
    if (!cell) return;
    const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
    for (std::size_t i = 0; i < cell->layers.size() && i < grids.size(); ++i) {
        if (!cell->layers[i] || grids[i].element == GameElements::None) continue;
        const int layer = gameArea->GetElementLayerIndex(grids[i].element);
        if (layer < 0 || Ux(layer) >= cell->layers.size() || !cell->layers[Ux(layer)]) continue;
        cell->layers[Ux(layer)]->RefreshOrder(y);
    }
    if (LogicBlock* piece = gameArea->GetBlock(x, y)) piece->RefreshOrder(y, 0);
}

// Finds the object without touching any draw order. ClickCell and MoveSelected use it to compare
// touched cells with the tutorial's step. A cell without grid data is no error here: the layers
// are skipped and the piece is still looked up.
engine::GameObject* GameLogic::GetFtueObj(int x, int y) const {
    GridSprites* cell = FtueCell(x, y);
    if (!cell) return nullptr;
    engine::GameObject* result = nullptr;
    if (gameArea->HasGridDatas(x, y, false)) {
        const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
        for (std::size_t i = 0; i < cell->layers.size() && i < grids.size(); ++i) {
            if (!cell->layers[i] || grids[i].element == GameElements::None) continue;
            const int layer = gameArea->GetElementLayerIndex(grids[i].element);
            if (layer < 0 || Ux(layer) >= cell->layers.size() || !cell->layers[Ux(layer)]) continue;
            if (engine::GameObject* object = cell->layers[Ux(layer)]->itemObject()) result = object;
        }
    }
    if (engine::GameObject* piece = PieceObject(gameArea->GetBlock(x, y))) return piece;
    return result;
}

void GameLogic::ContinuePauseFtue() { TutorialLink::ContinuePauseFtue(); }
