/*
 * Draws the basic UI graphics: plain quads, sprites with aspect, sliced and filled modes, and raw
 * textures. Each draw method takes the local rectangle of its RectTransform, maps a source area
 * onto it and hands the result to the rasterizer with the context's clip, transform and tint.
 * Local and sprite coordinates have y up while texel rows run from the top, so the vertical axis
 * is flipped wherever the two meet. Partial radial fills go through a masked copy of the sprite
 * that the image keeps and rebuilds when its inputs change.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The rectangle [x0, x1] x [y0, y1] (y up) as the map of the unit square (0,0 top-left).
Affine2D RectMap(float x0, float y0, float x1, float y1) { return {x1 - x0, 0.0f, 0.0f, y0 - y1, x0, y1}; }

// Canvas units covered by one sprite pixel. A sprite of 200 pixels per unit on a canvas with
// reference 100 gives 200 / 100 = 2, so each pixel takes 0.5 units. Zero or negative settings fall
// back to 100 for the reference and 1 for the multiplier, which keeps the divisions valid.
float SpriteUnitsPerPixel(const Sprite& s, const Canvas* canvas, float multiplier) {
    const float ref = canvas ? canvas->referencePixelsPerUnit : 100.0f;
    const float ppu = s.pixelsPerUnit() / (ref > 0 ? ref : 100.0f) * (multiplier > 0 ? multiplier : 1.0f);
    return ppu > 0 ? 1.0f / ppu : 1.0f;
}

}  // namespace

// Null when the object has a plain Transform; the draw methods then draw nothing.
RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// The nearest enabled canvas, starting with the graphic's own object; disabled ones are passed
// over.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

// The plain form, a solid rectangle. Image and RawImage also fall back to it when they have no
// picture.
void Graphic::DrawGraphic(UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster) return;
    const Rect r = rt->rect();
    ctx.raster->SetClip(ctx.clip);
    ctx.raster->FillQuad(ctx.toPixel * RectMap(r.xMin(), r.yMin(), r.xMax(), r.yMax()),
                         MaterialSprite::Tint(TintOf(drawColor(), ctx.alpha), material.get()));
}

void Image::DrawGraphic(UiDrawContext& ctx) {
    if (!sprite) {
        Graphic::DrawGraphic(ctx);
        return;
    }
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster) return;
    // The picture drawn: the sprite, or the copy its material makes of it.
    const Sprite& spr = *m_materialSprite.Get(sprite, material.get(), *ctx.raster);
    Rect r = rt->rect();
    // The height tests guard the two divisions below.
    if (preserveAspect && type == ImageType::Simple && spr.rect().height > 0 && r.height != 0) {
        const float sa = spr.rect().width / spr.rect().height;
        const float ra = r.width / r.height;
        if (ra > sa) {
            // The rectangle is too wide, so the height is kept. A 100x50 sprite in a 300x100
            // rectangle has ratios 2 and 3: the width becomes 200, and a pivot of 0.5 moves x by
            // 50 to centre it.
            const float w = r.height * sa;
            r = {r.x + (r.width - w) * rt->pivot.x, r.y, w, r.height};
        } else {
            // The rectangle is too tall, so the width is kept. The same sprite in 100x100 gets
            // height 50, and the pivot shares out the 50 units left over.
            const float h = r.width / sa;
            r = {r.x, r.y + (r.height - h) * rt->pivot.y, r.width, h};
        }
    }
    ctx.raster->SetClip(ctx.clip);
    const std::uint32_t tint = MaterialSprite::Tint(TintOf(drawColor(), ctx.alpha), material.get());
    SpriteQuad q{r.xMin(), r.yMin(), r.xMax(), r.yMax()};
    if (type == ImageType::Sliced || type == ImageType::Tiled) {
        q.sliced = true;
        FitBorder(spr, SpriteUnitsPerPixel(spr, ctx.canvas, pixelsPerUnitMultiplier), r.width, r.height, q);
        DrawSpriteQuad(*ctx.raster, spr, q, ctx.toPixel, tint, MaskTest::None);
        return;
    }
    if (type == ImageType::Filled) {
        // NaN would pass through clamp unchanged, so a value that is not finite counts as a full
        // fill.
        const float f = std::clamp(std::isfinite(fillAmount) ? fillAmount : 1.0f, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        const bool radial = fillMethod == FillMethod::Radial90 || fillMethod == FillMethod::Radial180 ||
                            fillMethod == FillMethod::Radial360;
        // Only a partial radial fill needs the mask; a full one goes on to the crop below with
        // nothing cut off.
        if (radial && f < 1.0f) {
            const Texture2D* tex = spr.texture().get();
            if (!tex) return;
            // The sprite's texels (rows from the top), kept inside the texture.
            const Rect sr = spr.rect();
            const int x0 = std::clamp(static_cast<int>(std::floor(sr.x)), 0, tex->width());
            // Turns the bottom-up sprite rectangle into a top row: in a texture 256 high, a sprite
            // at y 0 with height 64 starts at row 256 - 64 = 192. The sizes are clamped against
            // these starts, so the copy cannot read past the texture.
            const int y0 = std::clamp(tex->height() - static_cast<int>(std::lround(sr.y + sr.height)), 0, tex->height());
            const int w = std::clamp(static_cast<int>(std::lround(sr.width)), 0, tex->width() - x0);
            const int h = std::clamp(static_cast<int>(std::lround(sr.height)), 0, tex->height() - y0);
            const PixelBuffer* picture = RadialPicture(*ctx.raster, tex->pixels(), x0, y0, w, h);
            if (!picture) return;
            ctx.raster->DrawImage(*picture, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h),
                                  ctx.toPixel * RectMap(q.x0, q.y0, q.x1, q.y1), tint);
            return;
        }
        // A filled image crops the picture and the rectangle alike; the cropped part is a sub-sprite.
        const Rect sr = spr.rect();
        // The source and target must shrink by the same fraction from the same end, or the picture
        // would be squeezed. At fill 0.25 from origin 1, a 100-pixel sprite keeps pixels 75 to
        // 100, and a rectangle from -100 to 100 keeps 50 to 100.
        Rect sub = sr;
        if (radial) {
            // A radial fill at 1 shows the whole picture.
        } else if (fillMethod == FillMethod::Horizontal) {
            sub.width = sr.width * f;
            if (fillOrigin == 1) sub.x = sr.x + sr.width - sub.width;
            const float w = r.width * f;
            q.x0 = fillOrigin == 1 ? r.xMax() - w : r.xMin();
            q.x1 = q.x0 + w;
        } else {
            // Vertical fill; origin 1 keeps the top end, other values the bottom.
            sub.height = sr.height * f;
            if (fillOrigin == 1) sub.y = sr.y + sr.height - sub.height;
            const float h = r.height * f;
            q.y0 = fillOrigin == 1 ? r.yMax() - h : r.yMin();
            q.y1 = q.y0 + h;
        }
        if (const Texture2D* tex = spr.texture().get()) {
            // The same flip to top-based rows, but fractions of a texel are kept, so the edge
            // moves smoothly as the fill changes.
            const float ty0 = static_cast<float>(tex->height()) - (sub.y + sub.height);
            ctx.raster->DrawImage(tex->pixels(), sub.x, ty0, sub.x + sub.width, ty0 + sub.height,
                                  ctx.toPixel * RectMap(q.x0, q.y0, q.x1, q.y1), tint);
        }
        return;
    }
    DrawSpriteQuad(*ctx.raster, spr, q, ctx.toPixel, tint, MaskTest::None);
}

// Tells whether a point of the picture is inside the sweep. u and v run from 0 to 1 from the
// bottom left.
bool Image::InRadialFill(float u, float v, FillMethod method, int origin, bool clockwise, float amount) {
    // Written as a negation so that NaN also counts as empty.
    if (!(amount > 0.0f)) return false;
    if (amount >= 1.0f) return method == FillMethod::Radial90 || method == FillMethod::Radial180 || method == FillMethod::Radial360;
    // The origin indexes tables of four entries, so values outside them become 0.
    if (origin < 0 || origin > 3) origin = 0;
    const auto o = static_cast<std::size_t>(origin);
    // The pivot of the sweep, the direction (degrees, counter-clockwise from +u) the sweep spans
    // from when it runs counter-clockwise, and the angle it spans. Offsets are scaled so that each
    // quarter of the sweep covers a unit square: the angles follow the picture's proportions.
    float du = 0, dv = 0, from = 0, span = 0;
    switch (method) {
        // The pivot is a corner: bottom left, top left, top right, bottom right for origins 0 to
        // 3.
        case FillMethod::Radial90: {
            static constexpr float cx[] = {0, 0, 1, 1}, cy[] = {0, 1, 1, 0}, a0[] = {0, -90, 180, 90};
            du = u - cx[o];
            dv = v - cy[o];
            from = a0[o];
            span = 90;
            break;
        }
        // The pivot is the middle of an edge: bottom, left, top, right. The axis along that edge
        // is doubled, so from the bottom middle the top right corner has offsets (1, 1) and lies
        // at 45 degrees whatever the picture's shape.
        case FillMethod::Radial180: {
            static constexpr float cx[] = {0.5f, 0, 0.5f, 1}, cy[] = {0, 0.5f, 1, 0.5f}, a0[] = {0, -90, 180, 90};
            du = (u - cx[o]) * (origin % 2 == 0 ? 2.0f : 1.0f);
            dv = (v - cy[o]) * (origin % 2 == 0 ? 1.0f : 2.0f);
            from = a0[o];
            span = 180;
            break;
        }
        // The pivot is the centre, and the sweep starts at the bottom, right, top or left.
        case FillMethod::Radial360: {
            static constexpr float a0[] = {-90, 0, 90, 180};
            du = (u - 0.5f) * 2.0f;
            dv = (v - 0.5f) * 2.0f;
            from = a0[o];
            span = 360;
            break;
        }
        default: return false;
    }
    constexpr float kDegrees = 57.29577951308232f;
    // The angle past the start of the sweep, brought into 0 to 360; fmod keeps the sign, hence the
    // correction below.
    float rel = std::fmod(std::atan2(dv, du) * kDegrees - from, 360.0f);
    if (rel < 0) rel += 360.0f;
    // Behind the pivot of a quarter or half sweep (only its edges, by rounding): the nearer end.
    if (rel > span) rel = rel > 180.0f + span * 0.5f ? 0.0f : span;
    // A clockwise fill takes the far end of the span. For Radial360 from the top (origin 2, start
    // 90), the middle of the right edge is at angle 0, so rel is -90 + 360 = 270. With amount
    // 0.25, filled is 90 and 270 >= 360 - 90 holds: the first clockwise quarter ends there.
    const float filled = amount * span;
    return clockwise ? rel >= span - filled : rel <= filled;
}

// Returns a copy of the sprite's texels with those outside the sweep set to 0. The picture belongs
// to the image and is overwritten by the next rebuild; null means an empty area.
const PixelBuffer* Image::RadialPicture(Rasterizer& raster, const PixelBuffer& source, int x0, int y0, int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    const float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 1.0f, 0.0f, 1.0f);
    RadialCache& c = m_radial;
    const Rect rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h));
    // The source is compared by address, not by content, so changing its pixels in place does not
    // by itself cause a rebuild.
    if (c.source == &source && c.rect == rect && c.amount == amount && c.method == fillMethod &&
        c.origin == fillOrigin && c.clockwise == fillClockwise && !c.pixels.empty())
        return &c.pixels;
    // The old picture may still be waiting in the recorded draws of a deferred rasterizer.
    if (!c.pixels.empty()) raster.Flush();
    c.pixels.Resize(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* in = source.row(y0 + y) + x0;
        std::uint32_t* out = c.pixels.row(y);
        // Sampled at texel centres, with row 0 at the top: for h 4 the first row has v = 1 - 0.125
        // = 0.875.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            out[x] = InRadialFill(u, v, fillMethod, fillOrigin, fillClockwise, amount) ? in[x] : 0u;
        }
    }
    c.pixels.AnalyzeAlpha();
    c.source = &source;
    c.rect = rect;
    c.amount = amount;
    c.method = fillMethod;
    c.origin = fillOrigin;
    c.clockwise = fillClockwise;
    return &c.pixels;
}

// Size in canvas units, so it depends on the canvas above: 200x100 pixels at 0.5 units each give
// 100x50.
Vector2 Image::preferredSize() const {
    if (!sprite) return Vector2::zero();
    const float k = SpriteUnitsPerPixel(*sprite, canvas(), pixelsPerUnitMultiplier);
    return {sprite->rect().width * k, sprite->rect().height * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const Vector2 s = preferredSize();
    // The anchors are brought together first, so that sizeDelta is the size itself and not an
    // addition to a stretch with the parent.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = s;
}

void RawImage::DrawGraphic(UiDrawContext& ctx) {
    if (!texture) {
        Graphic::DrawGraphic(ctx);
        return;
    }
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster) return;
    const Rect r = rt->rect();
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // uvRect holds fractions of the texture, scaled here to texels. In a texture 100 high, uv y
    // from 0 to 0.25 takes rows 75 to 100.
    const float u0 = uvRect.xMin() * tw, u1 = uvRect.xMax() * tw;
    // uv y runs from the bottom; texel rows from the top.
    const float v0 = (1.0f - uvRect.yMax()) * th, v1 = (1.0f - uvRect.yMin()) * th;
    ctx.raster->SetClip(ctx.clip);
    ctx.raster->DrawImage(texture->pixels(), u0, v0, u1, v1, ctx.toPixel * RectMap(r.xMin(), r.yMin(), r.xMax(), r.yMax()),
                          TintOf(drawColor(), ctx.alpha));
}

// One unit per texel of the part shown, without the canvas scaling Image uses. fabs keeps the size
// positive for a uvRect with negative width or height.
Vector2 RawImage::preferredSize() const {
    if (!texture) return Vector2::zero();
    return {static_cast<float>(texture->width()) * std::fabs(uvRect.width),
            static_cast<float>(texture->height()) * std::fabs(uvRect.height)};
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = preferredSize();
}

}  // namespace engine
