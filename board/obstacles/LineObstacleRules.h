#pragma once
// Rules of the obstacles that lie on a straight run of cells: band tape, hard pipe and growing
// grass. None of them is reached by a hit yet.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

struct BandTapeRules : NoHitRule<StageData::BandTape> {};
struct HardPipeRules : NoHitRule<StageData::HardPipe> {};

// The grass's growth after a move is not built yet: it grows nowhere.
struct GrowGrassRules : NoHitRule<StageData::GrowGrass> {
    static void Grow(GameArea&, StageData::ListGrowGrass&) {}
};

}  // namespace obstacles
