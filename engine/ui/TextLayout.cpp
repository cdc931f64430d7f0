/*
 * Turns a text and its settings into a picture, or into a size alone. Layouter parses the rich
 * text into runs, decodes them into glyphs with a face and an advance, breaks these into lines and
 * draws them through SDL_ttf. Render picks the font size, wraps, aligns the visible lines, draws
 * them and then applies gradient, outline and shadow in that order. Layout works in pixels, that
 * is units times pixelScale, and results are divided by the scale on the way out. PreferredSize
 * uses the same layout without drawing.
 */
#include "engine/ui/TextLayout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {

// Longest text laid out; longer texts are cut (a text control never shows more on one screen).
constexpr std::size_t kMaxBytes = 64 * 1024;
// Bounds the pixel size of runs with a size tag as well as the base size, which limits the glyph
// bitmaps SDL_ttf has to make.
constexpr int kMaxPixelSize = 600;

// One decoded character. `run` indexes m_runs and m_styles, `face` indexes the face list of that
// run's weight, and the byte range lets Draw copy the original UTF-8 instead of encoding it again.
struct Glyph {
    char32_t cp;
    int run;
    int face;
    std::uint32_t byteStart;  // within the run's text
    std::uint8_t byteLen;
    float advance;
};

// The look of one run after tags and settings are combined; m_styles holds one per entry of
// m_runs, in the same order.
struct RunStyle {
    int pixelSize;
    bool bold;
    bool italic;
    Rgba8 color;
};

// `end` is exclusive. The newline that closes a line and the spaces dropped at a wrap belong to no
// line, so the ranges may have gaps between them.
struct Line {
    int begin = 0;  // glyph range
    int end = 0;
    float width = 0;
    float height = 0;
    float ascent = 0;
};

// Decodes one UTF-8 sequence; invalid bytes become U+FFFD and consume one byte.
char32_t Decode(const std::string& s, std::size_t i, int& len) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Checks the bounds before the bits, so a sequence cut off by the end of the string fails here
    // and falls through to the single-byte replacement.
    auto cont = [&](std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    if (c < 0x80) {
        len = 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        len = 2;
        const char32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        // A value under 0x80 did not need two bytes. C1 81 decodes to 0x41 and is replaced by
        // U+FFFD, with both bytes consumed.
        return cp >= 0x80 ? cp : U'\uFFFD';
    }
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        len = 3;
        const char32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        // Rejects overlong forms and the surrogate range, which is not valid in UTF-8.
        return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? cp : U'\uFFFD';
    }
    if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        len = 4;
        const char32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                            ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                            (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        return cp >= 0x10000 && cp <= 0x10FFFF ? cp : U'\uFFFD';
    }
    len = 1;
    return U'\uFFFD';
}

// The no-break space U+00A0 is not listed, so a line does not break at it. 0x3000 is the
// ideographic space.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters between which a line may break without a space (CJK ideographs, kana, Hangul, full-width forms).
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Lays out one text at one base size. The constructor parses and measures the glyphs; Wrap must
// run before lines, heights, widths or Draw are used, and may run again with another width because
// it starts from an empty line list. The settings are held by reference and must outlive the
// object.
class Layouter {
public:
    Layouter(const TextSettings& s, float baseSize) : m_s(s) {
        m_font = s.font ? s.font : Font::Default();
        const float scale = std::isfinite(s.pixelScale) && s.pixelScale > 0 ? s.pixelScale : 1.0f;
        m_scale = scale;
        const bool bold = s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic;
        const bool italic = s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic;
        std::string_view text = s.text.substr(0, std::min(s.text.size(), kMaxBytes));
        m_runs = RichText::Parse(text, s.richText);
        m_styles.reserve(m_runs.size());
        for (const TextRun& r : m_runs) {
            // A size tag is given in units and replaces the base size, so best fit does not change
            // such runs. 14 units at scale 1.5 become 21 pixels.
            const float units = r.size > 0 ? r.size : baseSize;
            const int px = std::clamp(static_cast<int>(std::lround(units * scale)), 1, kMaxPixelSize);
            m_styles.push_back({px, bold || r.bold, italic || r.italic, r.hasColor ? r.color : s.color});
        }
        m_basePx = std::clamp(static_cast<int>(std::lround(baseSize * scale)), 1, kMaxPixelSize);
        // Comes last because choosing faces and advances goes through FontFor, which reads
        // m_styles and m_font.
        BuildGlyphs();
    }

    bool hasFaces() const { return !m_font->regular().empty(); }

    TTF_Font* FontFor(int run, int face) {
        const RunStyle& st = m_styles[run];
        const auto& faces = m_font->faces(st.bold);
        if (faces.empty()) return nullptr;
        face = std::clamp(face, 0, static_cast<int>(faces.size()) - 1);
        // Bold is synthesised just for fonts without bold faces; with them, the face list is
        // already the bold one and would be thickened twice.
        return FontCache::Get(faces[face], st.pixelSize, st.bold && !m_font->hasBoldFaces(), st.italic);
    }

    // Supplies the height of lines that have no glyph to measure, such as an empty line between
    // paragraphs.
    TTF_Font* BaseFont() {
        const auto& faces = m_font->regular();
        if (faces.empty()) return nullptr;
        return FontCache::Get(faces[0], m_basePx, false, false);
    }

    // Lays out the glyphs in lines for a maximum width in pixels (<= 0: no wrapping).
    void Wrap(float maxWidth) {
        m_lines.clear();
        Line line;
        line.begin = 0;
        int lastBreak = -1;  // glyph index after which the line may break
        // Closes the current line before glyph `end` and resets it; the caller then sets where the
        // next one begins.
        auto finish = [&](int end) {
            line.end = end;
            // Trailing spaces do not count for the line's width.
            int e = end;
            while (e > line.begin && IsSpace(m_glyphs[e - 1].cp)) --e;
            line.width = 0;
            for (int k = line.begin; k < e; ++k) line.width += m_glyphs[k].advance;
            // Trailing spaces are left out of the width but still count for the height, since
            // Measure goes over the whole range.
            Measure(line);
            m_lines.push_back(line);
            line = Line{};
        };
        float width = 0;
        const int n = static_cast<int>(m_glyphs.size());
        for (int i = 0; i < n; ++i) {
            const Glyph& g = m_glyphs[i];
            // The newline glyph is in neither line. A text ending in a newline therefore gets one
            // more, empty line from the last finish.
            if (g.cp == U'\n') {
                finish(i);
                line.begin = i + 1;
                width = 0;
                lastBreak = -1;
                continue;
            }
            // A space never starts a wrap; it hangs past the edge and is trimmed by finish. `i >
            // line.begin` leaves at least one glyph on a line however narrow the box is, and half
            // a pixel of slack absorbs rounding.
            if (maxWidth > 0 && !IsSpace(g.cp) && width + g.advance > maxWidth + 0.5f && i > line.begin) {
                // With advances of 10 and a width of 40, "ab cd" overflows at 'd'. The last break
                // is the space at index 2, so the line ends before index 3 with a trimmed width of
                // 20, and 'c' starts the next one. Without a break point, the word is cut before
                // glyph i.
                int breakAt = lastBreak >= line.begin ? lastBreak + 1 : i;
                // A CJK glyph may itself start a line, so nothing before it has to move down.
                if (IsCjk(g.cp)) breakAt = i;
                finish(breakAt);
                // Spaces at the start of a wrapped line are dropped.
                while (breakAt < i && IsSpace(m_glyphs[breakAt].cp)) ++breakAt;
                line.begin = breakAt;
                width = 0;
                // Glyphs between the break and i were already passed and now belong to the new
                // line, so their advances are counted again.
                for (int k = breakAt; k < i; ++k) width += m_glyphs[k].advance;
                lastBreak = -1;
            }
            width += g.advance;
            if (IsSpace(g.cp) || IsCjk(g.cp)) lastBreak = i;
            // A break is also allowed in front of a CJK glyph, even when the one before it is a
            // Latin letter.
            if (i + 1 < n && IsCjk(m_glyphs[i + 1].cp)) lastBreak = i;
        }
        // Runs even when there are no glyphs, so a layout has at least one line after Wrap.
        finish(n);
    }

    const std::vector<Line>& lines() const { return m_lines; }
    float TotalHeight(std::size_t count) const {
        float h = 0;
        for (std::size_t i = 0; i < count && i < m_lines.size(); ++i) h += m_lines[i].height;
        return h;
    }
    float MaxWidth(std::size_t count) const {
        float w = 0;
        for (std::size_t i = 0; i < count && i < m_lines.size(); ++i) w = std::max(w, m_lines[i].width);
        return w;
    }
    float scale() const { return m_scale; }

    // Draws the lines [0, count) into an image whose top-left is at (ox, oy) in layout pixels.
    void Draw(PixelBuffer& image, std::size_t count, const std::vector<float>& lineX, float top, float ox, float oy) {
        float y = top;
        std::string piece;
        for (std::size_t li = 0; li < count; ++li) {
            const Line& ln = m_lines[li];
            float x = lineX[li];
            int k = ln.begin;
            while (k < ln.end) {
                const int run = m_glyphs[k].run, face = m_glyphs[k].face;
                piece.clear();
                float w = 0;
                int j = k;
                // Neighbouring glyphs with the same run and face share a font and a colour, so
                // they are rendered as one string in one call.
                for (; j < ln.end && m_glyphs[j].run == run && m_glyphs[j].face == face; ++j) {
                    const Glyph& g = m_glyphs[j];
                    // A tab is drawn as a space, matching the advance BuildGlyphs measured for it.
                    if (g.cp != U'\t') piece.append(m_runs[run].text, g.byteStart, g.byteLen);
                    else piece.push_back(' ');
                    w += g.advance;
                }
                TTF_Font* font = FontFor(run, face);
                if (font && !piece.empty()) {
                    // The font may be null or the rendering may fail; the piece is then left
                    // blank, but x still moves on below and the rest of the line keeps its place.
                    const Rgba8 c = m_styles[run].color;
                    SDL_Surface* surf = TTF_RenderUTF8_Blended(font, piece.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
                    if (surf) {
                        const float baseline = y + ln.ascent;
                        // Puts the pieces of a line on one baseline whatever their size: in a line
                        // with ascent 30, a piece whose font has ascent 12 starts 18 pixels below
                        // the line's top.
                        Blit(image, surf, static_cast<int>(std::lround(x - ox)),
                             static_cast<int>(std::lround(baseline - TTF_FontAscent(font) - oy)));
                        SDL_FreeSurface(surf);
                    }
                }
                // Moves by the summed advances, not by the surface's width, so the pieces stand
                // where Wrap and the alignment assumed them.
                x += w;
                k = j;
            }
            y += ln.height;
        }
    }

private:
    void BuildGlyphs() {
        m_glyphs.clear();
        for (int r = 0; r < static_cast<int>(m_runs.size()); ++r) {
            const std::string& t = m_runs[r].text;
            const auto& faces = m_font->faces(m_styles[r].bold);
            std::size_t i = 0;
            while (i < t.size()) {
                int len = 1;
                char32_t cp = Decode(t, i, len);
                // Dropping the carriage return makes CR LF count as one line break.
                if (cp == U'\r') {
                    i += len;
                    continue;
                }
                Glyph g{cp, r, 0, static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(len), 0};
                // A newline needs no face and keeps an advance of 0; it serves Wrap as a mark.
                if (cp != U'\n') {
                    const char32_t probe = cp == U'\t' ? U' ' : cp;
                    // The first face that has the glyph draws it; with none, the primary face draws its box.
                    for (int f = 0; f < static_cast<int>(faces.size()); ++f) {
                        TTF_Font* font = FontFor(r, f);
                        if (font && TTF_GlyphIsProvided32(font, probe)) {
                            g.face = f;
                            break;
                        }
                    }
                    int minx, maxx, miny, maxy, adv = 0;
                    TTF_Font* font = FontFor(r, g.face);
                    // When the metrics cannot be read the advance stays 0, so the glyph takes no
                    // room in the layout.
                    if (font && TTF_GlyphMetrics32(font, probe, &minx, &maxx, &miny, &maxy, &adv) == 0) {
                        g.advance = static_cast<float>(adv);
                    }
                }
                m_glyphs.push_back(g);
                i += len;
            }
        }
    }

    void Measure(Line& line) {
        float ascent = 0, skip = 0;
        for (int k = line.begin; k < line.end; ++k) {
            if (TTF_Font* f = FontFor(m_glyphs[k].run, m_glyphs[k].face)) {
                ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
                skip = std::max(skip, static_cast<float>(TTF_FontLineSkip(f)));
            }
        }
        // No glyph supplied a height, so the base font does. Without any font, the base pixel size
        // is the height, with 0.8 of it above the baseline.
        if (skip == 0) {
            if (TTF_Font* f = BaseFont()) {
                ascent = static_cast<float>(TTF_FontAscent(f));
                skip = static_cast<float>(TTF_FontLineSkip(f));
            } else {
                skip = static_cast<float>(m_basePx);
                ascent = skip * 0.8f;
            }
        }
        const float spacing = std::isfinite(m_s.lineSpacing) ? std::clamp(m_s.lineSpacing, 0.0f, 10.0f) : 1.0f;
        line.ascent = ascent;
        // Spacing scales the step to the next line but not the ascent, so extra room appears below
        // the line: a line skip of 20 at spacing 1.5 advances by 30, and the first baseline stays
        // put.
        line.height = skip * spacing;
    }

    static void Blit(PixelBuffer& dst, SDL_Surface* surf, int dx, int dy) {
        SDL_Surface* s = surf;
        SDL_Surface* converted = nullptr;
        // The loop below reads 32-bit ARGB pixels, so another format is converted first; if that
        // fails, the piece is left out.
        if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
            converted = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
            if (!converted) return;
            s = converted;
        }
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const int ty = dy + y;
            // Rows and columns outside the image are skipped, so glyphs that reach past the
            // margins are cut off instead of written out of range.
            if (ty < 0 || ty >= dst.height()) continue;
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                      static_cast<std::size_t>(y) * s->pitch);
            std::uint32_t* out = dst.row(ty);
            for (int x = 0; x < s->w; ++x) {
                const int tx = dx + x;
                if (tx < 0 || tx >= dst.width()) continue;
                const std::uint32_t p = src[x];
                const std::uint32_t a = pixel::A(p);
                if (a == 0) continue;
                // SDL_ttf gives straight alpha while the image holds premultiplied pixels, so the
                // colour is multiplied by its alpha before blending.
                const std::uint32_t pm = pixel::FromStraight(a, pixel::R(p), pixel::G(p), pixel::B(p));
                const std::uint32_t d = out[tx];
                const std::uint32_t ia = 255 - a;
                auto ch = [&](int shift) {
                    // Source over: the new colour plus what its alpha lets through of the old,
                    // with 127 added to round the division. White at alpha 128 over opaque white
                    // gives 128 + 127 = 255.
                    const std::uint32_t v = ((pm >> shift) & 0xFF) + (((d >> shift) & 0xFF) * ia + 127) / 255;
                    return std::min<std::uint32_t>(v, 255u) << shift;
                };
                out[tx] = ch(24) | ch(16) | ch(8) | ch(0);
            }
        }
        SDL_UnlockSurface(s);
        // Frees just the converted copy; the surface passed in is freed by Draw.
        if (converted) SDL_FreeSurface(converted);
    }

    const TextSettings& m_s;
    std::shared_ptr<Font> m_font;
    float m_scale = 1;
    int m_basePx = 14;
    std::vector<TextRun> m_runs;
    std::vector<RunStyle> m_styles;
    std::vector<Glyph> m_glyphs;
    std::vector<Line> m_lines;
};

// Maps negative, infinite and NaN lengths to 0, which the layout treats as unbounded.
float Finite(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// How many lines are shown: all of them, or those that fit the height when truncating.
std::size_t VisibleLines(const Layouter& l, const TextSettings& s, float heightPx) {
    const std::size_t n = l.lines().size();
    if (heightPx <= 0 || s.verticalOverflow == VerticalWrapMode::Overflow) return n;
    std::size_t count = 0;
    float h = 0;
    for (const Line& ln : l.lines()) {
        // Lines are shown whole or not at all. Three lines of 20 in a height of 50 give 2, and a
        // first line that is too tall gives 0.
        if (h + ln.height > heightPx + 0.5f) break;
        h += ln.height;
        ++count;
    }
    return count;
}

// Judges all the lines, not just those truncation would show, since best fit looks for a size at
// which nothing is cut off. The width test matters mainly without wrapping, or when a single glyph
// is wider than the box.
bool Fits(const Layouter& l, const TextSettings& s, float widthPx, float heightPx) {
    const std::size_t n = l.lines().size();
    if (heightPx > 0 && l.TotalHeight(n) > heightPx + 0.5f) return false;
    if (widthPx > 0 && l.MaxWidth(n) > widthPx + 0.5f) return false;
    (void)s;
    return true;
}

// The outline's radius in pixels never passes this, so a huge text with a wide outline stays cheap
// to dress.
constexpr float kMaxOutlinePixels = 24.0f;

// Multiplies a straight colour, top to bottom of the picture, into its premultiplied pixels.
void ApplyGradient(PixelBuffer& pixels, Rgba8 top, Rgba8 bottom) {
    const int h = pixels.height();
    for (int y = 0; y < h; ++y) {
        // The last row gets exactly the bottom colour. A picture one row high takes the top
        // colour, which avoids dividing by zero.
        const float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0.0f;
        const auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return (static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t) / 255.0f;
        };
        const float ca = mix(top.a, bottom.a);
        // The pixels are premultiplied, so the colour factors include the gradient's alpha. A
        // white pixel under red with alpha 128 becomes alpha 128, red 128, green 0 and blue 0.
        const float cr = mix(top.r, bottom.r) * ca, cg = mix(top.g, bottom.g) * ca, cb = mix(top.b, bottom.b) * ca;
        std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const std::uint32_t p = row[x];
            if (pixel::A(p) == 0) continue;
            const auto scale = [](std::uint32_t v, float k) { return static_cast<std::uint32_t>(std::lround(static_cast<float>(v) * k)); };
            row[x] = pixel::Pack(scale(pixel::A(p), ca), scale(pixel::R(p), cr), scale(pixel::G(p), cg), scale(pixel::B(p), cb));
        }
    }
}

// Puts the glyphs over an outline of `radius` pixels: a copy of their coverage grown by a disc
// (with a soft rim), in the outline's colour. The picture grows by the radius on every side.
PixelBuffer Outline(const PixelBuffer& glyphs, float radius, Rgba8 color) {
    // Rounded up so that the soft rim of a fractional radius still has pixels to land on.
    const int r = static_cast<int>(std::ceil(radius));
    const int w = glyphs.width() + 2 * r, h = glyphs.height() + 2 * r;
    struct Offset {
        int dx, dy;
        float weight;
    };
    std::vector<Offset> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Weights fall from 1 to 0 across one pixel at the rim. For radius 2, an offset at
            // distance 1 weighs 1, at distance 2 it weighs 0.5, and at about 2.24 it weighs 0.26.
            const float weight = std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0) disc.push_back({dx, dy, weight});
        }
    PixelBuffer out(w, h, 0);
    const float oa = static_cast<float>(color.a) / 255.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Goes back to glyph coordinates; along the new border these are negative or past the
            // glyph picture's size.
            const int sx = x - r, sy = y - r;
            float cover = 0;
            for (const Offset& o : disc) {
                const std::uint32_t a = pixel::A(glyphs.At(sx + o.dx, sy + o.dy));
                if (a == 0) continue;
                // Takes the strongest neighbour instead of a sum, so overlapping strokes do not
                // thicken the soft rim. The search ends once the coverage is full, as nothing can
                // raise it further.
                cover = std::max(cover, static_cast<float>(a) / 255.0f * o.weight);
                if (cover >= 1.0f) break;
            }
            const std::uint32_t top = glyphs.At(sx, sy);
            const float ta = static_cast<float>(pixel::A(top)) / 255.0f;
            // The glyph pixel over the outline pixel, premultiplied "source over".
            const float back = cover * oa * (1.0f - ta);
            // The front is already premultiplied and is added as it is, while the straight outline
            // colour is weighted by `back`. Under an opaque glyph pixel `back` is 0 and the glyph
            // keeps its colour.
            const auto channel = [back](std::uint32_t front, std::uint8_t outline) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(static_cast<float>(front) + static_cast<float>(outline) * back), 0L, 255L));
            };
            out.Set(x, y, pixel::Pack(static_cast<std::uint32_t>(std::clamp(std::lround((ta + back) * 255.0f), 0L, 255L)),
                                      channel(pixel::R(top), color.r), channel(pixel::G(top), color.g),
                                      channel(pixel::B(top), color.b)));
        }
    }
    return out;
}

// Puts the picture over its own shadow: a copy of its coverage in the shadow's colour, moved by
// (dx, dy) pixels (y down). The picture grows by the offset on the sides the shadow reaches;
// `left` and `top` receive how far the original moved right and down in it.
PixelBuffer DropShadow(const PixelBuffer& picture, int dx, int dy, Rgba8 color, int& left, int& top) {
    // An offset of dx 3 and dy -2 enlarges the picture by 3 columns and 2 rows. The shadow then
    // reaches right and up, so the original stays at column 0 and moves down to row 2.
    left = std::max(0, -dx);
    top = std::max(0, -dy);
    const int w = picture.width() + std::abs(dx), h = picture.height() + std::abs(dy);
    PixelBuffer out(w, h, 0);
    const float sa = static_cast<float>(color.a) / 255.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t front = picture.At(x - left, y - top);
            const float ta = static_cast<float>(pixel::A(front)) / 255.0f;
            // The shadow at a pixel is the picture's coverage one offset back, so an outline drawn
            // earlier casts a shadow too.
            const float cover = static_cast<float>(pixel::A(picture.At(x - left - dx, y - top - dy))) / 255.0f;
            const float back = cover * sa * (1.0f - ta);
            const auto channel = [back](std::uint32_t f, std::uint8_t shadow) {
                return static_cast<std::uint32_t>(std::clamp(std::lround(static_cast<float>(f) + static_cast<float>(shadow) * back), 0L, 255L));
            };
            out.Set(x, y, pixel::Pack(static_cast<std::uint32_t>(std::clamp(std::lround((ta + back) * 255.0f), 0L, 255L)),
                                      channel(pixel::R(front), color.r), channel(pixel::G(front), color.g),
                                      channel(pixel::B(front), color.b)));
        }
    }
    return out;
}

}  // namespace

TextImage TextLayout::Render(const TextSettings& s) {
    TextImage out;
    const float scale = std::isfinite(s.pixelScale) && s.pixelScale > 0 ? s.pixelScale : 1.0f;
    out.pixelScale = scale;
    const float widthPx = Finite(s.width) * scale;
    const float heightPx = Finite(s.height) * scale;
    // A wrap width of 0 switches wrapping off in Layouter::Wrap.
    const float wrapPx = s.horizontalOverflow == HorizontalWrapMode::Wrap ? widthPx : 0.0f;

    float size = std::isfinite(s.fontSize) && s.fontSize > 0 ? s.fontSize : 14.0f;
    // Glyphs are never rendered above the largest pixel size; the size reported and the margins
    // follow that bound.
    size = std::min(size, static_cast<float>(kMaxPixelSize) / scale);
    if (s.bestFit) {
        // The largest size in [minSize, maxSize] at which the text fits; the smallest when none does.
        int lo = std::clamp(std::min(s.minSize, s.maxSize), 1, kMaxPixelSize);
        // Taking the smaller and larger of the two settings accepts them in either order.
        int hi = std::clamp(std::max(s.minSize, s.maxSize), 1, kMaxPixelSize);
        int best = lo;
        // A binary search that takes it that a text fitting at one size also fits at smaller ones.
        // A range of 1 to 600 is settled within 10 steps, so the limit of 16 does not cut it
        // short.
        for (int step = 0; lo <= hi && step < 16; ++step) {
            const int mid = (lo + hi) / 2;
            // Advances and faces depend on the pixel size, so each size tried needs a layout of
            // its own.
            Layouter probe(s, static_cast<float>(mid));
            probe.Wrap(wrapPx);
            if (Fits(probe, s, widthPx, heightPx)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    Layouter l(s, size);
    out.fontSizeUsed = static_cast<int>(std::lround(size));
    // Returns without pixels but with the scale and font size filled in; TextCache::Draw skips an
    // empty picture.
    if (!l.hasFaces() || s.text.empty()) return out;
    l.Wrap(wrapPx);
    const std::size_t count = VisibleLines(l, s, heightPx);
    out.lineCount = static_cast<int>(count);
    // Width and reported height cover all the lines, hidden ones included, while blockH counts
    // just the visible ones that are drawn and aligned.
    const float textW = l.MaxWidth(l.lines().size());
    const float blockH = l.TotalHeight(count);
    out.textWidth = textW / scale;
    out.textHeight = l.TotalHeight(l.lines().size()) / scale;
    if (count == 0) return out;

    // Relies on TextAnchor listing three columns for each row, from the upper row down: a value of
    // 5 gives column 2 and row 1, the middle right.
    const int col = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    // In an unbounded direction the text's own extent serves as the box, so lines align against
    // the widest one.
    const float boxW = widthPx > 0 ? widthPx : textW;
    const float boxH = heightPx > 0 ? heightPx : blockH;
    std::vector<float> lineX(count);
    float minX = 1e30f, maxX = -1e30f;
    for (std::size_t i = 0; i < count; ++i) {
        const float w = l.lines()[i].width;
        // Centred lines start on a whole pixel: 35 in a box of 100 starts at 32, not 32.5. A line
        // wider than the box can get a negative start, which minX takes into account.
        lineX[i] = col == 0 ? 0.0f : (col == 1 ? std::floor((boxW - w) * 0.5f) : boxW - w);
        minX = std::min(minX, lineX[i]);
        maxX = std::max(maxX, lineX[i] + w);
    }
    const float top = row == 0 ? 0.0f : (row == 1 ? std::floor((boxH - blockH) * 0.5f) : boxH - blockH);
    // A few pixels of margin for glyphs that reach past their advance (italics, synthetic bold).
    const float pad = 2.0f + std::ceil(static_cast<float>(out.fontSizeUsed) * scale * 0.15f);
    // The origin is a whole pixel at or left of the text. Left-aligned text of size 30 at scale 1
    // has a margin of 7, so the image starts at -7.
    const float ox = std::floor(minX - pad);
    const float oy = std::floor(top);
    const int iw = static_cast<int>(std::ceil(maxX + pad - ox));
    const int ih = static_cast<int>(std::ceil(blockH + 2.0f));
    // An image beyond these bounds is not allocated. The measured text size has already been
    // stored, so callers still get it.
    if (iw <= 0 || ih <= 0 || iw > 16384 || ih > 16384) return out;
    out.pixels = PixelBuffer(iw, ih, 0);
    l.Draw(out.pixels, count, lineX, top, ox, oy);
    // The image's place from the top-left of the box, in units with y down; the steps below adjust
    // it whenever they enlarge the picture.
    out.x = ox / scale;
    out.y = oy / scale;
    // Applied before the outline and shadow exist, so those keep their own colours.
    if (s.gradient) ApplyGradient(out.pixels, s.gradientTop, s.gradientBottom);
    const float outline = std::isfinite(s.outlineWidth) ? std::clamp(s.outlineWidth, 0.0f, kMaxOutlineWidth) : 0.0f;
    // The width is a fraction of the font size: 0.1 at size 30 and scale 2 is 6 pixels, subject to
    // both limits.
    const float radius = std::min(outline * static_cast<float>(out.fontSizeUsed) * scale, kMaxOutlinePixels);
    if (radius >= 0.5f && s.outlineColor.a > 0) {
        out.pixels = Outline(out.pixels, radius, s.outlineColor);
        // Outline added this many pixels on the left and top, so the origin moves back by as much
        // and the glyphs stay where they were.
        const float grown = std::ceil(radius) / scale;
        out.x -= grown;
        out.y -= grown;
    }
    const auto shadowPx = [scale](float units) {
        const float px = std::isfinite(units) ? units * scale : 0.0f;
        return static_cast<int>(std::lround(std::clamp(px, -kMaxOutlinePixels, kMaxOutlinePixels)));
    };
    // The vertical offset is negated because settings count upwards and picture rows run
    // downwards.
    const int sdx = shadowPx(s.shadowOffsetX), sdy = -shadowPx(s.shadowOffsetY);
    // The offsets are whole pixels by now, so one that rounds to zero on both axes draws no
    // shadow.
    if (s.shadowColor.a > 0 && (sdx != 0 || sdy != 0)) {
        int left = 0, top = 0;
        out.pixels = DropShadow(out.pixels, sdx, sdy, s.shadowColor, left, top);
        out.x -= static_cast<float>(left) / scale;
        out.y -= static_cast<float>(top) / scale;
    }
    // Runs after the last step that changes pixels, so that the analysis describes the finished
    // picture.
    out.pixels.AnalyzeAlpha();
    return out;
}

void TextLayout::PreferredSize(const TextSettings& s, float& width, float& height) {
    width = height = 0;
    const float scale = std::isfinite(s.pixelScale) && s.pixelScale > 0 ? s.pixelScale : 1.0f;
    const float size = std::isfinite(s.fontSize) && s.fontSize > 0 ? s.fontSize : 14.0f;
    Layouter l(s, size);
    if (!l.hasFaces() || s.text.empty()) return;
    // The preferred width is that of the widest line without wrapping, whatever width the settings
    // give.
    l.Wrap(0);
    width = l.MaxWidth(l.lines().size()) / scale;
    const float wrapPx = s.horizontalOverflow == HorizontalWrapMode::Wrap ? Finite(s.width) * scale : 0.0f;
    // The height belongs to the text wrapped at the given width. The same glyphs are wrapped a
    // second time, which replaces the first set of lines.
    if (wrapPx > 0) l.Wrap(wrapPx);
    height = l.TotalHeight(l.lines().size()) / scale;
}

}  // namespace engine
