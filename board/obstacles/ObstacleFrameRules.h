#pragma once
// The rules every obstacle kind shares, over a record of level data and the board it lies on:
// placing it on its footprint, taking it off, the hit and collect presentation, the plain hp
// rule of the kinds that keep their hp in the record, and the plain answers of a kind that has
// no rule of its own for a question.
//
// A kind's rules (board/obstacles/*Rules.h) are built from these; the rule table
// (ObstacleTable.h) names each kind's rules. Nothing here is looked up by name: a kind answers a
// question only when its rules class declares the answer, and the board calls it by that name.

#include "board/GameArea.h"
#include "level/LevelTypes.h"
#include "level/Position.h"

namespace obstacles {

// Puts the element into its layer on every footprint cell that exists on the board, columns
// outer and rows inner, with the layer hp the record gives.
template <class R>
void InitBlock(GameArea& area, const R& r) {
    const int layerHp = r.InitLayerHp();
    r.ForEachCell([&](int x, int y) {
        if (area.HasGridDatas(x, y, false)) area.SetLayer(x, y, R::kElement, layerHp, TBlockColor::None);
    });
}

// Empties the element's layer on every footprint cell that exists on the board.
template <class R>
void DestroyBlock(GameArea& area, const R& r) {
    r.ForEachCell([&](int x, int y) {
        if (area.HasGridDatas(x, y, false)) area.ClearLayer(x, y, R::kElement);
    });
}

// The hit presentation of the kind, at the record's anchor.
template <class R>
void PlayEatEffect(GameArea& area, const R& r) {
    area.Host().PlayEatEffect(R::kElement, r.Anchor());
}

// The record's own collect presentation, for a count that a stage target made (`counted`, the
// answer of CountCollect): the host shows the flight, and when it lands the collect is finished
// on the controller and the top bar of the level then in play (none when the level has ended
// meanwhile). A count by any other taker, or none, shows nothing.
template <class R>
void PlayCollectEffect(GameArea& area, const R& r, const BoardHost::CollectResult& counted) {
    if (!counted.ByTarget()) return;
    const int index = counted.index;
    area.Host().PlayCollectEffect(R::kElement, r.Anchor(), index, [index] {
        if (GameArea* board = GameArea::Current()) {
            board->Host().OnAddCollectEnd(index);
            board->Host().RefreshCollectTarget(index, true);
        }
    });
}

// The plain hp rule, for kinds that keep their hp in the record (`int hp`).
template <class R>
struct HitPointRule {
    // One hit, made with the anchor: the hit that takes the last hp counts the obstacle for the
    // collect targets and plays its effect; hp goes down by one, and at 0 the anchor's layer gets
    // hp 0 so the board sees the obstacle as spent. A record at hp 0 or below ignores hits. The
    // record stays in its container until the container's EatBlockEnd.
    static void EatBlockStart(GameArea& area, R& r, HitType, TBlockColor) {
        if (r.hp <= 0) return;
        const Position anchor = r.Anchor();
        if (r.hp == 1) {
            area.Host().AddCollect(anchor.x, anchor.y, R::kElement, TBlockColor::None, -1.0f, {});
            PlayEatEffect(area, r);
        }
        --r.hp;
        if (r.hp == 0) area.SetLayerHp(anchor.x, anchor.y, R::kElement, 0);
        area.Host().ProcessGridSprites(anchor.x, anchor.y);
    }
    // The destruction rules once hp is spent.
    static void EatBlockEnd(GameArea& area, const R& r) {
        if (r.hp < 1) DestroyBlock(area, r);
    }
    // Settles a hit on the record covering the cell: nothing while its hp is above 0, otherwise
    // it leaves the list and its destruction rules run.
    template <class List>
    static void EatBlockEnd(GameArea& area, List& list, int x, int y) {
        R* r = list.Covering(x, y);
        if (!r || r->hp > 0) return;
        const R taken = list.Take(*r);
        EatBlockEnd(area, taken);
    }
    // The record's strength: its stored hp.
    static int StoredHp(const R& r) { return r.hp; }
};

// A kind that no hit reaches yet: a hit and its settling change nothing.
template <class R>
struct NoHitRule {
    static void EatBlockStart(GameArea&, R&, HitType, TBlockColor) {}
    template <class List>
    static void EatBlockEnd(GameArea&, List&, int, int) {}
};

// Plain answers, each named for what it answers.
struct EveryColorHits {
    template <class R>
    static bool CanHit(const R&, TBlockColor) {
        return true;
    }
};
// A kind with a door that every hit finds open: nothing keeps a hit out, and its strength
// carries no extra hit for a closed door.
struct DoorsOpen {
    template <class R>
    static bool HasOpenDoor(const R&, const Position&) {
        return true;
    }
    template <class R>
    static bool DoorClosed(const R&) {
        return false;
    }
};
struct NeverClosed {
    static constexpr bool IsClose = false;
};
// A kind whose made pieces and finished ones are both counted from 0 and never moved: they match.
struct MadeMatchesFinished {
    static bool CheckMatch() { return true; }
};

}  // namespace obstacles
