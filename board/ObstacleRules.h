#pragma once
// The questions the board asks an obstacle record about its own rules: its current hp by the
// kind's reckoning, whether a colour or an action position may hit it, whether its kind is
// closed, whether a cup is hit.
//
// Each kind answers through the rule its record declares (GetCurrentHP, CanHit, HasOpenDoor,
// IsClose, ...). A kind whose record carries no such rule is answered by the record frame's
// plain reckoning: its current hp is its stored hp (1 for a record without hp), every colour and
// action position may hit it, the kind is never closed and a cup is unhit until its group goes.
// So a kind gains its own rule here as soon as its record declares it.

#include <concepts>

#include "level/LevelTypes.h"
#include "level/Position.h"

namespace boardrules {

// Current hp of a record by its kind's reckoning.
template <class R>
int CurrentHp(const R& r) {
    if constexpr (requires { { r.GetCurrentHP() } -> std::convertible_to<int>; }) {
        return r.GetCurrentHP();
    } else if constexpr (requires { { r.GetCurrentHp() } -> std::convertible_to<int>; }) {
        return r.GetCurrentHp();
    } else if constexpr (requires { { r.GetCurrrentHp() } -> std::convertible_to<int>; }) {
        return r.GetCurrrentHp();
    } else if constexpr (requires { { r.hp } -> std::convertible_to<int>; }) {
        return r.hp;
    } else {
        return 1;
    }
}

// Palette: the number of colours not yet painted.
template <class R>
int PaletteHp(const R& r) {
    int left = 0;
    for (bool hit : r.hitColors) left += hit ? 0 : 1;
    return left;
}

// A juice box that has not taken its first hit yet.
template <class R>
bool NotHitYet(const R& r) {
    if constexpr (requires { { r.firstHitted } -> std::convertible_to<bool>; }) {
        return !r.firstHitted;
    } else {
        return false;
    }
}

template <class R>
bool HasOpenDoor(R& r, const Position& actionPos) {
    if constexpr (requires { { r.HasOpenDoor(actionPos) } -> std::convertible_to<bool>; }) {
        return r.HasOpenDoor(actionPos);
    } else {
        return true;
    }
}

template <class R>
bool CanHit(R& r, TBlockColor color) {
    if constexpr (requires { { r.CanHit(color) } -> std::convertible_to<bool>; }) {
        return r.CanHit(color);
    } else {
        return true;
    }
}

// Whether the neon box's current colour is `color`.
template <class R>
bool ShowsColor(const R& r, TBlockColor color) {
    if constexpr (requires { { r.GetCurrentColor() } -> std::convertible_to<TBlockColor>; }) {
        return r.GetCurrentColor() == color;
    } else {
        return true;
    }
}

// The kind's shared closed flag (set once its collect target is finished).
template <class R>
bool KindClosed() {
    if constexpr (requires { { R::IsClose } -> std::convertible_to<bool>; }) {
        return R::IsClose;
    } else {
        return false;
    }
}

// Cups: whether the cup on (x, y) is hit, and whether every cup of the group is.
template <class R>
bool CupHit(const R& r, int x, int y) {
    if constexpr (requires { { r.IsHitted(x, y) } -> std::convertible_to<bool>; }) {
        return r.IsHitted(x, y);
    } else {
        return false;
    }
}

template <class R>
bool AllCupsHit(const R& r) {
    if constexpr (requires { { r.AllHitted() } -> std::convertible_to<bool>; }) {
        return r.AllHitted();
    } else {
        return false;
    }
}

}  // namespace boardrules
