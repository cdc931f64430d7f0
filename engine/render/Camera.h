#pragma once
// Camera: an orthographic view of the world drawn into the screen or a render texture.
//
// The camera looks along +z from its object's position; orthographicSize is half the height of the
// view in world units and the width follows the viewport's aspect. Cameras draw in increasing depth
// (then scene order) each frame; only the world objects whose layer is in the culling mask are
// drawn. Screen points are pixels of the target from its bottom-left corner; viewport points run
// from 0 to 1 over the camera's rectangle.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera final : public Component {
public:
    bool orthographic = true;  // the 2D renderer only has orthographic views
    float orthographicSize = 5.0f;
    float depth = 0.0f;
    int cullingMask = -1;  // one bit per object layer
    Color backgroundColor = Color::black();
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    // Viewport as fractions of the target, from its bottom-left corner.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<RenderTexture> targetTexture;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // Raised after the camera has drawn a frame (also when nothing was drawn: a headless run without
    // drawing still reports its renders, so work waiting for one goes on).
    Event<Camera*> onPostRender;

    // Size of the target (render texture or screen) and of the viewport in pixels.
    int targetWidth() const;
    int targetHeight() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Viewport in target pixels from the bottom-left corner.
    Rect pixelRect() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the screen point is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    // World space to target pixels from the top-left corner (what the rasterizer uses).
    Affine2D WorldToPixel() const;
    // The viewport in target pixels from the top-left corner.
    PixelRect viewportPixels() const;

    // Draws this camera into its target now, outside the frame's render.
    void Render();

    // Enabled cameras on active objects, by depth and then scene order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The first of allCameras(); null when there is none.
    static Camera* main();

    Camera() = default;
    // A copy draws into the screen: render textures are not shared, listeners are not copied.
    Camera(const Camera& other);
};

}  // namespace engine
