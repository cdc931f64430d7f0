#pragma once
// Text controls. Three kinds share one text engine (TextLayout):
// - Text: the plain UI text label (rich tags on by default, as the label type has them).
// - RichTextLabel: the rich UI text, with automatic sizing between a minimum and maximum size.
// - WorldText: rich text drawn in the world by a renderer (sorted like sprites).
// The text is laid out and rasterised when something that changes its look changes (text, font,
// size, style, colour, rectangle, scale on screen), and drawn from the cached image otherwise.

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// How a font material dresses a text's glyphs: this engine draws its outline. A text without a
// material draws its glyphs bare.
struct FontMaterial {
    std::string name;
    Color outlineColor = Color::black();
    // Width of the outline as a fraction of the size the text is drawn at (0: none).
    float outlineWidth = 0.0f;
    // A drop shadow under the glyphs and their outline (alpha 0: none), moved by the offset in
    // units, x right and y up.
    Color shadowColor = Color(0.0f, 0.0f, 0.0f, 0.0f);
    float shadowOffsetX = 0.0f;
    float shadowOffsetY = 0.0f;
};

// A vertex-colour gradient over a text: the top colour at its top, the bottom colour at its
// bottom, multiplied into the text's colour while enabled.
struct TextGradient {
    bool enabled = false;
    Color top = Color::white();
    Color bottom = Color::white();
};

// The shown text of one control: its settings and the image made from them.
class TextCache {
public:
    // Draws the text in the rectangle (object space, y up) with the given map to pixels.
    void Draw(Rasterizer& raster, const TextSettings& settings, const Rect& rect, const Affine2D& toPixel,
              const PixelRect& clip, float alpha);
    // Lays out and rasterises the text when its settings changed since the last call. The old image
    // may still be waiting in a deferred rasterizer's draws: that one (when given) runs them first.
    const TextImage& Prepare(const TextSettings& settings, Rasterizer* pending = nullptr);
    const TextImage& image() const { return m_image; }
    int renders() const { return m_renders; }

private:
    bool Same(const TextSettings& s) const;

    TextImage m_image;
    std::string m_text;
    TextSettings m_settings;
    bool m_valid = false;
    int m_renders = 0;
};

class TextGraphic : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;  // null: the default font
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    // The font material; null draws the font's default look.
    std::shared_ptr<const FontMaterial> fontMaterial;
    TextGradient gradient;

    void DrawGraphic(UiDrawContext& context) override;
    Vector2 preferredSize() const override;
    // Width and height of the laid-out text (as last drawn), in canvas units.
    float preferredWidth() const;
    float preferredHeight() const;
    // The size the text was drawn at (differs from fontSize with best fit).
    int fontSizeUsed() const { return m_cache.image().fontSizeUsed; }
    const TextCache& cache() const { return m_cache; }

protected:
    TextSettings Settings(float width, float height, float pixelScale) const;
    TextCache m_cache;
};

class Text final : public TextGraphic {};

class RichTextLabel final : public TextGraphic {
public:
    RichTextLabel() { fontSize = 36.0f; }
    // Unity-style names for the automatic size.
    bool enableAutoSizing() const { return bestFit; }
    void SetEnableAutoSizing(bool on) { bestFit = on; }
};

class WorldText final : public Renderer {
public:
    std::string text;
    std::shared_ptr<Font> font;
    // Size of one em in world units.
    float fontSize = 0.36f;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // The text box in world units, centred on the object; 0 leaves a direction unbounded.
    Vector2 size{0.0f, 0.0f};

    bool IsDrawable() const override { return enabled() && !text.empty() && color.a > 0.0f; }
    void Draw(RenderContext& context) override;
    const TextCache& cache() const { return m_cache; }

private:
    TextCache m_cache;
};

}  // namespace engine
