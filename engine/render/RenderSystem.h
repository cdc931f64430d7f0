#pragma once
// RenderSystem: draws one frame of the scene through the installed back end, and Screen, the size
// of the display.
//
// A frame: the back end hands out its frame buffer; the scene is walked once (see Drawable.h);
// every camera draws, by depth, into its render texture or the screen (clearing its viewport,
// drawing its sprite masks into the coverage mask, then its items in sort order, the rasterizer
// splitting the work over its threads) and raises its post-render event; screen overlays (UI
// canvases without a camera) draw last; the back end presents. What an opaque item covering the
// whole viewport hides (the clear, the items below it) is not drawn at all. Without a back end, or
// with one that draws nothing, cameras that draw into render textures still draw and every camera
// still reports its render. A frame that would look exactly like the one on screen is neither
// drawn nor presented, and its cameras report no render (see FrameChanges.h).
//
// Sort order of the items of one camera: sorting layer, then sorting order, level by level from
// the outermost sorting group inwards (a group keeps its members together); equal keys draw
// farther objects (greater z) first, then in scene order.

#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Camera;

enum class ScreenOrientation { Portrait, LandscapeLeft };

class Screen {
public:
    // The back end's frame size, or the size set here while no back end is installed (1080 x 1920
    // at start).
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // The whole screen: this engine draws no system bars.
    static Rect safeArea();
    static ScreenOrientation orientation();
    static float dpi() { return 0.0f; }
};

class RenderSystem {
public:
    // The back end frames are drawn through (not owned); null draws nothing.
    static void SetBackend(RenderBackend* backend);
    static RenderBackend* backend();

    // Draws and presents one frame, or keeps the one on screen when nothing in it changed.
    static void RenderFrame();
    // Draws one camera into its target now (Camera::Render).
    static void RenderCamera(Camera& camera);
    // Registers RenderFrame as the frame loop's render hook, and the frame-start look at the screen
    // size that raises FrameChanges::screenSizeChanged (again after Engine::Reset removed them).
    static void InstallFrameHook();

    // The last frame the back end drew, or null.
    static const PixelBuffer* lastFrame();
    // Writes the last frame as PNG; false with an error line when there is none.
    static bool SaveScreenshot(const std::string& path);

    // Items drawn in the last frame that was drawn (all cameras and overlays).
    static int lastDrawCount();
};

}  // namespace engine
