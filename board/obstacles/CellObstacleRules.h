#pragma once
// Rules of the one-cell obstacles: the four-flower and the palette, and the blue basket, crucible
// and seed box, whose records the board keeps by cell index.

#include <utility>
#include <vector>

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// The four-flower carries four petals of different colours, drawn at placement from the board's
// random source; a hit in a petal's colour collects it (a powerful hit an open one at random), and
// the flower leaves once its last petal's hit has ended.
struct FourFlowerRules {
    // Draws with no end are cut off here, with a logged error.
    static constexpr int kMaxColorDraws = 1000;
    static void InitBlock(GameArea& area, StageData::FourFlower& r);
    // The petal set for an hp: the first 4 - hp colours drawn start collected. Empty when the
    // stage has fewer than four colours.
    static std::vector<std::pair<TBlockColor, bool>> RandomColorOnInit(GameArea& area, int hp);
    static int GetCurrentHP(const StageData::FourFlower& r);
    // The colour is one of the petals and that petal is still open.
    static bool CanHit(const StageData::FourFlower& r, TBlockColor color);
    static TBlockColor HitRandomColor(GameArea& area, const StageData::FourFlower& r);
    static void EatBlockStart(GameArea& area, StageData::FourFlower& r, HitType hitType, TBlockColor hitColor);
    static void EatBlockEnd(GameArea& area, StageData::ListFourFlower& list, int x, int y);
    static void PlayCollectEffect(GameArea& area, const StageData::FourFlower& r, TBlockColor color);
    static void DestroyBlock(GameArea& area, const StageData::FourFlower& r);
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

// The feeders: one-cell spawners that supply the items a collect target asks for. Each takes
// hits until its hp runs out, then refills to 3 and throws up to three items into cells drawn
// from the board's random source, until the target it serves is covered, when every feeder of
// that kind closes for the level. Their class-wide counters and closed flag live on the record
// types and are reset whenever a stage is bound. The rules are in FeederRules.cpp.

// The blue basket turns plain blocks into colour-6 blocks, for a colour-6 block target and the
// colour-6 pieces the stage's rockets still need.
struct BlueBasketRules {
    static inline bool& IsClose = StageData::BlueBasket::IsClose;
    // Every thrown block's command has completed.
    static bool CheckMatch() {
        return StageData::BlueBasket::m_totalGenCount == StageData::BlueBasket::m_finishedCount;
    }
    static void ResetKind();
    static void InitBlock(GameArea& area, StageData::BlueBasket& r);
    static void EatBlockStart(GameArea& area, StageData::BlueBasket& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::BlueBasket& r);
    static void GenBlockStart(GameArea& area, StageData::BlueBasket& r);
    static const std::vector<int>& FindRandomPos(GameArea& area, StageData::BlueBasket& r, int count);
    static bool NeedClose(const GameArea& area);
    static void Close(GameArea& area);
};

// The crucible turns plain blocks into pumpkins, flown there from the crucible.
struct CrucibleRules {
    static inline bool& IsClose = StageData::Crucible::IsClose;
    // Every thrown pumpkin has landed.
    static bool CheckMatch() { return StageData::Crucible::m_gatherCount == StageData::Crucible::m_fieldCount; }
    static void ResetKind();
    static void InitBlock(GameArea& area, StageData::Crucible& r);
    static void EatBlockStart(GameArea& area, StageData::Crucible& r, HitType, TBlockColor);
    static void EatBlockEnd(GameArea& area, StageData::Crucible& r);
    static void GenBlockStart(GameArea& area, StageData::Crucible& r);
    static const std::vector<int>& FindRandomPost(GameArea& area, StageData::Crucible& r, int count);
    static bool NeedClose(const GameArea& area);
    static void Close(GameArea& area);
};

// The seed box lays seeds into cells' seed layer; it refills and throws within the hit that
// empties it.
struct SeedBoxRules {
    static inline bool& IsClose = StageData::SeedBoxData::IsClose;
    static bool CheckMathc() {
        return StageData::SeedBoxData::m_TotalGenCount == StageData::SeedBoxData::m_FinishedCound;
    }
    static void ResetKind();
    static void InitBlock(GameArea& area, StageData::SeedBoxData& r);
    static void EatBlockStart(GameArea& area, StageData::SeedBoxData& r, HitType, TBlockColor);
    static void GenBlockStart(GameArea& area, StageData::SeedBoxData& r);
    static const std::vector<int>& FindRandomPos(GameArea& area, StageData::SeedBoxData& r, int count);
    static bool NeedClose(const GameArea& area);
    static void Close(GameArea& area);
    // The closing look, once per box: every box's cell leaves the fly-bomb snapshot and every
    // other box plays its closing clip.
    static void AllClose(GameArea& area, StageData::SeedBoxData& r);
};

}  // namespace obstacles
