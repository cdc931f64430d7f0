/*
 * Turns sprites into textured rectangles and hands them to the rasterizer. SpriteRenderer::Quad
 * works out the object-space rectangle from pivot, size and draw mode; drawing, bounds and the
 * opacity test all start from it, so they agree. DrawSpriteQuad converts the sprite's bottom-up
 * rectangle to top-down texel rows and issues one piece, or up to nine for a sliced sprite.
 * SpriteMask maps its sprite the same way, unflipped and whole, but calls the rasterizer's
 * DrawMask.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {

// Draws texels [tx0, tx1) x [ty0, ty1) (top-left origin) onto the object rectangle whose texel-left
// edge is at X0, texel-right at X1, texel-top at Y1 and texel-bottom at Y0.
void Piece(Rasterizer& r, const PixelBuffer& px, float tx0, float ty0, float tx1, float ty1, float X0, float X1,
           float Y0, float Y1, const Affine2D& objectToPixel, std::uint32_t tint, MaskTest mask) {
    // Empty pieces come from absent or overlapping borders and are skipped. X0 > X1 is allowed:
    // that is how a flip arrives.
    if (!(tx1 > tx0) || !(ty1 > ty0) || X0 == X1 || Y0 == Y1) return;
    // Maps the unit square onto the piece: (0, 0) goes to (X0, Y1), the texel-top left, and (1, 1)
    // to (X1, Y0). The y scale is Y0 - Y1 because texel rows run down while object space runs up.
    const Affine2D local{X1 - X0, 0.0f, 0.0f, Y0 - Y1, X0, Y1};
    r.DrawImage(px, tx0, ty0, tx1, ty1, objectToPixel * local, tint, mask);
}

MaskTest ToMaskTest(SpriteMaskInteraction m) {
    switch (m) {
        case SpriteMaskInteraction::VisibleInsideMask: return MaskTest::Inside;
        case SpriteMaskInteraction::VisibleOutsideMask: return MaskTest::Outside;
        default: return MaskTest::None;
    }
}

Bounds WorldBounds(const Transform* t, float x0, float y0, float x1, float y1) {
    const Matrix4x4 m = t->localToWorldMatrix();
    // All four corners are transformed, because under rotation any of them can become an extreme.
    const Vector3 c[4] = {m.MultiplyPoint3x4({x0, y0, 0}), m.MultiplyPoint3x4({x1, y0, 0}),
                          m.MultiplyPoint3x4({x0, y1, 0}), m.MultiplyPoint3x4({x1, y1, 0})};
    Vector3 lo = c[0], hi = c[0];
    for (const Vector3& p : c) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

}  // namespace

std::uint32_t TintOf(Color c, float alpha) { return pixel::FromStraightFloat(c.r, c.g, c.b, c.a * alpha); }

void FitBorder(const Sprite& sprite, float unitsPerPixel, float width, float height, SpriteQuad& q) {
    const Vector4& b = sprite.border();
    q.left = b.x * unitsPerPixel;
    q.bottom = b.y * unitsPerPixel;
    q.right = b.z * unitsPerPixel;
    q.top = b.w * unitsPerPixel;
    const float w = std::fabs(width), h = std::fabs(height);
    // With left 30, right 10 and width 20, k is 0.5 and the borders become 15 and 5, which just
    // meet.
    if (q.left + q.right > w && q.left + q.right > 0) {
        const float k = w / (q.left + q.right);
        q.left *= k;
        q.right *= k;
    }
    if (q.bottom + q.top > h && q.bottom + q.top > 0) {
        const float k = h / (q.bottom + q.top);
        q.bottom *= k;
        q.top *= k;
    }
}

void DrawSpriteQuad(Rasterizer& r, const Sprite& sprite, const SpriteQuad& q, const Affine2D& objectToPixel,
                    std::uint32_t tint, MaskTest mask) {
    const Texture2D* tex = sprite.texture().get();
    if (!tex) return;
    const PixelBuffer& px = tex->pixels();
    const Rect& sr = sprite.rect();
    const float tx0 = sr.x, tx1 = sr.x + sr.width;
    // Converts the bottom-up y to rows from the top: in a texture 100 high, y 10 with height 20
    // covers rows 70 to 90.
    const float ty0 = static_cast<float>(tex->height()) - (sr.y + sr.height), ty1 = ty0 + sr.height;
    // A flip mirrors x inside the rectangle, so the picture turns around while the area it covers
    // stays the same.
    auto fx = [&](float x) { return q.flipX ? q.x0 + q.x1 - x : x; };
    auto fy = [&](float y) { return q.flipY ? q.y0 + q.y1 - y : y; };
    const Vector4& b = sprite.border();
    if (!q.sliced || (b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0)) {
        Piece(r, px, tx0, ty0, tx1, ty1, fx(q.x0), fx(q.x1), fy(q.y0), fy(q.y1), objectToPixel, tint, mask);
        return;
    }
    // Columns left to right and rows top to bottom, in texels and in object units.
    const float tc[4] = {tx0, std::min(tx0 + b.x, tx1), std::max(tx1 - b.z, tx0), tx1};
    // The border is stored as left, bottom, right, top, so rows counted from the top use w first
    // and y last. Where the borders exceed the sprite's rectangle the inner cuts cross, and Piece
    // drops the middle strip.
    const float tr[4] = {ty0, std::min(ty0 + b.w, ty1), std::max(ty1 - b.y, ty0), ty1};
    const float oc[4] = {q.x0, q.x0 + q.left, q.x1 - q.right, q.x1};
    const float orow[4] = {q.y1, q.y1 - q.top, q.y0 + q.bottom, q.y0};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Piece(r, px, tc[col], tr[row], tc[col + 1], tr[row + 1], fx(oc[col]), fx(oc[col + 1]), fy(orow[row + 1]),
                  fy(orow[row]), objectToPixel, tint, mask);
        }
    }
}

SpriteQuad SpriteRenderer::Quad() const {
    SpriteQuad q{};
    if (!sprite) return q;
    const Vector2 pv = sprite->normalizedPivot();
    float w, h;
    // Simple mode ignores `size`: 64 pixels at 32 per unit make 2 units, and a pivot of 0.25 puts
    // x from -0.5 to 1.5.
    if (drawMode == SpriteDrawMode::Simple) {
        w = sprite->rect().width / sprite->pixelsPerUnit();
        h = sprite->rect().height / sprite->pixelsPerUnit();
    } else {
        w = std::isfinite(size.x) ? size.x : 0.0f;
        h = std::isfinite(size.y) ? size.y : 0.0f;
        // Every mode but Simple comes here, so Tiled is also drawn as stretched slices.
        q.sliced = true;
        FitBorder(*sprite, 1.0f / sprite->pixelsPerUnit(), w, h, q);
    }
    q.x0 = -pv.x * w;
    q.x1 = (1.0f - pv.x) * w;
    q.y0 = -pv.y * h;
    q.y1 = (1.0f - pv.y) * h;
    q.flipX = flipX;
    q.flipY = flipY;
    return q;
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return Renderer::bounds();
    const SpriteQuad q = Quad();
    return WorldBounds(transform(), q.x0, q.y0, q.x1, q.y1);
}

void SpriteRenderer::Draw(RenderContext& ctx) {
    if (!sprite || !ctx.raster) return;
    // The material may supply another sprite to draw; the rectangle it is drawn on still comes
    // from `sprite`.
    const Sprite& drawn = *m_materialSprite.Get(sprite, material.get(), *ctx.raster);
    DrawSpriteQuad(*ctx.raster, drawn, Quad(), ctx.ObjectToPixel(), MaterialSprite::Tint(TintOf(drawColor()), material.get()),
                   ToMaskTest(maskInteraction));
}

bool SpriteRenderer::CoversOpaquely(const RenderContext& ctx, const PixelRect& area) const {
    // First come the cheap refusals: whatever could let the background show through, such as a
    // mask, a translucent tint or a texture with alpha.
    if (!sprite || !sprite->texture() || maskInteraction != SpriteMaskInteraction::None) return false;
    if (drawMode == SpriteDrawMode::Tiled || pixel::A(TintOf(drawColor())) != 255) return false;
    if (sprite->texture()->pixels().alphaKind() != AlphaKind::Opaque) return false;
    // Only an axis-aligned picture is checked; its pixel rectangle must hold the centre of every
    // pixel of the area (with a quarter pixel to spare against rounding).
    const Affine2D m = ctx.ObjectToPixel();
    if (m.b != 0.0f || m.c != 0.0f) return false;
    const SpriteQuad q = Quad();
    // A mapping with a negative scale swaps the edges, so min and max put them in order.
    const float x0 = std::min(m.MapX(q.x0, 0), m.MapX(q.x1, 0)), x1 = std::max(m.MapX(q.x0, 0), m.MapX(q.x1, 0));
    const float y0 = std::min(m.MapY(0, q.y0), m.MapY(0, q.y1)), y1 = std::max(m.MapY(0, q.y0), m.MapY(0, q.y1));
    // For an area with x 10 and w 5 the edges must reach 10.25 and 14.75, just beyond the outer
    // pixel centres at 10.5 and 14.5.
    return x0 <= area.x + 0.25f && y0 <= area.y + 0.25f && x1 >= area.x + area.w - 0.25f &&
           y1 >= area.y + area.h - 0.25f;
}

void SpriteMask::DrawMask(RenderContext& ctx) {
    if (!sprite || !ctx.raster || !sprite->texture()) return;
    const Texture2D& tex = *sprite->texture();
    const Rect& sr = sprite->rect();
    const float ppu = sprite->pixelsPerUnit();
    const Vector2 pv = sprite->normalizedPivot();
    const float w = sr.width / ppu, h = sr.height / ppu;
    const float x0 = -pv.x * w, y1 = (1.0f - pv.y) * h;
    // Same mapping as in Piece, from the unit square to the sprite's full rectangle with the top
    // row at y1.
    const Affine2D local{w, 0.0f, 0.0f, -h, x0, y1};
    const float ty0 = static_cast<float>(tex.height()) - (sr.y + sr.height);
    ctx.raster->DrawMask(tex.pixels(), sr.x, ty0, sr.x + sr.width, ty0 + sr.height, ctx.ObjectToPixel() * local,
                         alphaCutoff);
}

Bounds SpriteMask::bounds() const {
    if (!sprite) return Renderer::bounds();
    const Bounds b = sprite->bounds();
    return WorldBounds(transform(), b.min().x, b.min().y, b.max().x, b.max().y);
}

}  // namespace engine
