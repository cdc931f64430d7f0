#pragma once
// SDL2 window back end.
//
// What it does: opens a resizable, high-density aware window with the aspect of the design size
// (1080 x 1920 unless told), scaled down to fit the desktop; hands out a frame buffer of the
// window's drawable size in pixels, so the game is laid out and drawn for the pixels the window
// shows; follows the window when it is resized (the buffer and the screen texture take the new
// drawable size before the next frame); presents each frame through an SDL renderer, hardware
// accelerated or SDL's software renderer as asked (falling back to software when no accelerated
// one exists); shows the last frame again when the desktop uncovers or resizes the window while
// nothing is drawn; paces frames to the target frame rate with the wall clock and reports the
// real frame length (capped at a quarter second, so a stall does not make the game jump).
// What it does not do: draw (the renderer rasterises into the buffer itself), read input (engine/
// input polls SDL's queue and maps window positions to drawable pixels), or play sound.

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

struct SdlWindowOptions {
    // Empty: the window title of the engine's settings.
    std::string title;
    // The design size: the window opens with its aspect (scaled as below); the screen is the
    // window's drawable size, not this.
    int width = 1080;
    int height = 1920;
    // SDL's software renderer (the default): the frame arrives at the window's drawable size, so
    // showing it is a plain copy that needs no graphics driver (under a virtual display an
    // accelerated renderer is a software OpenGL costing tens of megabytes and a dozen threads).
    // False tries an accelerated renderer first.
    bool software = true;
    bool vsync = false;
    // Window size as a fraction of the screen size; 0 fits the window into the usable desktop.
    float windowScale = 0.0f;
};

class SdlWindowBackend final : public RenderBackend {
public:
    // Null, with one error line, when SDL video, the window or the renderer cannot be made.
    static std::unique_ptr<SdlWindowBackend> Create(const SdlWindowOptions& options);
    ~SdlWindowBackend() override;

    const char* name() const override { return "sdl"; }
    int width() const override { return m_frame.width(); }
    int height() const override { return m_frame.height(); }
    PixelBuffer* BeginFrame() override { return &m_frame; }
    void Present() override;
    const PixelBuffer* lastFrame() const override { return m_presented ? &m_frame : nullptr; }
    float NextFrameDelta(int targetFrameRate) override;

    // The name SDL gives the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    // SDL's id of the window (the windowID of its events).
    unsigned windowId() const;

private:
    SdlWindowBackend() = default;
    // Takes the window's drawable size for the frame buffer and the screen texture; false when
    // the texture cannot be made.
    bool FollowDrawableSize();
    // Shows the frame on screen again (the texture still holds it).
    void ShowAgain();
    static int WatchWindow(void* self, SDL_Event* event);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    PixelBuffer m_frame;
    bool m_presented = false;
    // The desktop asked for the window's picture again (uncovered, resized).
    bool m_exposed = false;
    bool m_watching = false;
    unsigned long long m_lastTicks = 0;
};

}  // namespace engine
