#pragma once
// The appear animation of a furniture object. GrowAnimMaker sits on the furniture object; each
// GrowAnimSelector marks one sprite object under it and picks which channels of the appear
// animation it plays. Several selectors appear one after the other in drawing order, a quarter
// second apart.

#include <functional>

#include "engine/core/Component.h"

class GrowAnimSelector : public engine::Component {
public:
    static constexpr const char* kClassName = "GrowAnimSelector";
    static constexpr const char* kTag = "GrowAnimSelector";
    // The animation of the basic kind.
    static constexpr const char* kGrowAnim = "GrowAnim";

    enum class SelectAgile { BasicAgile = 0 };

    SelectAgile agile = SelectAgile::BasicAgile;
    bool alpha = true;
    bool scale = true;
    bool position = true;
    bool rotation = true;
    bool color = true;

    // Plays this selector's animation on its object after `delay` seconds; `onStart` runs once
    // when it starts and `callBack` when it ends. An animation that cannot play still shows the
    // object and runs both, so nothing waits for it.
    void Play(float delay, std::function<void()> onStart, std::function<void()> callBack);
    // "GrowAnim" for the basic kind, empty for any other.
    const char* GetAgileName() const;

    // Which channel switches apply to a kind (the template editor's question): alpha, scale
    // and position apply to the basic kind, rotation and colour only to others.
    bool NoAlphaAgile() const { return false; }
    bool NoScaleAgile() const { return false; }
    bool NoPositionAgile() const { return false; }
    bool NoRotationAgile() const { return agile == SelectAgile::BasicAgile; }
    bool NoColorAgile() const { return agile == SelectAgile::BasicAgile; }
};

class GrowAnimMaker : public engine::Component {
public:
    static constexpr const char* kClassName = "GrowAnimMaker";
    static constexpr const char* kEndEffect = "Effect_RoomBuildEnd";
    // The steps between selectors that appear one after the other.
    static constexpr float kSelectorStep = 0.25f;

    // Hides every selector's object and plays them in the order of their sprite renderers'
    // sorting orders (ties in tree order), the first after `delay` with `onStart`, the k-th
    // kSelectorStep * k later, the last with `onComplete` (then the end sparkle when
    // `needEndEffect`). False, with nothing played and no callback run, when the object carries
    // no selector; the caller decides how to go on.
    bool PlayGrowAgile(float delay, std::function<void()> onStart, std::function<void()> onComplete, bool needEndEffect);
    // The sparkle "Effect_RoomBuildEnd" on the maker's object.
    void PlayEndEffect();
};
