/*
 * Gathers the look of a text control into a TextSettings, has TextLayout make an image of it and
 * draws that image until a setting differs. TextGraphic does this for UI text within its
 * rectangle, WorldText for text centred on an object. Both own a TextCache, whose Prepare renders
 * again when Same finds a difference and whose Draw places the image. The main colour's alpha is
 * kept out of the settings and applied at draw time, so fading a text does not render it again.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Alpha is fixed at 255 because the callers pass the colour's own alpha to TextCache::Draw as part
// of the tint.
Rgba8 Bytes(Color c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

Rgba8 BytesWithAlpha(Color c) {
    Rgba8 out = Bytes(c);
    out.a = static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(c.a) ? c.a : 0.0f, 0.0f, 1.0f) * 255.0f));
    return out;
}

// Pixels per unit of a map, rounded so that tiny changes of scale (a tween) do not re-render each frame.
float PixelScale(const Affine2D& m) {
    // The root of the determinant is the mean scale of the two axes, unaffected by rotation or
    // mirroring.
    const float s = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    if (!std::isfinite(s) || s <= 0) return 0.0f;
    // Steps of 1/64: a scale of 1.004 becomes 1. A scale under 1/128 becomes 0, which
    // TextCache::Draw skips.
    return std::round(s * 64.0f) / 64.0f;
}

}  // namespace

const TextImage& TextCache::Prepare(const TextSettings& s, Rasterizer* pending) {
    if (!Same(s)) {
        // Draws already queued may still read the pixels of m_image, so they must run before it is
        // replaced.
        if (pending) pending->Flush();
        m_image = TextLayout::Render(s);
        // The cache keeps its own copy of the characters, which Same compares; the text in
        // m_settings is emptied so that it does not refer to the caller's string.
        m_text.assign(s.text);
        m_settings = s;
        m_settings.text = {};
        m_valid = true;
        ++m_renders;
    }
    return m_image;
}

bool TextCache::Same(const TextSettings& s) const {
    const TextSettings& o = m_settings;
    // A setting that affects the image must be compared here, or changing it leaves the old
    // picture on screen. m_valid makes the first call render even if the settings equal the
    // defaults.
    return m_valid && s.text == m_text && s.font == o.font && s.fontSize == o.fontSize && s.fontStyle == o.fontStyle &&
           s.richText == o.richText && s.color == o.color && s.lineSpacing == o.lineSpacing &&
           s.alignment == o.alignment && s.horizontalOverflow == o.horizontalOverflow &&
           s.verticalOverflow == o.verticalOverflow && s.width == o.width && s.height == o.height &&
           s.pixelScale == o.pixelScale && s.bestFit == o.bestFit && s.minSize == o.minSize && s.maxSize == o.maxSize &&
           s.outlineColor == o.outlineColor && s.outlineWidth == o.outlineWidth && s.shadowColor == o.shadowColor &&
           s.shadowOffsetX == o.shadowOffsetX && s.shadowOffsetY == o.shadowOffsetY && s.gradient == o.gradient &&
           s.gradientTop == o.gradientTop && s.gradientBottom == o.gradientBottom;
}

void TextCache::Draw(Rasterizer& raster, const TextSettings& s, const Rect& r, const Affine2D& toPixel,
                     const PixelRect& clip, float alpha) {
    // The negated test also turns away a NaN scale.
    if (!(s.pixelScale > 0)) return;
    Prepare(s, &raster);
    if (m_image.pixels.empty()) return;
    // Converts image pixels to units with the scale the image was rendered at: 200 pixels at scale
    // 2 are 100 units. toPixel carries the exact scale, which makes up for the rounding in
    // PixelScale.
    const float k = 1.0f / m_image.pixelScale;
    const float w = static_cast<float>(m_image.pixels.width()) * k;
    const float h = static_cast<float>(m_image.pixels.height()) * k;
    // Maps a unit square to the image's place, starting at the rectangle's top-left corner plus
    // the image's offset. The height is negative because image rows run down while y points up.
    const Affine2D local{w, 0.0f, 0.0f, -h, r.xMin() + m_image.x, r.yMax() - m_image.y};
    raster.SetClip(clip);
    raster.DrawImage(m_image.pixels, 0.0f, 0.0f, static_cast<float>(m_image.pixels.width()),
                     static_cast<float>(m_image.pixels.height()), toPixel * local, TintOf(Color::white(), alpha));
}

TextSettings TextGraphic::Settings(float width, float height, float pixelScale) const {
    TextSettings s;
    s.text = text;
    s.font = font;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.richText = richText;
    s.color = Bytes(drawColor());
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.width = width;
    s.height = height;
    s.pixelScale = pixelScale;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    if (fontMaterial) {
        s.outlineColor = BytesWithAlpha(fontMaterial->outlineColor);
        s.outlineWidth = fontMaterial->outlineWidth;
        s.shadowColor = BytesWithAlpha(fontMaterial->shadowColor);
        s.shadowOffsetX = fontMaterial->shadowOffsetX;
        s.shadowOffsetY = fontMaterial->shadowOffsetY;
    }
    if (gradient.enabled) {
        s.gradient = true;
        s.gradientTop = BytesWithAlpha(gradient.top);
        s.gradientBottom = BytesWithAlpha(gradient.bottom);
    }
    return s;
}

void TextGraphic::DrawGraphic(UiDrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || !ctx.raster || text.empty()) return;
    const Rect r = rt->rect();
    // A rectangle may have a negative width or height; the layout takes plain lengths.
    const TextSettings s = Settings(std::fabs(r.width), std::fabs(r.height), PixelScale(ctx.toPixel));
    m_cache.Draw(*ctx.raster, s, r, ctx.toPixel, ctx.clip, drawColor().a * ctx.alpha);
}

Vector2 TextGraphic::preferredSize() const {
    const RectTransform* rt = rectTransform();
    const float w = rt ? std::fabs(rt->rect().width) : 0.0f;
    float pw = 0, ph = 0;
    // A height of 0 leaves the text unbounded downwards, and at scale 1 the layout's pixels equal
    // units.
    TextLayout::PreferredSize(Settings(w, 0.0f, 1.0f), pw, ph);
    return {pw, ph};
}

float TextGraphic::preferredWidth() const { return preferredSize().x; }
float TextGraphic::preferredHeight() const { return preferredSize().y; }

void WorldText::Draw(RenderContext& ctx) {
    if (!ctx.raster || text.empty()) return;
    const Affine2D toPixel = ctx.ObjectToPixel();
    TextSettings s;
    s.text = text;
    s.font = font;
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.richText = richText;
    s.color = Bytes(color);
    s.alignment = alignment;
    s.width = std::fabs(size.x);
    s.height = std::fabs(size.y);
    // A box without width has nothing to wrap at, so lines end at line breaks alone.
    s.horizontalOverflow = s.width > 0 ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.pixelScale = PixelScale(toPixel);
    // An unbounded box is centred on the object: lay it out first, then place it.
    Rect r{-s.width * 0.5f, -s.height * 0.5f, s.width, s.height};
    if ((s.width <= 0 || s.height <= 0) && s.pixelScale > 0) {
        // Draw below calls Prepare again with the same settings and finds the image ready, so the
        // text is rendered once. A text measuring 3 by 0.5 gets a rectangle starting at (-1.5,
        // -0.25).
        const TextImage& img = m_cache.Prepare(s, ctx.raster);
        const float w = s.width > 0 ? s.width : img.textWidth, h = s.height > 0 ? s.height : img.textHeight;
        r = {-w * 0.5f, -h * 0.5f, w, h};
    }
    m_cache.Draw(*ctx.raster, s, r, toPixel, ctx.raster->clip(), color.a);
}

}  // namespace engine
