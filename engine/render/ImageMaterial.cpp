/*
 * Swaps a sprite for a grey copy of its texels when the material is grey, and greys the tint to
 * match. Get keeps one copy per MaterialSprite and rebuilds it when another sprite comes in, so
 * alternating two sprites through one object copies texels on every switch.
 */
#include "engine/render/ImageMaterial.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PixelBuffer.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

// Adding 128 before the shift rounds to nearest: opaque pure red gives (77 * 255 + 128) >> 8 = 77
// in each channel.
std::uint32_t pixel::Grey(std::uint32_t p) {
    // Weights in 256ths (77 + 150 + 29); premultiplied channels stay at or below alpha.
    const std::uint32_t y = (77u * R(p) + 150u * G(p) + 29u * B(p) + 128u) >> 8;
    return Pack(A(p), y, y, y);
}

std::uint32_t MaterialSprite::Tint(std::uint32_t tint, const ImageMaterial* material) {
    return material && material->grey ? pixel::Grey(tint) : tint;
}

const Sprite* MaterialSprite::Get(const std::shared_ptr<Sprite>& sprite, const ImageMaterial* material,
                                  Rasterizer& raster) {
    if (!sprite || !material || !material->grey) return sprite.get();
    // The raw pointer alone is not enough: a new sprite could be allocated at a dead one's
    // address, so the weak pointer must also still be alive.
    if (m_grey && m_sourcePtr == sprite.get() && !m_source.expired()) return m_grey.get();
    const Texture2D* tex = sprite->texture().get();
    if (!tex) return sprite.get();
    // The texels the sprite covers, whole texels around a rectangle with fractional edges.
    const Rect sr = sprite->rect();
    // A rectangle at x 2.5 with width 3 covers texels 2 to 6, so w is 4 and the copy's own
    // rectangle starts at 0.5.
    const int x0 = std::clamp(static_cast<int>(std::floor(sr.x)), 0, tex->width());
    const int y0 = std::clamp(static_cast<int>(std::floor(sr.y)), 0, tex->height());
    const int x1 = std::clamp(static_cast<int>(std::ceil(sr.x + sr.width)), x0, tex->width());
    const int y1 = std::clamp(static_cast<int>(std::ceil(sr.y + sr.height)), y0, tex->height());
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return sprite.get();
    if (m_grey) raster.Flush();
    PixelBuffer grey(w, h);
    const PixelBuffer& src = tex->pixels();
    const int top = tex->height() - y1;  // buffer rows run from the top
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = src.row(top + y) + x0;
        std::uint32_t* out = grey.row(y);
        for (int x = 0; x < w; ++x) out[x] = pixel::Grey(in[x]);
    }
    grey.AnalyzeAlpha();
    auto texture = Texture2D::FromPixels(std::move(grey), tex->name());
    m_grey = Sprite::Create(texture, Rect(sr.x - static_cast<float>(x0), sr.y - static_cast<float>(y0), sr.width, sr.height),
                            sprite->normalizedPivot(), sprite->pixelsPerUnit(), sprite->border(), sprite->name());
    m_source = sprite;
    m_sourcePtr = sprite.get();
    return m_grey ? m_grey.get() : sprite.get();
}

}  // namespace engine
