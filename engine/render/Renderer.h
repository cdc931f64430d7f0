#pragma once
// Renderer: base of the components that draw in the world (sprites, masks, particles, trails,
// world text), with the sorting layer and order that place them in the draw order, and
// SortingGroup, which makes an object's renderers and those of its children sort as one unit.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Drawable.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"

namespace engine {

class Renderer : public Component, public Drawable {
public:
    int sortingLayerID = 0;
    int sortingOrder = 0;

    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
    // Unknown names select Default, as the layer lookup does.
    void SetSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }

    // The renderer's box in world space (empty at the object's position when it shows nothing).
    virtual Bounds bounds() const;
    // True when the renderer is enabled on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }

    bool IsDrawable() const override { return enabled(); }
    int drawSortingLayerID() const override { return sortingLayerID; }
    int drawSortingOrder() const override { return sortingOrder; }
    // A world renderer below a canvas (a sprite row in a window, a carrier in a world-space panel)
    // is still drawn by the cameras on its own: a canvas draws only its UI graphics.
    bool SortsInsideOwner() const override { return true; }
};

class SortingGroup final : public Component {
public:
    int sortingLayerID = 0;
    int sortingOrder = 0;

    std::string sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID); }
    void SetSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::NameToID(name); }
};

}  // namespace engine
