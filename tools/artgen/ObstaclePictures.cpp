/*
 * Paints board elements and booster tools as cairo vector pictures from fixed coordinates.
 * DrawObstaclePicture and DrawToolPicture save the context, scale the canvas to the unit square,
 * pick one painter by element or by a word in the key, restore the context and report whether a
 * painter was found. A painter lays down a path and then fills or strokes it, part after part, so
 * call order is stacking order and later parts cover earlier ones. The painters share only
 * constants and small helpers and keep no state between calls.
 */
#include "tools/artgen/ObstaclePictures.h"

#include <array>
#include <cmath>
#include <string_view>

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The dark rim round every filled part, as a fraction of the canvas.
constexpr double kRim = 0.025;

// Every picture is drawn on the unit square (the canvas scaled to 1 x 1), y downwards.

void Shade(cairo_t* cr, Rgb c, double top, double bottom, double rim = kRim) { FillShaded(cr, c, top, bottom, rim); }

const Rgb kInk{0.16, 0.1, 0.12};
const Rgb kWhite{1, 1, 1};
const Rgb kGold = Hex(0xf2c230);
const Rgb kWood = Hex(0xa8733f);
// Palette reads entries 0 to 4 and NeonBox wraps its index with % 6, so the array has to keep six
// entries unless those two painters change with it; a shorter one would be read past its end.
const Rgb kPieceColours[6] = {Hex(0x9b4fd6), Hex(0x3fb84a), Hex(0xf06fb4), Hex(0xf5c518), Hex(0xe63b2e), Hex(0x2f7de1)};

// The ink goes down first because the glint lies on top of it. The glint is moved and sized by
// fractions of r, so it scales with the eye: for r = 0.04 it sits 0.012 left and 0.014 up with
// radius 0.014. Its far side is about 0.81 r from the centre, so it stays inside the ink.
void Eye(cairo_t* cr, double x, double y, double r) {
    Disc(cr, x, y, r);
    Solid(cr, kInk);
    Disc(cr, x - r * 0.3, y - r * 0.35, r * 0.35);
    Solid(cr, kWhite);
}

// A glass bottle standing upright, its body from y0 to y1.
void BottlePath(cairo_t* cr, double cx, double y0, double y1, double half) {
    // Only the path is built here, and the caller paints it. The neck's half-width is 0.38 of the
    // body's, the shoulder bends between 25% and 50% of the height, and the foot's corners begin
    // 0.3 of half above y1. Hat's jar (y0 0.16, y1 0.9, half 0.3) gets a neck 0.228 wide,
    // shoulders from 0.345 to 0.53 and corners from 0.81.
    const double neck = half * 0.38;
    cairo_move_to(cr, cx - neck, y0);
    cairo_line_to(cr, cx + neck, y0);
    cairo_line_to(cr, cx + neck, y0 + (y1 - y0) * 0.25);
    cairo_curve_to(cr, cx + half, y0 + (y1 - y0) * 0.35, cx + half, y0 + (y1 - y0) * 0.4, cx + half, y0 + (y1 - y0) * 0.5);
    cairo_line_to(cr, cx + half, y1 - half * 0.3);
    cairo_curve_to(cr, cx + half, y1, cx + half, y1, cx + half * 0.7, y1);
    cairo_line_to(cr, cx - half * 0.7, y1);
    // From here the outline climbs the left side with the right side's fractions mirrored about
    // cx. A number changed on one side needs the same change on the other, or the bottle becomes
    // lopsided.
    cairo_curve_to(cr, cx - half, y1, cx - half, y1, cx - half, y1 - half * 0.3);
    cairo_line_to(cr, cx - half, y0 + (y1 - y0) * 0.5);
    cairo_curve_to(cr, cx - half, y0 + (y1 - y0) * 0.4, cx - half, y0 + (y1 - y0) * 0.35, cx - neck, y0 + (y1 - y0) * 0.25);
    cairo_close_path(cr);
}

// A cupboard of juice bottles: a wooden case, a window and three bottles of juice inside.
void JuiceBox(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.07, 0.1, 0.86, 0.82, 0.08);
    // The two heights given to Shade are the part's own upper and lower edge in unit coordinates,
    // here 0.1 and 0.1 + 0.82 = 0.92. A part that is moved or resized needs these changed too,
    // since they are not taken from the path.
    Shade(cr, base, 0.1, 0.92);
    RoundRectPath(cr, 0.14, 0.2, 0.72, 0.56, 0.05);
    Shade(cr, Hex(0x5a3a22), 0.2, 0.76, 0.015);
    for (int i = 0; i < 3; ++i) {
        // The bottles stand at x 0.29, 0.5 and 0.71. With a half-width of 0.075 they span 0.215 to
        // 0.785, which keeps them inside the window (0.14 to 0.86) with gaps of 0.06 between them.
        const double cx = 0.29 + 0.21 * i;
        BottlePath(cr, cx, 0.27, 0.72, 0.075);
        Shade(cr, Hex(0xbfe9d8), 0.27, 0.72, 0.012);
        // The juice starts at 0.5 because the bottle reaches its full width at 0.27 + 0.45 * 0.5 =
        // 0.495. Being 0.13 wide in a body of 0.15, it leaves 0.01 of glass on each side; a higher
        // fill would stick out past the shoulders.
        RoundRectPath(cr, cx - 0.065, 0.5, 0.13, 0.21, 0.03);
        Shade(cr, Hex(0xf59a2a), 0.5, 0.71, 0);
        RoundRectPath(cr, cx - 0.035, 0.23, 0.07, 0.06, 0.015);
        Shade(cr, Hex(0xd04a3a), 0.23, 0.29, 0.01);
    }
    // Two hinges and a handle on the case.
    RoundRectPath(cr, 0.4, 0.8, 0.2, 0.06, 0.03);
    Shade(cr, kGold, 0.8, 0.86, 0.01);
}

// A paper crane in a glass jar with a cork.
void Hat(cairo_t* cr, Rgb base) {
    BottlePath(cr, 0.5, 0.16, 0.9, 0.3);
    // The glass is translucent, so cairo_fill_preserve is used to keep the path for the outline; a
    // plain cairo_fill would clear it and leave Stroke nothing to draw. The crane is painted over
    // the glass afterwards and so keeps its full colours.
    cairo_set_source_rgba(cr, base.r, base.g, base.b, 0.55);
    cairo_fill_preserve(cr);
    Stroke(cr, kRim, Darker(base, 0.5));
    RoundRectPath(cr, 0.38, 0.08, 0.24, 0.12, 0.03);
    Shade(cr, Hex(0xb88a58), 0.08, 0.2, 0.015);
    // The crane: two wings, a neck and a tail folded of white paper.
    cairo_move_to(cr, 0.3, 0.58);
    cairo_line_to(cr, 0.5, 0.68);
    cairo_line_to(cr, 0.7, 0.58);
    cairo_line_to(cr, 0.5, 0.78);
    cairo_close_path(cr);
    Shade(cr, Hex(0xfff4f4), 0.58, 0.78, 0.012);
    cairo_move_to(cr, 0.5, 0.68);
    cairo_line_to(cr, 0.44, 0.4);
    cairo_line_to(cr, 0.6, 0.62);
    cairo_close_path(cr);
    Shade(cr, Hex(0xf47a8a), 0.4, 0.68, 0.012);
    cairo_move_to(cr, 0.3, 0.58);
    cairo_line_to(cr, 0.24, 0.46);
    cairo_line_to(cr, 0.36, 0.6);
    cairo_close_path(cr);
    Shade(cr, Hex(0xfff4f4), 0.46, 0.6, 0.01);
    // The shine comes last so that it lies over both the glass and the crane, as if on the front
    // of the jar.
    Gleam(cr, 0.5, 0.55, 0.32, 0.35);
}

// A vase: a flared lip, a narrow neck and a round belly with a painted band.
void Vase(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.3, 0.08);
    cairo_line_to(cr, 0.7, 0.08);
    cairo_curve_to(cr, 0.62, 0.14, 0.58, 0.2, 0.6, 0.3);
    // The belly bulges to about x = 0.85 near y = 0.6, halfway along this curve. The band below is
    // a plain rectangle from 0.14 to 0.86 with no clipping, so it meets the sides only at this
    // height; a slimmer belly or a band moved up or down would leave its ends in the air.
    cairo_curve_to(cr, 0.92, 0.42, 0.92, 0.78, 0.68, 0.92);
    cairo_line_to(cr, 0.32, 0.92);
    cairo_curve_to(cr, 0.08, 0.78, 0.08, 0.42, 0.4, 0.3);
    cairo_curve_to(cr, 0.42, 0.2, 0.38, 0.14, 0.3, 0.08);
    cairo_close_path(cr);
    Shade(cr, base, 0.08, 0.92);
    cairo_rectangle(cr, 0.14, 0.55, 0.72, 0.08);
    Solid(cr, Hex(0xf6efe0), 0.9);
    for (int i = 0; i < 4; ++i) {
        // The dots sit at x 0.29, 0.43, 0.57 and 0.71, evenly about the middle, and at y 0.59,
        // which is halfway down the band (0.55 to 0.63).
        Disc(cr, 0.29 + 0.14 * i, 0.59, 0.025);
        Solid(cr, Darker(base, 0.45));
    }
    Gleam(cr, 0.52, 0.6, 0.3, 0.35);
}

// A two-tier cake with icing, a cherry and a candle.
void Cake(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.1, 0.56, 0.8, 0.32, 0.06);
    Shade(cr, base, 0.56, 0.88);
    // The upper tier reaches down to 0.6 while the lower one starts at 0.56, so the two overlap
    // and no gap shows. The icing waits until both tiers are painted because it has to lie over
    // that join.
    RoundRectPath(cr, 0.24, 0.34, 0.52, 0.26, 0.06);
    Shade(cr, Lighter(base, 0.2), 0.34, 0.6);
    // Icing dripping over each tier's edge.
    for (const auto& [x0, x1, y] : {std::array<double, 3>{0.1, 0.9, 0.56}, std::array<double, 3>{0.24, 0.76, 0.34}}) {
        cairo_move_to(cr, x0 + 0.02, y);
        const int drops = 5;
        // The icing stops 0.02 short of the tier at each end, and the rest is split into equal
        // drops: (0.9 - 0.1 - 0.04) / 5 = 0.152 for the lower tier and 0.096 for the upper one.
        // The fifth drop therefore ends exactly at x1 - 0.02, where the closing edge starts.
        const double step = (x1 - x0 - 0.04) / drops;
        for (int i = 0; i < drops; ++i) {
            const double x = x0 + 0.02 + step * i;
            // The control points lie 0.1 below the edge, but a cubic curve with both controls at
            // one depth reaches only three quarters of it, so a drop hangs 0.075.
            cairo_curve_to(cr, x + step * 0.2, y + 0.1, x + step * 0.8, y + 0.1, x + step, y);
        }
        cairo_line_to(cr, x1 - 0.02, y - 0.03);
        cairo_line_to(cr, x0 + 0.02, y - 0.03);
        cairo_close_path(cr);
        Solid(cr, Hex(0xfffaf0));
    }
    RoundRectPath(cr, 0.47, 0.12, 0.06, 0.2, 0.02);
    Shade(cr, Hex(0x6cc3e6), 0.12, 0.32, 0.01);
    // The flame spans 0.04 to 0.14 and the candle begins at 0.12, so the flame laps over the
    // candle's top.
    Ellipse(cr, 0.5, 0.09, 0.03, 0.05);
    Solid(cr, Hex(0xffb62a));
    Disc(cr, 0.65, 0.3, 0.05);
    Shade(cr, Hex(0xd8263a), 0.25, 0.35, 0.01);
}

// A machine with four colour slots and a funnel on top. The slots are empty sockets: the
// machine's view lights each standing slot in its colour.
void ColorMachine(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.3, 0.06);
    cairo_line_to(cr, 0.7, 0.06);
    cairo_line_to(cr, 0.6, 0.18);
    cairo_line_to(cr, 0.4, 0.18);
    cairo_close_path(cr);
    Shade(cr, Hex(0xb7c0cc), 0.06, 0.18);
    RoundRectPath(cr, 0.08, 0.16, 0.84, 0.76, 0.1);
    Shade(cr, base, 0.16, 0.92);
    for (int i = 0; i < 4; ++i) {
        // i % 2 gives the column and the integer division i / 2 the row: slot 3 lands at (0.65,
        // 0.69). The view that lights the slots relies on these places, so they cannot be moved
        // here alone.
        const double cx = 0.35 + 0.3 * (i % 2), cy = 0.39 + 0.3 * (i / 2);
        Disc(cr, cx, cy, 0.12);
        Shade(cr, Hex(0x2a2238), cy - 0.12, cy + 0.12, 0.015);
        // cairo_arc joins the current point to the arc's start with a straight line if there is
        // one, so the path is cleared first. Angles grow clockwise because y points down: 3.6 to
        // 4.8 radians runs from the left to just past the top, which puts the highlight at the
        // upper left.
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, 0.08, 3.6, 4.8);
        Stroke(cr, 0.02, kWhite, 0.5);
    }
}

// A steel safe: a heavy door with bolts, a dial and a handle.
void HardMachine(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.06, 0.06, 0.88, 0.86, 0.06);
    Shade(cr, base, 0.06, 0.92, 0.03);
    RoundRectPath(cr, 0.16, 0.14, 0.68, 0.68, 0.04);
    Shade(cr, Lighter(base, 0.15), 0.14, 0.82, 0.02);
    // Each pair is a bolt's centre, set 0.05 in from the door panel's edges (0.16 to 0.84 across,
    // 0.14 to 0.82 down). The shading range is worked out from y, so a bolt can be moved by its
    // pair alone.
    for (const auto& [x, y] : {std::array{0.21, 0.19}, std::array{0.79, 0.19}, std::array{0.21, 0.77}, std::array{0.79, 0.77}}) {
        Disc(cr, x, y, 0.03);
        Shade(cr, Hex(0xd0d6dc), y - 0.03, y + 0.03, 0.008);
    }
    Disc(cr, 0.5, 0.46, 0.16);
    Shade(cr, Hex(0x3a424a), 0.3, 0.62, 0.015);
    for (int i = 0; i < 8; ++i) {
        // Eight ticks stand 45 degrees apart, from radius 0.1 to 0.14, inside the dial's 0.16. For
        // i = 2 the angle is a right angle and the tick runs from (0.5, 0.56) to (0.5, 0.6), below
        // the centre because y grows downwards.
        const double a = i * kPi / 4;
        Line(cr, 0.5 + 0.1 * std::cos(a), 0.46 + 0.1 * std::sin(a), 0.5 + 0.14 * std::cos(a), 0.46 + 0.14 * std::sin(a),
             0.015, Hex(0xe0e4e8));
    }
    Line(cr, 0.5, 0.46, 0.58, 0.38, 0.04, Hex(0xf2c230));
    cairo_rectangle(cr, 0.14, 0.9, 0.14, 0.05);
    cairo_rectangle(cr, 0.72, 0.9, 0.14, 0.05);
    Solid(cr, Darker(base, 0.5));
}

// A washing machine: a control strip with knobs and a round door on its turning drum.
void Machine(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.1, 0.06, 0.8, 0.88, 0.08);
    Shade(cr, base, 0.06, 0.94);
    cairo_rectangle(cr, 0.1, 0.2, 0.8, 0.02);
    Solid(cr, Darker(base, 0.35));
    Disc(cr, 0.22, 0.13, 0.04);
    Shade(cr, Hex(0x3a9ad9), 0.09, 0.17, 0.01);
    RoundRectPath(cr, 0.5, 0.1, 0.3, 0.06, 0.02);
    Shade(cr, Hex(0x2a3440), 0.1, 0.16, 0.008);
    // Ring, glass and swirls share the centre (0.5, 0.57) and are painted from the largest radius
    // to the smallest; in another order the ring's disc would cover the glass and the washing.
    // Moving the door means changing that centre in all of them and the shading heights, which are
    // 0.57 plus and minus the radius.
    Disc(cr, 0.5, 0.57, 0.29);
    Shade(cr, Hex(0xaab4be), 0.28, 0.86, 0.02);
    Disc(cr, 0.5, 0.57, 0.22);
    Shade(cr, Hex(0x2f7de1), 0.35, 0.79, 0.015);
    // The drum's swirl of washing.
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.57, 0.13, 0.3, 2.6);
    Stroke(cr, 0.035, Hex(0xbfe4ff));
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.57, 0.08, 3.5, 5.6);
    Stroke(cr, 0.03, Hex(0xffffff));
    Gleam(cr, 0.5, 0.57, 0.22, 0.5);
}

// Two cherries on their stems with a leaf.
void Fruit(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.3, 0.62);
    cairo_curve_to(cr, 0.36, 0.4, 0.46, 0.24, 0.58, 0.12);
    // A second cairo_move_to starts a separate subpath, so one Stroke draws both stems without a
    // line between them. Both end at (0.58, 0.12), where the leaf is attached as well.
    cairo_move_to(cr, 0.68, 0.66);
    cairo_curve_to(cr, 0.66, 0.44, 0.62, 0.26, 0.58, 0.12);
    Stroke(cr, 0.035, Hex(0x5a7a2a));
    cairo_move_to(cr, 0.58, 0.12);
    cairo_curve_to(cr, 0.7, 0.04, 0.86, 0.08, 0.9, 0.18);
    cairo_curve_to(cr, 0.78, 0.24, 0.64, 0.22, 0.58, 0.12);
    cairo_close_path(cr);
    Shade(cr, Hex(0x4cab3a), 0.06, 0.24, 0.012);
    // The cherries are painted after the stems, so their discs hide the lower stem ends at (0.3,
    // 0.62) and (0.68, 0.66).
    Disc(cr, 0.3, 0.7, 0.19);
    Shade(cr, base, 0.51, 0.89);
    Gleam(cr, 0.3, 0.7, 0.19, 0.5);
    Disc(cr, 0.68, 0.72, 0.19);
    Shade(cr, Darker(base, 0.1), 0.53, 0.91);
    Gleam(cr, 0.68, 0.72, 0.19, 0.5);
}

// A painter's palette with a thumb hole and five wells of paint.
void Palette(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.5, 0.12);
    cairo_curve_to(cr, 0.84, 0.12, 0.96, 0.4, 0.9, 0.6);
    cairo_curve_to(cr, 0.84, 0.8, 0.64, 0.72, 0.6, 0.82);
    cairo_curve_to(cr, 0.56, 0.92, 0.36, 0.92, 0.22, 0.82);
    cairo_curve_to(cr, 0.02, 0.66, 0.06, 0.12, 0.5, 0.12);
    cairo_close_path(cr);
    Shade(cr, base, 0.12, 0.9);
    // The hole is punched once the board is filled; filling the board afterwards would close it
    // again. The wells keep clear of it, so painting them later does not touch it.
    Ellipse(cr, 0.64, 0.6, 0.07, 0.06);
    Punch(cr);
    // Well i takes colour i of kPieceColours, so the order of the rows decides which paint lies
    // where. The table, the loop's bound and the six available colours have to agree when a well
    // is added.
    const double wells[5][2] = {{0.3, 0.32}, {0.5, 0.24}, {0.7, 0.3}, {0.24, 0.54}, {0.34, 0.74}};
    for (int i = 0; i < 5; ++i) {
        Ellipse(cr, wells[i][0], wells[i][1], 0.075, 0.065);
        Shade(cr, kPieceColours[i], wells[i][1] - 0.065, wells[i][1] + 0.065, 0.012);
    }
}

// A four-petalled flower on two leaves.
void FourFlower(cairo_t* cr, Rgb base) {
    for (const double x : {0.2, 0.8}) {
        Ellipse(cr, x, 0.8, 0.16, 0.07);
        Shade(cr, Hex(0x3f9a3a), 0.73, 0.87, 0.012);
    }
    for (int i = 0; i < 4; ++i) {
        // The petals' angles are 45, 135, 225 and 315 degrees, clockwise from the right. Petal 0
        // is centred at 0.5 + 0.28 * 0.707, about (0.7, 0.7), the lower right, and petal 1 is at
        // the lower left. Even petals take the base colour and odd ones the lighter tint, so
        // opposite petals match.
        const double a = kPi / 4 + i * kPi / 2;
        cairo_save(cr);
        // The petals lie on the diagonals, where the flower's view sets their colours.
        cairo_translate(cr, 0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a));
        cairo_rotate(cr, a);
        Ellipse(cr, 0, 0, 0.22, 0.15);
        // The path is kept in device space and is not part of the state that cairo_restore brings
        // back, so the turned ellipse survives it. Painting after the restore keeps the range 0.1
        // to 0.9 upright and common to the four petals.
        cairo_restore(cr);
        Shade(cr, i % 2 == 0 ? base : Lighter(base, 0.25), 0.1, 0.9);
    }
    // The petals' inner ends stop 0.28 - 0.22 = 0.06 from the middle, so a disc of radius 0.1
    // painted last covers them.
    Disc(cr, 0.5, 0.5, 0.1);
    Shade(cr, Hex(0xf5c518), 0.4, 0.6, 0.015);
}

// A stone bust on a pedestal.
void Statue(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.26, 0.94);
    cairo_line_to(cr, 0.74, 0.94);
    cairo_line_to(cr, 0.68, 0.74);
    cairo_line_to(cr, 0.32, 0.74);
    cairo_close_path(cr);
    Shade(cr, Darker(base, 0.15), 0.74, 0.94);
    cairo_move_to(cr, 0.14, 0.74);
    cairo_curve_to(cr, 0.16, 0.56, 0.3, 0.52, 0.5, 0.52);
    cairo_curve_to(cr, 0.7, 0.52, 0.84, 0.56, 0.86, 0.74);
    cairo_close_path(cr);
    Shade(cr, base, 0.52, 0.74);
    // The neck overlaps the shoulders below and the head above. The head is painted next and
    // reaches down to 0.49, hiding the neck's upper edge at 0.42.
    cairo_rectangle(cr, 0.43, 0.42, 0.14, 0.14);
    Shade(cr, base, 0.42, 0.56, 0.015);
    Ellipse(cr, 0.5, 0.3, 0.16, 0.19);
    Shade(cr, Lighter(base, 0.1), 0.11, 0.49);
    // Curls of stone hair and a closed eye.
    for (int i = 0; i < 4; ++i) {
        Disc(cr, 0.38 + 0.08 * i, 0.14 + (i % 2) * 0.02, 0.05);
        Shade(cr, Darker(base, 0.1), 0.09, 0.2, 0.01);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0.44, 0.3, 0.03, 0.2, kPi - 0.2);
    // The new subpath keeps cairo from joining the end of the first eyelid to the start of the
    // second with a line across the nose. The arcs run through the lower half of the circle, so
    // the lids curve downwards as closed eyes do.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.56, 0.3, 0.03, 0.2, kPi - 0.2);
    Stroke(cr, 0.012, Darker(base, 0.6));
}

// A gopher peeping from its hole in the ground.
void Susliks(cairo_t* cr, Rgb base) {
    Ellipse(cr, 0.5, 0.78, 0.4, 0.14);
    Shade(cr, Hex(0x6b4a2a), 0.64, 0.92);
    Ellipse(cr, 0.5, 0.76, 0.3, 0.08);
    Solid(cr, Hex(0x24160c));
    // Mound, then hole, then body: the body's flat lower edge is at 0.76, the hole's middle
    // height, and runs from 0.24 to 0.76 within the hole's 0.2 to 0.8. That leaves a dark edge
    // round it, so the animal seems to stand in the hole.
    cairo_move_to(cr, 0.24, 0.76);
    cairo_curve_to(cr, 0.2, 0.3, 0.32, 0.16, 0.5, 0.16);
    cairo_curve_to(cr, 0.68, 0.16, 0.8, 0.3, 0.76, 0.76);
    cairo_close_path(cr);
    Shade(cr, base, 0.16, 0.76);
    for (const double x : {0.3, 0.7}) {
        Disc(cr, x, 0.2, 0.06);
        Shade(cr, Darker(base, 0.15), 0.14, 0.26, 0.012);
    }
    Eye(cr, 0.41, 0.36, 0.04);
    Eye(cr, 0.59, 0.36, 0.04);
    Ellipse(cr, 0.5, 0.48, 0.09, 0.06);
    Solid(cr, Lighter(base, 0.5));
    Disc(cr, 0.5, 0.45, 0.03);
    Solid(cr, Hex(0x5a2a1a));
    cairo_rectangle(cr, 0.47, 0.52, 0.06, 0.05);
    Solid(cr, kWhite);
    for (const double x : {0.36, 0.64}) {
        Ellipse(cr, x, 0.72, 0.07, 0.05);
        Shade(cr, Lighter(base, 0.2), 0.67, 0.77, 0.012);
    }
}

// A tuft of grass blades on a mound of earth.
void GrowGrass(cairo_t* cr, Rgb base) {
    Ellipse(cr, 0.5, 0.84, 0.38, 0.1);
    Shade(cr, Hex(0x7a5232), 0.74, 0.94);
    // A row holds a blade's foot x, the height of its tip and its lean. The tip lands at x + 0.4 *
    // lean: the first blade goes from 0.2 to 0.08 and the last from 0.82 to 0.96. A stronger lean
    // on an outer blade would soon leave the unit square.
    const double blades[7][3] = {{0.2, 0.5, -0.3}, {0.3, 0.22, -0.15}, {0.42, 0.1, 0.0}, {0.52, 0.3, 0.05},
                                 {0.62, 0.08, 0.12}, {0.72, 0.26, 0.25}, {0.82, 0.48, 0.35}};
    for (const auto& b : blades) {
        const double x = b[0], top = b[1], lean = b[2];
        // A blade is 0.12 wide at its foot and the feet are 0.1 to 0.12 apart, so neighbours touch
        // or overlap and the tuft has no gaps at the ground. Blades to the right lie over those to
        // the left.
        cairo_move_to(cr, x - 0.06, 0.84);
        cairo_curve_to(cr, x - 0.05, 0.6, x + lean * 0.5, top + 0.2, x + lean * 0.4, top);
        cairo_curve_to(cr, x + lean * 0.3 + 0.04, top + 0.25, x + 0.05, 0.6, x + 0.06, 0.84);
        cairo_close_path(cr);
        Shade(cr, base, top, 0.84, 0.012);
    }
}

// An acorn: a ridged cap with a stalk over a smooth nut.
void Nut(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.22, 0.42);
    cairo_curve_to(cr, 0.2, 0.72, 0.36, 0.92, 0.5, 0.94);
    cairo_curve_to(cr, 0.64, 0.92, 0.8, 0.72, 0.78, 0.42);
    cairo_close_path(cr);
    Shade(cr, Lighter(base, 0.25), 0.42, 0.94);
    Gleam(cr, 0.5, 0.66, 0.26, 0.4);
    // The cap follows the nut and its shine because it has to cover the nut's flat top at 0.42; it
    // reaches down to 0.46 and is wider on both sides (0.12 to 0.88 against 0.22 to 0.78).
    cairo_move_to(cr, 0.12, 0.46);
    cairo_curve_to(cr, 0.12, 0.2, 0.3, 0.16, 0.5, 0.16);
    cairo_curve_to(cr, 0.7, 0.16, 0.88, 0.2, 0.88, 0.46);
    cairo_close_path(cr);
    Shade(cr, Darker(base, 0.2), 0.16, 0.46);
    for (int i = 1; i <= 4; ++i) {
        // Each ridge leans 0.04 to the left on its way down; the first goes from x 0.27 to 0.23
        // and the fourth from 0.72 to 0.68.
        Line(cr, 0.12 + 0.15 * i, 0.22, 0.08 + 0.15 * i, 0.44, 0.012, Darker(base, 0.55), 0.7);
    }
    Line(cr, 0.5, 0.17, 0.56, 0.05, 0.05, Hex(0x5a3a1a));
}

// A treasure chest with a gold band and a lock.
void Reward(cairo_t* cr, Rgb base) {
    (void)base;
    // The chest keeps its wood and gold whatever base colour is passed in. The parameter is there
    // so that the painter is called like its neighbours, and the cast to void silences the unused
    // warning.
    RoundRectPath(cr, 0.1, 0.44, 0.8, 0.44, 0.04);
    Shade(cr, kWood, 0.44, 0.88);
    cairo_move_to(cr, 0.1, 0.46);
    cairo_curve_to(cr, 0.1, 0.16, 0.9, 0.16, 0.9, 0.46);
    cairo_close_path(cr);
    Shade(cr, Darker(kWood, 0.1), 0.2, 0.46);
    for (const double x : {0.2, 0.74}) {
        cairo_rectangle(cr, x, 0.22, 0.06, 0.66);
        Shade(cr, kGold, 0.22, 0.88, 0.01);
    }
    // This strip covers the seam between the box, which starts at 0.44, and the lid, which ends at
    // 0.46, so it comes after both. The lock then goes over the strip.
    cairo_rectangle(cr, 0.1, 0.43, 0.8, 0.05);
    Shade(cr, kGold, 0.43, 0.48, 0.01);
    RoundRectPath(cr, 0.42, 0.42, 0.16, 0.18, 0.03);
    Shade(cr, kGold, 0.42, 0.6, 0.012);
    Disc(cr, 0.5, 0.5, 0.025);
    Solid(cr, kInk);
    // Coins spilling over the rim.
    for (const double x : {0.34, 0.62}) {
        Ellipse(cr, x, 0.22, 0.06, 0.04);
        Shade(cr, Hex(0xffd84a), 0.18, 0.26, 0.01);
    }
}

// A woven basket with a handle.
void BlueBasket(cairo_t* cr, Rgb base) {
    cairo_new_path(cr);
    // From pi to 2 pi the arc runs over the top, because y points down. Its ends at (0.2, 0.5) and
    // (0.8, 0.5) are hidden by the body and the rim painted later, so the handle has to be drawn
    // first.
    cairo_arc(cr, 0.5, 0.5, 0.3, kPi, 2 * kPi);
    Stroke(cr, 0.07, Darker(base, 0.25));
    cairo_move_to(cr, 0.1, 0.46);
    cairo_line_to(cr, 0.9, 0.46);
    cairo_line_to(cr, 0.78, 0.9);
    cairo_line_to(cr, 0.22, 0.9);
    cairo_close_path(cr);
    Shade(cr, base, 0.46, 0.9);
    for (int i = 0; i < 3; ++i) {
        const double y = 0.56 + 0.11 * i;
        // The rows shrink by 0.03 at each end as they go down, following the basket's taper: the
        // third, at 0.78, runs from 0.21 to 0.79 while the side there is at about 0.19.
        Line(cr, 0.15 + 0.03 * i, y, 0.85 - 0.03 * i, y, 0.02, Lighter(base, 0.35), 0.8);
    }
    for (int i = 0; i < 5; ++i) {
        const double x = 0.26 + 0.12 * i;
        // The lower end is pulled towards the middle by the factor 0.8, so the strip at 0.26 ends
        // at 0.308 and the middle one stays upright.
        Line(cr, x, 0.5, 0.5 + (x - 0.5) * 0.8, 0.88, 0.015, Darker(base, 0.4), 0.7);
    }
    RoundRectPath(cr, 0.06, 0.42, 0.88, 0.08, 0.04);
    Shade(cr, Lighter(base, 0.15), 0.42, 0.5, 0.015);
}

// A roll of sticky tape with its loose end hanging down.
void BandTape(cairo_t* cr, Rgb base) {
    // The loose end is painted before the roll, which covers its inner part, so the tape seems to
    // come from behind. The points along its lower edge alternate between 0.9 and 0.86 for a torn
    // edge.
    cairo_move_to(cr, 0.68, 0.5);
    cairo_line_to(cr, 0.86, 0.5);
    cairo_line_to(cr, 0.86, 0.9);
    cairo_line_to(cr, 0.8, 0.86);
    cairo_line_to(cr, 0.74, 0.9);
    cairo_line_to(cr, 0.68, 0.86);
    cairo_close_path(cr);
    Shade(cr, Darker(base, 0.08), 0.5, 0.9, 0.015);
    Disc(cr, 0.46, 0.46, 0.36);
    Shade(cr, base, 0.1, 0.82);
    Disc(cr, 0.46, 0.46, 0.16);
    Shade(cr, Hex(0xc8a06a), 0.3, 0.62, 0.015);
    // The hole comes after the core's disc, as that disc would fill it in again. Radii 0.16 and
    // 0.1 leave a cardboard ring 0.06 wide, and the highlight at 0.26 runs midway between the core
    // and the roll's edge at 0.36.
    Disc(cr, 0.46, 0.46, 0.1);
    Punch(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0.46, 0.46, 0.26, 3.6, 4.6);
    Stroke(cr, 0.025, kWhite, 0.6);
}

// A can of paint: a lid (closed) or the paint showing (open), a handle and a drip.
void PaintCan(cairo_t* cr, Rgb base, bool open) {
    cairo_new_path(cr);
    cairo_arc(cr, 0.5, 0.3, 0.32, kPi * 1.05, kPi * 1.95);
    Stroke(cr, 0.03, Hex(0x6a7078));
    // The can is a rectangle with an ellipse of the same half-width, 0.32, at each end: one
    // centred on its lower edge at 0.82 and one on its upper edge at 0.3. Changing the can's width
    // means changing the three together.
    cairo_rectangle(cr, 0.18, 0.3, 0.64, 0.52);
    Shade(cr, Hex(0xc8ccd4), 0.3, 0.82);
    Ellipse(cr, 0.5, 0.82, 0.32, 0.08);
    Shade(cr, Hex(0xa8acb4), 0.74, 0.9);
    cairo_rectangle(cr, 0.18, 0.46, 0.64, 0.2);
    Solid(cr, base);
    // This path is shared by both branches below, and each has to paint it; a branch that did not
    // would leave it to be merged into the drip.
    Ellipse(cr, 0.5, 0.3, 0.32, 0.08);
    if (open) {
        Shade(cr, base, 0.22, 0.38);
    } else {
        Shade(cr, Hex(0xd8dce2), 0.22, 0.38);
        Ellipse(cr, 0.5, 0.3, 0.2, 0.045);
        Stroke(cr, 0.015, Hex(0x8a9098));
    }
    // The drip is drawn for an open and a closed can alike. It starts under the lid's edge and
    // runs into the label, which has the same base colour, so it shows only on the bare metal
    // between 0.34 and 0.46.
    cairo_move_to(cr, 0.26, 0.34);
    cairo_curve_to(cr, 0.26, 0.44, 0.3, 0.5, 0.3, 0.56);
    cairo_curve_to(cr, 0.3, 0.62, 0.22, 0.62, 0.22, 0.56);
    cairo_curve_to(cr, 0.22, 0.5, 0.24, 0.44, 0.24, 0.34);
    cairo_close_path(cr);
    Solid(cr, base);
}

// A crate of dynamite: three red sticks with fuses over a wooden box.
void ExplodeBox(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.08, 0.5, 0.84, 0.42, 0.04);
    Shade(cr, kWood, 0.5, 0.92);
    Line(cr, 0.12, 0.56, 0.88, 0.86, 0.04, Darker(kWood, 0.3));
    Line(cr, 0.12, 0.86, 0.88, 0.56, 0.04, Darker(kWood, 0.3));
    for (int i = 0; i < 3; ++i) {
        // The sticks begin at x 0.22, 0.42 and 0.62 and are 0.16 wide. They are painted after the
        // crate and its crossed braces, so their lower ends, down to 0.62, lie in front of the
        // wood.
        const double x = 0.22 + 0.2 * i;
        RoundRectPath(cr, x, 0.22, 0.16, 0.4, 0.04);
        Shade(cr, base, 0.22, 0.62);
        cairo_rectangle(cr, x, 0.34, 0.16, 0.05);
        Solid(cr, Hex(0xf7e7c0));
        cairo_move_to(cr, x + 0.08, 0.22);
        cairo_curve_to(cr, x + 0.06, 0.14, x + 0.12, 0.12, x + 0.1, 0.06);
        Stroke(cr, 0.02, Hex(0x3a3030));
    }
    // The spark belongs to the middle fuse, which ends at x + 0.1 = 0.42 + 0.1 = 0.52 and y 0.06.
    // Moving the sticks means moving this star as well.
    StarPath(cr, 0.52, 0.07, 0.07, 0.03, 6, 0);
    Solid(cr, Hex(0xffd23c));
}

// A piggy bank with a coin slot.
void Piggy(cairo_t* cr, Rgb base) {
    for (const double x : {0.3, 0.66}) {
        RoundRectPath(cr, x - 0.06, 0.7, 0.12, 0.18, 0.03);
        Shade(cr, Darker(base, 0.15), 0.7, 0.88, 0.015);
    }
    cairo_move_to(cr, 0.3, 0.26);
    cairo_line_to(cr, 0.36, 0.12);
    cairo_line_to(cr, 0.46, 0.26);
    cairo_close_path(cr);
    Shade(cr, Darker(base, 0.1), 0.12, 0.26, 0.015);
    // Legs and ear are already down, so the body's ellipse covers where they join it; snout, eye,
    // slot and tail come later because they lie on the body or at its edge.
    Ellipse(cr, 0.48, 0.52, 0.38, 0.28);
    Shade(cr, base, 0.24, 0.8);
    Ellipse(cr, 0.86, 0.54, 0.08, 0.1);
    Shade(cr, Darker(base, 0.12), 0.44, 0.64, 0.015);
    Disc(cr, 0.84, 0.52, 0.018);
    // Both nostrils are laid down before the one Solid that paints them, unlike the parts that
    // change colour from disc to disc.
    Disc(cr, 0.88, 0.56, 0.018);
    Solid(cr, Darker(base, 0.55));
    Eye(cr, 0.66, 0.42, 0.035);
    RoundRectPath(cr, 0.36, 0.28, 0.18, 0.04, 0.02);
    Solid(cr, Darker(base, 0.6));
    cairo_move_to(cr, 0.1, 0.5);
    cairo_curve_to(cr, 0.02, 0.46, 0.06, 0.36, 0.1, 0.4);
    Stroke(cr, 0.025, Darker(base, 0.3));
    Gleam(cr, 0.48, 0.52, 0.3, 0.35);
}

// A cup on its saucer.
void Cups(cairo_t* cr, Rgb base) {
    Ellipse(cr, 0.48, 0.82, 0.38, 0.08);
    Shade(cr, Darker(base, 0.1), 0.74, 0.9);
    cairo_new_path(cr);
    // From minus a quarter turn to plus a quarter turn is the right half of the circle. Its ends
    // at x 0.76 fall under the cup's side, so the handle goes before the cup.
    cairo_arc(cr, 0.76, 0.5, 0.11, -kPi / 2, kPi / 2);
    Stroke(cr, 0.05, Darker(base, 0.3));
    cairo_move_to(cr, 0.18, 0.28);
    cairo_line_to(cr, 0.78, 0.28);
    cairo_curve_to(cr, 0.78, 0.6, 0.7, 0.78, 0.48, 0.78);
    cairo_curve_to(cr, 0.26, 0.78, 0.18, 0.6, 0.18, 0.28);
    cairo_close_path(cr);
    Shade(cr, base, 0.28, 0.78);
    // The drink's ellipse spans 0.18 to 0.78, exactly the mouth of the cup, and hides the straight
    // upper edge of the cup's outline.
    Ellipse(cr, 0.48, 0.28, 0.3, 0.06);
    Shade(cr, Hex(0x7a4a2a), 0.22, 0.34, 0.015);
    cairo_rectangle(cr, 0.2, 0.46, 0.56, 0.05);
    Solid(cr, Hex(0x3a8fe0), 0.8);
    for (int i = 0; i < 2; ++i) {
        // Two wisps of steam at x 0.4 and 0.54 rise from 0.2 to 0.04, each an S-shaped curve with
        // one control point on either side of it.
        cairo_move_to(cr, 0.4 + 0.14 * i, 0.2);
        cairo_curve_to(cr, 0.36 + 0.14 * i, 0.14, 0.44 + 0.14 * i, 0.1, 0.4 + 0.14 * i, 0.04);
        Stroke(cr, 0.02, kWhite, 0.8);
    }
}

// A wooden planter with a leafy plant and two fruits in it.
void FruitBox(cairo_t* cr, Rgb base) {
    for (int i = 0; i < 5; ++i) {
        // The five leaves fan out over the upper half, from 1.1 pi to 1.9 pi in steps of 0.2 pi.
        // Leaf 2 is at 1.5 pi, centred at (0.5, 0.2) and pointing straight up. The planter is
        // painted after them and hides the stems' end of the fan.
        const double a = kPi * (1.1 + 0.2 * i);
        cairo_save(cr);
        cairo_translate(cr, 0.5 + 0.2 * std::cos(a), 0.46 + 0.26 * std::sin(a));
        cairo_rotate(cr, a);
        Ellipse(cr, 0, 0, 0.2, 0.09);
        cairo_restore(cr);
        Shade(cr, base, 0.1, 0.5, 0.015);
    }
    for (const auto& [x, y] : {std::array{0.34, 0.34}, std::array{0.64, 0.28}}) {
        Disc(cr, x, y, 0.08);
        Shade(cr, Hex(0xf2803a), y - 0.08, y + 0.08, 0.012);
    }
    cairo_move_to(cr, 0.08, 0.5);
    cairo_line_to(cr, 0.92, 0.5);
    cairo_line_to(cr, 0.84, 0.92);
    cairo_line_to(cr, 0.16, 0.92);
    cairo_close_path(cr);
    Shade(cr, kWood, 0.5, 0.92);
    for (int i = 1; i <= 2; ++i) Line(cr, 0.12 + 0.02 * i, 0.5 + 0.14 * i, 0.88 - 0.02 * i, 0.5 + 0.14 * i, 0.02, Darker(kWood, 0.35));
}

// A rocket with a window, fins and a flame.
void Rocket(cairo_t* cr, Rgb base) {
    // The flame and the fins go first so that the hull covers their inner edges: the flame starts
    // at 0.76 and the hull ends at 0.78.
    cairo_move_to(cr, 0.4, 0.76);
    cairo_line_to(cr, 0.5, 0.96);
    cairo_line_to(cr, 0.6, 0.76);
    cairo_close_path(cr);
    Solid(cr, Hex(0xffb62a));
    for (const double s : {-1.0, 1.0}) {
        // s mirrors the fin about x = 0.5. The roots lie 0.12 from the middle, inside the hull,
        // while the tips reach 0.2 and 0.8.
        cairo_move_to(cr, 0.5 + s * 0.12, 0.5);
        cairo_line_to(cr, 0.5 + s * 0.3, 0.74);
        cairo_line_to(cr, 0.5 + s * 0.3, 0.84);
        cairo_line_to(cr, 0.5 + s * 0.12, 0.74);
        cairo_close_path(cr);
        Shade(cr, Darker(base, 0.2), 0.5, 0.84, 0.015);
    }
    cairo_move_to(cr, 0.5, 0.06);
    cairo_curve_to(cr, 0.68, 0.2, 0.66, 0.5, 0.62, 0.78);
    cairo_line_to(cr, 0.38, 0.78);
    cairo_curve_to(cr, 0.34, 0.5, 0.32, 0.2, 0.5, 0.06);
    cairo_close_path(cr);
    Shade(cr, Hex(0xeef2f5), 0.06, 0.78);
    // The nose is a second shape laid over the top of the hull. It starts from the same tip at
    // (0.5, 0.06), so a change to the hull's tip has to be made here too.
    cairo_move_to(cr, 0.5, 0.06);
    cairo_curve_to(cr, 0.6, 0.14, 0.63, 0.22, 0.64, 0.26);
    cairo_line_to(cr, 0.36, 0.26);
    cairo_curve_to(cr, 0.37, 0.22, 0.4, 0.14, 0.5, 0.06);
    cairo_close_path(cr);
    Shade(cr, base, 0.06, 0.26, 0.015);
    Disc(cr, 0.5, 0.44, 0.08);
    Shade(cr, Hex(0x3a8fe0), 0.36, 0.52, 0.02);
}

// A box edged with glowing tubes and a three by three grid of lit panes.
void NeonBox(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.05, 0.05, 0.9, 0.9, 0.08);
    Shade(cr, base, 0.05, 0.95, 0.02);
    // The glow is made of two strokes over the same outline: a wide one at half opacity and then a
    // narrow pale one as the bright core. The outline is laid down again for the second stroke.
    RoundRectPath(cr, 0.1, 0.1, 0.8, 0.8, 0.06);
    Stroke(cr, 0.04, Hex(0xff5ad8), 0.5);
    RoundRectPath(cr, 0.1, 0.1, 0.8, 0.8, 0.06);
    Stroke(cr, 0.015, Hex(0xffd0f4));
    for (int i = 0; i < 9; ++i) {
        // Panes stand 0.22 apart and are 0.19 wide, so the grid ends at 0.18 + 0.44 + 0.19 = 0.81,
        // inside the tubes at 0.9. With nine panes and six colours the index wraps: panes 6, 7 and
        // 8 take colours 0, 1 and 2, and the lowest row repeats the top one.
        const double x = 0.18 + 0.22 * (i % 3), y = 0.18 + 0.22 * (i / 3);
        RoundRectPath(cr, x, y, 0.19, 0.19, 0.04);
        Shade(cr, Mix(kPieceColours[i % 6], kWhite, 0.15), y, y + 0.19, 0.01);
    }
}

// A chess pawn, dark all over (a flat fill: a lit gradient would pale its middle), with a light
// edge so it reads on a dark board.
void Chess(cairo_t* cr, Rgb base) {
    // part paints whatever path is current. The fill has to preserve the path, because the outline
    // is stroked from it straight afterwards.
    const auto part = [cr, base] {
        cairo_set_source_rgb(cr, base.r, base.g, base.b);
        cairo_fill_preserve(cr);
        Stroke(cr, 0.02, Darker(base, 0.6));
    };
    // The parts go from the foot upwards, and each covers the edge of the one before: the body
    // ends at 0.82 over the foot's top at 0.8, and the collar at 0.42 hides the body's flat top.
    RoundRectPath(cr, 0.2, 0.8, 0.6, 0.12, 0.04);
    part();
    cairo_move_to(cr, 0.28, 0.82);
    cairo_curve_to(cr, 0.34, 0.68, 0.38, 0.56, 0.39, 0.42);
    cairo_line_to(cr, 0.61, 0.42);
    cairo_curve_to(cr, 0.62, 0.56, 0.66, 0.68, 0.72, 0.82);
    cairo_close_path(cr);
    part();
    Ellipse(cr, 0.5, 0.42, 0.17, 0.045);
    part();
    Disc(cr, 0.5, 0.26, 0.15);
    part();
    cairo_new_path(cr);
    // The highlight uses the head's own centre and radius, so it lies on the outline at the upper
    // left. Both have to change together.
    cairo_arc(cr, 0.5, 0.26, 0.15, 3.5, 4.6);
    Stroke(cr, 0.025, Hex(0xd8d8e8), 0.9);
    Line(cr, 0.33, 0.78, 0.39, 0.5, 0.02, Hex(0xd8d8e8), 0.6);
}

// A length of pipe with a flange and bolts at each end.
void HardPipe(cairo_t* cr, Rgb base) {
    cairo_rectangle(cr, 0.2, 0.24, 0.6, 0.52);
    Shade(cr, base, 0.24, 0.76);
    // The flanges cover x 0.04 to 0.26 and 0.74 to 0.96, overlapping the pipe (0.2 to 0.8) by 0.06
    // at each end, and the bolts sit in the middle of the 0.22 width. The light stripe below runs
    // from 0.26 to 0.74, exactly between them.
    for (const double x : {0.04, 0.74}) {
        RoundRectPath(cr, x, 0.14, 0.22, 0.72, 0.05);
        Shade(cr, Darker(base, 0.15), 0.14, 0.86);
        for (const double y : {0.24, 0.76}) {
            Disc(cr, x + 0.11, y, 0.035);
            Shade(cr, Hex(0xe0e4e8), y - 0.035, y + 0.035, 0.008);
        }
    }
    cairo_rectangle(cr, 0.26, 0.32, 0.48, 0.06);
    Solid(cr, kWhite, 0.45);
}

// A dog's bowl of food with a bone on it.
void DogFood(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.08, 0.56);
    cairo_line_to(cr, 0.92, 0.56);
    cairo_line_to(cr, 0.8, 0.88);
    cairo_line_to(cr, 0.2, 0.88);
    cairo_close_path(cr);
    Shade(cr, Hex(0xd9453a), 0.56, 0.88);
    Ellipse(cr, 0.5, 0.56, 0.42, 0.09);
    Shade(cr, base, 0.47, 0.65, 0.015);
    for (int i = 0; i < 6; ++i) {
        Disc(cr, 0.24 + 0.1 * i, 0.54 + 0.02 * (i % 2), 0.04);
        Shade(cr, Darker(base, 0.2), 0.5, 0.58, 0.008);
    }
    // The shaft and its four knobs are built round the origin, turned together and painted in one
    // go as a single bone. The restore comes before Shade, so the heights are canvas heights
    // again: 0.32 plus and minus 0.14.
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.32);
    cairo_rotate(cr, -0.35);
    cairo_rectangle(cr, -0.22, -0.045, 0.44, 0.09);
    for (const double x : {-0.22, 0.22}) {
        for (const double y : {-0.05, 0.05}) Disc(cr, x, y, 0.065);
    }
    cairo_restore(cr);
    Shade(cr, Hex(0xf8f0dc), 0.18, 0.46, 0.015);
}

// A wardrobe with two doors, knobs and feet.
void Wardrobe(cairo_t* cr, Rgb base) {
    // The feet go first, as the case covers their top 0.02. The cornice likewise reaches down to
    // 0.2 and the case, painted later, starts at 0.18.
    cairo_rectangle(cr, 0.16, 0.86, 0.08, 0.08);
    cairo_rectangle(cr, 0.76, 0.86, 0.08, 0.08);
    Solid(cr, Darker(base, 0.5));
    cairo_move_to(cr, 0.08, 0.16);
    cairo_curve_to(cr, 0.3, 0.04, 0.7, 0.04, 0.92, 0.16);
    cairo_line_to(cr, 0.92, 0.2);
    cairo_line_to(cr, 0.08, 0.2);
    cairo_close_path(cr);
    Shade(cr, Darker(base, 0.15), 0.06, 0.2);
    cairo_rectangle(cr, 0.12, 0.18, 0.76, 0.7);
    Shade(cr, base, 0.18, 0.88);
    // The doors span 0.17 to 0.48 and 0.52 to 0.83, mirrored about the middle. The knobs at 0.44
    // and 0.56 are each 0.04 from the edge where the doors meet.
    for (const double x : {0.17, 0.52}) {
        RoundRectPath(cr, x, 0.24, 0.31, 0.58, 0.03);
        Shade(cr, Lighter(base, 0.12), 0.24, 0.82, 0.015);
    }
    for (const double x : {0.44, 0.56}) {
        Disc(cr, x, 0.54, 0.025);
        Shade(cr, kGold, 0.51, 0.57, 0.008);
    }
}

// An oyster shell: closed, or open with its pearl.
void Oyster(cairo_t* cr, Rgb base, bool open) {
    if (open) {
        // The raised half is painted first because it stands behind; the lower shell, the flesh,
        // the pearl and its shine then stack up towards the viewer.
        cairo_move_to(cr, 0.1, 0.5);
        cairo_curve_to(cr, 0.1, 0.1, 0.9, 0.1, 0.9, 0.5);
        cairo_close_path(cr);
        Shade(cr, Darker(base, 0.1), 0.16, 0.5);
        Ellipse(cr, 0.5, 0.6, 0.4, 0.26);
        Shade(cr, base, 0.34, 0.86);
        Ellipse(cr, 0.5, 0.58, 0.3, 0.16);
        Shade(cr, Hex(0xf3b0c0), 0.42, 0.74, 0.012);
        Disc(cr, 0.5, 0.54, 0.12);
        Shade(cr, Hex(0xfcfaf4), 0.42, 0.66, 0.012);
        Gleam(cr, 0.5, 0.54, 0.12, 0.8);
    } else {
        cairo_move_to(cr, 0.08, 0.56);
        cairo_curve_to(cr, 0.1, 0.16, 0.9, 0.16, 0.92, 0.56);
        cairo_curve_to(cr, 0.8, 0.84, 0.2, 0.84, 0.08, 0.56);
        cairo_close_path(cr);
        Shade(cr, base, 0.2, 0.8);
        for (int i = 0; i < 5; ++i) {
            const double x = 0.22 + 0.14 * i;
            // The ribs spread from the hinge at (0.5, 0.76). std::abs(i - 2) is the distance from
            // the middle rib, so their ends lie at 0.38, 0.34, 0.3, 0.34 and 0.38, following the
            // shell's arched edge.
            Line(cr, 0.5, 0.76, x, 0.3 + 0.04 * std::abs(i - 2), 0.015, Darker(base, 0.4), 0.7);
        }
        // The bow tie on the shell's hinge.
        cairo_move_to(cr, 0.5, 0.76);
        cairo_line_to(cr, 0.36, 0.68);
        cairo_line_to(cr, 0.36, 0.9);
        cairo_close_path(cr);
        cairo_move_to(cr, 0.5, 0.76);
        cairo_line_to(cr, 0.64, 0.68);
        cairo_line_to(cr, 0.64, 0.9);
        cairo_close_path(cr);
        Shade(cr, Hex(0xe5493a), 0.68, 0.9, 0.012);
        Disc(cr, 0.5, 0.78, 0.035);
        Solid(cr, Hex(0xb8302a));
    }
}

// A phonograph: a box with a record on it and a flared horn.
void Phonograph(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.1, 0.64, 0.8, 0.28, 0.04);
    Shade(cr, kWood, 0.64, 0.92);
    Ellipse(cr, 0.42, 0.64, 0.3, 0.06);
    Shade(cr, Hex(0x2a2a30), 0.58, 0.7, 0.01);
    Line(cr, 0.62, 0.62, 0.56, 0.42, 0.035, Darker(base, 0.3));
    cairo_move_to(cr, 0.54, 0.46);
    cairo_curve_to(cr, 0.5, 0.3, 0.36, 0.2, 0.14, 0.12);
    cairo_curve_to(cr, 0.2, 0.3, 0.3, 0.4, 0.2, 0.52);
    cairo_curve_to(cr, 0.34, 0.46, 0.46, 0.46, 0.58, 0.5);
    cairo_close_path(cr);
    Shade(cr, base, 0.12, 0.52);
    // The horn's mouth spans 0.12 to 0.52, the same heights as the horn itself, and comes last so
    // that it closes the open left side.
    Ellipse(cr, 0.17, 0.32, 0.05, 0.2);
    Shade(cr, Lighter(base, 0.3), 0.12, 0.52, 0.015);
}

// A pumpkin with its ribs, stalk and a leaf.
void Pumpkin(cairo_t* cr, Rgb base) {
    for (const auto& [x, rx] : {std::array{0.26, 0.2}, std::array{0.74, 0.2}, std::array{0.5, 0.24}}) {
        Ellipse(cr, x, 0.6, rx, 0.3);
        // The middle rib is last in the list, so it overlaps the side ones, and it alone takes the
        // undarkened base. Comparing doubles with == works because x is the very literal 0.5 from
        // the list; a different middle position has to be written in both places.
        Shade(cr, x == 0.5 ? base : Darker(base, 0.1), 0.3, 0.9);
    }
    RoundRectPath(cr, 0.45, 0.14, 0.1, 0.2, 0.03);
    Shade(cr, Hex(0x5a7a2a), 0.14, 0.34, 0.015);
    cairo_move_to(cr, 0.55, 0.24);
    cairo_curve_to(cr, 0.66, 0.12, 0.82, 0.14, 0.86, 0.22);
    cairo_curve_to(cr, 0.76, 0.3, 0.64, 0.3, 0.55, 0.24);
    cairo_close_path(cr);
    Shade(cr, Hex(0x4cab3a), 0.14, 0.3, 0.012);
}

// A lucky bag: a sack tied at the neck with a cord, a coin sewn on its front.
void LuckyBag(cairo_t* cr, Rgb base) {
    cairo_move_to(cr, 0.36, 0.3);
    cairo_curve_to(cr, 0.04, 0.46, 0.06, 0.92, 0.5, 0.92);
    cairo_curve_to(cr, 0.94, 0.92, 0.96, 0.46, 0.64, 0.3);
    cairo_close_path(cr);
    Shade(cr, base, 0.3, 0.92);
    cairo_move_to(cr, 0.38, 0.3);
    cairo_curve_to(cr, 0.26, 0.2, 0.22, 0.06, 0.34, 0.08);
    cairo_line_to(cr, 0.5, 0.14);
    cairo_line_to(cr, 0.66, 0.08);
    cairo_curve_to(cr, 0.78, 0.06, 0.74, 0.2, 0.62, 0.3);
    cairo_close_path(cr);
    Shade(cr, Lighter(base, 0.1), 0.06, 0.3);
    // The cord spans 0.26 to 0.33 and covers the line at 0.3 where the sack and its gathered top
    // meet, so it follows both.
    RoundRectPath(cr, 0.34, 0.26, 0.32, 0.07, 0.035);
    Shade(cr, kGold, 0.26, 0.33, 0.012);
    Disc(cr, 0.5, 0.62, 0.15);
    Shade(cr, kGold, 0.47, 0.77, 0.015);
    // The square hole is centred on the coin at (0.5, 0.62) and is punched only after the coin is
    // filled.
    RoundRectPath(cr, 0.46, 0.58, 0.08, 0.08, 0.01);
    Punch(cr);
}

// A paper lantern: a round body with ribs between gold caps, and a tassel.
void Lantern(cairo_t* cr, Rgb base) {
    Line(cr, 0.5, 0.02, 0.5, 0.1, 0.025, Hex(0x3a2a1a));
    Line(cr, 0.5, 0.84, 0.5, 0.96, 0.05, Hex(0xf2c230));
    Ellipse(cr, 0.5, 0.5, 0.42, 0.3);
    Shade(cr, base, 0.2, 0.8);
    for (const double rx : {0.3, 0.15}) {
        // The ribs have the body's height but narrower widths, so they meet at its upper and lower
        // ends like lines of longitude. The caps, painted next, hide those meeting points at 0.2
        // and 0.8.
        Ellipse(cr, 0.5, 0.5, rx, 0.3);
        Stroke(cr, 0.015, Darker(base, 0.4), 0.7);
    }
    for (const double y : {0.16, 0.76}) {
        RoundRectPath(cr, 0.3, y, 0.4, 0.08, 0.02);
        Shade(cr, kGold, y, y + 0.08, 0.012);
    }
    Gleam(cr, 0.5, 0.5, 0.3, 0.3);
}

// A wooden seed box full of earth with a sprout growing from it.
void SeedBox(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.06, 0.26, 0.88, 0.66, 0.05);
    Shade(cr, base, 0.26, 0.92);
    cairo_rectangle(cr, 0.1, 0.2, 0.8, 0.14);
    Shade(cr, Hex(0x5a3a22), 0.2, 0.34, 0.012);
    // The sprout starts at 0.24, inside the strip of earth (0.2 to 0.34), so it seems to grow out
    // of it.
    cairo_move_to(cr, 0.5, 0.24);
    cairo_curve_to(cr, 0.48, 0.18, 0.5, 0.14, 0.52, 0.1);
    Stroke(cr, 0.035, Hex(0x3f9a3a));
    for (const double sd : {-1.0, 1.0}) {
        // sd mirrors the leaf about x = 0.52, the stalk's tip, and not about the middle of the
        // canvas.
        cairo_move_to(cr, 0.52, 0.12);
        cairo_curve_to(cr, 0.52 + sd * 0.08, 0.02, 0.52 + sd * 0.22, 0.03, 0.52 + sd * 0.24, 0.1);
        cairo_curve_to(cr, 0.52 + sd * 0.16, 0.18, 0.52 + sd * 0.06, 0.18, 0.52, 0.12);
        cairo_close_path(cr);
        Shade(cr, Hex(0x5cc04a), 0.02, 0.18, 0.012);
    }
    // The plank lines fall at 0.53 and 0.72, splitting the box below the earth's edge into three.
    for (int i = 1; i <= 2; ++i) Line(cr, 0.1, 0.34 + 0.19 * i, 0.9, 0.34 + 0.19 * i, 0.02, Darker(base, 0.35));
    for (int i = 0; i < 3; ++i) {
        Ellipse(cr, 0.3 + 0.2 * i, 0.44, 0.05, 0.07);
        Shade(cr, Hex(0xf3e0b0), 0.37, 0.51, 0.01);
    }
}

// Three soft marshmallow sweets heaped together.
void SoftSweets(cairo_t* cr, Rgb base) {
    const double sweets[3][3] = {{0.3, 0.66, 0.0}, {0.7, 0.66, 1.0}, {0.5, 0.34, 2.0}};
    for (const auto& s : sweets) {
        // The third column is an index and not a coordinate: it picks the colour and, below, the
        // tilt. Sweet 0 takes the base colour and -0.25 radians, sweet 1 is mint and upright,
        // sweet 2 is yellow and tilted by 0.25. Small whole numbers are exact in a double, so ==
        // is reliable.
        const Rgb c = s[2] == 1.0 ? Hex(0xc8f0e0) : (s[2] == 2.0 ? Hex(0xfff2b0) : base);
        cairo_save(cr);
        cairo_translate(cr, s[0], s[1]);
        cairo_rotate(cr, (s[2] - 1.0) * 0.25);
        RoundRectPath(cr, -0.22, -0.18, 0.44, 0.36, 0.14);
        // Only the sweet's outline is turned. After the restore the shading, the dots and the
        // shine are placed in canvas coordinates round (s[0], s[1]).
        cairo_restore(cr);
        Shade(cr, c, s[1] - 0.18, s[1] + 0.18);
        // A sugar dusting of dots and a soft shine.
        for (int k = 0; k < 3; ++k) {
            Disc(cr, s[0] - 0.08 + 0.08 * k, s[1] + 0.06 - 0.03 * (k % 2), 0.018);
            Solid(cr, kWhite, 0.85);
        }
        Gleam(cr, s[0], s[1], 0.18, 0.55);
    }
}

// A magician's top hat that casts frost round it: a tall hat with a band, sparkles rising from it.
void Emitter(cairo_t* cr, Rgb base) {
    Ellipse(cr, 0.5, 0.84, 0.42, 0.1);
    Shade(cr, Darker(base, 0.25), 0.74, 0.94);
    cairo_move_to(cr, 0.24, 0.84);
    cairo_line_to(cr, 0.3, 0.36);
    cairo_line_to(cr, 0.7, 0.36);
    cairo_line_to(cr, 0.76, 0.84);
    cairo_close_path(cr);
    Shade(cr, base, 0.36, 0.84);
    // The band's corners follow the hat's slanted sides by hand: at 0.64 the side is at x 0.265
    // and the band starts at 0.27, at 0.74 they are about 0.253 and 0.255. Moving the band up or
    // down needs new x values.
    cairo_move_to(cr, 0.27, 0.64);
    cairo_line_to(cr, 0.73, 0.64);
    cairo_line_to(cr, 0.745, 0.74);
    cairo_line_to(cr, 0.255, 0.74);
    cairo_close_path(cr);
    Shade(cr, Hex(0xd9453a), 0.64, 0.74, 0.012);
    // The dark opening is as wide as the hat's top edge (0.3 to 0.7) and covers it, turning the
    // flat top into a rim.
    Ellipse(cr, 0.5, 0.36, 0.2, 0.05);
    Shade(cr, Darker(base, 0.45), 0.31, 0.41, 0.012);
    // Each row is a spark's x, y and size; the size sets both star radii and the shading heights,
    // so a spark can be scaled by one number.
    const double sparks[3][3] = {{0.36, 0.18, 0.08}, {0.62, 0.1, 0.1}, {0.78, 0.28, 0.06}};
    for (const auto& sp : sparks) {
        StarPath(cr, sp[0], sp[1], sp[2], sp[2] * 0.4, 4, 0);
        Shade(cr, Hex(0xcff0ff), sp[1] - sp[2], sp[1] + sp[2], 0.01);
    }
}

// A duckling: a round body, a head with an orange beak and a little wing.
void Duckling(cairo_t* cr, Rgb base) {
    Ellipse(cr, 0.48, 0.66, 0.36, 0.24);
    Shade(cr, base, 0.42, 0.9);
    cairo_move_to(cr, 0.12, 0.6);
    cairo_line_to(cr, 0.04, 0.48);
    cairo_line_to(cr, 0.2, 0.52);
    cairo_close_path(cr);
    Shade(cr, base, 0.48, 0.6, 0.015);
    Disc(cr, 0.6, 0.32, 0.2);
    Shade(cr, base, 0.12, 0.52);
    cairo_move_to(cr, 0.76, 0.32);
    cairo_line_to(cr, 0.96, 0.36);
    cairo_line_to(cr, 0.76, 0.42);
    cairo_close_path(cr);
    Shade(cr, Hex(0xf2802a), 0.32, 0.42, 0.012);
    Eye(cr, 0.66, 0.28, 0.035);
    // The wing follows the head, which reaches down to 0.52, so that nothing painted later lies
    // over it.
    Ellipse(cr, 0.42, 0.66, 0.16, 0.1);
    Shade(cr, Darker(base, 0.12), 0.56, 0.76, 0.012);
}

// A wooden box with a mole peeping over its edge.
void MoleBox(cairo_t* cr, Rgb base) {
    const Rgb fur = Hex(0x5a4a48);
    cairo_move_to(cr, 0.2, 0.5);
    cairo_curve_to(cr, 0.2, 0.14, 0.8, 0.14, 0.8, 0.5);
    cairo_close_path(cr);
    Shade(cr, fur, 0.18, 0.5);
    Eye(cr, 0.4, 0.34, 0.04);
    Eye(cr, 0.6, 0.34, 0.04);
    Ellipse(cr, 0.5, 0.43, 0.06, 0.045);
    Shade(cr, Hex(0xf07a9a), 0.39, 0.47, 0.01);
    // The box is painted over the mole, whose flat lower edge is at 0.5, just under the box's top
    // at 0.48. The paws come after the box so that they seem to hang over its edge.
    RoundRectPath(cr, 0.08, 0.48, 0.84, 0.44, 0.05);
    Shade(cr, base, 0.48, 0.92);
    for (int i = 1; i <= 2; ++i) Line(cr, 0.1, 0.48 + 0.15 * i, 0.9, 0.48 + 0.15 * i, 0.02, Darker(base, 0.35));
    for (const double x : {0.3, 0.7}) {
        Ellipse(cr, x, 0.5, 0.09, 0.05);
        Shade(cr, Hex(0xf3b0a0), 0.45, 0.55, 0.012);
    }
}

// A bottle lying on its side with a rolled map inside.
void TreasureBottle(cairo_t* cr, Rgb base) {
    cairo_save(cr);
    // The last transform given acts first on the points: the canvas middle is moved to the origin,
    // turned by 45 degrees anticlockwise and moved back. The neck's end at (0.5, 0.08) lands at
    // about (0.2, 0.2), the upper left.
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -kPi / 4);
    cairo_translate(cr, -0.5, -0.5);
    BottlePath(cr, 0.5, 0.08, 0.92, 0.24);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, base.r, base.g, base.b, 0.7);
    cairo_fill_preserve(cr);
    Stroke(cr, kRim, Darker(base, 0.5));
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -kPi / 4);
    // The map and, below, the cork are given relative to the canvas middle, so they need no second
    // translate. The cork lies at -0.45 to -0.35 along the bottle's axis, round the neck's end at
    // 0.08 - 0.5 = -0.42.
    RoundRectPath(cr, -0.1, -0.08, 0.2, 0.3, 0.04);
    cairo_restore(cr);
    Shade(cr, Hex(0xf3e0b0), 0.36, 0.76, 0.012);
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, -kPi / 4);
    RoundRectPath(cr, -0.05, -0.45, 0.1, 0.1, 0.02);
    cairo_restore(cr);
    Shade(cr, Hex(0xb88a58), 0.08, 0.3, 0.012);
    Gleam(cr, 0.5, 0.5, 0.3, 0.35);
}

// A chain of links running corner to corner: from the upper left for the left chain, from the
// upper right for the right one, so the two together cross over the cell.
void Chain(cairo_t* cr, bool fromLeft) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    // A positive turn is clockwise with y down, so the left chain falls from the upper left to the
    // lower right. The rotation stays in force for the whole loop, and the links are simply set
    // along the x axis.
    cairo_rotate(cr, fromLeft ? kPi / 4 : -kPi / 4);
    for (int i = -4; i <= 4; ++i) {
        // Testing for != 0 matters, since in C++ -3 % 2 is -1 and a test for == 1 would miss the
        // odd links on the negative side. Odd links are open rings and even ones are bars seen
        // edge on.
        const bool flat = i % 2 != 0;
        cairo_new_path(cr);
        if (flat) {
            cairo_save(cr);
            cairo_translate(cr, i * 0.125, 0);
            // The scale turns the unit circle into a ring 0.2 by 0.13 and is undone before Stroke.
            // Stroking under it would squash the pen as well, making the line far too thin and
            // uneven.
            cairo_scale(cr, 0.1, 0.065);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            Stroke(cr, 0.045, Hex(0x5a6068));
            // The ring is drawn twice, a wide dark line and then a narrow light one, which leaves
            // a dark edge of 0.01 on both sides. The bars do the same with widths 0.06 and 0.032.
            cairo_save(cr);
            cairo_translate(cr, i * 0.125, 0);
            cairo_scale(cr, 0.1, 0.065);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            Stroke(cr, 0.025, Hex(0xc9ccd6));
        } else {
            // Links are 0.125 apart, a bar reaches 0.07 to either side and a ring 0.1, so
            // neighbours overlap by 0.045 and the chain has no gaps.
            Line(cr, i * 0.125 - 0.07, 0, i * 0.125 + 0.07, 0, 0.06, Hex(0x5a6068));
            Line(cr, i * 0.125 - 0.07, 0, i * 0.125 + 0.07, 0, 0.032, Hex(0xe0e3ea));
        }
    }
    cairo_restore(cr);
}

// The middle of a drawn curtain: folds of cloth with a fringe along the hem.
void Curtain(cairo_t* cr, Rgb base) {
    cairo_rectangle(cr, 0.02, 0.02, 0.96, 0.96);
    cairo_pattern_t* folds = cairo_pattern_create_linear(0.02, 0, 0.98, 0);
    for (int i = 0; i <= 8; ++i) {
        // Nine stops alternate dark and light, starting and ending dark, which gives four light
        // folds with dark edges left and right.
        const Rgb c = i % 2 == 0 ? Darker(base, 0.3) : Lighter(base, 0.15);
        cairo_pattern_add_color_stop_rgb(folds, i / 8.0, c.r, c.g, c.b);
    }
    // cairo fixes a pattern to the matrix in force at this call, so its 0.02 to 0.98 are unit
    // coordinates here. The context holds its own reference, and the destroy after the fill only
    // drops the one taken at creation.
    cairo_set_source(cr, folds);
    cairo_fill(cr);
    cairo_pattern_destroy(folds);
    cairo_rectangle(cr, 0.02, 0.84, 0.96, 0.06);
    Solid(cr, kGold);
    for (int i = 0; i < 8; ++i) {
        Line(cr, 0.08 + 0.12 * i, 0.9, 0.08 + 0.12 * i, 0.97, 0.03, kGold);
    }
}

// A bubble of foam: a cluster of soapy bubbles.
void Foam(cairo_t* cr, Rgb base) {
    const double bubbles[5][3] = {{0.36, 0.6, 0.24}, {0.64, 0.62, 0.22}, {0.5, 0.34, 0.2}, {0.22, 0.32, 0.12}, {0.8, 0.3, 0.1}};
    for (const auto& b : bubbles) {
        Disc(cr, b[0], b[1], b[2]);
        Shade(cr, base, b[1] - b[2], b[1] + b[2], 0.015);
        // The glint's offset and radius are fractions of the bubble's radius. For the first bubble
        // (radius 0.24) it is at (0.276, 0.516) with radius 0.06, well inside the rim.
        Disc(cr, b[0] - b[2] * 0.35, b[1] - b[2] * 0.35, b[2] * 0.25);
        Solid(cr, kWhite, 0.85);
    }
}

// A clear crystal cluster: three prisms standing together.
void Crystal(cairo_t* cr, Rgb base) {
    // A row holds the foot's x, the tip's height, the half-width and the tilt in radians. The
    // middle prism is last so that it stands in front of the outer two.
    const double prisms[3][4] = {{0.3, 0.3, 0.14, -0.25}, {0.7, 0.34, 0.13, 0.25}, {0.5, 0.14, 0.16, 0.0}};
    for (const auto& p : prisms) {
        cairo_save(cr);
        cairo_translate(cr, p[0], 0.88);
        cairo_rotate(cr, p[3]);
        cairo_move_to(cr, -p[2], 0);
        // The origin is at the prism's foot, so heights are negative. The shoulder lies one
        // half-width below the tip, giving the point 45-degree slopes: for the middle prism the
        // tip is at -0.74 and the shoulders at -0.58, or 0.14 and 0.3 on the canvas.
        cairo_line_to(cr, -p[2], -(0.88 - p[1]) + p[2]);
        cairo_line_to(cr, 0, -(0.88 - p[1]));
        cairo_line_to(cr, p[2], -(0.88 - p[1]) + p[2]);
        cairo_line_to(cr, p[2], 0);
        cairo_close_path(cr);
        cairo_restore(cr);
        Shade(cr, base, p[1], 0.88, 0.015);
    }
    Line(cr, 0.45, 0.3, 0.45, 0.8, 0.03, kWhite, 0.6);
}

// A sewing button: a rounded square with four holes through it.
void Button(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.1, 0.1, 0.8, 0.8, 0.22);
    Shade(cr, base, 0.1, 0.9, 0.03);
    RoundRectPath(cr, 0.2, 0.2, 0.6, 0.6, 0.16);
    Stroke(cr, 0.02, Darker(base, 0.35), 0.7);
    for (int i = 0; i < 4; ++i) {
        Disc(cr, 0.4 + 0.2 * (i % 2), 0.4 + 0.2 * (i / 2), 0.065);
        // The holes are the last step, after the face and the stitched line, so no later fill can
        // cover them. They sit at 0.4 and 0.6 both ways, evenly about the middle.
        Punch(cr);
    }
}

// Hard ice: a thick double block of ice, its inner block set in a frosted frame, with cracks.
void HardIce(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.05, 0.05, 0.9, 0.9, 0.1);
    Shade(cr, Darker(base, 0.15), 0.05, 0.95, 0.03);
    RoundRectPath(cr, 0.18, 0.18, 0.64, 0.64, 0.08);
    Shade(cr, Lighter(base, 0.35), 0.18, 0.82, 0.02);
    cairo_move_to(cr, 0.3, 0.24);
    cairo_line_to(cr, 0.44, 0.42);
    cairo_line_to(cr, 0.38, 0.56);
    cairo_line_to(cr, 0.56, 0.76);
    // The second crack starts at a corner of the first, (0.44, 0.42), so the two subpaths look
    // like one branching crack and share one stroke.
    cairo_move_to(cr, 0.44, 0.42);
    cairo_line_to(cr, 0.7, 0.36);
    Stroke(cr, 0.02, Darker(base, 0.45), 0.8);
    for (const auto& [x, y] : {std::array{0.11, 0.11}, std::array{0.89, 0.11}, std::array{0.11, 0.89}, std::array{0.89, 0.89}}) {
        Disc(cr, x, y, 0.03);
        Solid(cr, kWhite, 0.9);
    }
}

// A cage of ice bars over the caged piece, which shows between them.
void IceCage(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.06, 0.06, 0.88, 0.88, 0.1);
    // The sheet of ice is only 0.3 opaque and has no rim, so what lies beneath the picture shows
    // between the bars.
    cairo_set_source_rgba(cr, base.r, base.g, base.b, 0.3);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = 0.2 + 0.2 * i;
        RoundRectPath(cr, x - 0.045, 0.1, 0.09, 0.8, 0.04);
        Shade(cr, Lighter(base, 0.2), 0.1, 0.9, 0.015);
    }
    // The rails cover 0.06 to 0.16 and 0.84 to 0.94, over the bars' ends at 0.1 and 0.9, so they
    // come after the bars.
    for (const double y : {0.06, 0.84}) {
        RoundRectPath(cr, 0.06, y, 0.88, 0.1, 0.05);
        Shade(cr, base, y, y + 0.1, 0.02);
    }
}

// Floor tiles: a two by two block of glazed tiles.
void HardTiles(cairo_t* cr, Rgb base) {
    for (int i = 0; i < 4; ++i) {
        // The step of 0.46 and the tile size of 0.44 leave a joint of 0.02, and the second tile
        // ends at 0.95, giving the same margin of 0.05 on both sides. Tiles 1 and 2 are the
        // lighter ones, which makes a chequered pattern.
        const double x = 0.05 + 0.46 * (i % 2), y = 0.05 + 0.46 * (i / 2);
        RoundRectPath(cr, x, y, 0.44, 0.44, 0.05);
        Shade(cr, i == 1 || i == 2 ? Lighter(base, 0.12) : base, y, y + 0.44, 0.015);
        Line(cr, x + 0.08, y + 0.1, x + 0.2, y + 0.08, 0.02, kWhite, 0.4);
    }
}

// A plot of turned earth over the whole cell, with furrows and a seed sown in it.
void GameAreaSeed(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.05, 0.05, 0.9, 0.9, 0.14);
    Shade(cr, Hex(0x6b4a2a), 0.05, 0.95, 0.02);
    for (int i = 0; i < 4; ++i) {
        const double y = 0.2 + 0.2 * i;
        cairo_move_to(cr, 0.12, y);
        cairo_curve_to(cr, 0.35, y - 0.05, 0.65, y + 0.05, 0.88, y);
        Stroke(cr, 0.03, Hex(0x4a3018), 0.8);
    }
    // Only the seed takes the base colour; the earth and furrows stay brown. The turn is about 29
    // degrees, and it is undone before the shading.
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_rotate(cr, 0.5);
    Ellipse(cr, 0, 0, 0.12, 0.18);
    cairo_restore(cr);
    Shade(cr, base, 0.32, 0.68);
}

// A layer of cream piped over the cell in ridges.
void UnderCream(cairo_t* cr, Rgb base) {
    RoundRectPath(cr, 0.04, 0.04, 0.92, 0.92, 0.12);
    Shade(cr, base, 0.04, 0.96, 0.02);
    for (int r = 0; r < 3; ++r) {
        const double y = 0.26 + 0.24 * r;
        cairo_move_to(cr, 0.1, y);
        for (int i = 0; i < 4; ++i) {
            const double x = 0.1 + 0.2 * i;
            // Each bump ends at x + 0.2, where the next begins, so a ridge is one unbroken line
            // from 0.1 to 0.9. The bumps rise 0.06, three quarters of the control points' 0.08.
            cairo_curve_to(cr, x + 0.05, y - 0.08, x + 0.15, y - 0.08, x + 0.2, y);
        }
        Stroke(cr, 0.04, Lighter(base, 0.6), 0.9);
    }
}

// ---------------------------------------------------------------------------------------------
// The boosters' tools, drawn on the unit square over the item's round badge.

void Hammer(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 0.5, 0.5);
    // Unlike the turned parts above, the hammer is also painted inside the rotation, so its
    // shading turns with it and the heights are in the hammer's own frame. The head is second
    // because it covers the top of the handle.
    cairo_rotate(cr, -0.6);
    RoundRectPath(cr, -0.05, -0.14, 0.1, 0.5, 0.04);
    Shade(cr, Hex(0xc0793a), -0.14, 0.36, 0.02);
    RoundRectPath(cr, -0.26, -0.34, 0.52, 0.22, 0.05);
    Shade(cr, Hex(0xb7c0cc), -0.34, -0.12, 0.025);
    cairo_restore(cr);
}

// The blade's outline has 24 points, 15 degrees apart, alternating between the outer and the inner
// radius, which makes 12 teeth. The count has to stay even, or two points of the same radius would
// meet where the path closes.
void Saw(cairo_t* cr) {
    const double cx = 0.5, cy = 0.5, outer = 0.34, inner = 0.27;
    for (int i = 0; i < 24; ++i) {
        const double a = i * kPi / 12.0;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    Shade(cr, Hex(0xdde3ea), cy - outer, cy + outer, 0.02);
    Disc(cr, cx, cy, 0.09);
    Shade(cr, Hex(0xd9453a), cy - 0.09, cy + 0.09, 0.015);
}

void Drill(cairo_t* cr) {
    RoundRectPath(cr, 0.12, 0.36, 0.34, 0.28, 0.06);
    Shade(cr, Hex(0xe8a33a), 0.36, 0.64, 0.02);
    RoundRectPath(cr, 0.2, 0.6, 0.12, 0.2, 0.03);
    Shade(cr, Hex(0x5a5a66), 0.6, 0.8, 0.015);
    cairo_move_to(cr, 0.44, 0.38);
    cairo_line_to(cr, 0.9, 0.5);
    cairo_line_to(cr, 0.44, 0.62);
    cairo_close_path(cr);
    Shade(cr, Hex(0xdde3ea), 0.38, 0.62, 0.02);
    for (int i = 1; i <= 3; ++i) {
        // half follows the cone's taper, so the grooves end on its edges: at x 0.55 the cone's
        // half-height is 0.12 * (1 - 0.11 / 0.46), about 0.091, and the formula gives 0.0912. At i
        // = 3 it is still positive, 0.034; a fifth groove would turn it negative.
        const double x = 0.44 + 0.11 * i, half = 0.12 * (1.0 - 0.24 * i);
        Line(cr, x - 0.03, 0.5 - half, x + 0.03, 0.5 + half, 0.02, Hex(0x4a505a));
    }
}

// Two white arrows chasing each other round a circle.
void Shuffle(cairo_t* cr) {
    for (int i = 0; i < 2; ++i) {
        // Each arc is 0.8 radians shorter than half a circle, leaving room for its arrowhead. The
        // first runs from 0.3 to about 2.64 and the second is the same arc half a turn on.
        const double a0 = i * kPi + 0.3, a1 = a0 + kPi - 0.8, r = 0.26;
        cairo_new_path(cr);
        cairo_arc(cr, 0.5, 0.5, r, a0, a1);
        Stroke(cr, 0.08, kWhite);
        const double ex = 0.5 + r * std::cos(a1), ey = 0.5 + r * std::sin(a1);
        // (tx, ty) points along the circle in the direction of travel and (nx, ny) outwards. The
        // tip is 0.14 ahead of the arc's end, about half a radian, so it stops short of the other
        // arrow's tail.
        const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
        cairo_move_to(cr, ex + tx * 0.14, ey + ty * 0.14);
        cairo_line_to(cr, ex + nx * 0.1, ey + ny * 0.1);
        cairo_line_to(cr, ex - nx * 0.1, ey - ny * 0.1);
        cairo_close_path(cr);
        Solid(cr, kWhite);
    }
}

// Extra moves: a pair of footprints with a plus beside them.
void ExtraMoves(cairo_t* cr) {
    for (const auto& [x, y] : {std::array{0.36, 0.58}, std::array{0.56, 0.38}}) {
        Ellipse(cr, x, y, 0.08, 0.13);
        Solid(cr, kWhite);
        for (int t = 0; t < 3; ++t) {
            // The comparison t == 1 counts as 1 or 0, which lifts the middle toe by 0.01.
            Disc(cr, x - 0.05 + 0.05 * t, y - 0.17 - 0.01 * (t == 1), 0.025);
            Solid(cr, kWhite);
        }
    }
    // The two bars cross at (0.75, 0.67) in one path. Under cairo's default winding rule the
    // crossing is filled; an even-odd rule would leave a hole there.
    cairo_rectangle(cr, 0.66, 0.64, 0.18, 0.06);
    cairo_rectangle(cr, 0.72, 0.58, 0.06, 0.18);
    Solid(cr, Hex(0xfff27a));
}

// The double reward: two coins, one over the other.
void Double(cairo_t* cr) {
    for (const auto& [x, y] : {std::array{0.4, 0.42}, std::array{0.6, 0.6}}) {
        // A coin and its star are finished before the next coin starts, so the second coin covers
        // part of the first one's star and face.
        Disc(cr, x, y, 0.2);
        Shade(cr, Hex(0xf3b829), y - 0.2, y + 0.2, 0.02);
        StarPath(cr, x, y, 0.1, 0.045, 5, 0);
        Solid(cr, Hex(0xfff0a0));
    }
}

// The golden profile frame: a crown over a round portrait frame.
void GoldProfile(cairo_t* cr) {
    // The discs share a centre and shrink from 0.24 to 0.16, which leaves a gold ring 0.08 wide
    // round the portrait.
    Disc(cr, 0.5, 0.58, 0.24);
    Shade(cr, kGold, 0.34, 0.82, 0.02);
    Disc(cr, 0.5, 0.58, 0.16);
    Shade(cr, Hex(0x7ab8f0), 0.42, 0.74, 0.015);
    Disc(cr, 0.5, 0.54, 0.06);
    Solid(cr, kWhite);
    cairo_move_to(cr, 0.34, 0.3);
    cairo_line_to(cr, 0.34, 0.16);
    cairo_line_to(cr, 0.42, 0.24);
    cairo_line_to(cr, 0.5, 0.12);
    cairo_line_to(cr, 0.58, 0.24);
    cairo_line_to(cr, 0.66, 0.16);
    cairo_line_to(cr, 0.66, 0.3);
    cairo_close_path(cr);
    Shade(cr, Hex(0xffd84a), 0.12, 0.3, 0.015);
}

}  // namespace

// The key is searched for a word anywhere in it, case-sensitively, and the first match in the
// chain wins, so a key holding two of the words gets the earlier tool. With no match, as for an
// empty key, nothing is painted and the result is false. Width and height must not be zero, since
// cairo_scale would put the context into an error state.
bool DrawToolPicture(cairo_t* cr, std::string_view key, double w, double h) {
    const auto has = [key](std::string_view word) { return key.find(word) != std::string_view::npos; };
    cairo_save(cr);
    cairo_scale(cr, w, h);
    bool drawn = true;
    if (has("hammer")) Hammer(cr);
    else if (has("saw")) Saw(cr);
    else if (has("dril")) Drill(cr);
    else if (has("resort")) Shuffle(cr);
    else if (has("5moves")) ExtraMoves(cr);
    else if (has("double")) Double(cr);
    else if (has("goldprofile")) GoldProfile(cr);
    else drawn = false;
    cairo_restore(cr);
    return drawn;
}

// Some pictures are not what the element's name suggests: BowlingBox gets a wardrobe, BowTieBox an
// oyster, Crucible a phonograph and Link a button. hp is read only for UnderCreamCan, BowTieBox
// and Cage. An element without a case paints nothing and returns false. If width and height
// differ, circles and line widths are stretched with the canvas.
bool DrawObstaclePicture(cairo_t* cr, GameElements element, double w, double h, Rgb base, int hp) {
    cairo_save(cr);
    cairo_scale(cr, w, h);
    bool drawn = true;
    switch (element) {
        case GameElements::JuiceBox: JuiceBox(cr, base); break;
        case GameElements::Hat: Hat(cr, base); break;
        case GameElements::Vase: Vase(cr, base); break;
        case GameElements::Cake: Cake(cr, base); break;
        case GameElements::ColorMachine: ColorMachine(cr, base); break;
        case GameElements::HardMachine: HardMachine(cr, base); break;
        case GameElements::Machine: Machine(cr, base); break;
        case GameElements::Fruit: Fruit(cr, base); break;
        case GameElements::Palette: Palette(cr, base); break;
        case GameElements::FourFlower: FourFlower(cr, base); break;
        case GameElements::Statue: Statue(cr, base); break;
        case GameElements::Susliks: Susliks(cr, base); break;
        case GameElements::GrowGrass: GrowGrass(cr, base); break;
        case GameElements::Nut: Nut(cr, base); break;
        case GameElements::Reward: Reward(cr, base); break;
        case GameElements::BlueBasket: BlueBasket(cr, base); break;
        case GameElements::BandTape: BandTape(cr, base); break;
        // The can is open at 1 hp and below, zero included, and closed from 2 upwards.
        case GameElements::UnderCreamCan: PaintCan(cr, base, hp <= 1); break;
        case GameElements::ExplodeBox: ExplodeBox(cr, base); break;
        case GameElements::Piggy: Piggy(cr, base); break;
        case GameElements::CupsGroup: Cups(cr, base); break;
        case GameElements::FruitBox: FruitBox(cr, base); break;
        case GameElements::Rocket: Rocket(cr, base); break;
        case GameElements::NeonBox: NeonBox(cr, base); break;
        case GameElements::Chess: Chess(cr, base); break;
        case GameElements::HardPipe: HardPipe(cr, base); break;
        case GameElements::DogFood: DogFood(cr, base); break;
        case GameElements::BowlingBox: Wardrobe(cr, base); break;
        // Only exactly 1 hp opens the shell, so 0 shows it closed, unlike the paint can.
        case GameElements::BowTieBox: Oyster(cr, base, hp == 1); break;
        case GameElements::Crucible: Phonograph(cr, base); break;
        case GameElements::Pumpkin: Pumpkin(cr, base); break;
        case GameElements::Fukubukuro: LuckyBag(cr, base); break;
        case GameElements::Lantern: Lantern(cr, base); break;
        case GameElements::SeedBox: SeedBox(cr, base); break;
        case GameElements::SoftSweets: SoftSweets(cr, base); break;
        case GameElements::Emitter: Emitter(cr, base); break;
        case GameElements::Duckling: Duckling(cr, base); break;
        case GameElements::MoleBox: MoleBox(cr, base); break;
        case GameElements::TreasureBottle: TreasureBottle(cr, base); break;
        // Here hp chooses the chain's direction: 2 or more gives the one from the upper left,
        // anything lower the one from the upper right. The base colour is not used.
        case GameElements::Cage: Chain(cr, hp >= 2); break;
        case GameElements::Curtain: Curtain(cr, base); break;
        case GameElements::Foam: Foam(cr, base); break;
        case GameElements::Crystal: Crystal(cr, base); break;
        case GameElements::Link: Button(cr, base); break;
        case GameElements::IceCage: IceCage(cr, base); break;
        case GameElements::HardIce: HardIce(cr, base); break;
        case GameElements::HardTiles: HardTiles(cr, base); break;
        case GameElements::GameAreaSeed: GameAreaSeed(cr, base); break;
        case GameElements::UnderCream: UnderCream(cr, base); break;
        default: drawn = false; break;
    }
    // This restore pairs with the save at the top also when no case matched, so a caller gets its
    // own scale back and can go on drawing.
    cairo_restore(cr);
    return drawn;
}

}  // namespace artgen
