#pragma once
// The calls that play makes on the obstacle containers and records: a hit and its settling, the
// per-move mechanics (neon colour change, mole boxes, growing grass) and the collect paths of
// curtains, rockets and treasure maps.
//
// Each call reaches the rule the kind's record or container declares. A kind that declares no
// such rule yet is played by the record frame alone: a hit reaches the frame's hit rule when the
// record has one, a mechanic does nothing, and a collect path does not take the element. So a
// kind gains its behaviour here as soon as its record declares it.

#include <concepts>
#include <cstddef>
#include <utility>

#include "level/LevelTypes.h"
#include "level/Position.h"

namespace obstaclecalls {

// One hit on the record covering (x, y) of a list, with the hit's type and colour when the
// kind's record takes them.
template <class L>
void EatBlockStart(L& list, int x, int y, HitType hitType, TBlockColor color) {
    using R = typename L::RecordType;
    auto* r = list.Covering(x, y);
    if (!r) return;
    if constexpr (requires(R& rec) { rec.EatBlockStart(hitType, color); }) {
        r->EatBlockStart(hitType, color);
    } else if constexpr (requires(R& rec) { rec.EatBlockStart(hitType); }) {
        r->EatBlockStart(hitType);
    } else if constexpr (requires(R& rec) { rec.EatBlockStart(); }) {
        r->EatBlockStart();
    }
}

// Settles a hit on the record covering (x, y) of a list.
// The frame's settling reads the record's hp, so only kinds that keep one are settled by it.
template <class L>
void EatBlockEnd(L& list, int x, int y) {
    using R = typename L::RecordType;
    if constexpr (requires(R& rec) { rec.hp; }) {
        if constexpr (requires { list.EatBloackEnd(x, y); }) {
            list.EatBloackEnd(x, y);
        } else {
            list.EatBlockEnd(x, y);
        }
    }
}

// A cups group settles without a cell: every group whose cups are all hit goes.
template <class L>
void EatBlockEndAll(L& list) {
    using R = typename L::RecordType;
    if constexpr (requires { list.EatBlockEnd(); }) {
        list.EatBlockEnd();
    } else if constexpr (requires(R& rec) { rec.hp; }) {
        for (int i = list.Count() - 1; i >= 0; --i) {
            const Position anchor = list.Records()[static_cast<std::size_t>(i)].Anchor();
            list.EatBlockEnd(anchor.x, anchor.y);
        }
    }
}

// A record kept under its cell index (basket, crucible, seed box).
template <class R>
void RecordEatStart(R* r) {
    if (!r) return;
    if constexpr (requires { r->EatBlockStart(); }) r->EatBlockStart();
}
template <class R>
void RecordEatEnd(R* r) {
    if (!r) return;
    if constexpr (requires { r->EatBlockEnd(); }) r->EatBlockEnd();
}

// The kind's count of made pieces equals its count of finished ones; both start at 0, so a kind
// without the rule always answers true.
template <class R>
bool KindCheckMatch() {
    if constexpr (requires { { R::CheckMatch() } -> std::convertible_to<bool>; }) {
        return R::CheckMatch();
    } else {
        return true;
    }
}

template <class L>
void SetChangeColor(L& list) {
    if constexpr (requires { list.SetChangeColor(); }) list.SetChangeColor();
}
template <class L>
void UpdateNeon(L& list) {
    if constexpr (requires { list.Update(); }) list.Update();
}
template <class L>
void ChangeMoleBox(L& list) {
    if constexpr (requires { list.ChangeMoleBox(); }) list.ChangeMoleBox();
}
template <class L>
void CheckMoleBox(L& list) {
    if constexpr (requires { list.CheckMoleBox(); }) list.CheckMoleBox();
}
template <class L>
void Grow(L& list) {
    if constexpr (requires { list.Grow(); }) list.Grow();
}

// Collect paths: whether the container takes the element itself.
template <class L>
bool CurtainIsTarget(L& list, GameElements element, TBlockColor color) {
    if constexpr (requires { { list.IsTarget(element, color) } -> std::convertible_to<bool>; }) {
        return list.IsTarget(element, color);
    } else {
        return false;
    }
}
template <class L>
bool RocketAddCollect(L& list, int x, int y, TBlockColor color, GameElements element, float startDelay) {
    if constexpr (requires { { list.AddCollect(x, y, color, element, startDelay) } -> std::convertible_to<bool>; }) {
        return list.AddCollect(x, y, color, element, startDelay);
    } else {
        return false;
    }
}
template <class L>
bool TreasureMapAddCollect(L& list, GameElements element) {
    if constexpr (requires { { list.AddCollect(element) } -> std::convertible_to<bool>; }) {
        return list.AddCollect(element);
    } else {
        return false;
    }
}

}  // namespace obstaclecalls
