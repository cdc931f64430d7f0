#pragma once
// A block of 32-bit pixels in memory: the one picture format of the renderer.
//
// Pixels are premultiplied ARGB packed as 0xAARRGGBB in a uint32 (SDL's ARGB8888 on a little-endian
// machine), rows from the top. Premultiplied storage makes alpha blending one multiply per channel
// and keeps transparent texels from bleeding colour into their neighbours. Everything the renderer
// draws from (textures, glyph runs) and into (the screen, render textures) is a PixelBuffer.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Packing helpers for premultiplied ARGB pixels.
namespace pixel {

constexpr std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t A(std::uint32_t p) { return p >> 24; }
constexpr std::uint32_t R(std::uint32_t p) { return (p >> 16) & 0xFFu; }
constexpr std::uint32_t G(std::uint32_t p) { return (p >> 8) & 0xFFu; }
constexpr std::uint32_t B(std::uint32_t p) { return p & 0xFFu; }

// A straight (not premultiplied) colour with channels 0..255 as a premultiplied pixel.
std::uint32_t FromStraight(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b);
// A straight colour with float channels 0..1 (clamped) as a premultiplied pixel.
std::uint32_t FromStraightFloat(float r, float g, float b, float a);
// A premultiplied pixel back to straight ARGB (0xAARRGGBB).
std::uint32_t ToStraight(std::uint32_t premultiplied);

}  // namespace pixel

// How a buffer's alpha is distributed; the rasterizer skips per-pixel tests on opaque sources.
enum class AlphaKind : std::uint8_t { Opaque, Transparent };

class PixelBuffer {
public:
    PixelBuffer() = default;
    // A buffer of the given size filled with one premultiplied pixel value. Negative or huge sizes
    // (more than 16384 on a side) give an empty buffer.
    PixelBuffer(int width, int height, std::uint32_t fill = 0);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width <= 0 || m_height <= 0; }
    std::uint32_t* data() { return m_pixels.data(); }
    const std::uint32_t* data() const { return m_pixels.data(); }
    std::uint32_t* row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }

    // Premultiplied pixel at (x, y) from the top-left; 0 outside the buffer.
    std::uint32_t At(int x, int y) const;
    void Set(int x, int y, std::uint32_t premultiplied);
    void Fill(std::uint32_t premultiplied);
    // Reallocates only when the size changes; the content is undefined afterwards.
    void Resize(int width, int height);

    // Recomputes alphaKind() after the pixels were written directly.
    void AnalyzeAlpha();
    AlphaKind alphaKind() const { return m_alphaKind; }

    // Straight-alpha ARGB pixels (0xAARRGGBB) in, premultiplied storage out.
    static PixelBuffer FromStraightPixels(int width, int height, const std::uint32_t* argb);

    // PNG files through SDL_image. Load returns an empty buffer and logs one error line when the file
    // is missing or not an image; Save returns false (and logs) when the file cannot be written.
    static PixelBuffer LoadPng(const std::string& path);
    static PixelBuffer LoadPngFromMemory(const void* bytes, std::size_t size, const std::string& what);
    bool SavePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    AlphaKind m_alphaKind = AlphaKind::Transparent;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace engine
