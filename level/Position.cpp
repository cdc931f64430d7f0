/*
 * Converts cells to indexes, measures the distance between two cells, and steps from one cell to
 * another by direction. Sums are formed in 64 bits and then cut back to 32, so a caller gets a
 * wrapped value and has to do its own bounds check. The one piece of state is the static counter
 * behind GetMegaPosition.
 */
#include "level/Position.h"

#include <cmath>

namespace {

// The arithmetic of these helpers wraps like the 32-bit integers of stored data do, instead of
// overflowing (positions from outside input may hold any value).
int WrapToInt(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

}  // namespace

int Position::ToInt(int xPos, int yPos) {
    return WrapToInt(static_cast<std::int64_t>(xPos) + static_cast<std::int64_t>(GRID_COUNT) * yPos);
}

int Position::GetSqrtDistance(const Position& p1, const Position& p2) {
    const std::int64_t dx = static_cast<std::int64_t>(p1.x) - p2.x;
    const std::int64_t dy = static_cast<std::int64_t>(p1.y) - p2.y;
    return WrapToInt(static_cast<std::int64_t>(static_cast<std::uint64_t>(dx * dx) +
                                               static_cast<std::uint64_t>(dy * dy)));
}

float Position::GetDistance(const Position& p1, const Position& p2) {
    return static_cast<float>(std::sqrt(static_cast<double>(GetSqrtDistance(p1, p2))));
}

std::string Position::ToString() const { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// Const for the cell, yet each call advances the shared counter. With the counter at 1000, (2,3)
// gives (1003,1004). The restart at 1000 above two billion keeps the increment from overflowing.
Position Position::GetMegaPosition() const {
    if (add > 2000000000) add = 1000;
    ++add;
    return Position(WrapToInt(static_cast<std::int64_t>(x) + add), WrapToInt(static_cast<std::int64_t>(y) + add));
}

Position StepFrom(const Position& from, TDirection dir, int steps) {
    int dx = 0;
    int dy = 0;
    switch (dir) {
        case TDirection::EDir_Up: dy = -1; break;
        case TDirection::EDir_Right: dx = 1; break;
        case TDirection::EDir_Down: dy = 1; break;
        case TDirection::EDir_Left: dx = -1; break;
        case TDirection::EDir_RightUp: dx = 1; dy = -1; break;
        case TDirection::EDir_RightDown: dx = 1; dy = 1; break;
        case TDirection::EDir_LeftDown: dx = -1; dy = 1; break;
        case TDirection::EDir_LeftUp: dx = -1; dy = -1; break;
        default: break;
    }
    return Position(WrapToInt(static_cast<std::int64_t>(from.x) + static_cast<std::int64_t>(dx) * steps),
                    WrapToInt(static_cast<std::int64_t>(from.y) + static_cast<std::int64_t>(dy) * steps));
}

// For cells in different rows and columns only the signs count: (0,0) to (5,1) gives
// EDir_RightDown, so stepping that way with StepFrom need not land on the target.
TDirection DirectionBetween(const Position& from, const Position& to) {
    if (from.x == to.x) {
        if (to.y > from.y) return TDirection::EDir_Down;
        if (to.y < from.y) return TDirection::EDir_Up;
        return TDirection::EDir_LeftUp;
    }
    if (from.y == to.y) return to.x > from.x ? TDirection::EDir_Right : TDirection::EDir_Left;
    if (to.x > from.x) return to.y > from.y ? TDirection::EDir_RightDown : TDirection::EDir_RightUp;
    return to.y > from.y ? TDirection::EDir_LeftDown : TDirection::EDir_LeftUp;
}
