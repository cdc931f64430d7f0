#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Source-over blend of a premultiplied pixel onto another. Two channels are multiplied at once in
// one 32-bit word; premultiplied input cannot overflow a channel.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    const std::uint32_t ia = 255 - a;
    std::uint32_t rb = (d & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return s + (rb | (ag << 8));
}

// All four channels of p times m / 255.
inline std::uint32_t ScaleAll(std::uint32_t p, std::uint32_t m) {
    std::uint32_t rb = (p & 0x00FF00FFu) * m + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * m + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

inline std::uint32_t MulChannel(std::uint32_t a, std::uint32_t b) {
    std::uint32_t c = a * b + 128u;
    return (c + (c >> 8)) >> 8;
}

// Channel-wise product of a texel and a premultiplied tint.
inline std::uint32_t Tint(std::uint32_t s, std::uint32_t t) {
    return (MulChannel(s >> 24, t >> 24) << 24) | (MulChannel((s >> 16) & 0xFF, (t >> 16) & 0xFF) << 16) |
           (MulChannel((s >> 8) & 0xFF, (t >> 8) & 0xFF) << 8) | MulChannel(s & 0xFF, t & 0xFF);
}

template <MaskTest kMask>
inline std::uint32_t ApplyMask(std::uint32_t s, std::uint8_t m) {
    if constexpr (kMask == MaskTest::Inside) {
        return m == 255 ? s : (m == 0 ? 0u : ScaleAll(s, m));
    } else if constexpr (kMask == MaskTest::Outside) {
        return m == 0 ? s : (m == 255 ? 0u : ScaleAll(s, 255u - m));
    } else {
        return s;
    }
}

struct TexelWalk {
    const std::uint32_t* pixels;
    int stride;
    std::int32_t fx, fy, dfx, dfy;  // 16.16 fixed point texel coordinates
    int minX, maxX, minY, maxY;     // inclusive texel bounds
};

// One span of a textured draw. kAxis: the source row is constant along the span.
template <bool kAxis, bool kTint, MaskTest kMask>
void ImageSpan(std::uint32_t* dst, const std::uint8_t* mask, int n, TexelWalk w, std::uint32_t tint) {
    const std::uint32_t* srcRow = nullptr;
    if constexpr (kAxis) {
        const int sy = std::clamp(w.fy >> 16, w.minY, w.maxY);
        srcRow = w.pixels + static_cast<std::ptrdiff_t>(sy) * w.stride;
    }
    std::int32_t fx = w.fx;
    std::int32_t fy = w.fy;
    for (int i = 0; i < n; ++i) {
        const int sx = std::clamp(fx >> 16, w.minX, w.maxX);
        std::uint32_t s;
        if constexpr (kAxis) {
            s = srcRow[sx];
        } else {
            const int sy = std::clamp(fy >> 16, w.minY, w.maxY);
            s = w.pixels[static_cast<std::ptrdiff_t>(sy) * w.stride + sx];
            fy += w.dfy;
        }
        fx += w.dfx;
        if constexpr (kTint) s = Tint(s, tint);
        if constexpr (kMask != MaskTest::None) s = ApplyMask<kMask>(s, mask[i]);
        dst[i] = Over(s, dst[i]);
    }
}

using SpanFn = void (*)(std::uint32_t*, const std::uint8_t*, int, TexelWalk, std::uint32_t);

template <bool kAxis, bool kTint>
SpanFn PickMask(MaskTest m) {
    switch (m) {
        case MaskTest::Inside: return &ImageSpan<kAxis, kTint, MaskTest::Inside>;
        case MaskTest::Outside: return &ImageSpan<kAxis, kTint, MaskTest::Outside>;
        default: return &ImageSpan<kAxis, kTint, MaskTest::None>;
    }
}

SpanFn PickSpan(bool axis, bool tint, MaskTest m) {
    if (axis) return tint ? PickMask<true, true>(m) : PickMask<true, false>(m);
    return tint ? PickMask<false, true>(m) : PickMask<false, false>(m);
}

// Interval of integer x (pixel centres x + 0.5) with 0 <= k (x + 0.5) + m < 1, intersected into [lo, hi).
void Restrict(double k, double m, double& lo, double& hi) {
    constexpr double kEps = 1e-9;
    if (std::fabs(k) < 1e-12) {
        const double v = k * 0.5 + m;
        if (v < -kEps || v >= 1.0 - kEps) hi = lo;  // empty
        return;
    }
    double a = (-m) / k - 0.5;
    double b = (1.0 - m) / k - 0.5;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a - kEps);
    hi = std::min(hi, b - kEps);
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x);
    const int y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w);
    const int y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

bool Affine2D::Inverse(Affine2D& out) const {
    const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        out = {};
        return false;
    }
    const double id = 1.0 / det;
    out.a = static_cast<float>(d * id);
    out.b = static_cast<float>(-b * id);
    out.c = static_cast<float>(-c * id);
    out.d = static_cast<float>(a * id);
    out.tx = static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * id);
    out.ty = static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * id);
    return true;
}

struct Rasterizer::Span {
    int y, x0, x1;
    double u, v, du, dv;  // unit-square coordinates at the centre of x0 and their step per pixel
};

void Rasterizer::SetTarget(PixelBuffer* target) {
    m_target = target;
    m_maskActive = false;
    ResetClip();
}

void Rasterizer::ResetClip() {
    m_clip = m_target ? PixelRect{0, 0, m_target->width(), m_target->height()} : PixelRect{};
}

void Rasterizer::SetClip(const PixelRect& clip) {
    ResetClip();
    m_clip = m_clip.Intersect(clip);
}

void Rasterizer::FillRect(const PixelRect& rect, std::uint32_t p) {
    if (!m_target) return;
    const PixelRect r = rect.Intersect({0, 0, m_target->width(), m_target->height()});
    if (r.empty()) return;
    if (r.x == 0 && r.y == 0 && r.w == m_target->width() && r.h == m_target->height()) {
        m_target->Fill(p);
        return;
    }
    for (int y = r.y; y < r.y + r.h; ++y) std::fill_n(m_target->row(y) + r.x, r.w, p);
}

template <class PixelFn>
void Rasterizer::Rasterize(const Affine2D& m, PixelFn&& fn) {
    if (!m_target || m_clip.empty()) return;
    Affine2D inv;
    if (!m.Inverse(inv)) return;
    const float xs[4] = {m.MapX(0, 0), m.MapX(1, 0), m.MapX(0, 1), m.MapX(1, 1)};
    const float ys[4] = {m.MapY(0, 0), m.MapY(1, 0), m.MapY(0, 1), m.MapY(1, 1)};
    const float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY)) return;
    const int clipX1 = m_clip.x + m_clip.w, clipY1 = m_clip.y + m_clip.h;
    const int y0 = std::max(m_clip.y, static_cast<int>(std::floor(std::max(minY, -1e7f))));
    const int y1 = std::min(clipY1, static_cast<int>(std::ceil(std::min(maxY, 1e7f))));
    if (y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        const double cy = y + 0.5;
        // Unit coordinates along this row: u = ia (x + 0.5) + (ic cy + itx).
        const double mu = static_cast<double>(inv.c) * cy + inv.tx;
        const double mv = static_cast<double>(inv.d) * cy + inv.ty;
        double lo = m_clip.x, hi = clipX1;
        Restrict(inv.a, mu, lo, hi);
        Restrict(inv.b, mv, lo, hi);
        const int x0 = std::max(m_clip.x, static_cast<int>(std::ceil(lo)));
        const int x1 = std::min(clipX1, static_cast<int>(std::floor(hi)) + 1);
        if (x0 >= x1) continue;
        Span s{y, x0, x1, inv.a * (x0 + 0.5) + mu, inv.b * (x0 + 0.5) + mv, inv.a, inv.b};
        fn(s);
    }
}

void Rasterizer::DrawImage(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                           const Affine2D& unitToDst, std::uint32_t tint, MaskTest mask) {
    if (src.empty() || !(sx1 > sx0) || !(sy1 > sy0)) return;
    if (mask != MaskTest::None && !m_maskActive) {
        // Without any mask drawn, everything lies outside of it.
        if (mask == MaskTest::Inside) return;
        mask = MaskTest::None;
    }
    if (pixel::A(tint) == 0) return;
    const TexelWalk base{src.data(),
                         src.width(),
                         0,
                         0,
                         0,
                         0,
                         std::clamp(static_cast<int>(std::floor(sx0)), 0, src.width() - 1),
                         std::clamp(static_cast<int>(std::ceil(sx1)) - 1, 0, src.width() - 1),
                         std::clamp(static_cast<int>(std::floor(sy0)), 0, src.height() - 1),
                         std::clamp(static_cast<int>(std::ceil(sy1)) - 1, 0, src.height() - 1)};
    const double w = static_cast<double>(sx1) - sx0;
    const double h = static_cast<double>(sy1) - sy0;
    const bool tinted = tint != 0xFFFFFFFFu;
    const bool axis = std::fabs(unitToDst.b) < 1e-9f && std::fabs(unitToDst.c) < 1e-9f;
    const SpanFn spanFn = PickSpan(axis, tinted, mask);
    const int width = m_target ? m_target->width() : 0;
    Rasterize(unitToDst, [&](const Span& s) {
        TexelWalk wk = base;
        wk.fx = static_cast<std::int32_t>(std::floor((sx0 + s.u * w) * 65536.0));
        wk.fy = static_cast<std::int32_t>(std::floor((sy0 + s.v * h) * 65536.0));
        wk.dfx = static_cast<std::int32_t>(std::lround(s.du * w * 65536.0));
        wk.dfy = static_cast<std::int32_t>(std::lround(s.dv * h * 65536.0));
        std::uint32_t* dst = m_target->row(s.y) + s.x0;
        const std::uint8_t* mrow =
            mask != MaskTest::None ? m_mask.data() + static_cast<std::size_t>(s.y) * width + s.x0 : nullptr;
        const int n = s.x1 - s.x0;
        if (axis && !tinted && mask == MaskTest::None && src.alphaKind() == AlphaKind::Opaque) {
            // Opaque, untinted and unmasked: a plain copy (a memcpy when the scale is 1:1).
            const int sy = std::clamp(wk.fy >> 16, wk.minY, wk.maxY);
            const std::uint32_t* srow = src.row(sy);
            if (wk.dfx == 65536 && (wk.fx >> 16) >= wk.minX && (wk.fx >> 16) + n - 1 <= wk.maxX) {
                std::memcpy(dst, srow + (wk.fx >> 16), static_cast<std::size_t>(n) * 4);
                return;
            }
            std::int32_t fx = wk.fx;
            for (int i = 0; i < n; ++i, fx += wk.dfx) dst[i] = srow[std::clamp(fx >> 16, wk.minX, wk.maxX)];
            return;
        }
        spanFn(dst, mrow, n, wk, tint);
    });
}

void Rasterizer::FillQuad(const Affine2D& unitToDst, std::uint32_t color, MaskTest mask) {
    if (pixel::A(color) == 0) return;
    if (mask != MaskTest::None && !m_maskActive) {
        if (mask == MaskTest::Inside) return;
        mask = MaskTest::None;
    }
    const int width = m_target ? m_target->width() : 0;
    Rasterize(unitToDst, [&](const Span& s) {
        std::uint32_t* dst = m_target->row(s.y) + s.x0;
        const int n = s.x1 - s.x0;
        if (mask == MaskTest::None) {
            if (pixel::A(color) == 255) {
                std::fill_n(dst, n, color);
            } else {
                for (int i = 0; i < n; ++i) dst[i] = Over(color, dst[i]);
            }
            return;
        }
        const std::uint8_t* mrow = m_mask.data() + static_cast<std::size_t>(s.y) * width + s.x0;
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c =
                mask == MaskTest::Inside ? ApplyMask<MaskTest::Inside>(color, mrow[i])
                                         : ApplyMask<MaskTest::Outside>(color, mrow[i]);
            dst[i] = Over(c, dst[i]);
        }
    });
}

void Rasterizer::ClearMask() {
    if (!m_target) return;
    const std::size_t n = static_cast<std::size_t>(m_target->width()) * m_target->height();
    if (m_mask.size() != n) m_mask.assign(n, 0);
    else std::fill(m_mask.begin(), m_mask.end(), 0);
    m_maskActive = true;
}

void Rasterizer::DrawMask(const PixelBuffer& src, float sx0, float sy0, float sx1, float sy1,
                          const Affine2D& unitToDst, float alphaCutoff) {
    if (!m_target || src.empty() || !(sx1 > sx0) || !(sy1 > sy0)) return;
    if (!m_maskActive) ClearMask();
    const float cut = std::clamp(std::isfinite(alphaCutoff) ? alphaCutoff : 0.0f, 0.0f, 1.0f);
    const std::uint32_t threshold = static_cast<std::uint32_t>(cut * 255.0f);
    const int minX = std::clamp(static_cast<int>(std::floor(sx0)), 0, src.width() - 1);
    const int maxX = std::clamp(static_cast<int>(std::ceil(sx1)) - 1, 0, src.width() - 1);
    const int minY = std::clamp(static_cast<int>(std::floor(sy0)), 0, src.height() - 1);
    const int maxY = std::clamp(static_cast<int>(std::ceil(sy1)) - 1, 0, src.height() - 1);
    const double w = static_cast<double>(sx1) - sx0;
    const double h = static_cast<double>(sy1) - sy0;
    const int width = m_target->width();
    Rasterize(unitToDst, [&](const Span& s) {
        std::uint8_t* mrow = m_mask.data() + static_cast<std::size_t>(s.y) * width + s.x0;
        double tx = sx0 + s.u * w, ty = sy0 + s.v * h;
        const double dtx = s.du * w, dty = s.dv * h;
        for (int i = 0; i < s.x1 - s.x0; ++i, tx += dtx, ty += dty) {
            const int sx = std::clamp(static_cast<int>(std::floor(tx)), minX, maxX);
            const int sy = std::clamp(static_cast<int>(std::floor(ty)), minY, maxY);
            if (pixel::A(src.row(sy)[sx]) > threshold) mrow[i] = 255;
        }
    });
}

std::uint8_t Rasterizer::MaskAt(int x, int y) const {
    if (!m_maskActive || !m_target || x < 0 || y < 0 || x >= m_target->width() || y >= m_target->height()) return 0;
    return m_mask[static_cast<std::size_t>(y) * m_target->width() + x];
}

}  // namespace engine
