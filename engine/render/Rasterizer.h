#pragma once
// The renderer's software rasterizer: textured and solid parallelograms blended into a PixelBuffer.
//
// Every picture the engine shows is drawn here, whatever back end presents it, so a headless test and
// a window produce the same pixels. Sampling is nearest-texel (sprites are drawn close to their
// native size); blending is premultiplied "source over". Two kinds of clipping exist: an axis-aligned
// clip rectangle (UI viewports, camera viewports) and a coverage mask written by sprite masks, which
// only the draws that ask for it consult.

#include <cstdint>
#include <vector>

#include "engine/render/PixelBuffer.h"

namespace engine {

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// A 2D affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    float MapX(float x, float y) const { return a * x + c * y + tx; }
    float MapY(float x, float y) const { return b * x + d * y + ty; }
    // This map applied after o: (this * o)(p) = this(o(p)).
    Affine2D operator*(const Affine2D& o) const;
    // False (and the identity) when the map is degenerate.
    bool Inverse(Affine2D& out) const;
    static Affine2D Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2D Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Which draws the coverage mask clips.
enum class MaskTest : std::uint8_t { None, Inside, Outside };

class Rasterizer {
public:
    explicit Rasterizer(PixelBuffer* target = nullptr) { SetTarget(target); }

    // Draws go to this buffer from now on; the clip becomes the whole buffer and the mask is dropped.
    void SetTarget(PixelBuffer* target);
    PixelBuffer* target() const { return m_target; }

    // Clip rectangle in target pixels (top-left origin), intersected with the target.
    void SetClip(const PixelRect& clip);
    void ResetClip();
    const PixelRect& clip() const { return m_clip; }

    // Overwrites (no blending) the pixels of the rectangle, clipped to the target only.
    void FillRect(const PixelRect& rect, std::uint32_t premultiplied);

    // Draws the source texels [sx0, sx1) x [sy0, sy1) (top-left origin, fractions allowed) onto the
    // parallelogram that unitToDst makes of the unit square: (0,0) receives the rectangle's top-left
    // corner, (1,0) its top-right and (0,1) its bottom-left. tint multiplies every texel (premultiplied,
    // 0xFFFFFFFF for none). Degenerate maps and empty rectangles draw nothing.
    void DrawImage(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1, const Affine2D& unitToDst,
                   std::uint32_t tint, MaskTest mask = MaskTest::None);
    // The same parallelogram filled with one premultiplied colour.
    void FillQuad(const Affine2D& unitToDst, std::uint32_t premultiplied, MaskTest mask = MaskTest::None);

    // Coverage mask: cleared to "outside everywhere", then every mask draw marks the pixels where the
    // mask picture's alpha is above the cut-off as inside. The mask is allocated on first use only.
    void ClearMask();
    void DrawMask(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1, const Affine2D& unitToDst,
                  float alphaCutoff);
    bool hasMask() const { return m_maskActive; }
    // 255 inside the mask, 0 outside (and everywhere before any mask was drawn).
    std::uint8_t MaskAt(int x, int y) const;

private:
    struct Span;
    template <class PixelFn>
    void Rasterize(const Affine2D& unitToDst, PixelFn&& fn);

    PixelBuffer* m_target = nullptr;
    PixelRect m_clip;
    std::vector<std::uint8_t> m_mask;
    bool m_maskActive = false;
};

}  // namespace engine
