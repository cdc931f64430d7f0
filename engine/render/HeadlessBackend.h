#pragma once
// Headless back end: no window and no SDL video.
//
// What it does: hands out an off-screen frame buffer of a fixed size (1080 x 1920 unless told),
// keeps the last drawn frame for screenshots and pixel probes, and steps time by a fixed 1/60 s
// without waiting, so a headless run goes as fast as the CPU allows and every run is the same.
// With drawing switched off it hands out no buffer at all: the frame loop, input and UI layout run,
// nothing is rasterised (the fastest mode for tests that only need logic), except a frame asked
// for by DrawNextFrame (a screen capture), which is drawn and kept like any other.
// What it does not do: show anything, read the wall clock, pace frames or deliver window events.

#include "engine/render/RenderBackend.h"

namespace engine {

class HeadlessBackend final : public RenderBackend {
public:
    static constexpr float kFixedDelta = 1.0f / 60.0f;

    explicit HeadlessBackend(int width = 1080, int height = 1920, bool draw = true);

    const char* name() const override { return "headless"; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    PixelBuffer* BeginFrame() override;
    void Present() override {}
    const PixelBuffer* lastFrame() const override;
    float NextFrameDelta(int targetFrameRate) override;
    // Draws the next frame even with drawing switched off (a screen capture asks so).
    void DrawNextFrame() { m_drawOnce = true; }

    bool drawing() const { return m_draw; }
    // The fixed step returned by NextFrameDelta (tests may change it; non-positive values are ignored).
    void SetFixedDelta(float seconds);

private:
    int m_width;
    int m_height;
    bool m_draw;
    bool m_drawn = false;
    bool m_drawOnce = false;
    float m_delta = kFixedDelta;
    PixelBuffer m_frame;
};

}  // namespace engine
