/*
 * Turns board cells into positions local to the board node, from a cell size and an origin that
 * all callers share as static state. SetCellSize has to run before CalcRuntimeGameArea, because
 * the origin is computed from the cell size; a later size change leaves the old origin until the
 * area is calculated again. GetXPos and GetYPos then only read the stored values.
 */
#include "board/BoardGeometry.h"

#include <algorithm>

#include "board/GameArea.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"

void BoardGeometry::SetCellSize(float pieceScaleX, float pieceScaleY) {
    BLOCKWIDTH = pieceScaleX * BLOCKSIZE;
    BLOCKHEIGHT = pieceScaleY * BLOCKSIZE;
    BLOCKWIDTHHALF = BLOCKWIDTH * 0.5f;
    BLOCKHEIGHTHALF = BLOCKHEIGHT * 0.5f;
}

// A fractional x is valid: 1.5 lies halfway between the centres of columns 1 and 2.
float BoardGeometry::GetXPos(float x) {
    return gameAreaX + (BLOCKWIDTH + MatchConfig::InstanceOrDefault().BLOCKOFFSET) * x + BLOCKWIDTHHALF;
}

float BoardGeometry::GetYPos(float y) {
    return gameAreaY + (BLOCKHEIGHT + MatchConfig::InstanceOrDefault().BLOCKOFFSET) * y + BLOCKHEIGHTHALF;
}

TDirection BoardGeometry::GetOtherDirection(TDirection dir) {
    const int v = ToInt(dir);
    // Without this check 4 would wrap to 2 and pass for a main direction.
    if (v < 0 || v > 3) return TDirection::None;
    return static_cast<TDirection>((v + 2) % 4);
}

int BoardGeometry::GetLayerDepth(int layer) {
    // Clamping comes before the cast, since -1 as an unsigned index would run far past the array.
    return LayerDepths[static_cast<std::size_t>(std::clamp(layer, 0, StageLayout::LayerCount - 1))];
}

void BoardGeometry::CalcRuntimeGameArea(const GameArea& board) {
    // Start and end begin outside the board, so the first cell found replaces both; an end still
    // at -1 means no cell.
    BlockXStart = 999;
    BlockXEnd = -1;
    BlockYStart = 999;
    BlockYEnd = -1;
    for (int x = 0; x < BlockCountX; ++x) {
        for (int y = 0; y < BlockCountY; ++y) {
            if (!board.HasGridDatas(x, y, false)) continue;
            BlockXStart = std::min(BlockXStart, x);
            BlockXEnd = std::max(BlockXEnd, x);
            BlockYStart = std::min(BlockYStart, y);
            BlockYEnd = std::max(BlockYEnd, y);
        }
    }
    if (BlockXEnd < 0) {
        GameDebug::LogError("GameLogic", "CalcRuntimeGameArea: stage " + std::to_string(board.StageNum) +
                                             " has no board cell; the whole board is used");
        BlockXStart = 0;
        BlockXEnd = BlockCountX - 1;
        BlockYStart = 0;
        BlockYEnd = BlockCountY - 1;
    }
    // Both ends are inclusive: columns 2 to 6 make 5.
    BlockAreaWidth = BlockXEnd - BlockXStart + 1;
    BlockAreaHeight = BlockYEnd - BlockYStart + 1;
    const float offset = MatchConfig::InstanceOrDefault().BLOCKOFFSET;
    // n cells have n - 1 gaps. With no gap, width 1.1 and columns 2 to 6, this gives -2.75 - 2.2 =
    // -4.95, which puts column 4 at 0.
    gameAreaX = -0.5f * (offset * static_cast<float>(BlockAreaWidth - 1) + BLOCKWIDTH * static_cast<float>(BlockAreaWidth)) -
                BLOCKWIDTH * static_cast<float>(BlockXStart);
    gameAreaY = -0.5f * (offset * static_cast<float>(BlockAreaHeight - 1) + BLOCKHEIGHT * static_cast<float>(BlockAreaHeight)) -
                BLOCKHEIGHT * static_cast<float>(BlockYStart);
}
