#pragma once
// Lays out and rasterises the text of a text control with SDL_ttf.
//
// The layout works in pixels: sizes given in the control's units are multiplied by pixelScale (the
// canvas scale), so text is rendered at the size it is shown and stays sharp. It splits the text into
// rich-text runs, picks for every character the first face of the font that has it (fallback), wraps
// lines at spaces and around CJK characters (a word longer than the line is broken between
// characters), aligns the lines in the control's rectangle, drops the lines that do not fit when the
// vertical overflow truncates, and can shrink the size to fit (best fit). The glyphs can be dressed
// with a vertical colour gradient and an outline (a font material's look). The result is one image
// of the laid-out text with its place in the rectangle.

#include <memory>
#include <string_view>

#include "engine/render/PixelBuffer.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct TextSettings {
    std::string_view text;
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    bool richText = true;
    Rgba8 color;  // colour of the runs that no <color> tag colours
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rectangle in units; 0 leaves that direction unbounded.
    float width = 0;
    float height = 0;
    float pixelScale = 1;  // pixels per unit
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    // An outline around the glyphs, as wide as this fraction of the size drawn (0: none).
    Rgba8 outlineColor{0, 0, 0, 255};
    float outlineWidth = 0;
    // A drop shadow of the glyphs (and their outline) in this colour, moved by this offset in
    // units (x right, y up); none while its alpha is 0 or the offset is zero.
    Rgba8 shadowColor{0, 0, 0, 0};
    float shadowOffsetX = 0;
    float shadowOffsetY = 0;
    // A vertical gradient multiplied into the glyphs' colours, from the top of the text to its
    // bottom, while on.
    bool gradient = false;
    Rgba8 gradientTop;
    Rgba8 gradientBottom;
};

struct TextImage {
    PixelBuffer pixels;  // premultiplied; empty when there is nothing to draw
    // Top-left of the image relative to the rectangle's top-left, in units (y grows downwards).
    float x = 0;
    float y = 0;
    float pixelScale = 1;
    int fontSizeUsed = 0;
    int lineCount = 0;
    // Size of the laid-out text in units: widest line and total height.
    float textWidth = 0;
    float textHeight = 0;
};

class TextLayout {
public:
    static TextImage Render(const TextSettings& settings);
    // The size the text wants in units: width without wrapping, height when wrapped at the width.
    static void PreferredSize(const TextSettings& settings, float& width, float& height);
    // Widest outline drawn, as a fraction of the size: wider ones are drawn at this width.
    static constexpr float kMaxOutlineWidth = 0.25f;
};

}  // namespace engine
