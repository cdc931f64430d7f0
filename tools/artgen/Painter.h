#pragma once
// Drawing helpers over cairo for the art generator: shape paths, shaded fills, outlines, a small
// stroke font for digits and signs (so no installed font can change the pictures), and the
// picture motifs the sprites are built from. Everything is deterministic: the same calls give the
// same pixels.

#include <cairo.h>

#include <cstdint>
#include <string>

namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Hex(std::uint32_t rgb);
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Lighter(Rgb c, double t);  // towards white
Rgb Darker(Rgb c, double t);   // towards black

enum class Shape { Circle, Diamond, Hexagon, Heart, Star, Drop, RoundSquare, Triangle, Square, Egg, Octagon };

// Adds the outline of `shape` filling the box centred at (cx, cy) with half-size r to the path.
// Small drawing steps the picture files share. Paths are added to the current path; the fill and
// stroke steps paint it in one colour and consume it.
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void Disc(cairo_t* cr, double cx, double cy, double r);
void Solid(cairo_t* cr, Rgb c, double alpha = 1.0);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c, double alpha = 1.0);
// Strokes the current path with round caps and joins.
void Stroke(cairo_t* cr, double width, Rgb c, double alpha = 1.0);
// Punches a hole through what is drawn so far, the shape of the current path.
void Punch(cairo_t* cr);

void ShapePath(cairo_t* cr, Shape shape, double cx, double cy, double r);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);

// Fills the current path with a top-light gradient of `base`, strokes a dark rim of width `rim`
// (0 for none) and keeps the path cleared afterwards.
void FillShaded(cairo_t* cr, Rgb base, double top, double bottom, double rim);
// A soft white gleam in the upper left of a box.
void Gleam(cairo_t* cr, double cx, double cy, double r, double alpha = 0.45);

// Stroke text: digits, '+', 'x', '-', '/', '!', '?' and capitals A-Z drawn as line segments in a
// box of height h whose left edge is x and baseline is y, in `color` or, when given, the pattern
// `source`. Returns the width used.
double StrokeText(cairo_t* cr, const std::string& text, double x, double y, double h, Rgb color, double width,
                  cairo_pattern_t* source = nullptr);
// How many times StrokeText has drawn since the program started, so a check can tell that a
// picture holds no text.
long StrokeTextDraws();
double StrokeTextWidth(const std::string& text, double h);
void StrokeTextCentered(cairo_t* cr, const std::string& text, double cx, double cy, double h, Rgb color,
                        double width, bool outline = true);

// Small row of hp pips at the bottom of a box of width w: `filled` of `total` dots.
void HpPips(cairo_t* cr, double w, double y, int filled, int total);

}  // namespace artgen
