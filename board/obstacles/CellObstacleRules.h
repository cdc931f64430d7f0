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

// Five colour wells, one per colour 1 to 5; a hit paints at most one (a powerful hit a random
// empty one). With all five painted it counts or hides when its hit ends, and leaves.
struct PaletteRules {
    static constexpr int kWells = 5;
    static int GetCurrentHP(const StageData::Palette& r);
    // A random unpainted colour from the board's random source (Color1 when none is left).
    static TBlockColor GetRandomColor(GameArea& area, const StageData::Palette& r);
    static void EatBlockStart(GameArea& area, StageData::Palette& r, HitType hitType, TBlockColor hitColor);
    static void EatBlockEnd(GameArea& area, StageData::ListPalette& list, int x, int y);
    static void EatBlockEnd(GameArea& area, const StageData::Palette& r);
    static void DestoryBlock(GameArea& area, const StageData::Palette& r);
};

// The basket and the crucible count what they made against what was finished; the seed box
// only closes.
struct BlueBasketRules : HitPointRule<StageData::BlueBasket>, NeverClosed, MadeMatchesFinished {};
struct CrucibleRules : HitPointRule<StageData::Crucible>, NeverClosed, MadeMatchesFinished {};
struct SeedBoxRules : HitPointRule<StageData::SeedBoxData>, NeverClosed {};

}  // namespace obstacles
