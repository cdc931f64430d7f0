/*
 * Maps a swap or click test to a direction; swapping the argument order of DirectionBetween
 * reverses the move.
 */
#include "level/BoardRecords.h"

TDirection ExchangeReslut::GetDir() const {
    if (!result) return TDirection::None;
    switch (action) {
        case ExchangeAction::P2_To_P1: return DirectionBetween(p1, p2);
        case ExchangeAction::P1_To_P2: return DirectionBetween(p2, p1);
        case ExchangeAction::P1_Click:
        case ExchangeAction::P2_Click: return TDirection::EDir_InSitu;
    }
    return TDirection::None;
}
