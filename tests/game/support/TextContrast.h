#pragma once
// The contrast of every text on screen against what lies behind it, measured on the frame the
// test has just drawn, with the relative luminance and contrast ratio of WCAG 2.1.
//
// How one text is measured:
// - Which texts: every enabled UI text on an active object, reached by the canvases' own draw
//   walk (so a text outside its mask or behind a closed group is not counted), with something
//   other than white space to show and a group alpha above 5 %.
// - Where it is drawn: the frame is drawn a second time with every text made transparent (the
//   scene is otherwise untouched, no time passes). The pixels of the text's rectangle that differ
//   between the two frames are its glyphs; a text none of whose pixels differ is covered or
//   clipped away, unless its colour equals what is behind it, which is reported.
// - What is behind it: the pixels of the second frame under the glyphs, taken at their median
//   luminance (the dominant colour behind the letters, not the odd spot of a border).
// - Its colour: the text's drawn colour (its own times its material's, both ends of a gradient
//   when it has one, and every colour its rich-text colour tags give a part of it), mixed over
//   the background by its alpha. The worst of these is the text's ratio.
// - The colour is the declared one, not read from the frame: a text lying under another
//   window's dimming mask is thus held to its own undimmed colour against the dimmed pixels
//   behind it. The measure is meant for the windows on top.
// - An outline: a text whose font material draws an opaque outline at least one screen pixel
//   wide is read against its outline, which rings every glyph and so stands between the fill
//   and any background; such a text is measured fill against outline colour. A thinner or
//   translucent outline does not count and the fill is measured against the background.
//
// Screenshot tests call MeasureTextContrast() right after drawing the frame they save (the frame
// they saved is drawn again at the end, so the screenshot is unchanged) and report
// ContrastFailures(). A shot taken mid-animation (a fade, a flight) is exempt: its test names
// it so and does not call this.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace gametest {

// The WCAG relative luminance of an sRGB colour with channels 0..1.
inline double RelativeLuminance(const engine::Color& c) {
    const auto lin = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// The WCAG contrast ratio of two colours, 1 to 21.
inline double ContrastRatio(const engine::Color& x, const engine::Color& y) {
    const double a = RelativeLuminance(x), b = RelativeLuminance(y);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct TextContrast {
    std::string window;  // the window the text belongs to (its top "UI…" object below the root)
    std::string path;    // the text's object path from its root
    std::string text;
    double ratio = 21.0;
    engine::Color fill;
    engine::Color behind;  // the background, or the outline colour for an outlined text
    bool outlined = false;
    int glyphPixels = 0;
};

namespace contrast_detail {

inline engine::Color FramePixel(const engine::PixelBuffer& frame, int x, int y) {
    const std::uint32_t p = engine::pixel::ToStraight(frame.At(x, y));
    return engine::Color::FromBytes(static_cast<std::uint8_t>(engine::pixel::R(p)), static_cast<std::uint8_t>(engine::pixel::G(p)),
                                    static_cast<std::uint8_t>(engine::pixel::B(p)));
}

inline engine::Color Over(const engine::Color& top, float alpha, const engine::Color& under) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1.0f};
}

inline std::string PathOf(engine::Transform* t) {
    std::string path;
    for (; t; t = t->parent()) path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// The outermost object named "UI…" below the root (a window's object), or the root's name.
inline std::string WindowOf(engine::Transform* t) {
    std::string window;
    for (; t && t->parent(); t = t->parent()) {
        const std::string& name = t->gameObject()->name();
        if (name.rfind("UI", 0) == 0 && name != "UI") window = name;
    }
    if (window.empty() && t) window = t->gameObject()->name();
    return window;
}

inline std::string Hex(const engine::Color& c) {
    char buf[8];
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

// The colours a rich text's own colour tags give parts of it ("<color=#RRGGBB>" or
// "#RRGGBBAA"); each part is measured like the whole.
inline std::vector<engine::Color> RichTextColours(const std::string& text) {
    std::vector<engine::Color> out;
    const std::string tag = "<color=#";
    for (auto at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) {
        const auto end = text.find('>', at);
        if (end == std::string::npos) break;
        const std::string hex = text.substr(at + tag.size(), end - at - tag.size());
        if (hex.size() != 6 && hex.size() != 8) continue;
        if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
        const auto byte = [&hex](int i) { return static_cast<std::uint8_t>(std::stoi(hex.substr(static_cast<std::size_t>(i), 2), nullptr, 16)); };
        out.push_back(engine::Color::FromBytes(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 255));
    }
    return out;
}

struct Seen {
    engine::TextGraphic* text;
    engine::PixelRect rect;  // on screen, inside its clip
    float alpha;  // the group alpha above the text
    float pixelScale;
};

}  // namespace contrast_detail

// Measures every text of the frame last drawn (see the file comment). Empty when nothing was
// drawn.
inline std::vector<TextContrast> MeasureTextContrast() {
    using namespace contrast_detail;
    std::vector<TextContrast> out;
    const engine::PixelBuffer* last = engine::RenderSystem::lastFrame();
    if (!last || last->empty()) return out;
    const engine::PixelBuffer with = *last;
    const engine::PixelRect screen{0, 0, with.width(), with.height()};

    std::vector<Seen> seen;
    const engine::PixelRect full{-1000000, -1000000, 2000000, 2000000};
    for (engine::Canvas* canvas : engine::Canvas::SortedCanvases()) {
        if (!canvas->isRootCanvas()) continue;
        canvas->Visit(canvas->ScreenView(), engine::ToAffine2D(canvas->transform()->localToWorldMatrix()), full,
                      [&](const engine::UiVisit& v) {
                          auto* text = dynamic_cast<engine::TextGraphic*>(v.graphic);
                          if (!text || !text->enabled() || v.clip.empty()) return;
                          if (text->text.find_first_not_of(" \t\r\n") == std::string::npos) return;
                          const float alpha = v.alpha * text->drawColor().a;
                          if (alpha <= 0.05f) return;
                          const engine::RectTransform* rt = text->rectTransform();
                          if (!rt) return;
                          const engine::Rect r = rt->rect();
                          const float xs[2] = {r.xMin(), r.xMax()}, ys[2] = {r.yMin(), r.yMax()};
                          float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                          for (float x : xs) {
                              for (float y : ys) {
                                  const float px = v.toPixel.MapX(x, y), py = v.toPixel.MapY(x, y);
                                  x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
                              }
                          }
                          // Overflowing texts draw beyond their rectangle: a margin of half its
                          // height on each side takes their glyphs in.
                          const float margin = (y1 - y0) * 0.5f;
                          engine::PixelRect box{static_cast<int>(std::floor(x0 - margin)), static_cast<int>(std::floor(y0 - margin)),
                                                static_cast<int>(std::ceil(x1 - x0 + 2 * margin)),
                                                static_cast<int>(std::ceil(y1 - y0 + 2 * margin))};
                          box = box.Intersect(v.clip).Intersect(screen);
                          if (box.empty()) return;
                          const float scale = std::sqrt(std::fabs(v.toPixel.a * v.toPixel.d - v.toPixel.b * v.toPixel.c));
                          seen.push_back({text, box, v.alpha, scale});
                      });
    }

    // The frame again with every text transparent, then back as it was.
    std::vector<float> alphas;
    for (const Seen& s : seen) {
        alphas.push_back(s.text->color.a);
        s.text->color.a = 0.0f;
    }
    engine::RenderSystem::RenderFrame();
    const engine::PixelBuffer* drawn = engine::RenderSystem::lastFrame();
    const engine::PixelBuffer without = drawn ? *drawn : with;
    for (std::size_t i = 0; i < seen.size(); ++i) seen[i].text->color.a = alphas[i];
    engine::RenderSystem::RenderFrame();

    for (const Seen& s : seen) {
        std::vector<std::pair<double, engine::Color>> under;
        for (int y = s.rect.y; y < s.rect.y + s.rect.h; ++y) {
            for (int x = s.rect.x; x < s.rect.x + s.rect.w; ++x) {
                if (with.At(x, y) == without.At(x, y)) continue;
                const engine::Color c = FramePixel(without, x, y);
                under.emplace_back(RelativeLuminance(c), c);
            }
        }
        TextContrast m;
        m.window = WindowOf(s.text->transform());
        m.path = PathOf(s.text->transform());
        m.text = s.text->text;
        m.glyphPixels = static_cast<int>(under.size());
        if (under.empty()) {
            // Nothing of the text changed the frame: covered or clipped, unless it is drawn in
            // the very colour behind it.
            const engine::Color centre = FramePixel(without, s.rect.x + s.rect.w / 2, s.rect.y + s.rect.h / 2);
            if (ContrastRatio(s.text->drawColor(), centre) > 1.05) continue;
            under.emplace_back(RelativeLuminance(centre), centre);
        }
        std::nth_element(under.begin(), under.begin() + under.size() / 2, under.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const engine::Color background = under[under.size() / 2].second;

        std::vector<engine::Color> fills = {s.text->drawColor()};
        if (s.text->gradient.enabled) fills = {fills[0] * s.text->gradient.top, fills[0] * s.text->gradient.bottom};
        if (s.text->richText) {
            for (const engine::Color& c : RichTextColours(s.text->text)) fills.push_back(c * engine::Color{1, 1, 1, s.text->drawColor().a});
        }
        const auto& material = s.text->fontMaterial;
        const float size = s.text->fontSizeUsed() > 0 ? static_cast<float>(s.text->fontSizeUsed()) : s.text->fontSize;
        const float outlinePixels = material ? material->outlineWidth * size * s.pixelScale : 0.0f;
        m.outlined = material && material->outlineColor.a >= 0.5f && outlinePixels >= 1.0f;
        m.behind = m.outlined ? Over(material->outlineColor, material->outlineColor.a * s.alpha, background) : background;
        m.ratio = 21.0;
        for (const engine::Color& f : fills) {
            const engine::Color fill = Over(f, s.alpha * f.a, m.behind);
            const double ratio = ContrastRatio(fill, m.behind);
            if (ratio < m.ratio) m.ratio = ratio, m.fill = fill;
        }
        out.push_back(std::move(m));
    }
    return out;
}

// One line per text under the ratio: window, object path, ratio, the two colours and the text.
// With `windows` given, only the texts of those windows count (names as the classes give them;
// a shot of a window over others judges that window, the others have shots of their own).
inline std::string ContrastFailures(const std::vector<TextContrast>& measured, double minimum = 4.5,
                                    const std::vector<std::string>& windows = {}) {
    std::ostringstream s;
    for (const TextContrast& m : measured) {
        if (m.ratio >= minimum) continue;
        if (!windows.empty()) {
            const std::string name = m.window.substr(0, m.window.find('('));
            if (std::find(windows.begin(), windows.end(), name) == windows.end()) continue;
        }
        s << m.window << ": " << m.path << " " << std::round(m.ratio * 100) / 100 << ":1 ("
          << contrast_detail::Hex(m.fill) << " on " << (m.outlined ? "outline " : "") << contrast_detail::Hex(m.behind) << ") \""
          << m.text.substr(0, 40) << "\"\n";
    }
    return s.str();
}

}  // namespace gametest
