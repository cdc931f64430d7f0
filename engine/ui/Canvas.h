#pragma once
// Canvas: the root of a UI tree and the unit in which the UI is sorted and drawn.
//
// A root canvas draws as a screen overlay (after all cameras), in front of a camera (sorted with
// that camera's items) or in the world. It sizes its own rectangle each frame: the screen (or the
// camera's viewport) divided by the scale factor that its CanvasScaler sets. Below it, controls
// draw in hierarchy order (later siblings above earlier ones). A nested canvas with overrideSorting
// sorts on its own with its sortingOrder. CanvasGroup multiplies the alpha of everything below it
// and can stop pointer input; RectMask2D clips what lies below it to its rectangle.
//
// The same walk serves drawing and pointer ray casts, so what is hit is what is shown.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// One graphic reached by the canvas walk.
struct UiVisit {
    Graphic* graphic;
    Affine2D toPixel;  // the graphic's space to target pixels (top-left origin)
    PixelRect clip;
    float alpha;
    bool blocksRaycasts;
    bool interactable;
};

class Canvas final : public Component, public Drawable {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingLayerID = 0;
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Canvas units per... screen pixels per canvas unit; set by the CanvasScaler.
    float scaleFactor = 1.0f;
    float referencePixelsPerUnit = 100.0f;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera a screen-space canvas draws with; null for an overlay.
    Camera* eventCamera() const;

    // Sizes and places the root canvas for the screen (see the file comment).
    void UpdateRootRect();
    // Root canvases on active objects, and nested ones that sort on their own, in scene order.
    static std::vector<Canvas*> SortedCanvases();
    // Updates every root canvas now (as the frame does before drawing).
    static void ForceUpdateCanvases();

    // Walks the canvas's controls in draw order. `view` maps world space to target pixels.
    void Visit(const Affine2D& view, const Affine2D& world, PixelRect clip,
               const std::function<void(const UiVisit&)>& visitor);
    // The view of this canvas for pointer positions (target pixels of the screen).
    Affine2D ScreenView() const;

    bool IsDrawable() const override;
    int drawSortingLayerID() const override;
    int drawSortingOrder() const override;
    DrawTarget drawTarget() const override;
    Camera* drawCamera() const override { return eventCamera(); }
    bool DrawsSubtree() const override { return true; }
    bool SortsInsideOwner() const override { return overrideSorting && !isRootCanvas(); }
    void Draw(RenderContext& context) override;

protected:
    void LateUpdate() override { if (isRootCanvas()) UpdateRootRect(); }
    void OnEnable() override { if (isRootCanvas()) UpdateRootRect(); }
};

class CanvasScaler final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the width, 1 the height, values between blend the two.
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // the constant pixel size mode's factor

    // The scale factor for a screen (or viewport) of the given size.
    float ComputeScale(float width, float height) const;
};

class CanvasGroup final : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the graphics below its object to its rectangle (its screen bounding box when rotated).
class RectMask2D final : public Component {};

}  // namespace engine
