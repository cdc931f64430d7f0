#pragma once
// A board cell as a value: column x (0 to 8, left to right) and row y (0 to 10, top to bottom).
// The cell index of (x, y) is x + 9y.

#include <cstdint>
#include <string>

#include "level/LevelTypes.h"

// The used rectangle of the stage in play (inclusive), which `Position::IsRealAvailable` tests.
// The match controller sets it when it lays out a board.
struct BoardArea {
    static inline int BlockXStart = 0;
    static inline int BlockXEnd = 0;
    static inline int BlockYStart = 0;
    static inline int BlockYEnd = 0;
};

struct Position {
    int x = 0;
    int y = 0;

    // Cells per row: the factor of the cell index.
    static constexpr int GRID_COUNT = StageLayout::BlockCountX;
    // The marker for "no cell".
    static const Position UnAvailablePos;
    // Counter behind GetMegaPosition; starts at 1000 in a fresh run.
    static inline int add = 1000;

    constexpr Position() = default;
    constexpr Position(int xPos, int yPos) : x(xPos), y(yPos) {}

    void Set(int xPos, int yPos) {
        x = xPos;
        y = yPos;
    }

    int ToInt() const { return ToInt(x, y); }
    static int ToInt(int xPos, int yPos);
    static Position FromInt(int val) { return Position(val % GRID_COUNT, val / GRID_COUNT); }
    static Position CreatePosition(int val) { return FromInt(val); }

    bool Equals(const Position& p) const { return x == p.x && y == p.y; }
    friend bool operator==(const Position& a, const Position& b) { return a.Equals(b); }
    friend bool operator!=(const Position& a, const Position& b) { return !a.Equals(b); }

    // On the 9 x 11 board.
    bool IsAvailable() const { return x >= 0 && x < StageLayout::BlockCountX && y >= 0 && y < StageLayout::BlockCountY; }
    // Inside the used rectangle of the stage in play.
    bool IsRealAvailable() const {
        return x >= BoardArea::BlockXStart && x <= BoardArea::BlockXEnd && y >= BoardArea::BlockYStart &&
               y <= BoardArea::BlockYEnd;
    }
    // Moves the position off the board to (-1, -1), which is not the UnAvailablePos marker.
    void MakeItUnAvailable() { Set(-1, -1); }

    // Squared distance and distance between two cells.
    static int GetSqrtDistance(const Position& p1, const Position& p2);
    static float GetDistance(const Position& p1, const Position& p2);

    std::string ToString() const;

    // A far-away position shifted by a run-wide counter, unique within the run, so that the
    // board's per-cell command check never merges two hits that use it as their action cell.
    Position GetMegaPosition() const;
};

inline constexpr Position kUnAvailablePos{-99999, -99999};
inline const Position Position::UnAvailablePos = kUnAvailablePos;

// The cell `steps` cells away from `from` in direction `dir`: up y - 1, right x + 1, down y + 1,
// left x - 1, the diagonals both at once. A direction that does not move (None, in place) and a
// step count of 0 give `from`. No bounds check.
Position StepFrom(const Position& from, TDirection dir, int steps);

// The direction from one cell to another (rows grow downwards): same column down or up, same row
// right or left, otherwise the diagonal towards it; the same cell gives EDir_LeftUp.
TDirection DirectionBetween(const Position& from, const Position& to);
