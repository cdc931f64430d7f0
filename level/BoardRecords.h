#pragma once
// Small value records the board engine and the match controller pass around: the result of a
// swap or click test, and the play statistics of the level in play.

#include <optional>
#include <vector>

#include "level/LevelTypes.h"
#include "level/Position.h"

struct ExchangeReslut {
    enum class ExchangeAction : int { P1_To_P2 = 0, P2_To_P1 = 1, P1_Click = 2, P2_Click = 3 };

    Position p1;
    Position p2;
    GameElements p1Element = GameElements::None;
    GameElements p2Element = GameElements::None;
    ExchangeAction action = ExchangeAction::P1_To_P2;
    bool result = false;          // the swap is valid
    // The cells the move hits; filled by the hint search only, absent for a real swap.
    std::optional<std::vector<Position>> helplist;
    GameElements gen = GameElements::None;  // the special it creates

    // The all-default result.
    static const ExchangeReslut UnAvailableResult;

    // None when the swap is not valid; for a move, the direction the moving piece goes (from p1
    // to p2 for P2_To_P1, from p2 to p1 for P1_To_P2); in place for the two clicks.
    TDirection GetDir() const;
};

inline const ExchangeReslut ExchangeReslut::UnAvailableResult{};

inline TDirection ExchangeReslut::GetDir() const {
    if (!result) return TDirection::None;
    switch (action) {
        case ExchangeAction::P2_To_P1: return DirectionBetween(p1, p2);
        case ExchangeAction::P1_To_P2: return DirectionBetween(p2, p1);
        case ExchangeAction::P1_Click:
        case ExchangeAction::P2_Click: return TDirection::EDir_InSitu;
    }
    return TDirection::None;
}

// Play statistics of the level in play, made anew at the player's first move.
struct StageStandard {
    int TotalMovePoints = 0;
    int LastStepMovepoints = 0;
    int BigChangeCount = 0;
    int FirstBigChangeStep = 0;
    int RainbowToSpecialCount = 0;
};
