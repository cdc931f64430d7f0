#pragma once
// The board geometry that every board, piece and layer view uses: the board's size in cells, the
// size of a cell in world units, the used rectangle of the stage in play and the world origin of
// the board, cell positions, steps between cells and the sorting depth of each layer.
//
// The match controller is the home of these statics in the game; it derives from this class, so
// the same names are reached through it. Positions are local to the board node with y growing
// downwards; views negate y.

#include <array>

#include "level/LevelTypes.h"
#include "level/Position.h"

class GameArea;

class BoardGeometry {
public:
    static constexpr int BlockCountX = StageLayout::BlockCountX;
    static constexpr int BlockCountY = StageLayout::BlockCountY;
    // Cell size factor: a cell is the piece scale times this.
    static constexpr float BLOCKSIZE = 1.1f;

    // Sorting depth of each cell layer index 0 to 10.
    static constexpr std::array<int, StageLayout::LayerCount> LayerDepths = {1, 11, 21, 31, 41, 51,
                                                                           61, 71, 81, 91, 101};
    static constexpr int FTUE_DEPTH = 1000;

    static inline float BLOCKWIDTH = 1.0f;
    static inline float BLOCKHEIGHT = 1.0f;
    static inline float BLOCKWIDTHHALF = 0.5f;
    static inline float BLOCKHEIGHTHALF = 0.5f;
    static inline float gameAreaX = 0.0f;
    static inline float gameAreaY = 0.0f;
    // The inclusive used rectangle; the same values Position::IsRealAvailable tests.
    static inline int& BlockXStart = BoardArea::BlockXStart;
    static inline int& BlockXEnd = BoardArea::BlockXEnd;
    static inline int& BlockYStart = BoardArea::BlockYStart;
    static inline int& BlockYEnd = BoardArea::BlockYEnd;
    static inline int BlockAreaWidth = 0;
    static inline int BlockAreaHeight = 0;

    // Sets the cell size from the pieces' scale (the controller passes the piece views' scale).
    static void SetCellSize(float pieceScaleX, float pieceScaleY);

    // Centre of column x and of row y (before the y negation of the views).
    static float GetXPos(float x);
    static float GetYPos(float y);
    static float GetXPos(const Position& pos) { return GetXPos(static_cast<float>(pos.x)); }
    static float GetYPos(const Position& pos) { return GetYPos(static_cast<float>(pos.y)); }
    // `step` cells from `pos` in `direction`; no bounds check.
    static Position GoTo(const Position& pos, TDirection direction, int step) {
        return StepFrom(pos, direction, step);
    }
    // The opposite of a main direction ((dir + 2) mod 4); None for any other value.
    static TDirection GetOtherDirection(TDirection dir);
    // Depth of a layer index; layers outside 0 to 10 take the nearest end.
    static int GetLayerDepth(int layer);

    // Finds the used rectangle of a bound board and centres it on the board node. A board with
    // no cell is a stage data error: it is logged and the whole 9 x 11 board is used, so that no
    // caller divides by an empty width.
    static void CalcRuntimeGameArea(const GameArea& board);
};
