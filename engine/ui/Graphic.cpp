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

float SpriteUnitsPerPixel(const Sprite& s, const Canvas* canvas, float multiplier) {
    const float ref = canvas ? canvas->referencePixelsPerUnit : 100.0f;
    const float ppu = s.pixelsPerUnit() / (ref > 0 ? ref : 100.0f) * (multiplier > 0 ? multiplier : 1.0f);
    return ppu > 0 ? 1.0f / ppu : 1.0f;
}

}  // namespace

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    }
    return nullptr;
}

void Graphic::DrawGraphic(UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster) return;
    const Rect r = rt->rect();
    ctx.raster->SetClip(ctx.clip);
    ctx.raster->FillQuad(ctx.toPixel * RectMap(r.xMin(), r.yMin(), r.xMax(), r.yMax()), TintOf(drawColor(), ctx.alpha));
}

void Image::DrawGraphic(UiDrawContext& ctx) {
    if (!sprite) {
        Graphic::DrawGraphic(ctx);
        return;
    }
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster) return;
    Rect r = rt->rect();
    if (preserveAspect && type == ImageType::Simple && sprite->rect().height > 0 && r.height != 0) {
        const float sa = sprite->rect().width / sprite->rect().height;
        const float ra = r.width / r.height;
        if (ra > sa) {
            const float w = r.height * sa;
            r = {r.x + (r.width - w) * rt->pivot.x, r.y, w, r.height};
        } else {
            const float h = r.width / sa;
            r = {r.x, r.y + (r.height - h) * rt->pivot.y, r.width, h};
        }
    }
    ctx.raster->SetClip(ctx.clip);
    const std::uint32_t tint = TintOf(drawColor(), ctx.alpha);
    SpriteQuad q{r.xMin(), r.yMin(), r.xMax(), r.yMax()};
    if (type == ImageType::Sliced || type == ImageType::Tiled) {
        q.sliced = true;
        FitBorder(*sprite, SpriteUnitsPerPixel(*sprite, ctx.canvas, pixelsPerUnitMultiplier), r.width, r.height, q);
        DrawSpriteQuad(*ctx.raster, *sprite, q, ctx.toPixel, tint, MaskTest::None);
        return;
    }
    if (type == ImageType::Filled) {
        const float f = std::clamp(std::isfinite(fillAmount) ? fillAmount : 1.0f, 0.0f, 1.0f);
        if (f <= 0.0f) return;
        // A filled image crops the picture and the rectangle alike; the cropped part is a sub-sprite.
        const Rect sr = sprite->rect();
        Rect sub = sr;
        if (fillMethod == FillMethod::Horizontal) {
            sub.width = sr.width * f;
            if (fillOrigin == 1) sub.x = sr.x + sr.width - sub.width;
            const float w = r.width * f;
            q.x0 = fillOrigin == 1 ? r.xMax() - w : r.xMin();
            q.x1 = q.x0 + w;
        } else {
            sub.height = sr.height * f;
            if (fillOrigin == 1) sub.y = sr.y + sr.height - sub.height;
            const float h = r.height * f;
            q.y0 = fillOrigin == 1 ? r.yMax() - h : r.yMin();
            q.y1 = q.y0 + h;
        }
        if (const Texture2D* tex = sprite->texture().get()) {
            const float ty0 = static_cast<float>(tex->height()) - (sub.y + sub.height);
            ctx.raster->DrawImage(tex->pixels(), sub.x, ty0, sub.x + sub.width, ty0 + sub.height,
                                  ctx.toPixel * RectMap(q.x0, q.y0, q.x1, q.y1), tint);
        }
        return;
    }
    DrawSpriteQuad(*ctx.raster, *sprite, q, ctx.toPixel, tint, MaskTest::None);
}

Vector2 Image::preferredSize() const {
    if (!sprite) return Vector2::zero();
    const float k = SpriteUnitsPerPixel(*sprite, canvas(), pixelsPerUnitMultiplier);
    return {sprite->rect().width * k, sprite->rect().height * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    const Vector2 s = preferredSize();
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
    const float u0 = uvRect.xMin() * tw, u1 = uvRect.xMax() * tw;
    // uv y runs from the bottom; texel rows from the top.
    const float v0 = (1.0f - uvRect.yMax()) * th, v1 = (1.0f - uvRect.yMin()) * th;
    ctx.raster->SetClip(ctx.clip);
    ctx.raster->DrawImage(texture->pixels(), u0, v0, u1, v1, ctx.toPixel * RectMap(r.xMin(), r.yMin(), r.xMax(), r.yMax()),
                          TintOf(drawColor(), ctx.alpha));
}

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
