/*
 * Opens an SDL window and shows each frame by copying a pixel buffer to a streaming texture and
 * from there to the window. Buffer and texture share one size, the window's drawable size, and
 * change together. Two flags link the calls: one says the texture holds a finished frame, the
 * other that the desktop wants the picture again. An event watch raises the second, and the pacing
 * call between frames acts on both, then follows a new window size.
 */
#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
void LogSdlError(const std::string& what) {
    Log::Write(LogLevel::Error, "SdlWindowBackend: " + what + ": " + SDL_GetError());
}
}  // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Create(const SdlWindowOptions& o) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogSdlError("cannot start SDL video");
        return nullptr;
    }
    // From here each early return destroys this object, whose destructor frees what was made so
    // far and balances the SDL_InitSubSystem above.
    std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
    const int w = std::clamp(o.width, 1, 16384);
    const int h = std::clamp(o.height, 1, 16384);

    float scale = o.windowScale;
    // Written as a negation so that NaN also lands here, with zero, negative and infinite scales.
    // A 1080 x 1920 design on a usable desktop of 1920 x 1040 takes min(1, 1.69, 0.4875), a window
    // of about 526 x 936.
    if (!(scale > 0.0f) || !std::isfinite(scale)) {
        SDL_Rect usable{0, 0, w, h};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, w, h};
        scale = std::min({1.0f, usable.w * 0.95f / w, usable.h * 0.9f / h});
    }
    const int ww = std::max(1, static_cast<int>(w * scale));
    const int wh = std::max(1, static_cast<int>(h * scale));
    const std::string& title = o.title.empty() ? EngineSettings::Current().windowTitle : o.title;
    b->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->m_window) {
        LogSdlError("cannot open a window");
        return nullptr;
    }
    const Uint32 vsync = o.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
    if (!o.software) b->m_renderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!b->m_renderer) {
        // The software renderer shows its picture through the window's framebuffer, which SDL
        // would otherwise back with an OpenGL texture of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        b->m_renderer = SDL_CreateRenderer(b->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!b->m_renderer) {
        LogSdlError("cannot create a renderer");
        return nullptr;
    }
    if (!b->FollowDrawableSize()) return nullptr;
    // SDL keeps this raw pointer until the destructor removes the watch; the object lives on the
    // heap, so handing on the unique_ptr does not move it.
    SDL_AddEventWatch(&SdlWindowBackend::WatchWindow, b.get());
    b->m_watching = true;
    b->m_lastTicks = SDL_GetTicks64();
    return b;
}

SdlWindowBackend::~SdlWindowBackend() {
    // The watch goes first so that no event reaches a half-destroyed object; then the texture
    // before its renderer, and the renderer before its window.
    if (m_watching) SDL_DelEventWatch(&SdlWindowBackend::WatchWindow, this);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Only raises a flag; the redraw waits for NextFrameDelta. SDL ignores the result of a watch, so 0
// drops no event.
int SdlWindowBackend::WatchWindow(void* self, SDL_Event* event) {
    auto* b = static_cast<SdlWindowBackend*>(self);
    if (event->type == SDL_WINDOWEVENT && b->m_window && event->window.windowID == SDL_GetWindowID(b->m_window)) {
        switch (event->window.event) {
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: b->m_exposed = true; break;
            default: break;
        }
    }
    return 0;
}

bool SdlWindowBackend::FollowDrawableSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(m_window, &w, &h);
    w = std::clamp(w, 1, 16384);
    h = std::clamp(h, 1, 16384);
    if (m_texture && w == m_frame.width() && h == m_frame.height()) return true;
    // The new texture is made before the old one goes, so a failure leaves the old texture and
    // buffer in use, still matching in size.
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) {
        LogSdlError("cannot create the screen texture");
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = texture;
    m_frame.Resize(w, h);
    // The buffer holds no frame of the new size until the next one is drawn.
    m_presented = false;
    m_exposed = true;
    return true;
}

void SdlWindowBackend::Present() {
    // The pitch is in bytes: four per ARGB8888 pixel, so a row of 1080 pixels makes 4320.
    SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_frame.width() * 4);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    m_presented = true;
    m_exposed = false;
}

void SdlWindowBackend::ShowAgain() {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
    m_exposed = false;
}

float SdlWindowBackend::NextFrameDelta(int targetFrameRate) {
    const int fps = std::clamp(targetFrameRate, 1, 1000);
    const Uint64 frameMs = 1000u / static_cast<Uint64>(fps);
    Uint64 now = SDL_GetTicks64();
    // Counted in whole milliseconds: 60 frames per second gives 16, so after 10 ms of work this
    // sleeps 6.
    if (now - m_lastTicks < frameMs) {
        SDL_Delay(static_cast<Uint32>(frameMs - (now - m_lastTicks)));
        now = SDL_GetTicks64();
    }
    const float delta = std::min(0.25f, static_cast<float>(now - m_lastTicks) / 1000.0f);
    m_lastTicks = now;
    // The frames drawn since the last look were presented; one the desktop asked for since then,
    // while nothing new was drawn, is shown again from the texture. A resized window gives the
    // next frame its new drawable size (and that frame is drawn, the screen having a new size).
    if (m_exposed && m_presented) ShowAgain();
    // Comes after ShowAgain, since a new size swaps in a texture without a picture and clears
    // m_presented.
    FollowDrawableSize();
    return delta;
}

unsigned SdlWindowBackend::windowId() const { return m_window ? SDL_GetWindowID(m_window) : 0u; }

std::string SdlWindowBackend::rendererName() const {
    SDL_RendererInfo info{};
    if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

}  // namespace engine
