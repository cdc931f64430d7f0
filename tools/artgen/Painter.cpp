/*
 * Draws the primitives that pictures are composed from, on a caller's cairo context. Path builders
 * such as ShapePath, RoundRectPath and Ellipse only append to the current path; painters such as
 * FillShaded, Solid, Stroke and Punch then paint that path and clear it, so a path has to be built
 * before its painter runs. Text is drawn as line segments from a built-in glyph table. Source
 * colour, line width, caps and joins set by the painters mostly stay set on the context
 * afterwards.
 */
#include "tools/artgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Strokes of one glyph on a 4 x 6 grid (x to the right, y upwards from the baseline).
struct GlyphStroke {
    double x0, y0, x1, y1;
};

// Built once, on the first call. Of the lower-case letters only 'x' has an entry, and the tail of
// 'Q' reaches y = -1, below the baseline.
const std::map<char, std::vector<GlyphStroke>>& Glyphs() {
    static const std::map<char, std::vector<GlyphStroke>> glyphs = {
        {'0', {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 6}}},
        {'1', {{2, 0, 2, 6}, {2, 6, 1, 5}, {1, 0, 3, 0}}},
        {'2', {{0, 6, 4, 6}, {4, 6, 4, 3}, {4, 3, 0, 3}, {0, 3, 0, 0}, {0, 0, 4, 0}}},
        {'3', {{0, 6, 4, 6}, {4, 6, 4, 0}, {4, 0, 0, 0}, {1, 3, 4, 3}}},
        {'4', {{0, 6, 0, 3}, {0, 3, 4, 3}, {3, 6, 3, 0}}},
        {'5', {{4, 6, 0, 6}, {0, 6, 0, 3}, {0, 3, 4, 3}, {4, 3, 4, 0}, {4, 0, 0, 0}}},
        {'6', {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 0, 3}}},
        {'7', {{0, 6, 4, 6}, {4, 6, 1, 0}}},
        {'8', {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}, {0, 3, 4, 3}}},
        {'9', {{4, 3, 0, 3}, {0, 3, 0, 6}, {0, 6, 4, 6}, {4, 6, 4, 0}, {4, 0, 0, 0}}},
        {'+', {{2, 1, 2, 5}, {0, 3, 4, 3}}},
        {'-', {{0, 3, 4, 3}}},
        {'x', {{0, 0, 4, 4}, {0, 4, 4, 0}}},
        {'/', {{0, 0, 4, 6}}},
        {'!', {{2, 2, 2, 6}, {2, 0, 2, 0.4}}},
        {'?', {{0, 5, 1, 6}, {1, 6, 3, 6}, {3, 6, 4, 5}, {4, 5, 2, 3}, {2, 3, 2, 2}, {2, 0, 2, 0.4}}},
        {'A', {{0, 0, 2, 6}, {2, 6, 4, 0}, {1, 3, 3, 3}}},
        {'B', {{0, 0, 0, 6}, {0, 6, 3, 6}, {3, 6, 3, 3}, {0, 3, 4, 3}, {4, 3, 4, 0}, {4, 0, 0, 0}}},
        {'C', {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 0}}},
        {'D', {{0, 0, 0, 6}, {0, 6, 3, 6}, {3, 6, 4, 4}, {4, 4, 4, 2}, {4, 2, 3, 0}, {3, 0, 0, 0}}},
        {'E', {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 0}, {0, 3, 3, 3}}},
        {'F', {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 3, 3, 3}}},
        {'G', {{4, 6, 0, 6}, {0, 6, 0, 0}, {0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 2, 3}}},
        {'H', {{0, 0, 0, 6}, {4, 0, 4, 6}, {0, 3, 4, 3}}},
        {'I', {{2, 0, 2, 6}, {1, 0, 3, 0}, {1, 6, 3, 6}}},
        {'J', {{4, 6, 4, 0}, {4, 0, 0, 0}, {0, 0, 0, 2}}},
        {'K', {{0, 0, 0, 6}, {0, 3, 4, 6}, {0, 3, 4, 0}}},
        {'L', {{0, 6, 0, 0}, {0, 0, 4, 0}}},
        {'M', {{0, 0, 0, 6}, {0, 6, 2, 3}, {2, 3, 4, 6}, {4, 6, 4, 0}}},
        {'N', {{0, 0, 0, 6}, {0, 6, 4, 0}, {4, 0, 4, 6}}},
        {'O', {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}}},
        {'P', {{0, 0, 0, 6}, {0, 6, 4, 6}, {4, 6, 4, 3}, {4, 3, 0, 3}}},
        {'Q', {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}, {2, 2, 4, -1}}},
        {'R', {{0, 0, 0, 6}, {0, 6, 4, 6}, {4, 6, 4, 3}, {4, 3, 0, 3}, {1, 3, 4, 0}}},
        {'S', {{4, 6, 0, 6}, {0, 6, 0, 3}, {0, 3, 4, 3}, {4, 3, 4, 0}, {4, 0, 0, 0}}},
        {'T', {{0, 6, 4, 6}, {2, 6, 2, 0}}},
        {'U', {{0, 6, 0, 0}, {0, 0, 4, 0}, {4, 0, 4, 6}}},
        {'V', {{0, 6, 2, 0}, {2, 0, 4, 6}}},
        {'W', {{0, 6, 1, 0}, {1, 0, 2, 3}, {2, 3, 3, 0}, {3, 0, 4, 6}}},
        {'X', {{0, 0, 4, 6}, {0, 6, 4, 0}}},
        {'Y', {{0, 6, 2, 3}, {4, 6, 2, 3}, {2, 3, 2, 0}}},
        {'Z', {{0, 6, 4, 6}, {4, 6, 0, 0}, {0, 0, 4, 0}}},
    };
    return glyphs;
}

void SetRgb(cairo_t* cr, Rgb c, double alpha = 1.0) { SetColor(cr, c, alpha); }

}  // namespace

Rgb Hex(std::uint32_t rgb) {
    // Bits above the low 24 are ignored. 0x4CC75A gives 76/255, 199/255 and 90/255, about 0.30,
    // 0.78 and 0.35.
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// t = 0 gives a and t = 1 gives b; t is not clamped, so values outside that range can leave 0..1.
// Darker(c, 0.55) therefore multiplies each channel by 0.45.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Lighter(Rgb c, double t) { return Mix(c, Rgb{1, 1, 1}, t); }
Rgb Darker(Rgb c, double t) { return Mix(c, Rgb{0, 0, 0}, t); }

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Corners larger than half the shorter side would overlap: a 10 x 4 box asked for radius 3
    // gets 2, which makes its short ends half circles.
    radius = std::min(radius, std::min(w, h) / 2.0);
    // Without a new sub-path, cairo_arc would draw a line from the current point to the first
    // corner. Between the corners that same joining line is wanted, as it forms the straight
    // sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kPi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, kPi / 2, kPi);
    cairo_arc(cr, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Subtracting a quarter turn puts the first outer point straight up when rotation, in
        // radians, is 0. With 5 points the loop places 10 corners 36 degrees apart, outer and
        // inner in turn.
        const double a = rotation - kPi / 2 + i * kPi / points;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// Appends the outline and leaves painting to the caller. r is a nominal half-size that the shapes
// fill differently: the diamond reaches r up and down but only 0.82 r sideways.
void ShapePath(cairo_t* cr, Shape shape, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    switch (shape) {
    case Shape::Circle:
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        break;
    case Shape::Diamond:
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.82, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r * 0.82, cy);
        break;
    case Shape::Hexagon:
    case Shape::Octagon: {
        const int n = shape == Shape::Hexagon ? 6 : 8;
        for (int i = 0; i < n; ++i) {
            // The hexagon starts at 30 - 90 + 30 = -30 degrees, so it has corners at the top and
            // bottom. The octagon starts at 22.5 - 90 = -67.5 degrees, which gives it a flat top
            // edge.
            const double a = kPi / n + i * 2 * kPi / n - kPi / 2 + (shape == Shape::Hexagon ? kPi / 6 : 0);
            const double x = cx + r * std::cos(a);
            const double y = cy + r * std::sin(a);
            if (i == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        break;
    }
    case Shape::Heart:
        // Starts and ends at the bottom tip; the two curves mirror each other and meet in the
        // notch at cy - 0.45 r.
        cairo_move_to(cr, cx, cy + r * 0.95);
        cairo_curve_to(cr, cx - r * 1.35, cy + r * 0.05, cx - r * 0.75, cy - r * 1.05, cx, cy - r * 0.45);
        cairo_curve_to(cr, cx + r * 0.75, cy - r * 1.05, cx + r * 1.35, cy + r * 0.05, cx, cy + r * 0.95);
        break;
    case Shape::Star:
        cairo_close_path(cr);
        // A five-pointed star reaches less far down than up, so it is shifted down a little: it
        // spans about cy - 0.96 r to cy + 0.89 r.
        StarPath(cr, cx, cy + r * 0.06, r * 1.02, r * 0.48, 5, 0);
        break;
    case Shape::Drop:
        cairo_move_to(cr, cx, cy - r);
        cairo_curve_to(cr, cx + r * 0.35, cy - r * 0.45, cx + r * 0.85, cy - r * 0.05, cx + r * 0.8, cy + r * 0.35);
        // The 0.06 radian offset makes the arc begin at about (0.80 r, 0.35 r) from the centre,
        // where the curve before it ends, so the sides run on without a visible step.
        cairo_arc(cr, cx, cy + r * 0.3, r * 0.8, 0.06, kPi - 0.06);
        cairo_curve_to(cr, cx - r * 0.85, cy - r * 0.05, cx - r * 0.35, cy - r * 0.45, cx, cy - r);
        break;
    case Shape::RoundSquare:
        RoundRectPath(cr, cx - r * 0.88, cy - r * 0.88, r * 1.76, r * 1.76, r * 0.38);
        break;
    case Shape::Square:
        RoundRectPath(cr, cx - r, cy - r, 2 * r, 2 * r, r * 0.12);
        break;
    case Shape::Triangle:
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r * 0.95, cy + r * 0.75);
        cairo_line_to(cr, cx - r * 0.95, cy + r * 0.75);
        break;
    case Shape::Egg:
        cairo_save(cr);
        cairo_translate(cr, cx, cy + r * 0.08);
        cairo_scale(cr, 0.78, 1.0);
        cairo_arc(cr, 0, 0, r * 0.92, 0, 2 * kPi);
        // Restoring before anything is painted keeps the squeeze in the path alone, so a later
        // outline has the same width all round.
        cairo_restore(cr);
        break;
    }
    cairo_close_path(cr);
}

void FillShaded(cairo_t* cr, Rgb base, double top, double bottom, double rim) {
    // top and bottom are y positions in user space, not amounts of shading. With 0 and 100 the
    // pure base colour lies at y = 55; beyond either end the end colour continues.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    const Rgb light = Lighter(base, 0.35);
    const Rgb dark = Darker(base, 0.22);
    cairo_pattern_add_color_stop_rgb(gradient, 0.0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(gradient, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1.0, dark.r, dark.g, dark.b);
    cairo_set_source(cr, gradient);
    if (rim > 0) {
        // The path has to survive the fill because the rim is stroked along it. The rim is centred
        // on the edge, so half its width lies outside the shape.
        cairo_fill_preserve(cr);
        SetRgb(cr, Darker(base, 0.55));
        cairo_set_line_width(cr, rim);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // Drops only this function's reference; the context holds its own while the gradient is its
    // source.
    cairo_pattern_destroy(gradient);
}

void Gleam(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.32, cy - r * 0.42);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, r * 0.32, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

double StrokeTextWidth(const std::string& text, double h) {
    const double unit = h / 6.0;
    // Each byte advances 4 units of glyph plus 1.5 of gap, and the last gap is taken off. "25" at
    // h = 12 has unit 2 and measures 2 * 11 - 3 = 19. Empty text would come out negative, hence
    // the separate case.
    return text.empty() ? 0.0 : static_cast<double>(text.size()) * 5.5 * unit - 1.5 * unit;
}

namespace {
// Counts StrokeText calls, not characters; one outlined StrokeTextCentered adds two. It is a plain
// variable without synchronisation.
long g_strokeTextDraws = 0;
}  // namespace

long StrokeTextDraws() { return g_strokeTextDraws; }

// y is the baseline. A non-null source replaces color and stays owned by the caller. The result
// includes the gap after the last character, so it exceeds StrokeTextWidth by 1.5 units: 22
// against 19 for "25" at h = 12.
double StrokeText(cairo_t* cr, const std::string& text, double x, double y, double h, Rgb color, double width,
                  cairo_pattern_t* source) {
    ++g_strokeTextDraws;
    const double unit = h / 6.0;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    if (source) {
        cairo_set_source(cr, source);
    } else {
        SetRgb(cr, color);
    }
    double pen = x;
    for (char ch : text) {
        const auto it = Glyphs().find(ch);
        if (it != Glyphs().end()) {
            for (const GlyphStroke& s : it->second) {
                cairo_move_to(cr, pen + s.x0 * unit, y - s.y0 * unit);
                cairo_line_to(cr, pen + s.x1 * unit, y - s.y1 * unit);
            }
            // One stroke per glyph paints its segments together, so a translucent colour does not
            // darken where they cross. Round caps close the corners, as the segments are separate
            // sub-paths.
            cairo_stroke(cr);
        }
        // Runs for characters without a glyph too, so a space is simply an empty advance.
        pen += 5.5 * unit;
    }
    return pen - x;
}

void StrokeTextCentered(cairo_t* cr, const std::string& text, double cx, double cy, double h, Rgb color,
                        double width, bool outline) {
    const double x = cx - StrokeTextWidth(text, h) / 2.0;
    const double y = cy + h / 2.0;
    if (outline) {
        // Has to come before the coloured text, which covers its middle and leaves a dark border
        // of 0.6 * width on each side.
        StrokeText(cr, text, x, y, h, Rgb{0.1, 0.08, 0.12}, width * 2.2);
    }
    StrokeText(cr, text, x, y, h, color, width);
}

void HpPips(cairo_t* cr, double w, double y, int filled, int total) {
    if (total <= 1) {
        return;
    }
    // Up to 5 pips keep the radius 0.045 w; from 6 on they shrink so the row stays within 0.7 w.
    // For w = 100, ten pips get r of about 2.7 and a step of 7.
    const double r = std::min(w * 0.045, w * 0.7 / (total * 2.6));
    const double step = r * 2.6;
    // Centres the row: for w = 100 and 3 pips the step is 11.7, giving centres at 38.3, 50 and
    // 61.7.
    double x = w / 2.0 - step * (total - 1) / 2.0;
    for (int i = 0; i < total; ++i, x += step) {
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        if (i < filled) {
            cairo_set_source_rgb(cr, 1.0, 0.93, 0.45);
        } else {
            cairo_set_source_rgba(cr, 0.15, 0.1, 0.1, 0.55);
        }
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.05, 0.9);
        cairo_set_line_width(cr, r * 0.35);
        cairo_stroke(cr);
    }
}

void SetColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// The unit circle is scaled only while the path is built, so later strokes are not distorted. Both
// radii must be non-zero, because a zero scale puts the cairo context into an error state.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void Disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
}

void Solid(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_fill(cr);
}

// Strokes whatever is already on the path as well, so call it with an empty one.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c, double alpha) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void Stroke(cairo_t* cr, double width, Rgb c, double alpha) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    cairo_stroke(cr);
}

// Erases the current path's area to transparent. The save and restore bring back the previous
// operator, but the path is not part of the saved state and stays consumed.
void Punch(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace artgen
