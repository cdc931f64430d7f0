#pragma once
// The renderer's software rasterizer: textured and solid parallelograms blended into a PixelBuffer.
//
// Every picture the engine shows is drawn here, whatever back end presents it, so a headless test and
// a window produce the same pixels. Sampling is nearest-texel (sprites are drawn close to their
// native size); blending is premultiplied "source over". Two kinds of clipping exist: an axis-aligned
// clip rectangle (UI viewports, camera viewports) and a coverage mask written by sprite masks, which
// only the draws that ask for it consult.
//
// Deferred mode (what the render system uses): draws are recorded and run by Flush, which splits
// the target into bands of rows and runs every recorded draw on each band, the bands on worker
// threads at once. A pixel only ever depends on the draws before it in the same row, so the result
// is exactly the one of drawing in order on one thread. Pictures given to recorded draws must stay
// unchanged until the next Flush (SetTarget to another picture flushes too; SetTarget to the
// picture being recorded starts a new pass on the same recording).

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
    explicit Rasterizer(PixelBuffer* target = nullptr);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Draws go to this buffer from now on (after the recorded draws have run); the clip becomes the
    // whole buffer and the mask is dropped.
    void SetTarget(PixelBuffer* target);

    // Deferred mode on or off (off runs the recorded draws first). See the file comment.
    void SetDeferred(bool deferred);
    bool deferred() const { return m_deferred; }
    // Runs the recorded draws into the target.
    void Flush();
    // Threads that run the bands of a flush, the calling one included (1: no worker threads). The
    // default is the number of processors, at most 4; values are clamped to 1..16.
    static void SetThreadCount(int threads);
    static int threadCount();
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
    // 255 inside the mask, 0 outside (and everywhere before any mask was drawn). In deferred mode it
    // reads the mask as of the last Flush.
    std::uint8_t MaskAt(int x, int y) const;

private:
    struct Span;
    struct Command;
    template <class PixelFn>
    void Rasterize(const Affine2D& unitToDst, PixelFn&& fn);
    void Record(const Command& command);
    void Replay(const std::vector<Command>& commands);
    void FillRectNow(const PixelRect& rect, std::uint32_t premultiplied);
    void DrawImageNow(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1, const Affine2D& unitToDst,
                      std::uint32_t tint, MaskTest mask);
    void FillQuadNow(const Affine2D& unitToDst, std::uint32_t premultiplied, MaskTest mask);
    void ClearMaskNow();
    void DrawMaskNow(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1, const Affine2D& unitToDst,
                     float alphaCutoff);
    // Makes sure the mask buffer has the target's size.
    void AllocateMask();
    std::vector<std::uint8_t>& mask() { return m_sharedMask ? *m_sharedMask : m_mask; }

    PixelBuffer* m_target = nullptr;
    PixelRect m_clip;
    std::vector<std::uint8_t> m_mask;
    bool m_maskActive = false;
    // Rows [m_bandY0, m_bandY1) this rasterizer may touch (a band of a flush), and the mask it shares
    // with the rasterizer that recorded the draws.
    int m_bandY0 = 0;
    int m_bandY1 = 1 << 30;
    std::vector<std::uint8_t>* m_sharedMask = nullptr;
    bool m_deferred = false;
    std::vector<Command> m_commands;
    // Texel columns of the rows of an axis-aligned draw (scratch).
    std::vector<int> m_columns;
};

}  // namespace engine
