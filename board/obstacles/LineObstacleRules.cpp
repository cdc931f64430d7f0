// Band tape, hard pipe and growing grass: the shrinking of a hit line and the grass's growth.

#include "board/obstacles/LineObstacleRules.h"

#include <set>
#include <string>

#include "board/BoardHost.h"
#include "board/BoardPlayHost.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "board/obstacles/SquareObstacleRules.h"

namespace obstacles {

using E = GameElements;
using Fx = BoardPlayHost::ObstacleFx;

namespace {

constexpr bool IsPipe(E element) { return element == E::HardPipe; }

}  // namespace

// Every start raises startedHits and every end lowers it, so coverLength minus startedHits is the
// distance of the farthest cell no pending hit has claimed. With length 3, two hits started
// together get steps 3 and 2; once the first has ended (length 2, one pending), a new hit gets
// step 1.
template <class R>
void ShrinkingLineRules<R>::EatBlockStart(GameArea& area, R& r, HitType, TBlockColor) {
    const Position anchor = r.point;
    // Hits started in the same frame all read the same length: each claims the next cell in.
    const int step = r.coverLength - r.startedHits;
    // Raised before the early return, so that the end of a surplus hit lowers a count which that
    // hit itself has raised.
    ++r.startedHits;
    if (step < 1) return;
    area.PlayHost().PlayLayerClip(anchor.x, anchor.y, R::kElement, std::to_string(step));
    const Position far = StepFrom(anchor, r.growDir, step);
    area.ClearLayer(far.x, far.y, R::kElement);
    if constexpr (IsPipe(R::kElement)) {
        area.PlayHost().PlayObstacleEffect(FxAtCell("Effect_PencilShavings", anchor, "sound_hradpipe1"), {});
    } else {
        area.PlayHost().PlaySound(GameUitil::GetEatAudioStr(R::kElement, 1));
    }
}

template <class R>
void ShrinkingLineRules<R>::EatBlockEnd(GameArea& area, R& r) {
    if (r.startedHits > 0) --r.startedHits;
    const int before = r.coverLength;
    if (before < 1) return;
    r.coverLength = before - 1;
    const Position anchor = r.point;
    // Length 1 means that just the cell beside the anchor was left, and a hit's start empties that
    // one. The anchor's own layer is cleared here, by DestroyBlock.
    if (before == 1) {
        area.Host().AddCollect(anchor.x, anchor.y, R::kElement, TBlockColor::None, -1.0f, {});
        PlayCollectEffect(area, r);
        DestroyBlock(area, r);
    } else {
        area.Host().ProcessGridSprites(anchor.x, anchor.y);
    }
}

template <class R>
void ShrinkingLineRules<R>::PlayCollectEffect(GameArea& area, const R& r) {
    Fx fx = IsPipe(R::kElement) ? FxAtCell("Effect_PencilSharpener", r.point, "sound_hradpipe2")
                                : FxAtCell("Effect_BandTape1", r.point, "sound_bandtape_break");
    fx.layer = R::kElement;
    area.PlayHost().PlayObstacleEffect(fx, {});
}

template <class R>
void ShrinkingLineRules<R>::DestroyBlock(GameArea& area, const R& r) {
    area.ClearLayer(r.point.x, r.point.y, R::kElement);
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

// The member definitions above are visible in this source file alone, so a line kind needs its
// instantiation here for other files to link against it.
template struct ShrinkingLineRules<StageData::BandTape>;
template struct ShrinkingLineRules<StageData::HardPipe>;

// ---- Grass ----

void GrowGrassRules::EatBlockStart(GameArea& area, StageData::GrowGrass& r, HitType, TBlockColor) {
    const char* vine = "Effect_VineRight";
    switch (r.growDir) {
        case TDirection::EDir_Up: vine = "Effect_VineTop"; break;
        case TDirection::EDir_Down: vine = "Effect_VineUnder"; break;
        case TDirection::EDir_Left: vine = "Effect_VineLeft"; break;
        default: break;
    }
    // Covers distances 1 to coverLength, so it has to run before the length is set to 0; the root
    // itself plays no vine effect.
    for (int k = 1; k <= r.coverLength; ++k) {
        area.PlayHost().PlayObstacleEffect(FxAtCell(vine, StepFrom(r.point, r.growDir, k)), {});
    }
    r.coverLength = 0;
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
    // Costs the grass its next growth check: Grow clears the flag and returns, and the check after
    // that can grow it to length 1.
    r.hitInStep = true;
}

void GrowGrassRules::Grow(GameArea& area, StageData::ListGrowGrass& list) {
    for (StageData::GrowGrass& r : list.Records()) Grow(area, r);
}

void GrowGrassRules::Grow(GameArea& area, StageData::GrowGrass& r) {
    if (r.hitInStep) {
        r.hitInStep = false;
        return;
    }
    // CanGrow takes the cell out of a free set as it answers, so it is asked after the hit check
    // and only when growth follows a true answer.
    if (!CanGrow(area, r)) return;
    r.coverLength += 1;
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

bool GrowGrassRules::CanGrow(GameArea& area, const StageData::GrowGrass& r) {
    // Distances 1 to coverLength are already grown: at length 2 the candidate lies three steps
    // from the root.
    const Position next = StepFrom(r.point, r.growDir, r.coverLength + 1);
    if (!area.HasGridDatas(next.x, next.y, false)) return false;
    const int index = Position::ToInt(next.x, next.y);
    // erase reports how many entries it removed, so the test and the claim are one step. The
    // search stops at the first set that holds the cell; a cell in none of them blocks the growth.
    for (std::set<int>* free : {&area.m_normalPosList, &area.m_bombPosList, &area.m_specialBlockPosList}) {
        if (free->erase(index) > 0) return true;
    }
    return false;
}

void GrowGrassRules::DestoryBlock(GameArea& area, const StageData::GrowGrass& r) {
    if (StageData::GridData* layer = area.LayerEntry(r.point.x, r.point.y, E::GrowGrass)) {
        layer->element = E::None;
        layer->color = TBlockColor::None;
        layer->hp = 0;
    }
    area.Host().ProcessGridSprites(r.point.x, r.point.y);
}

}  // namespace obstacles
