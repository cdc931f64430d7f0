/*
 * Draws the furniture, backgrounds and specks of the map's rooms with cairo and writes the JSON
 * templates that show them. All of it comes from the one table in Rooms(): RoomSprites turns it
 * into named drawing jobs, RoomTemplates into template files, RoomMusic into sound names. Sprites
 * and templates meet only by name, so both sides must build their names the same way. Furniture
 * draw functions work in a pixel box of the given size and get a style counted from 0, while names
 * count the variants from 1. The drawing jobs keep pointers into the table, which lives until the
 * program ends.
 */
#include "tools/artgen/RoomPictures.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The background's size and the world unit in its pixels.
constexpr int kRealWidth = 1440;
constexpr int kRealHeight = 2340;
// Being a double matters: FurnitureTemplate divides whole pixel sizes by it and needs the fraction
// of a unit that is left.
constexpr double kUnit = kPixelsPerUnit;

// Three colour roles whose meaning each draw function picks for itself: for the lamp, main is the
// shade, second the stand and accent the bulb. P() fills them in this order.
struct Palette {
    Rgb main, second, accent;
};

using FurnitureDraw = std::function<void(cairo_t*, double w, double h, const Palette&, int style)>;

// A part drawn on a sprite of its own over the furniture (cushions on a sofa, a vase on a
// table), so the appear animation grows it after the furniture's body.
struct Part {
    // Pixel size of the part's own sprite. A width of 0 marks a missing part, and the width is
    // what the code tests before it calls draw.
    int width = 0, height = 0;
    // Y grows upwards here while cairo's y grows downwards, so DrawWhole subtracts offsetY but
    // adds offsetX.
    double offsetX = 0, offsetY = 0;  // world units from the furniture's centre
    // Gets the same palette and style as the body, so a part always matches the variant it stands
    // on.
    FurnitureDraw draw;
};

// A plain aggregate that F() fills by position: a new or moved field here must be moved in F() as
// well.
struct Furniture {
    // Goes into the names of sprites, icons and templates, so it must be unique within its room.
    const char* key;
    // Only sorts the furniture in DrawRoomView. The templates give each body the same sorting
    // order, kFurnitureOrder, whatever stands here.
    int order;    // drawing order in the room pictures: the depth layer, custom-depth objects last
    // The centre of the body, not a corner. It places the furniture in the room pictures and is
    // not written to the templates.
    double x, y;  // world position of the view
    // Pixel size of the body's sprite alone; a part may reach beyond it.
    int width, height;
    // At least one is needed, because the build icon and the room pictures draw variant 1. The
    // place in the list sets both the number in the names and the style passed to draw: the first
    // entry is variant 1 with style 0.
    std::vector<Palette> variants;
    FurnitureDraw draw;
    Part part;                      // width 0: none
    // Tested as a bool: the nullptr that F() passes by default gives an empty function, and then
    // neither a base sprite nor a base template is made.
    FurnitureDraw base;             // none: no base form
    int baseWidth = 0, baseHeight = 0;
};

// One ambient effect of a room. The sprite name is used twice, by RoomSprites for the picture and
// by EffectTemplate for the reference to it, and the colour both paints the speck and becomes the
// start colour.
struct Effect {
    const char* name;
    const char* sprite;
    Rgb color;
    // Top of the start speed range, whose lower end is half of it: 0.12 gives speeds from 0.06 to
    // 0.12.
    double rise;  // upward speed of the specks
};

// One room with all that is drawn for it. The id is part of the folder, atlas, sprite and sound
// names, so a changed id renames them all.
struct Room {
    int id;
    std::function<void(cairo_t*, double w, double h)> background;
    std::vector<Furniture> furniture;
    std::vector<Effect> effects;
};

// ---------------------------------------------------------------------------------------------
// Small shapes.

void Rect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double rim = 3) {
    // The gradient spans the shape's own top and bottom, not the sprite's, so a small piece low in
    // the picture still runs through its full shading. The two helpers below do the same.
    cairo_rectangle(cr, x, y, w, h);
    FillShaded(cr, c, y, y + h, rim);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r, Rgb c, double rim = 3) {
    RoundRectPath(cr, x, y, w, h, r);
    FillShaded(cr, c, y, y + h, rim);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double rim = 3) {
    // The namespace must be spelled out: the function being defined here hides the one from
    // Painter.h, and a plain call with five arguments would not compile.
    artgen::Ellipse(cr, cx, cy, rx, ry);
    FillShaded(cr, c, cy - ry, cy + ry, rim);
}

void Shadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Cairo's save and restore cover the matrix but not the path, so the unit circle keeps its
    // stretched shape after the restore and the fill runs in normal coordinates. Neither radius
    // may be 0, since cairo puts a context scaled by 0 into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    // A see-through brown without shading or rim. The furniture calls this first, so that its legs
    // and body cover the upper part of the shadow.
    cairo_set_source_rgba(cr, 0.25, 0.12, 0.05, 0.28);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// The living room's furniture.

void DrawRug(cairo_t* cr, double w, double h, const Palette& p, int style) {
    if (style == 0) {
        Ellipse(cr, w / 2, h / 2, w * 0.48, h * 0.46, p.main, 4);
        Ellipse(cr, w / 2, h / 2, w * 0.34, h * 0.30, p.second, 3);
        Ellipse(cr, w / 2, h / 2, w * 0.16, h * 0.13, p.accent, 2);
    } else if (style == 1) {
        // The fringe. Each line runs from 0.06 to 0.94 of the height and the rug painted over it
        // from 0.12 to 0.88, so only the ends show above and below. Painting the rug first would
        // leave stripes across it.
        for (double x = w * 0.06; x < w * 0.95; x += w * 0.04) {
            Line(cr, x, h * 0.06, x, h * 0.94, 4, Lighter(p.main, 0.5));
        }
        Rect(cr, w * 0.06, h * 0.12, w * 0.88, h * 0.76, p.main, 4);
        // The stripes start at 0.2, 0.33, 0.46, 0.59 and 0.72 of the height; the last ends at
        // 0.77, still inside the rug, which ends at 0.88.
        for (int i = 0; i < 5; ++i) Rect(cr, w * 0.1, h * (0.2 + i * 0.13), w * 0.8, h * 0.05, p.second, 0);
    } else {
        RoundRect(cr, w * 0.03, h * 0.06, w * 0.94, h * 0.88, h * 0.3, p.main, 4);
        for (int i = 0; i < 5; ++i) {
            // The diamonds are 0.12 of the width across and 0.16 apart, which leaves a gap of 0.04
            // between neighbours.
            const double cx = w * (0.18 + i * 0.16);
            cairo_move_to(cr, cx, h * 0.2);
            cairo_line_to(cr, cx + w * 0.06, h * 0.5);
            cairo_line_to(cr, cx, h * 0.8);
            cairo_line_to(cr, cx - w * 0.06, h * 0.5);
            cairo_close_path(cr);
            FillShaded(cr, i % 2 ? p.accent : p.second, h * 0.2, h * 0.8, 2);
        }
    }
}

void DrawSofa(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.93, w * 0.46, h * 0.06);
    const Rgb legs = Hex(0x4a2c18);
    for (double lx : {w * 0.12, w * 0.84}) Rect(cr, lx, h * 0.82, w * 0.04, h * 0.12, legs, 2);
    // Painted from back to front: legs, backrest, seat, then the arms, which hide the ends of the
    // seat. Corner radii are in pixels and not shares of the box, so they do not grow with the
    // sprite.
    RoundRect(cr, w * 0.1, h * 0.04, w * 0.8, h * 0.55, style == 1 ? 10 : 46, p.main, 4);
    RoundRect(cr, w * 0.08, h * 0.5, w * 0.84, h * 0.34, 20, Lighter(p.main, 0.12), 4);
    const double armR = style == 1 ? 8 : (style == 2 ? 40 : 28);
    RoundRect(cr, 0, h * 0.3, w * 0.14, h * 0.56, armR, Darker(p.main, 0.12), 4);
    RoundRect(cr, w * 0.86, h * 0.3, w * 0.14, h * 0.56, armR, Darker(p.main, 0.12), 4);
    if (style == 2) {
        // Seams at 0.3, 0.5 and 0.7 of the width. They stop at 0.48 of the height, just above the
        // seat, which starts at 0.5 and is already painted.
        for (int i = 1; i < 4; ++i) Line(cr, w * (0.1 + 0.2 * i), h * 0.12, w * (0.1 + 0.2 * i), h * 0.48, 4, Darker(p.main, 0.2));
    }
}

void DrawCushions(cairo_t* cr, double w, double h, const Palette& p, int style) {
    for (int i = 0; i < 2; ++i) {
        // The box is the part's own sprite, not the sofa's. The cushions take 0.02 to 0.46 and
        // 0.54 to 0.98 of its width, so the middle stays clear.
        const double x = i == 0 ? w * 0.02 : w * 0.54;
        if (style == 1) {
            Ellipse(cr, x + w * 0.22, h / 2, w * 0.2, h * 0.42, i ? p.accent : p.second, 3);
        } else {
            RoundRect(cr, x, h * 0.08, w * 0.44, h * 0.84, 24, i ? p.accent : p.second, 3);
            Gleam(cr, x + w * 0.22, h * 0.45, h * 0.3, 0.3);
        }
    }
}

void DrawOldSofa(cairo_t* cr, double w, double h, const Palette& p, int) {
    // Two bare crates with a thrown-over blanket.
    Shadow(cr, w / 2, h * 0.93, w * 0.46, h * 0.06);
    // The crates touch in the middle: one covers 0.04 to 0.5 of the width, the other 0.5 to 0.96.
    for (double x : {w * 0.04, w * 0.5}) {
        Rect(cr, x, h * 0.36, w * 0.46, h * 0.56, p.main, 4);
        for (int i = 1; i < 3; ++i) Line(cr, x + 8, h * (0.36 + 0.19 * i), x + w * 0.46 - 8, h * (0.36 + 0.19 * i), 4, Darker(p.main, 0.3));
    }
    cairo_move_to(cr, w * 0.1, h * 0.3);
    cairo_curve_to(cr, w * 0.3, h * 0.22, w * 0.6, h * 0.38, w * 0.86, h * 0.28);
    cairo_line_to(cr, w * 0.8, h * 0.7);
    cairo_curve_to(cr, w * 0.6, h * 0.6, w * 0.35, h * 0.75, w * 0.16, h * 0.66);
    cairo_close_path(cr);
    // The gradient reaches from the highest to the lowest control point, and a Bezier curve never
    // leaves the hull of its control points, so the whole blanket lies within it.
    FillShaded(cr, p.second, h * 0.22, h * 0.75, 3);
}

void DrawLamp(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.96, w * 0.42, h * 0.02);
    Ellipse(cr, w / 2, h * 0.94, w * 0.34, h * 0.03, Darker(p.second, 0.2), 2);
    // The stand starts at 0.3 of the height and the shade is painted afterwards, so the shade's
    // lower edge covers its top end.
    Rect(cr, w * 0.46, h * 0.3, w * 0.08, h * 0.64, p.second, 2);
    if (style == 0) {
        cairo_move_to(cr, w * 0.22, h * 0.02);
        cairo_line_to(cr, w * 0.78, h * 0.02);
        cairo_line_to(cr, w * 0.98, h * 0.32);
        cairo_line_to(cr, w * 0.02, h * 0.32);
        cairo_close_path(cr);
        FillShaded(cr, p.main, 0, h * 0.32, 3);
    } else {
        // With y pointing down, cairo's angles turn clockwise on the screen, so the arc from pi to
        // 2 pi is the upper half. Closing the path adds the flat lower edge.
        cairo_arc(cr, w / 2, h * 0.3, w * 0.46, kPi, 2 * kPi);
        cairo_close_path(cr);
        FillShaded(cr, p.main, h * 0.07, h * 0.3, 3);
    }
    // Painted after the shade and centred just below its lower edge, so the bulb peeks out from
    // under it. It has no rim.
    Ellipse(cr, w / 2, h * 0.34, w * 0.12, h * 0.025, p.accent, 0);
}

void DrawTable(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.92, w * 0.46, h * 0.07);
    // The legs go in before the top, which must overlap their upper ends: they start at 0.4 of the
    // height and the square top ends at 0.44.
    for (double lx : {w * 0.12, w * 0.82}) Rect(cr, lx, h * 0.4, w * 0.06, h * 0.52, Darker(p.main, 0.25), 2);
    if (style == 0) {
        RoundRect(cr, w * 0.02, h * 0.18, w * 0.96, h * 0.26, 12, p.main, 4);
    } else {
        // At a leg's outer edge, 0.38 of the width from the centre, this ellipse reaches down to
        // about 0.404 of the height, barely past the legs' start at 0.4. A flatter or narrower top
        // would leave a gap there.
        Ellipse(cr, w / 2, h * 0.3, w * 0.48, h * 0.17, p.main, 4);
    }
    Gleam(cr, w * 0.35, h * 0.27, h * 0.12, 0.35);
}

void DrawVase(cairo_t* cr, double w, double h, const Palette& p, int style) {
    // A vase with flowers.
    Line(cr, w * 0.5, h * 0.55, w * 0.3, h * 0.15, 5, Hex(0x3f8f3a));
    Line(cr, w * 0.5, h * 0.55, w * 0.7, h * 0.12, 5, Hex(0x3f8f3a));
    // The blooms are painted over the upper ends of the stems. The vase comes last, and its mouth
    // at 0.5 of the height hides the stems' lower ends at 0.55.
    for (auto [x, y] : {std::pair{w * 0.3, h * 0.13}, std::pair{w * 0.7, h * 0.11}, std::pair{w * 0.5, h * 0.08}}) {
        StarPath(cr, x, y, w * 0.12, w * 0.06, style == 0 ? 5 : 6, 0);
        FillShaded(cr, p.accent, y - w * 0.12, y + w * 0.12, 2);
    }
    cairo_move_to(cr, w * 0.32, h * 0.5);
    cairo_curve_to(cr, w * 0.2, h * 0.75, w * 0.3, h * 0.98, w * 0.5, h * 0.98);
    cairo_curve_to(cr, w * 0.7, h * 0.98, w * 0.8, h * 0.75, w * 0.68, h * 0.5);
    cairo_close_path(cr);
    FillShaded(cr, p.second, h * 0.5, h * 0.98, 3);
}

void DrawCrate(cairo_t* cr, double w, double h, const Palette& p, int) {
    Shadow(cr, w / 2, h * 0.92, w * 0.46, h * 0.07);
    Rect(cr, w * 0.08, h * 0.14, w * 0.84, h * 0.76, p.main, 4);
    // The board gaps split the front, which is 0.76 of the height, into thirds: 0.253 each, with
    // lines at 0.393 and 0.646.
    for (int i = 1; i < 3; ++i) Line(cr, w * 0.1, h * (0.14 + 0.253 * i), w * 0.9, h * (0.14 + 0.253 * i), 4, Darker(p.main, 0.3));
    Line(cr, w * 0.12, h * 0.18, w * 0.88, h * 0.86, 6, Darker(p.main, 0.2));
}

void DrawPlant(cairo_t* cr, double w, double h, const Palette& p, int style) {
    const Rgb leaf = p.main;
    if (style == 0) {
        // Both radii are shares of the width, so the tufts stay nearly round in a sprite that is
        // taller than wide: 0.3 of 200 pixels gives 60 by 54.
        for (auto [x, y, r] : {std::tuple{0.5, 0.28, 0.3}, std::tuple{0.3, 0.42, 0.24}, std::tuple{0.7, 0.42, 0.24}}) {
            Ellipse(cr, w * x, h * y, w * r, w * r * 0.9, leaf, 3);
        }
    } else if (style == 1) {
        for (int i = 0; i < 7; ++i) {
            // Seven leaves fan out from 27 to 153 degrees. For i = 0 the tip lies at 0.07 of the
            // width, for i = 3 the leaf stands upright with its tip at 0.02 of the height, and i =
            // 6 mirrors the first.
            const double a = kPi * (0.15 + 0.7 * i / 6.0);
            cairo_move_to(cr, w * 0.5, h * 0.62);
            cairo_curve_to(cr, w * 0.5 - std::cos(a) * w * 0.2, h * 0.4, w * 0.5 - std::cos(a) * w * 0.45,
                           h * 0.62 - std::sin(a) * h * 0.55, w * 0.5 - std::cos(a) * w * 0.48, h * 0.62 - std::sin(a) * h * 0.6);
            // The second curve runs from the tip back to the foot of the leaf, so the two curves
            // enclose an area to fill. Its control points differ from the first curve's, which
            // gives the leaf its breadth.
            cairo_curve_to(cr, w * 0.5 - std::cos(a) * w * 0.3, h * 0.3, w * 0.5 - std::cos(a) * w * 0.05, h * 0.45, w * 0.5,
                           h * 0.62);
            FillShaded(cr, i % 2 ? leaf : Lighter(leaf, 0.15), 0, h * 0.62, 2);
        }
    } else {
        Ellipse(cr, w * 0.5, h * 0.34, w * 0.42, h * 0.28, leaf, 3);
        // Flowers on the round bush, given as shares of the box. This is the only style that uses
        // the accent colour.
        for (auto [x, y] : {std::pair{0.32, 0.24}, std::pair{0.6, 0.18}, std::pair{0.7, 0.4}, std::pair{0.4, 0.44}, std::pair{0.5, 0.3}}) {
            StarPath(cr, w * x, h * y, w * 0.08, w * 0.04, 5, 0.3);
            FillShaded(cr, p.accent, h * y - w * 0.08, h * y + w * 0.08, 1.5);
        }
    }
    // The pot comes after the leaves in each style, as they all reach down to about its mouth; the
    // rim then covers the joint.
    cairo_move_to(cr, w * 0.24, h * 0.62);
    cairo_line_to(cr, w * 0.76, h * 0.62);
    cairo_line_to(cr, w * 0.68, h * 0.98);
    cairo_line_to(cr, w * 0.32, h * 0.98);
    cairo_close_path(cr);
    FillShaded(cr, p.second, h * 0.62, h * 0.98, 3);
    Rect(cr, w * 0.22, h * 0.6, w * 0.56, h * 0.06, Lighter(p.second, 0.2), 2);
}

void DrawShelf(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.97, w * 0.48, h * 0.02);
    RoundRect(cr, 0, 0, w, h * 0.97, style == 1 ? 24 : 4, p.main, 4);
    const Rgb inside = Darker(p.main, 0.35);
    const Rgb books[] = {p.second, p.accent, Hex(0xf2d45c), Hex(0x5fb4e6), Hex(0xe86b6b)};
    for (int s = 0; s < 4; ++s) {
        // Four compartments, each 0.19 high, start at 0.05, 0.28, 0.51 and 0.74 of the height. The
        // last ends at 0.93, inside the body, which ends at 0.97.
        const double top = h * (0.05 + s * 0.23), bottom = top + h * 0.19;
        Rect(cr, w * 0.08, top, w * 0.84, bottom - top, inside, 0);
        double x = w * 0.11;
        // Only x ends the loop. The three book widths with their gaps add up to 0.39 of the width,
        // so x goes from 0.11 to 0.89 in two rounds: six books a row, the last ending at 0.87.
        // Other widths need checking against the compartment's right edge at 0.92.
        for (int b = 0; x < w * 0.82; ++b) {
            const double bw = w * (0.08 + 0.03 * ((b + s) % 3));
            // Since 7 leaves 1 when divided by 3, this remainder equals the one used for the
            // width: the narrowest books are also the lowest at 0.65 of the compartment, and the
            // widest are the highest at 0.85.
            const double bh = (bottom - top) * (0.65 + 0.1 * ((b * 7 + s) % 3));
            // The colour start shifts by two for each row, so books at the same place in
            // neighbouring rows differ in colour.
            Rect(cr, x, bottom - bh, bw, bh, books[(b + s * 2) % 5], 2);
            x += bw + w * 0.02;
        }
    }
}

void DrawBareShelf(cairo_t* cr, double w, double h, const Palette& p, int) {
    Shadow(cr, w / 2, h * 0.97, w * 0.48, h * 0.02);
    for (double x : {0.0, w * 0.9}) Rect(cr, x, 0, w * 0.1, h * 0.97, p.main, 3);
    // The boards are 0.23 of the height apart, the same step as the compartments of DrawShelf,
    // which replaces this base form.
    for (int s = 0; s < 5; ++s) Rect(cr, 0, h * (0.02 + s * 0.23), w, h * 0.05, p.second, 3);
}

void DrawPainting(cairo_t* cr, double w, double h, const Palette& p, int style) {
    RoundRect(cr, 0, 0, w, h, 8, p.main, 4);
    cairo_rectangle(cr, w * 0.1, h * 0.12, w * 0.8, h * 0.76);
    FillShaded(cr, Lighter(p.second, 0.45), h * 0.12, h * 0.88, 2);
    // The motif is larger than the canvas: the first hill reaches down to 1.31 of the height. The
    // clip cuts it at the canvas edge so that the frame stays clean.
    cairo_save(cr);
    // The rectangle must be added again, because FillShaded has used up the path painted before.
    // The clip uses this one up in turn.
    cairo_rectangle(cr, w * 0.1, h * 0.12, w * 0.8, h * 0.76);
    cairo_clip(cr);
    if (style == 0) {
        Ellipse(cr, w * 0.7, h * 0.32, h * 0.1, h * 0.1, Hex(0xffd23f), 0);
        Ellipse(cr, w * 0.32, h * 0.95, w * 0.4, h * 0.36, p.second, 0);
        Ellipse(cr, w * 0.75, h * 1.0, w * 0.4, h * 0.3, p.accent, 0);
    } else if (style == 1) {
        for (int i = 0; i < 3; ++i) Ellipse(cr, w * (0.3 + 0.2 * i), h * (0.4 + 0.12 * i), h * 0.16, h * 0.16, i == 1 ? p.accent : p.second, 2);
    } else {
        cairo_move_to(cr, w * 0.1, h * 0.88);
        cairo_line_to(cr, w * 0.4, h * 0.3);
        cairo_line_to(cr, w * 0.6, h * 0.6);
        cairo_line_to(cr, w * 0.75, h * 0.4);
        cairo_line_to(cr, w * 0.9, h * 0.88);
        cairo_close_path(cr);
        FillShaded(cr, p.accent, h * 0.3, h * 0.88, 2);
    }
    // Restoring is what lifts the clip; without it, whatever is painted next on this context would
    // be cut to the canvas.
    cairo_restore(cr);
}

void DrawClockFace(cairo_t* cr, double w, double h, const Palette& p, int style) {
    if (style == 0) {
        Ellipse(cr, w / 2, h / 2, w * 0.47, h * 0.47, p.main, 4);
        Ellipse(cr, w / 2, h / 2, w * 0.38, h * 0.38, Hex(0xfff6e4), 2);
    } else {
        // The octagon has one half-size, taken from the width, so this style fits only a square
        // sprite such as the clock's 150 by 150.
        ShapePath(cr, Shape::Octagon, w / 2, h / 2, w * 0.47);
        FillShaded(cr, p.main, 0, h, 4);
        ShapePath(cr, Shape::Octagon, w / 2, h / 2, w * 0.37);
        FillShaded(cr, Hex(0xfff6e4), h * 0.13, h * 0.87, 2);
    }
    // Twelve marks, 30 degrees apart, as short lines from 0.3 to 0.34 of the box. The hands below
    // do not move; they are part of the picture.
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        Line(cr, w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3, w / 2 + std::cos(a) * w * 0.34,
             h / 2 + std::sin(a) * h * 0.34, 3, p.second);
    }
    Line(cr, w / 2, h / 2, w / 2, h * 0.24, 5, p.second);
    Line(cr, w / 2, h / 2, w * 0.7, h * 0.56, 5, p.accent);
}

void DrawCurtain(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Line(cr, w * 0.02, h * 0.04, w * 0.98, h * 0.04, 10, p.second);
    // The left drape, then the same mirrored on the right.
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        // Moving the origin to the right edge and turning x round maps x to w - x, so the drape
        // from 0.04 to 0.34 of the width lands at 0.96 to 0.66. The rest of the loop need not know
        // which side it paints.
        if (side == 1) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        const double x0 = w * 0.04, x1 = w * 0.34;
        cairo_move_to(cr, x0, h * 0.05);
        cairo_line_to(cr, x1, h * 0.05);
        if (style == 0) {
            // Tied back: the inner edge sweeps out to the wall and falls again.
            cairo_curve_to(cr, x1, h * 0.4, x0 + w * 0.06, h * 0.55, x0 + w * 0.1, h * 0.62);
            cairo_curve_to(cr, x0 + w * 0.16, h * 0.72, x1 - w * 0.04, h * 0.85, x1, h * 0.98);
        } else {
            cairo_line_to(cr, x1, h * 0.98);
        }
        cairo_line_to(cr, x0, h * 0.98);
        cairo_close_path(cr);
        FillShaded(cr, p.main, 0, h, 3);
        // Two folds at a third and two thirds of the drape, 0.14 and 0.24 of the width. The
        // tied-back form pulls them towards the wall, to 0.10 and 0.16.
        for (int f = 1; f < 3; ++f) {
            Line(cr, x0 + (x1 - x0) * f / 3 * (style == 0 ? 0.6 : 1.0), h * 0.08, x0 + (x1 - x0) * f / 3 * (style == 0 ? 0.6 : 1.0),
                 h * 0.9, 3, Darker(p.main, 0.18));
        }
        if (style == 0) Ellipse(cr, x0 + w * 0.1, h * 0.62, w * 0.06, h * 0.025, p.accent, 2);
        if (style == 1) Rect(cr, x0, h * 0.9, x1 - x0, h * 0.06, p.accent, 2);
        // Undoes the mirroring before the next round or the caller paints.
        cairo_restore(cr);
    }
}

// ---------------------------------------------------------------------------------------------
// The kitchen's furniture.

void DrawCounter(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Rect(cr, w * 0.02, h * 0.16, w * 0.96, h * 0.82, p.main, 4);
    Rect(cr, 0, h * 0.06, w, h * 0.12, p.second, 3);
    if (style == 0) {
        for (int d = 0; d < 2; ++d) {
            Rect(cr, w * (0.07 + 0.46 * d), h * 0.26, w * 0.4, h * 0.64, Lighter(p.main, 0.12), 3);
            // The second door's handle is moved back by 0.28, so the handles sit at 0.41 and 0.59
            // of the width, next to each other at the middle where the doors meet.
            Ellipse(cr, w * (0.41 + 0.46 * d - (d ? 0.28 : 0)), h * 0.58, w * 0.02, w * 0.02, p.accent, 1);
        }
    } else {
        // Three drawers 0.23 of the height apart and 0.19 high, which leaves 0.04 between them;
        // the last ends at 0.89.
        for (int d = 0; d < 3; ++d) {
            Rect(cr, w * 0.07, h * (0.24 + 0.23 * d), w * 0.86, h * 0.19, Lighter(p.main, 0.12), 3);
            Rect(cr, w * 0.42, h * (0.31 + 0.23 * d), w * 0.16, h * 0.04, p.accent, 1);
        }
    }
}

void DrawStove(cairo_t* cr, double w, double h, const Palette& p, int style) {
    RoundRect(cr, w * 0.02, h * 0.12, w * 0.96, h * 0.86, style == 2 ? 30 : 8, p.main, 4);
    Rect(cr, 0, h * 0.04, w, h * 0.1, Darker(p.main, 0.2), 3);
    for (int k = 0; k < 4; ++k) Ellipse(cr, w * (0.2 + 0.2 * k), h * 0.09, w * 0.07, h * 0.03, p.second, 2);
    RoundRect(cr, w * 0.12, h * 0.36, w * 0.76, h * 0.48, 12, Darker(p.main, 0.35), 3);
    cairo_rectangle(cr, w * 0.2, h * 0.44, w * 0.6, h * 0.32);
    // Set directly and not through FillShaded, since the glow must let a fifth of the dark oven
    // door show through.
    cairo_set_source_rgba(cr, p.accent.r, p.accent.g, p.accent.b, 0.8);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) Ellipse(cr, w * (0.3 + 0.2 * k), h * 0.25, w * 0.04, w * 0.04, p.second, 2);
}

void DrawFridge(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.98, w * 0.48, h * 0.015);
    RoundRect(cr, w * 0.02, 0, w * 0.96, h * 0.97, style == 0 ? 30 : 8, p.main, 4);
    Line(cr, w * 0.04, h * 0.36, w * 0.96, h * 0.36, 4, Darker(p.main, 0.25));
    Rect(cr, w * 0.8, h * 0.12, w * 0.06, h * 0.16, p.second, 2);
    Rect(cr, w * 0.8, h * 0.44, w * 0.06, h * 0.22, p.second, 2);
    Gleam(cr, w * 0.3, h * 0.15, w * 0.2, 0.3);
    if (style == 1) {
        // Three magnets at 0.25, 0.43 and 0.61 of the width: a star, a heart and a star. Only the
        // heart takes its colour from the palette.
        for (int m = 0; m < 3; ++m) {
            ShapePath(cr, m == 1 ? Shape::Heart : Shape::Star, w * (0.25 + 0.18 * m), h * 0.52, w * 0.07);
            FillShaded(cr, m == 1 ? p.accent : Hex(0xf2d45c), h * 0.45, h * 0.59, 1.5);
        }
    }
}

void DrawDiningTable(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.93, w * 0.46, h * 0.06);
    for (double lx : {w * 0.16, w * 0.78}) Rect(cr, lx, h * 0.36, w * 0.06, h * 0.56, Darker(p.main, 0.25), 2);
    // The third variant stands on an extra leg in the middle, painted before the top like the
    // others so that its upper end is hidden.
    if (style == 2) Rect(cr, w * 0.47, h * 0.36, w * 0.06, h * 0.56, Darker(p.main, 0.25), 2);
    if (style == 1) {
        Ellipse(cr, w / 2, h * 0.26, w * 0.49, h * 0.2, p.main, 4);
    } else {
        RoundRect(cr, w * 0.01, h * 0.1, w * 0.98, h * 0.3, 14, p.main, 4);
    }
    // The cloth.
    cairo_move_to(cr, w * 0.3, h * 0.12);
    // The cloth ends at 0.48 of the height, below the front edge of either top (0.40 or 0.46), so
    // its lower end hangs over. It must follow the top.
    cairo_line_to(cr, w * 0.7, h * 0.12);
    cairo_line_to(cr, w * 0.74, h * 0.48);
    cairo_line_to(cr, w * 0.26, h * 0.48);
    cairo_close_path(cr);
    FillShaded(cr, p.second, h * 0.12, h * 0.48, 2);
}

void DrawFruitBowl(cairo_t* cr, double w, double h, const Palette& p, int) {
    // The fruit is painted first and the bowl over its lower half. The fruit colours are fixed;
    // only the bowl follows the palette.
    Ellipse(cr, w * 0.32, h * 0.42, w * 0.16, w * 0.16, Hex(0xe8483f), 2);
    Ellipse(cr, w * 0.56, h * 0.36, w * 0.17, w * 0.17, Hex(0xf2a33a), 2);
    Ellipse(cr, w * 0.72, h * 0.46, w * 0.14, w * 0.14, Hex(0x8fcf4a), 2);
    cairo_move_to(cr, w * 0.06, h * 0.5);
    cairo_line_to(cr, w * 0.94, h * 0.5);
    cairo_curve_to(cr, w * 0.9, h * 0.95, w * 0.1, h * 0.95, w * 0.06, h * 0.5);
    cairo_close_path(cr);
    FillShaded(cr, p.accent, h * 0.5, h * 0.9, 3);
}

void DrawChairs(cairo_t* cr, double w, double h, const Palette& p, int style) {
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? w * 0.02 : w * 0.74;
        const double cw = w * 0.24;
        if (style == 0) {
            RoundRect(cr, x + cw * 0.1, 0, cw * 0.8, h * 0.5, 12, p.main, 3);
            for (int s = 1; s < 4; ++s) Line(cr, x + cw * 0.2 * s + cw * 0.1, h * 0.08, x + cw * 0.2 * s + cw * 0.1, h * 0.42, 5, Darker(p.main, 0.2));
        } else {
            // The arc ends at its right end, 0.95 of the chair's width, which is where the next
            // line goes down from. Swapping the two lines after it would make the outline cross
            // itself.
            cairo_arc(cr, x + cw / 2, h * 0.28, cw * 0.45, kPi, 2 * kPi);
            cairo_line_to(cr, x + cw * 0.95, h * 0.5);
            cairo_line_to(cr, x + cw * 0.05, h * 0.5);
            cairo_close_path(cr);
            FillShaded(cr, p.main, 0, h * 0.5, 3);
        }
        Rect(cr, x, h * 0.48, cw, h * 0.1, p.second, 3);
        for (double lx : {x + cw * 0.08, x + cw * 0.84}) Rect(cr, lx, h * 0.58, cw * 0.08, h * 0.4, Darker(p.main, 0.3), 2);
    }
}

void DrawPots(cairo_t* cr, double w, double h, const Palette& p, int) {
    Rect(cr, 0, h * 0.04, w, h * 0.1, p.main, 3);
    for (int k = 0; k < 4; ++k) {
        const double cx = w * (0.14 + 0.24 * k);
        Line(cr, cx, h * 0.14, cx, h * 0.32, 4, Darker(p.main, 0.3));
        const Rgb pot = k % 2 ? p.second : p.accent;
        // The third item is a ladle, the others are pots. Its handle line runs from the hook to
        // the top of the bowl.
        if (k == 2) {
            Ellipse(cr, cx, h * 0.58, w * 0.1, h * 0.22, pot, 3);  // a ladle's bowl on its handle
            Line(cr, cx, h * 0.3, cx, h * 0.4, 6, pot);
        } else {
            RoundRect(cr, cx - w * 0.1, h * 0.34, w * 0.2, h * 0.5, 16, pot, 3);
            Line(cr, cx - w * 0.12, h * 0.4, cx + w * 0.12, h * 0.4, 6, Darker(pot, 0.2));
        }
    }
}

void DrawPendant(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Line(cr, w / 2, 0, w / 2, h * 0.45, 4, Hex(0x5a4a3a));
    // The glow fades to alpha 0 at the very radius of the disc painted with it, so no edge shows.
    // Both stops have the same colour; only the alpha falls.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h * 0.78, 0, w / 2, h * 0.78, w * 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.6, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.6, 0);
    cairo_arc(cr, w / 2, h * 0.78, w * 0.5, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    // Cairo took its own reference when the source was set, so ours can go here; leaving this out
    // would leak a pattern for each picture.
    cairo_pattern_destroy(glow);
    if (style == 0) {
        cairo_arc(cr, w / 2, h * 0.7, w * 0.42, kPi, 2 * kPi);
        cairo_close_path(cr);
        FillShaded(cr, p.main, h * 0.3, h * 0.7, 3);
    } else {
        cairo_move_to(cr, w * 0.38, h * 0.44);
        cairo_line_to(cr, w * 0.62, h * 0.44);
        cairo_line_to(cr, w * 0.9, h * 0.72);
        cairo_line_to(cr, w * 0.1, h * 0.72);
        cairo_close_path(cr);
        FillShaded(cr, p.main, h * 0.44, h * 0.72, 3);
    }
    Ellipse(cr, w / 2, h * 0.76, w * 0.1, w * 0.1, p.accent, 2);
}

// ---------------------------------------------------------------------------------------------
// The bedroom's furniture.

void DrawBed(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.95, w * 0.48, h * 0.05);
    // Headboard.
    if (style == 1) {
        // The unit half-circle is stretched into a half-ellipse. The restore must come before
        // FillShaded: under the scaled matrix the rim and the gradient's ends would be stretched
        // by hundreds.
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.44);
        cairo_scale(cr, w * 0.46, h * 0.42);
        cairo_arc(cr, 0, 0, 1, kPi, 2 * kPi);
        cairo_close_path(cr);
        cairo_restore(cr);
        FillShaded(cr, p.main, h * 0.02, h * 0.44, 4);
    } else {
        RoundRect(cr, w * 0.04, h * 0.02, w * 0.92, h * 0.46, style == 2 ? 10 : 40, p.main, 4);
    }
    // Frame, mattress and blanket.
    Rect(cr, w * 0.02, h * 0.72, w * 0.96, h * 0.2, Darker(p.main, 0.2), 3);
    // The mattress starts at 0.42 of the height and the blanket at 0.52, which leaves a light
    // strip at the head. The pillows are not painted here but on the bed's part.
    RoundRect(cr, w * 0.05, h * 0.42, w * 0.9, h * 0.34, 20, Hex(0xf6f1e8), 3);
    RoundRect(cr, w * 0.05, h * 0.52, w * 0.9, h * 0.3, 18, p.second, 3);
    for (int i = 1; i < 4; ++i) Line(cr, w * (0.05 + 0.225 * i), h * 0.54, w * (0.05 + 0.225 * i), h * 0.8, 3, Darker(p.second, 0.15));
}

void DrawPillows(cairo_t* cr, double w, double h, const Palette& p, int style) {
    for (int i = 0; i < 2; ++i) {
        const double x = w * (0.03 + 0.5 * i);
        if (style == 2) {
            Ellipse(cr, x + w * 0.22, h * 0.5, w * 0.21, h * 0.42, p.accent, 3);
        } else {
            // Both pillows use the accent, the left one lighter, so that they read as two; the
            // blanket already uses the second colour.
            RoundRect(cr, x, h * 0.1, w * 0.44, h * 0.8, 28, i ? p.accent : Lighter(p.accent, 0.3), 3);
        }
    }
}

void DrawNightstand(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.95, w * 0.48, h * 0.04);
    RoundRect(cr, w * 0.04, h * 0.3, w * 0.92, h * 0.62, style == 1 ? 24 : 6, p.main, 4);
    Rect(cr, 0, h * 0.26, w, h * 0.07, Darker(p.main, 0.2), 3);
    Rect(cr, w * 0.12, h * 0.42, w * 0.76, h * 0.18, Lighter(p.main, 0.12), 2);
    Ellipse(cr, w / 2, h * 0.51, w * 0.05, w * 0.05, p.accent, 1);
    // A small lamp on top.
    Rect(cr, w * 0.46, h * 0.14, w * 0.08, h * 0.12, p.second, 1);
    // The lampshade narrows upwards, from 0.4 of the width at its foot to 0.2 at its top, and sits
    // exactly on the stand's upper end at 0.14 of the height.
    cairo_move_to(cr, w * 0.3, h * 0.14);
    cairo_line_to(cr, w * 0.7, h * 0.14);
    cairo_line_to(cr, w * 0.6, h * 0.02);
    cairo_line_to(cr, w * 0.4, h * 0.02);
    cairo_close_path(cr);
    FillShaded(cr, p.accent, 0, h * 0.14, 2);
}

void DrawWardrobe(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Shadow(cr, w / 2, h * 0.98, w * 0.48, h * 0.015);
    if (style == 1) {
        cairo_move_to(cr, w * 0.02, h * 0.1);
        // Both control points lie on the sprite's top edge, but the curve only comes a quarter of
        // the way short of it: in the middle it reaches 0.025 of the height, so the arch is not
        // cut off.
        cairo_curve_to(cr, w * 0.2, 0, w * 0.8, 0, w * 0.98, h * 0.1);
        cairo_line_to(cr, w * 0.98, h * 0.96);
        cairo_line_to(cr, w * 0.02, h * 0.96);
        cairo_close_path(cr);
        FillShaded(cr, p.main, 0, h * 0.96, 4);
    } else {
        Rect(cr, w * 0.02, h * 0.04, w * 0.96, h * 0.92, p.main, 4);
    }
    for (int d = 0; d < 2; ++d) {
        RoundRect(cr, w * (0.08 + 0.44 * d), h * 0.12, w * 0.4, h * 0.78, 10, Lighter(p.main, 0.1), 3);
        Rect(cr, w * (0.42 + 0.08 * d), h * 0.45, w * 0.03, h * 0.1, p.accent, 1);
    }
    if (style == 1) {
        ShapePath(cr, Shape::Star, w * 0.5, h * 0.06, w * 0.06);
        FillShaded(cr, p.accent, 0, h * 0.12, 1.5);
    }
}

void DrawCarpet(cairo_t* cr, double w, double h, const Palette& p, int style) {
    if (style == 0) {
        RoundRect(cr, w * 0.02, h * 0.08, w * 0.96, h * 0.84, 16, p.main, 4);
        for (int i = 0; i < 6; ++i) Rect(cr, w * (0.08 + 0.15 * i), h * 0.16, w * 0.07, h * 0.68, i % 2 ? p.second : p.accent, 0);
    } else if (style == 1) {
        Ellipse(cr, w / 2, h / 2, w * 0.48, h * 0.46, p.main, 4);
        // The star is sized by the height, as the carpet is far wider than high: 0.36 of 240
        // pixels is about 86, while the same share of the width would not fit.
        StarPath(cr, w / 2, h / 2, h * 0.36, h * 0.16, 5, 0);
        FillShaded(cr, p.accent, h * 0.14, h * 0.86, 2);
    } else {
        RoundRect(cr, w * 0.02, h * 0.06, w * 0.96, h * 0.88, h * 0.44, p.main, 4);
        for (int i = 0; i < 4; ++i) Ellipse(cr, w * (0.22 + 0.19 * i), h / 2, h * 0.14, h * 0.14, i % 2 ? p.second : p.accent, 2);
    }
}

void DrawMirror(cairo_t* cr, double w, double h, const Palette& p, int) {
    Ellipse(cr, w / 2, h * 0.5, w * 0.47, h * 0.47, p.main, 4);
    Ellipse(cr, w / 2, h * 0.5, w * 0.36, h * 0.38, p.second, 2);
    cairo_move_to(cr, w * 0.3, h * 0.3);
    cairo_line_to(cr, w * 0.45, h * 0.22);
    cairo_line_to(cr, w * 0.36, h * 0.5);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

void DrawMobile(cairo_t* cr, double w, double h, const Palette& p, int style) {
    Line(cr, w / 2, 0, w / 2, h * 0.2, 4, Hex(0x6a5a8a));
    Line(cr, w * 0.1, h * 0.2, w * 0.9, h * 0.2, 5, p.second);
    const double xs[] = {0.15, 0.5, 0.85};
    const double ys[] = {0.62, 0.82, 0.55};
    for (int i = 0; i < 3; ++i) {
        // The string ends 0.1 of the width above the shape's centre, within the box of the shape
        // painted next, so the two join. The offset uses the width because the shape's size does
        // too.
        Line(cr, w * xs[i], h * 0.2, w * xs[i], h * ys[i] - w * 0.1, 2, Hex(0x6a5a8a));
        if (style == 0) {
            StarPath(cr, w * xs[i], h * ys[i], w * 0.13, w * 0.06, 5, 0);
        } else {
            ShapePath(cr, i == 1 ? Shape::Circle : Shape::Heart, w * xs[i], h * ys[i], w * 0.11);
        }
        FillShaded(cr, i == 1 ? p.accent : p.main, h * ys[i] - w * 0.13, h * ys[i] + w * 0.13, 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Backgrounds, drawn on the whole 1440 x 2340 picture; (WX, WY) turn a world position into its
// pixel.

double WX(double x) { return kRealWidth / 2.0 + x * kUnit; }
// World y points up and picture y down, hence the minus. World (0, 0) is pixel (720, 1170), and a
// negative world y such as a floor line lies below that.
double WY(double y) { return kRealHeight / 2.0 - y * kUnit; }

// Mixed units: x and y are the centre in world units, w and h are pixels. The frame adds another
// 20 pixels on each side.
void Window(cairo_t* cr, double x, double y, double w, double h, Rgb sky, bool night) {
    const double x0 = WX(x) - w / 2, y0 = WY(y) - h / 2;
    RoundRect(cr, x0 - 20, y0 - 20, w + 40, h + 40, 14, Hex(0xf6f0e4), 4);
    cairo_rectangle(cr, x0, y0, w, h);
    FillShaded(cr, sky, y0, y0 + h, 0);
    if (night) {
        Ellipse(cr, x0 + w * 0.7, y0 + h * 0.3, w * 0.12, w * 0.12, Hex(0xfff3b0), 0);
        for (int i = 0; i < 6; ++i) {
            // Six stars from 0.15 to 0.8 of the width, with heights cycling through 0.2, 0.31 and
            // 0.42 so that they do not form a line.
            StarPath(cr, x0 + w * (0.15 + 0.13 * i), y0 + h * (0.2 + 0.11 * (i % 3)), 7, 3, 5, 0);
            cairo_set_source_rgb(cr, 1, 0.97, 0.8);
            cairo_fill(cr);
        }
    } else {
        Ellipse(cr, x0 + w * 0.3, y0 + h * 0.35, w * 0.16, h * 0.07, Hex(0xffffff), 0);
        Ellipse(cr, x0 + w * 0.42, y0 + h * 0.32, w * 0.12, h * 0.06, Hex(0xffffff), 0);
    }
    // The glazing bars come last, so they cross the moon or clouds as they would from inside the
    // room.
    Rect(cr, x0 + w / 2 - 8, y0, 16, h, Hex(0xf6f0e4), 0);
    Rect(cr, x0, y0 + h / 2 - 8, w, 16, Hex(0xf6f0e4), 0);
}

// A band 32 pixels high centred on the line where wall meets floor. It hides that joint, so it has
// to be painted after both.
void Skirting(cairo_t* cr, double w, double floorTop, Rgb c) { Rect(cr, 0, floorTop - 16, w, 32, c, 2); }

void DrawLivingRoom(cairo_t* cr, double w, double h) {
    const double floorTop = WY(-2.3);
    cairo_rectangle(cr, 0, 0, w, floorTop);
    FillShaded(cr, Hex(0xe99f78), 0, floorTop, 0);
    for (int i = 0; i < 16; ++i) {
        // On the 1440 pixel picture each stripe has 90 pixels to itself: it starts 31.5 in and is
        // 28.8 wide, so it sits near the middle.
        cairo_rectangle(cr, w * (i + 0.35) / 16.0, 0, w * 0.02, floorTop);
        cairo_set_source_rgba(cr, 1, 0.9, 0.75, 0.25);
        cairo_fill(cr);
    }
    Rect(cr, 0, 0, w, 60, Hex(0xf3e6cf), 2);  // the cornice
    // Centred on the same world position as the "curtain" entry in Rooms(). The framed window is
    // 300 by 360 pixels and the curtain 380 by 440, so the curtain hangs round it; move both
    // together.
    Window(cr, 3.0, 2.8, 260, 320, Hex(0x4f8fe0), false);
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    FillShaded(cr, Hex(0x8b5a34), floorTop, h, 0);
    for (int i = 1; i < 12; ++i) {
        const double y = floorTop + (h - floorTop) * i / 12.0;
        Rect(cr, 0, y - 3, w, 6, Hex(0x5e3820), 0);
        for (int k = 0; k < 4; ++k) {
            // The board joints shift by 0.09 of the width from row to row and repeat every three
            // rows, so they do not line up. Each joint runs up from line i to the line above.
            const double x = w * (0.12 + 0.27 * k + 0.09 * (i % 3));
            Rect(cr, x - 2, y - (h - floorTop) / 12.0, 4, (h - floorTop) / 12.0, Hex(0x6e4428), 0);
        }
    }
    Skirting(cr, w, floorTop, Hex(0xf3e6cf));
}

void DrawKitchen(cairo_t* cr, double w, double h) {
    const double floorTop = WY(-2.0);
    cairo_rectangle(cr, 0, 0, w, floorTop);
    FillShaded(cr, Hex(0xf4ecd0), 0, floorTop, 0);
    // The tiled splash-back behind the counters.
    const double tileTop = WY(1.6), tileBottom = floorTop;
    cairo_rectangle(cr, 0, tileTop, w, tileBottom - tileTop);
    FillShaded(cr, Hex(0x8fd1bd), tileTop, tileBottom, 0);
    for (double y = tileTop; y < tileBottom; y += 60) Rect(cr, 0, y, w, 4, Hex(0xe6f5ef), 0);
    // Lines of 4 pixels every 60 make the tiles; the grid starts at the top of the tiled band and
    // the wall's left edge.
    for (double x = 0; x < w; x += 60) Rect(cr, x, tileTop, 4, tileBottom - tileTop, Hex(0xe6f5ef), 0);
    Rect(cr, 0, 0, w, 60, Hex(0xd9c9a0), 2);
    Window(cr, 1.8, 2.7, 280, 280, Hex(0x7fc4f0), false);
    // A chequered floor.
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    FillShaded(cr, Hex(0xe9e2d2), floorTop, h, 0);
    const double cell = 120;
    // The loops run while a cell still starts inside the floor, so the last row may hang over the
    // picture's lower edge, where the surface cuts it.
    for (int row = 0; row * cell < h - floorTop; ++row) {
        for (int col = 0; col * cell < w; ++col) {
            // Only cells with an even sum are painted, starting at the top left; the others show
            // the light floor beneath.
            if ((row + col) % 2) continue;
            cairo_rectangle(cr, col * cell, floorTop + row * cell, cell, cell);
            cairo_set_source_rgb(cr, 0.28, 0.55, 0.56);
            cairo_fill(cr);
        }
    }
    Skirting(cr, w, floorTop, Hex(0xd9c9a0));
}

void DrawBedroom(cairo_t* cr, double w, double h) {
    const double floorTop = WY(-2.0);
    cairo_rectangle(cr, 0, 0, w, floorTop);
    FillShaded(cr, Hex(0xb9a3e3), 0, floorTop, 0);
    for (int row = 0; row * 150 < floorTop; ++row) {
        for (int col = 0; col * 160 < w; ++col) {
            // Odd rows move by 80 pixels, half the step of 160, which staggers the stars. A star
            // of the last row may reach below the wall, but the floor is painted later and covers
            // it.
            StarPath(cr, col * 160 + (row % 2 ? 80 : 0) + 40, row * 150 + 70, 14, 6, 5, 0);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        }
    }
    Rect(cr, 0, 0, w, 60, Hex(0xe7dcf5), 2);
    Window(cr, -0.4, 2.9, 300, 300, Hex(0x243a78), true);
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    FillShaded(cr, Hex(0x7d8fb3), floorTop, h, 0);
    for (int i = 1; i < 12; ++i) Rect(cr, 0, floorTop + (h - floorTop) * i / 12.0 - 3, w, 6, Hex(0x62739a), 0);
    Skirting(cr, w, floorTop, Hex(0xe7dcf5));
}

// ---------------------------------------------------------------------------------------------
// The three rooms. Positions and variant counts are the room configuration's; each variant has
// its own colours and, where the kind has several, its own shape.

Palette P(std::uint32_t a, std::uint32_t b, std::uint32_t c) { return {Hex(a), Hex(b), Hex(c)}; }

// Above every layer number used in Rooms(), which end at 8, so these objects are sorted last.
constexpr int kCustomDepth = 100;

// The defaults stand for no part and no base form. An entry with a base but no part, like the
// shelf, has to pass {} for the part.
Furniture F(const char* key, int order, double x, double y, int w, int h, std::vector<Palette> variants, FurnitureDraw draw,
            Part part = Part{}, FurnitureDraw base = nullptr, int baseWidth = 0, int baseHeight = 0) {
    Furniture f{key, order, x, y, w, h, std::move(variants), std::move(draw), std::move(part), std::move(base), baseWidth, baseHeight};
    return f;
}

const std::vector<Room>& Rooms() {
    // Built on the first call and never changed after that, so pointers to its rooms and furniture
    // stay valid. RoomSprites relies on this. In each P list the order of the variants is fixed:
    // swapping two swaps their numbers and also their shapes.
    static const std::vector<Room> rooms = {
        {1,
         DrawLivingRoom,
         {
             F("rug", 2, 0.2, -4.3, 720, 260, {P(0x3fa28e, 0xf2d45c, 0xe8483f), P(0xc0392b, 0xf5e6c4, 0x2c6fbb), P(0xe0a526, 0x7a4fb8, 0xffffff)}, DrawRug),
             F("sofa", 6, 0.2, -1.6, 620, 330, {P(0x7a4fb8, 0xf2d45c, 0x3fa28e), P(0x2e86c1, 0xf5b7b1, 0xffffff), P(0xd35400, 0x1abc9c, 0xf7dc6f)}, DrawSofa,
              {420, 110, 0.0, -0.05, DrawCushions}, DrawOldSofa, 620, 330),
             F("floorlight", 5, 4.0, -0.9, 150, 520, {P(0xf7dc6f, 0x6e4428, 0xfff3b0), P(0x48c9b0, 0x34495e, 0xfff3b0)}, DrawLamp),
             F("table", 8, 0.2, -3.8, 360, 170, {P(0xa0522d, 0x5dade2, 0xf1c40f), P(0xecf0f1, 0xe59866, 0xec7063)}, DrawTable,
              {90, 150, 0.1, 1.1, DrawVase}, DrawCrate, 300, 170),
             F("plant", 7, -3.9, -3.0, 200, 320, {P(0x2e8b57, 0xc0642f, 0xffffff), P(0x7dcea0, 0x5d6d7e, 0xffffff), P(0x239b56, 0xf0b27a, 0xff6fa8)}, DrawPlant),
             F("shelf", 3, -3.0, -0.2, 230, 460, {P(0x8e5a2e, 0x3498db, 0xe74c3c), P(0xf5f5f0, 0x27ae60, 0x8e44ad)}, DrawShelf, {}, DrawBareShelf, 230, 460),
             F("painting", 3, -0.4, 2.8, 300, 230, {P(0xd4a017, 0x58d68d, 0x2874a6), P(0x6e2c00, 0xf1948a, 0x5dade2), P(0x1c2833, 0xaed6f1, 0xf39c12)}, DrawPainting),
             F("clock", kCustomDepth, -2.8, 4.0, 150, 150, {P(0xc0392b, 0x2c3e50, 0xe67e22), P(0x16a085, 0x2c3e50, 0xc0392b)}, DrawClockFace),
             F("curtain", 4, 3.0, 2.8, 380, 440, {P(0xe74c3c, 0x8e5a2e, 0xf7dc6f), P(0x5dade2, 0xecf0f1, 0xffffff)}, DrawCurtain),
         },
         {{"Effect_Room1Motes", "r1_mote", Hex(0xfff0a8), 0.12}}},
        {2,
         DrawKitchen,
         {
             F("counter", 4, -2.6, -0.9, 420, 300, {P(0x5499c7, 0xecf0f1, 0xf4d03f), P(0xf0b27a, 0x4d5656, 0x1b4f72)}, DrawCounter),
             F("stove", 5, 1.0, -0.9, 300, 300, {P(0xecf0f1, 0x2c3e50, 0xf39c12), P(0xc0392b, 0x2c3e50, 0xf8c471), P(0x52be80, 0x1c2833, 0xf9e79f)}, DrawStove),
             F("fridge", 4, 3.9, -0.2, 260, 520, {P(0xd6eaf8, 0x5d6d7e, 0xe74c3c), P(0xf5b7b1, 0xffffff, 0x2e86c1)}, DrawFridge),
             F("dining", 8, 0.0, -4.0, 520, 260, {P(0xa04000, 0xf9e79f, 0xd0d3d4), P(0xf5cba7, 0x76d7c4, 0x5dade2), P(0x5b2c6f, 0xf5b7b1, 0xf4d03f)}, DrawDiningTable,
              {160, 100, 0.0, 0.75, DrawFruitBowl}),
             F("chairs", 7, 0.0, -3.6, 680, 300, {P(0xe67e22, 0xf7dc6f, 0xffffff), P(0x2874a6, 0xaed6f1, 0xffffff)}, DrawChairs),
             F("pots", 3, -2.4, 2.6, 380, 180, {P(0x8e5a2e, 0xb03a2e, 0x7f8c8d)}, DrawPots),
             F("pendant", kCustomDepth, 0.0, 4.4, 220, 300, {P(0xe74c3c, 0x5a4a3a, 0xfff3b0), P(0x17a589, 0x5a4a3a, 0xfff3b0)}, DrawPendant),
         },
         {{"Effect_Room2Steam", "r2_steam", Hex(0xf4f6f7), 0.45}}},
        {3,
         DrawBedroom,
         {
             F("bed", 5, 0.6, -2.4, 640, 380, {P(0x6c3483, 0x5dade2, 0xf9e79f), P(0xa04000, 0xf5b7b1, 0xffffff), P(0x1f618d, 0xf7dc6f, 0xf1948a)}, DrawBed,
              {400, 90, 0.0, 0.35, DrawPillows}),
             F("nightstand", 6, -3.3, -2.0, 200, 220, {P(0xa9744f, 0xf9e79f, 0xf4d03f), P(0xf2f3f4, 0x85c1e9, 0x48c9b0)}, DrawNightstand),
             F("wardrobe", 3, -3.3, 1.0, 320, 560, {P(0x935116, 0xd68910, 0xf4d03f), P(0xfdfefe, 0xd2b4de, 0xaf7ac5)}, DrawWardrobe),
             F("carpet", 2, 0.4, -4.9, 700, 240, {P(0xf1948a, 0xfdfefe, 0x7fb3d5), P(0x48c9b0, 0xfdfefe, 0xf7dc6f), P(0xf0b27a, 0x9b59b6, 0x5dade2)}, DrawCarpet),
             F("mirror", 4, 3.7, 1.4, 200, 320, {P(0xd4ac0d, 0xaed6f1, 0xffffff)}, DrawMirror),
             F("mobile", kCustomDepth, 2.3, 4.2, 200, 260, {P(0xf4d03f, 0xa569bd, 0xfdfefe), P(0xf1948a, 0x5dade2, 0x82e0aa)}, DrawMobile),
         },
         {{"Effect_Room3Fireflies", "r3_firefly", Hex(0xd4f77a), 0.2}}},
    };
    return rooms;
}

// A base form's colours: weathered wood and an old grey blanket.
const Palette kBase = P(0x9c7a54, 0x8c8c8c, 0x6e5a44);

std::string Id(int id) { return std::to_string(id); }
// For room 1, the sofa and v = 2 this gives "r1_sofa_2". The part's sprite is this name plus
// "_top".
std::string VariantSprite(const Room& r, const Furniture& f, int v) { return "r" + Id(r.id) + "_" + f.key + "_" + Id(v); }
// The build window's variant button is named after the view's template: its name with every "p_"
// taken out, followed by "_mini".
std::string MiniSprite(const Room& r, const Furniture& f, int v) {
    // "p_r1_sofa_2" becomes "r1_sofa_2_mini". A key ending in p would lose that letter too:
    // "p_r1_lamp_2" would become "r1_lam2_mini".
    std::string name = "p_" + VariantSprite(r, f, v);
    // The search starts again from the front after each cut, so a "p_" formed by joining the two
    // ends is taken out as well.
    for (std::size_t at; (at = name.find("p_")) != std::string::npos;) name.erase(at, 2);
    return name + "_mini";
}
std::string BaseSprite(const Room& r, const Furniture& f) { return "r" + Id(r.id) + "_" + f.key + "_base"; }
std::string RoomFolder(const Room& r) { return "rooms/room" + Id(r.id); }
std::string InitialFolder(const Room& r) { return "rooms/room" + Id(r.id) + "_initial"; }
// The suffix "_ui" for room 1 gives "rooms/room1/room1_atlas_ui.atlas"; an empty suffix gives the
// atlas of the room's own sprites.
std::string AtlasGroup(const Room& r, const char* suffix) {
    return RoomFolder(r) + "/room" + Id(r.id) + "_atlas" + suffix + ".atlas";
}

// The furniture with its part in one box of the body's size: icons, minis and the room pictures.
void DrawWhole(cairo_t* cr, const Furniture& f, int v) {
    // v counts from 1 and must not exceed the number of variants; the palette index and the style
    // are both v - 1.
    const Palette& p = f.variants[static_cast<std::size_t>(v - 1)];
    f.draw(cr, f.width, f.height, p, v - 1);
    if (f.part.width > 0) {
        cairo_save(cr);
        // Both offsets go from centre to centre, so half the part's size is taken off to get its
        // corner. For the vase (90 by 150) on the table (360 by 170) the top is 85 - 1.1 * kUnit -
        // 75 pixels.
        cairo_translate(cr, f.width / 2.0 + f.part.offsetX * kUnit - f.part.width / 2.0,
                        f.height / 2.0 - f.part.offsetY * kUnit - f.part.height / 2.0);
        f.part.draw(cr, f.part.width, f.part.height, p, v - 1);
        cairo_restore(cr);
    }
}

// The whole of a furniture fitted into a w x h box with a margin.
void DrawFitted(cairo_t* cr, const Furniture& f, int v, double w, double h, double margin) {
    // The part can stand above the body (a vase on a table): the box covers both.
    double top = 0, bottom = f.height;
    // Only the height grows with the part. The width stays the body's, so a part must not stick
    // out sideways or it would leave the fitted box.
    if (f.part.width > 0) {
        const double partTop = f.height / 2.0 - f.part.offsetY * kUnit - f.part.height / 2.0;
        top = std::min(top, partTop);
        bottom = std::max(bottom, partTop + f.part.height);
    }
    const double bw = f.width, bh = bottom - top;
    // The smaller factor makes both sides fit. The rug, 720 by 260, in a 120 pixel button with
    // margin 8 gets min(104 / 720, 104 / 260) = 0.144 and ends up about 38 pixels high.
    const double s = std::min((w - 2 * margin) / bw, (h - 2 * margin) / bh);
    cairo_save(cr);
    // Called before the scaling, so it counts in target pixels; that is why top is multiplied by
    // s. A negative top pushes the body down until the part's upper edge meets the box.
    cairo_translate(cr, (w - bw * s) / 2, (h - bh * s) / 2 - top * s);
    cairo_scale(cr, s, s);
    DrawWhole(cr, f, v);
    cairo_restore(cr);
}

// The room's background with every furniture in its first variant, cropped around the visible
// part's centre at the given world height and scaled to fill w x h.
void DrawRoomView(cairo_t* cr, const Room& room, double w, double h, double centreY) {
    // The crop is always 1080 background pixels wide and takes its height from the target's
    // proportions: 560 by 300 gives a height of about 579, and 930 by 620 gives 720.
    const double cropW = 1080, cropH = cropW * h / w;
    const double s = w / cropW;
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_scale(cr, s, s);
    // After the scaling, so it counts in background pixels. The left edge of the crop is 720 - 540
    // = 180, and centreY lands in the middle of the picture.
    cairo_translate(cr, -(WX(0) - cropW / 2), -(WY(centreY) - cropH / 2));
    room.background(cr, kRealWidth, kRealHeight);
    std::vector<const Furniture*> order;
    for (const Furniture& f : room.furniture) order.push_back(&f);
    // In the order the room's depth layers draw them.
    std::stable_sort(order.begin(), order.end(), [](const Furniture* a, const Furniture* b) { return a->order < b->order; });
    for (const Furniture* f : order) {
        cairo_save(cr);
        // Moves the origin from the furniture's centre to the top left corner of its box, which is
        // where the draw functions start.
        cairo_translate(cr, WX(f->x) - f->width / 2.0, WY(f->y) - f->height / 2.0);
        DrawWhole(cr, *f, 1);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void DrawSpeck(cairo_t* cr, double w, double h, Rgb c) {
    // The radius comes from the width only, so the sprite should be square. All stops share one
    // colour and only the alpha falls, reaching 0 at the disc's edge.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.4, c.r, c.g, c.b, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

// ---------------------------------------------------------------------------------------------
// Templates.

using Json = nlohmann::ordered_json;

constexpr int kRoomObjectLayer = 9;  // the layer the map camera draws the room in
// The body's sorting order; the part takes the next one up. The background at 0 lies below them
// and the effects at 50 above.
constexpr int kFurnitureOrder = 10;

Json Vec(double x, double y, double z) { return Json::array({x, y, z}); }

// SpriteNode puts this on the body and on the part alike; the background template has none.
Json Selector() {
    return Json{{"type", "GrowAnimSelector"}, {"agile", 0},       {"alpha", true}, {"scale", true},
                {"position", true},           {"rotation", false}, {"color", false}};
}

Json SpriteNode(const std::string& name, const std::string& sprite, int order, double x, double y) {
    Json node{{"name", name}, {"layer", kRoomObjectLayer}};
    // The transform is written only when the node is shifted on at least one axis, so a body at
    // (0, 0) has no such entry.
    if (x != 0 || y != 0) node["transform"] = Json{{"position", Vec(x, y, 0)}};
    node["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingOrder", order}}, Selector()});
    return node;
}

// A furniture object: the maker on the root, the body (and its part) each a sprite with a
// selector, so the part grows in after the body. Larger furniture get a smoke puff per half.
std::string FurnitureTemplate(const std::string& name, const std::string& sprite, int w, int h, const Part* part,
                              const std::string& partSprite) {
    // The ordered JSON type keeps keys in the order they are added, so the same table always gives
    // the same text.
    Json root{{"name", name}, {"layer", kRoomObjectLayer}};
    Json components = Json::array({Json{{"type", "GrowAnimMaker"}}});
    // Pixels to world units; the sizes and offsets of the puffs below are in these units.
    const double uw = w / kUnit, uh = h / kUnit;
    Json effects = Json::array();
    if (uw > 4.0) {
        // A body 6 units wide gets two puffs of width 1.5, centred at -1.5 and 1.5, the middles of
        // its halves.
        for (const double side : {-1.0, 1.0})
            effects.push_back(Json{{"parent", "Body"}, {"size", Json::array({uw * 0.25, uh * 0.4})}, {"scale", 1.0}, {"offset", Json::array({side * uw * 0.25, 0.0})}});
    } else {
        effects.push_back(Json{{"parent", ""}, {"size", Json::array({uw * 0.45, uh * 0.4})}, {"scale", 1.0}, {"offset", Json::array({0.0, 0.0})}});
    }
    components.push_back(Json{{"type", "BuildEffectMaker"}, {"effectList", effects}});
    root["components"] = components;
    Json children = Json::array({SpriteNode("Body", sprite, kFurnitureOrder, 0, 0)});
    // A null part means there is no second sprite, and partSprite is then not read. The offsets
    // are already in world units with y up, so they go in unchanged.
    if (part) children.push_back(SpriteNode("Top", partSprite, kFurnitureOrder + 1, part->offsetX, part->offsetY));
    root["children"] = children;
    return root.dump(1) + "\n";
}

std::string BackgroundTemplate(const std::string& name, const std::string& sprite) {
    Json root{{"name", name}, {"layer", kRoomObjectLayer}};
    root["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingOrder", 0}}});
    return root.dump(1) + "\n";
}

// A slow, looping ambient effect of a few glowing specks: cheap to keep running on a map at rest.
std::string EffectTemplate(const Effect& e) {
    // Three specks a second living at most 4 seconds make 12 at once, which is just what
    // maxParticles allows. Raising the rate or the lifetime alone would run into that limit.
    Json main{{"duration", 4.0},
              {"loop", true},
              {"startLifetime", Json::array({2.5, 4.0})},
              {"startSpeed", Json::array({e.rise * 0.5, e.rise})},
              {"startSize", Json::array({0.08, 0.2})},
              {"startColor", Json::array({e.color.r, e.color.g, e.color.b, 0.85})},
              {"gravityModifier", -0.01},
              {"maxParticles", 12},
              {"playOnAwake", true},
              {"simulationSpace", "Local"}};
    Json ps{{"type", "ParticleSystem"},
            {"main", main},
            {"emission", Json{{"enabled", true}, {"rateOverTime", 3.0}}},
            {"shape", Json{{"enabled", true}, {"radius", 0.8}}},
            {"sprite", e.sprite}};
    Json root{{"name", e.name}, {"layer", kRoomObjectLayer}};
    root["components"] = Json::array({ps, Json{{"type", "ParticleSystemRenderer"}, {"sortingOrder", 50}}});
    return root.dump(1) + "\n";
}

}  // namespace

// Lists the sprites room by room. Nothing is painted here: each entry carries a function that
// paints it when called.
std::vector<SpriteSpec> RoomSprites() {
    std::vector<SpriteSpec> out;
    const auto add = [&out](std::string name, std::string group, int w, int h, std::function<void(cairo_t*, double, double)> draw) {
        SpriteSpec s;
        s.name = std::move(name);
        s.group = std::move(group);
        s.width = w;
        s.height = h;
        s.draw = std::move(draw);
        out.push_back(std::move(s));
    };
    for (const Room& room : Rooms()) {
        // The functions below outlive this loop, so they hold pointers into the static table,
        // copied by value, and no references to the loop's own variables.
        const Room* r = &room;
        const std::string atlas = AtlasGroup(room, ""), ui = AtlasGroup(room, "_ui");
        add("room" + Id(room.id) + "_bg", atlas, kRealWidth, kRealHeight, room.background);
        for (const Furniture& furniture : room.furniture) {
            const Furniture* f = &furniture;
            for (int v = 1; v <= static_cast<int>(f->variants.size()); ++v) {
                const Palette p = f->variants[static_cast<std::size_t>(v - 1)];
                add(VariantSprite(room, *f, v), atlas, f->width, f->height,
                    [f, p, v](cairo_t* cr, double w, double h) { f->draw(cr, w, h, p, v - 1); });
                // The name with "_top" must match the one RoomTemplates passes on, and both sides
                // use the same test on the width, so a template names a part only where one is
                // painted.
                if (f->part.width > 0) {
                    add(VariantSprite(room, *f, v) + "_top", atlas, f->part.width, f->part.height,
                        [f, p, v](cairo_t* cr, double w, double h) { f->part.draw(cr, w, h, p, v - 1); });
                }
                // The build window's variant button: the variant alone on a clear ground.
                add(MiniSprite(room, *f, v), ui, 120, 120,
                    [f, v](cairo_t* cr, double w, double h) { DrawFitted(cr, *f, v, w, h, 8); });
            }
            // The build icon: the first variant on a round light badge.
            add("icon_r" + Id(room.id) + "_" + f->key, ui, 160, 160, [f](cairo_t* cr, double w, double h) {
                ShapePath(cr, Shape::Circle, w / 2, h / 2, w * 0.47);
                FillShaded(cr, Hex(0xfdf3dc), 0, h, 4);
                // The margin of 24 leaves a box of 112 by 112. Only its corners, 79 pixels from
                // the centre, pass the badge's radius of 75, so most furniture stays on the badge.
                DrawFitted(cr, *f, 1, w, h, 24);
            });
            // The base form goes to an atlas in the room's "_initial" folder, apart from the
            // variants. It is painted in kBase's colours with style 0.
            if (f->base) {
                add(BaseSprite(room, *f), InitialFolder(room) + "/room" + Id(room.id) + "_atlas_initial.atlas", f->baseWidth,
                    f->baseHeight, [f](cairo_t* cr, double w, double h) { f->base(cr, w, h, kBase, 0); });
            }
        }
        for (const Effect& effect : room.effects) {
            const Rgb c = effect.color;
            add(effect.sprite, atlas, 32, 32, [c](cairo_t* cr, double w, double h) { DrawSpeck(cr, w, h, c); });
        }
        // The room list's picture and the welcome window's preview.
        add("m_room" + Id(room.id), "chapter", 560, 300, [r](cairo_t* cr, double w, double h) { DrawRoomView(cr, *r, w, h, -1.6); });
        // The same view as the picture above, but centred 0.8 units higher and with a taller crop,
        // so more of the wall can be seen.
        add("r" + Id(room.id) + "_preview", "chapter", 930, 620,
            [r](cairo_t* cr, double w, double h) { DrawRoomView(cr, *r, w, h, -0.8); });
    }
    // The room list's "coming soon" picture: an empty room behind a large question mark.
    add("staytuned_bg2", "chapter", 560, 300, [](cairo_t* cr, double w, double h) {
        // Added once, after the rooms, as it belongs to none of them. The question mark comes last
        // so that it stands in front of the bare wall, floor and window.
        RoundRect(cr, 0, 0, w, h, 20, Hex(0xb8b2c8), 0);
        Rect(cr, 0, h * 0.68, w, h * 0.32, Hex(0x8d86a3), 0);
        RoundRect(cr, w * 0.38, h * 0.14, w * 0.24, h * 0.36, 8, Hex(0xd8d3e6), 3);
        StrokeTextCentered(cr, "?", w / 2, h * 0.52, h * 0.5, Hex(0xfff3b0), h * 0.07);
    });
    return out;
}

// Gives for each room the background, then the furniture's variants and base forms, then the
// effects. Each file is named after the object in it.
std::vector<RoomFile> RoomTemplates() {
    std::vector<RoomFile> out;
    for (const Room& room : Rooms()) {
        const std::string folder = RoomFolder(room);
        // Template names are the sprite's name with "p_" in front: "p_room1_bg" shows the sprite
        // "room1_bg".
        const std::string bg = "p_room" + Id(room.id) + "_bg";
        out.push_back({folder + "/" + bg + ".template", BackgroundTemplate(bg, "room" + Id(room.id) + "_bg")});
        for (const Furniture& f : room.furniture) {
            for (int v = 1; v <= static_cast<int>(f.variants.size()); ++v) {
                const std::string sprite = VariantSprite(room, f, v);
                // The pointer to the part is used only during this call. The part's sprite name is
                // passed even without a part, where it has no effect.
                out.push_back({folder + "/p_" + sprite + ".template",
                               FurnitureTemplate("p_" + sprite, sprite, f.width, f.height, f.part.width > 0 ? &f.part : nullptr,
                                                 sprite + "_top")});
            }
            if (f.base) {
                const std::string sprite = BaseSprite(room, f);
                // The base form has its own size, which also decides its smoke puffs, and it never
                // has a part, even where the variants do: the table's crate comes without a vase.
                out.push_back({InitialFolder(room) + "/p_" + sprite + ".template",
                               FurnitureTemplate("p_" + sprite, sprite, f.baseWidth, f.baseHeight, nullptr, "")});
            }
        }
        for (const Effect& e : room.effects) out.push_back({folder + "/" + e.name + ".template", EffectTemplate(e)});
    }
    return out;
}

// Names only, one for each room in the table's order: "sound_inmap_room1" and so on. A new room in
// Rooms() adds its name here by itself.
std::vector<std::string> RoomMusic() {
    std::vector<std::string> out;
    for (const Room& room : Rooms()) out.push_back("sound_inmap_room" + Id(room.id));
    return out;
}

}  // namespace artgen
