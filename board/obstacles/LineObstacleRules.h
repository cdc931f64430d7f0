#pragma once
// Rules of the obstacles that lie on a straight run of cells: band tape and hard pipe, which
// shrink from their far end one cell per hit and leave once their length is spent, and growing
// grass, which a hit cuts back to its root and which grows one cell after every move it was not
// hit in.

#include "board/obstacles/ObstacleFrameRules.h"
#include "level/StageData.h"

namespace obstacles {

// What band tape and hard pipe share: the shrinking and the leaving.
template <class R>
struct ShrinkingLineRules {
    // A hit starts: the anchor's view plays the step, and the far cell not yet claimed by
    // another unfinished hit of the line is emptied.
    static void EatBlockStart(GameArea& area, R& r, HitType, TBlockColor);
    // A hit ends: the line is one shorter; at length 0 it counts, breaks and leaves the board.
    static void EatBlockEnd(GameArea& area, R& r);
    // The record covering the cell gets the end, and leaves its list once spent.
    template <class List>
    static void EatBlockEnd(GameArea& area, List& list, int x, int y);
    static void PlayCollectEffect(GameArea& area, const R& r);
    // Empties the line's cells that still hold its element.
    static void DestroyBlock(GameArea& area, const R& r);
};

struct BandTapeRules : ShrinkingLineRules<StageData::BandTape> {};
struct HardPipeRules : ShrinkingLineRules<StageData::HardPipe> {};

struct GrowGrassRules {
    // A hit cuts the grass back to its root; it never lowers the layer's hp.
    static void EatBlockStart(GameArea& area, StageData::GrowGrass& r, HitType, TBlockColor);
    template <class List>
    static void EatBlockEnd(GameArea&, List&, int, int) {}
    // One growth check per grass, in list order, after a move has settled.
    static void Grow(GameArea& area, StageData::ListGrowGrass& list);
    static void Grow(GameArea& area, StageData::GrowGrass& r);
    // Whether the next cell of the line is a free piece cell; the cell is taken from the
    // board's free-piece sets when it is.
    static bool CanGrow(GameArea& area, const StageData::GrowGrass& r);
    // Empties the root's grass layer entry in place and redraws the root.
    static void DestoryBlock(GameArea& area, const StageData::GrowGrass& r);
};

template <class R>
template <class List>
void ShrinkingLineRules<R>::EatBlockEnd(GameArea& area, List& list, int x, int y) {
    R* r = list.Covering(x, y);
    if (!r) return;
    const int before = r->coverLength;
    EatBlockEnd(area, *r);
    if (r->coverLength >= 1) return;
    const R taken = list.Take(*r);
    // Whatever the spent line still holds on cells that no other line covers goes with it.
    stagedata::ForEachLineCell(taken.point, taken.growDir, before, [&](int cx, int cy) {
        if (!list.Covering(cx, cy) && area.HasGridElement(cx, cy, R::kElement)) area.ClearLayer(cx, cy, R::kElement);
    });
}

}  // namespace obstacles
