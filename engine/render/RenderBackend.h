#pragma once
// The small interface through which the renderer reaches a display.
//
// The renderer draws a frame into a PixelBuffer with its own rasterizer; a back end only hands out
// that buffer and shows it. The buffer keeps the frame between frames: a frame in which nothing
// changed is neither drawn nor presented. Two back ends exist: HeadlessBackend (an off-screen buffer, or no
// drawing at all) and SdlWindowBackend (a window, presented through SDL's hardware or software
// renderer). The program chooses one at start.

#include <memory>
#include <string>

#include "engine/render/PixelBuffer.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual const char* name() const = 0;
    // The screen size in pixels: the size of the frame buffer.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // The buffer the next frame is drawn into, or null when this back end draws nothing.
    virtual PixelBuffer* BeginFrame() = 0;
    // Shows the frame drawn since BeginFrame.
    virtual void Present() = 0;
    // The last frame drawn, for screenshots; null when nothing was drawn.
    virtual const PixelBuffer* lastFrame() const = 0;

    // Waits as long as the back end paces frames and returns the length of the frame in seconds:
    // the headless back end never waits and returns a fixed step, a window measures the wall clock.
    virtual float NextFrameDelta(int targetFrameRate) = 0;

    // Writes the last frame as a PNG file; false (with one error line) when there is none or the
    // file cannot be written.
    bool SaveScreenshot(const std::string& path) const;
};

}  // namespace engine
