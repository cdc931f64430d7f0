#pragma once
// The result of a swap test: which cells, what stands on them, how the swap is carried out and
// what it creates.

#include <optional>
#include <vector>

#include "level/LevelTypes.h"
#include "level/Position.h"

struct ExchangeReslut {
    enum class ExchangeAction : int { P1_To_P2 = 0, P2_To_P1 = 1, P1_Click = 2, P2_Click = 3 };

    // The all-default result (no result).
    static const ExchangeReslut UnAvailableResult;

    // The cell the player moved and its partner.
    Position p1;
    Position p2;
    // The block-layer element of each cell that takes part (None when an obstacle above the block
    // layer holds the cell's top element).
    GameElements p1Element = GameElements::None;
    GameElements p2Element = GameElements::None;
    ExchangeAction action = ExchangeAction::P1_To_P2;
    bool result = false;
    // For the hint search only: the cells to highlight. Absent for a real swap.
    std::optional<std::vector<Position>> helplist;
    // The special the swap creates (None, Block for a plain match, or a special).
    GameElements gen = GameElements::None;

    // None without result; in place for the click actions; otherwise the direction between the
    // two cells (from p1 to p2 for P2_To_P1, from p2 to p1 for P1_To_P2).
    TDirection GetDir() const;
};

inline const ExchangeReslut ExchangeReslut::UnAvailableResult{};

inline TDirection ExchangeReslut::GetDir() const {
    if (!result) return TDirection::None;
    switch (action) {
        case ExchangeAction::P1_Click:
        case ExchangeAction::P2_Click: return TDirection::EDir_InSitu;
        case ExchangeAction::P2_To_P1: return DirectionBetween(p1, p2);
        case ExchangeAction::P1_To_P2: return DirectionBetween(p2, p1);
    }
    return TDirection::None;
}
