#pragma once
// Drawable: what the render system's scene walk collects, sorts and draws.
//
// Each frame the render system walks the active scene once (roots in order, children in sibling
// order), keeping the world matrix and the enclosing sorting groups of every object. Every enabled
// component that is a Drawable becomes one draw item with a sort key: its sorting layer and order
// under the keys of its sorting groups. Cameras draw the world items whose object layer they cull
// in; a UI canvas names the camera it belongs to, or draws as a screen overlay after all cameras.
// A drawable that draws a whole subtree itself (a canvas draws its controls in hierarchy order)
// owns that subtree: below it the walk collects only drawables that sort on their own (a nested
// canvas with its own sorting order), which the owner then leaves out.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Rasterizer.h"

namespace engine {

class Camera;

// Where a draw item is drawn.
enum class DrawTarget : std::uint8_t {
    World,    // by every camera whose culling mask includes the object's layer
    Camera,   // only by the camera the drawable names
    Overlay,  // on the screen after all cameras, in screen pixel space
};

// What a drawable needs to draw one item. The rasterizer records the draws and runs them when the
// camera (or the overlay pass) is done, so a picture handed to it must stay as it is until then.
struct RenderContext {
    Rasterizer* raster = nullptr;
    Camera* camera = nullptr;  // null for overlays
    // World space to target pixels (top-left origin, y down).
    Affine2D view;
    // The item's object space to world space (from the walk).
    Affine2D world;
    // Viewport of the camera (or the whole screen) in target pixels.
    PixelRect viewport;
    // Pixels per world unit along y (for sizing text rendered at the shown size).
    float pixelsPerUnit = 1.0f;

    Affine2D ObjectToPixel() const { return view * world; }
};

// The 2D part of a 4x4 world matrix: the map of the object's xy plane onto the world's xy plane.
inline Affine2D ToAffine2D(const Matrix4x4& m) {
    return {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[3][0], m.m[3][1]};
}

class Drawable {
public:
    virtual ~Drawable() = default;

    // False skips the item (a disabled renderer, one with nothing to show).
    virtual bool IsDrawable() const = 0;
    virtual int drawSortingLayerID() const = 0;
    virtual int drawSortingOrder() const = 0;
    virtual void Draw(RenderContext& context) = 0;

    // True when the item, drawn with the context (its world map set), paints every pixel of `area`
    // with an opaque colour: what was drawn there before cannot show, so the camera skips it.
    virtual bool CoversOpaquely(const RenderContext& context, const PixelRect& area) const { return false; }

    // Masks are drawn into the coverage mask before the camera's sorted items.
    virtual bool IsMask() const { return false; }
    virtual void DrawMask(RenderContext& context) {}

    virtual DrawTarget drawTarget() const { return DrawTarget::World; }
    // For DrawTarget::Camera: the camera; null makes the item an overlay.
    virtual Camera* drawCamera() const { return nullptr; }
    // True when the drawable draws its object's children itself (see the file comment).
    virtual bool DrawsSubtree() const { return false; }
    // True for a drawable inside another's subtree that is still sorted as an item of its own.
    virtual bool SortsInsideOwner() const { return false; }
};

}  // namespace engine
