// The board side of the tutorial: a highlighted cell's views are lifted above the overlay and
// put back, and the tutorial learns which object of a cell it points at.

#include <string>

#include "engine/core/Log.h"
#include "framework/tools/logging/GameDebug.h"
#include "match/GameLogic.h"
#include "shell/GlobalVars.h"

namespace {

std::size_t Ux(int v) { return static_cast<std::size_t>(v); }

std::string NoCellText(int x, int y) {
    return "Stage" + std::to_string(GlobalVars::CurStageNum) + "_" + std::to_string(GlobalVars::CurStageDimension) + ":" +
           std::to_string(x) + "," + std::to_string(y) + " 配置了FTUE,但是没有设置格子信息!请策划仔细检查!";
}

// The normal order of a layer view on row y.
int NormalOrder(int y, int layer) { return y * 100 + BoardGeometry::GetLayerDepth(layer); }

}  // namespace

void GameLogic::BuildGridSprites() {
    for (auto& column : m_gridImgs) {
        for (auto& cell : column) cell.reset();
    }
    for (int x = BlockXStart; x <= BlockXEnd; ++x) {
        for (int y = BlockYStart; y <= BlockYEnd; ++y) {
            if (!gameArea->HasGridDatas(x, y, false)) continue;
            GridSprites& sprites = m_gridImgs[Ux(x)][Ux(y)].emplace();
            const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
            for (std::size_t l = 0; l < grids.size() && l < sprites.layers.size(); ++l) {
                const int layer = static_cast<int>(l);
                if (grids[l].element != GameElements::None && layer != gameArea->BlockLayer()) {
                    sprites.layers[l] = NormalOrder(y, layer);
                }
            }
        }
    }
}

const GameLogic::GridSprites* GameLogic::GridSpritesAt(int x, int y) const {
    if (!GameArea::CheckPosAvailable(x, y)) return nullptr;
    const auto& cell = m_gridImgs[Ux(x)][Ux(y)];
    return cell ? &*cell : nullptr;
}

GameLogic::FtueObj GameLogic::ShowFtueLight(int x, int y) {
    if (!GameArea::CheckPosAvailable(x, y) || !gameArea->HasGridDatas(x, y, false)) {
        GameDebug::LogError("GameLogic", NoCellText(x, y));
        return {};
    }
    FtueObj result;
    if (auto& sprites = m_gridImgs[Ux(x)][Ux(y)]) {
        const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
        for (std::size_t i = 0; i < sprites->layers.size() && i < grids.size(); ++i) {
            if (sprites->layers[i] < 0 || grids[i].element == GameElements::None) continue;
            const int layer = gameArea->GetElementLayerIndex(grids[i].element);
            if (layer < 0 || layer >= static_cast<int>(sprites->layers.size())) continue;
            sprites->layers[Ux(layer)] = y * 100 + GetLayerDepth(layer) + FTUE_DEPTH;
            result.layer = layer;
        }
    }
    if (LogicBlock* piece = gameArea->GetBlock(x, y)) {
        piece->SetSortOrder(y * 100 + GetLayerDepth(gameArea->GetElementLayerIndex(piece->element)) + FTUE_DEPTH);
        return {piece, -1};
    }
    return result;
}

void GameLogic::HideHightLight(int x, int y) {
    if (!GameArea::CheckPosAvailable(x, y) || !gameArea->HasGridDatas(x, y, false)) {
        engine::Log::Write(engine::LogLevel::Error, NoCellText(x, y));
        return;
    }
    if (auto& sprites = m_gridImgs[Ux(x)][Ux(y)]) {
        for (std::size_t i = 0; i < sprites->layers.size(); ++i) {
            if (sprites->layers[i] >= 0) sprites->layers[i] = NormalOrder(y, static_cast<int>(i));
        }
    }
    if (LogicBlock* piece = gameArea->GetBlock(x, y)) piece->RefreshOrder(y, 0);
}

GameLogic::FtueObj GameLogic::GetFtueObj(int x, int y) const {
    if (!GameArea::CheckPosAvailable(x, y)) return {};
    FtueObj result;
    if (const GridSprites* sprites = GridSpritesAt(x, y)) {
        const auto& grids = gameArea->GridDatas[Ux(x)][Ux(y)]->Grids;
        for (std::size_t i = 0; i < sprites->layers.size() && i < grids.size(); ++i) {
            if (sprites->layers[i] >= 0 && grids[i].element != GameElements::None) {
                result.layer = gameArea->GetElementLayerIndex(grids[i].element);
            }
        }
    }
    if (const LogicBlock* piece = gameArea->GetBlock(x, y)) return {piece, -1};
    return result;
}
