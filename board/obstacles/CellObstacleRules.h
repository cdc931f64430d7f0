#pragma once
// Rules of the one-cell obstacles: the four-flower and the palette, and the blue basket, crucible
// and seed box, whose records the board keeps by cell index.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// The four-flower keeps its petals as hp and is hit by every colour.
struct FourFlowerRules : HitPointRule<StageData::FourFlower>, EveryColorHits {
    static int GetCurrentHP(const StageData::FourFlower& r) { return r.hp; }
};

// The palette takes no hit yet; its strength is the number of colours not yet painted.
struct PaletteRules : NoHitRule<StageData::Palette> {
    static int GetCurrentHP(const StageData::Palette& r) {
        int left = 0;
        for (bool painted : r.hitColors) left += painted ? 0 : 1;
        return left;
    }
};

// The basket and the crucible count what they made against what was finished; the seed box
// only closes.
struct BlueBasketRules : HitPointRule<StageData::BlueBasket>, NeverClosed, MadeMatchesFinished {};
struct CrucibleRules : HitPointRule<StageData::Crucible>, NeverClosed, MadeMatchesFinished {};
struct SeedBoxRules : HitPointRule<StageData::SeedBoxData>, NeverClosed {};

}  // namespace obstacles
