/*
 * Builds and edits the renderer's pixel blocks and moves them to and from PNG files. Decoded
 * images are converted to ARGB8888, packed into tight rows and premultiplied; saving runs the
 * opposite way through a temporary straight-alpha copy. Alongside the pixels, each buffer carries
 * an alpha kind that the rasterizer relies on to pick plain copies over blending, so code that
 * writes through data() or row() must call AnalyzeAlpha() afterwards.
 */
#include "engine/render/PixelBuffer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// At this limit a buffer holds 16384 * 16384 pixels, which is 1 GiB at four bytes each.
constexpr int kMaxSide = 16384;

// Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
std::uint32_t Clamp255(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

// Converts any SDL surface to premultiplied ARGB pixels.
PixelBuffer FromSurface(SDL_Surface* surface) {
    // The conversion makes a new surface, freed below; the one passed in stays with the caller.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return {};
    PixelBuffer out;
    if (argb->w > 0 && argb->h > 0 && argb->w <= kMaxSide && argb->h <= kMaxSide) {
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(argb->w) * argb->h);
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            // pitch counts bytes and may include padding after the last pixel, so rows are found
            // by byte offset and copied one at a time.
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                      static_cast<std::size_t>(y) * argb->pitch);
            std::copy(src, src + argb->w, rows.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
        }
        SDL_UnlockSurface(argb);
        out = PixelBuffer::FromStraightPixels(argb->w, argb->h, rows.data());
    }
    SDL_FreeSurface(argb);
    return out;
}
}  // namespace

namespace pixel {

std::uint32_t FromStraight(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    a &= 0xFFu;
    // Rounded division: 200 at alpha 128 gives (25600 + 127) / 255 = 100. The result never exceeds
    // a, which the blending code needs to keep channels from overflowing.
    auto mul = [a](std::uint32_t c) { return ((c & 0xFFu) * a + 127u) / 255u; };
    return Pack(a, mul(r), mul(g), mul(b));
}

std::uint32_t FromStraightFloat(float r, float g, float b, float a) {
    return FromStraight(Clamp255(a), Clamp255(r), Clamp255(g), Clamp255(b));
}

std::uint32_t ToStraight(std::uint32_t p) {
    const std::uint32_t a = A(p);
    if (a == 0) return 0;
    if (a == 255) return p;
    // Rounding on the way in loses detail: 100 at alpha 128 comes back as 199, not 200. The cap
    // matters for a channel larger than its alpha, such as 200 at alpha 100, which would give 510
    // and spill into the next channel.
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255u, (c * 255u + a / 2) / a); };
    return Pack(a, div(R(p)), div(G(p)), div(B(p)));
}

}  // namespace pixel

PixelBuffer::PixelBuffer(int width, int height, std::uint32_t fill) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * height, fill);
    m_alphaKind = pixel::A(fill) == 255 ? AlphaKind::Opaque : AlphaKind::Transparent;
}

std::uint32_t PixelBuffer::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void PixelBuffer::Set(int x, int y, std::uint32_t p) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = p;
    // One opaque pixel says nothing about the others, so this never raises the kind to Opaque;
    // AnalyzeAlpha() or Fill() can.
    if (pixel::A(p) != 255) m_alphaKind = AlphaKind::Transparent;
}

void PixelBuffer::Fill(std::uint32_t p) {
    std::fill(m_pixels.begin(), m_pixels.end(), p);
    m_alphaKind = pixel::A(p) == 255 ? AlphaKind::Opaque : AlphaKind::Transparent;
}

void PixelBuffer::Resize(int width, int height) {
    if (width == m_width && height == m_height) return;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        m_width = m_height = 0;
        m_pixels.clear();
        return;
    }
    m_width = width;
    m_height = height;
    // Pixels are zeroed, hence the Transparent kind below.
    m_pixels.assign(static_cast<std::size_t>(width) * height, 0);
    m_alphaKind = AlphaKind::Transparent;
}

void PixelBuffer::AnalyzeAlpha() {
    m_alphaKind = AlphaKind::Opaque;
    for (std::uint32_t p : m_pixels) {
        if (pixel::A(p) != 255) {
            m_alphaKind = AlphaKind::Transparent;
            return;
        }
    }
}

PixelBuffer PixelBuffer::FromStraightPixels(int width, int height, const std::uint32_t* argb) {
    // A rejected size returns an empty buffer, while a null argb returns a zeroed one of the
    // requested size.
    PixelBuffer out(width, height, 0);
    if (out.empty() || !argb) return out;
    const std::size_t n = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t s = argb[i];
        out.m_pixels[i] = pixel::FromStraight(pixel::A(s), pixel::R(s), pixel::G(s), pixel::B(s));
    }
    // The loop wrote m_pixels directly, and the constructor's zero fill left the kind at
    // Transparent.
    out.AnalyzeAlpha();
    return out;
}

PixelBuffer PixelBuffer::LoadPng(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        Log::Write(LogLevel::Error, "PixelBuffer: cannot load image " + path + ": " + IMG_GetError());
        return {};
    }
    PixelBuffer out = FromSurface(surface);
    SDL_FreeSurface(surface);
    if (out.empty()) Log::Write(LogLevel::Error, "PixelBuffer: image " + path + " has an unusable size");
    return out;
}

PixelBuffer PixelBuffer::LoadPngFromMemory(const void* bytes, std::size_t size, const std::string& what) {
    // SDL_RWFromConstMem takes its size as an int, hence the upper bound.
    if (!bytes || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Write(LogLevel::Error, "PixelBuffer: empty image data for " + what);
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 makes SDL_image close rw, even when decoding fails.
    SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!surface) {
        Log::Write(LogLevel::Error, "PixelBuffer: cannot decode image " + what + ": " + IMG_GetError());
        return {};
    }
    PixelBuffer out = FromSurface(surface);
    SDL_FreeSurface(surface);
    return out;
}

bool PixelBuffer::SavePng(const std::string& path) const {
    if (empty()) {
        Log::Write(LogLevel::Error, "PixelBuffer: nothing to save to " + path);
        return false;
    }
    std::vector<std::uint32_t> straight(m_pixels.size());
    std::transform(m_pixels.begin(), m_pixels.end(), straight.begin(), pixel::ToStraight);
    // The surface borrows straight's memory rather than copying it, so the vector must outlive the
    // surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), m_width, m_height, 32, m_width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Write(LogLevel::Error, std::string("PixelBuffer: cannot make a surface: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) Log::Write(LogLevel::Error, "PixelBuffer: cannot write " + path + ": " + IMG_GetError());
    return ok;
}

}  // namespace engine
