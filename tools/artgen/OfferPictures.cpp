#include "tools/artgen/OfferPictures.h"

#include <array>
#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRim = 0.02;

// Every picture is drawn on the unit square (the canvas scaled to 1 x 1), y downwards.

// The body colour of the bank at level 1 to 3: pink, rose gold, violet.
Rgb PiggyColour(int level) {
    static const std::array<Rgb, 3> colours = {Hex(0xF48FB1), Hex(0xF0A868), Hex(0xB388EB)};
    return colours[static_cast<std::size_t>((level - 1) % 3)];
}

Rgb SafeColour(int level) {
    static const std::array<Rgb, 3> colours = {Hex(0x90A4AE), Hex(0xE0B040), Hex(0x5C7CC8)};
    return colours[static_cast<std::size_t>((level - 1) % 3)];
}

// A diamond gem centred at (cx, cy) of half-size r.
void Gem(cairo_t* cr, double cx, double cy, double r) {
    ShapePath(cr, Shape::Diamond, cx, cy, r);
    FillShaded(cr, Hex(0x4FC3F7), 0.35, -0.2, kRim * 0.6);
    Gleam(cr, cx - r * 0.2, cy - r * 0.3, r * 0.35, 0.6);
}

// The piggy bank seen from the side, facing left, in the box (x, y, w, h) of the unit square; the
// level adds a coin slot band and gems on its back.
void Piggy(cairo_t* cr, double x, double y, double w, double h, int level) {
    const Rgb body = PiggyColour(level);
    const double cx = x + w * 0.52, cy = y + h * 0.55;
    // Legs.
    for (double lx : {0.3, 0.45, 0.62, 0.76}) {
        RoundRectPath(cr, x + w * lx - w * 0.05, y + h * 0.72, w * 0.1, h * 0.18, w * 0.03);
        FillShaded(cr, Darker(body, 0.15), 0.1, -0.2, kRim);
    }
    // Tail.
    cairo_set_line_width(cr, w * 0.03);
    cairo_set_source_rgb(cr, Darker(body, 0.35).r, Darker(body, 0.35).g, Darker(body, 0.35).b);
    cairo_move_to(cr, x + w * 0.92, y + h * 0.5);
    cairo_curve_to(cr, x + w * 1.0, y + h * 0.42, x + w * 0.9, y + h * 0.36, x + w * 0.96, y + h * 0.32);
    cairo_stroke(cr);
    // Body.
    Ellipse(cr, cx, cy, w * 0.4, h * 0.3);
    FillShaded(cr, body, 0.3, -0.25, kRim);
    // Ear.
    cairo_move_to(cr, x + w * 0.3, y + h * 0.32);
    cairo_line_to(cr, x + w * 0.34, y + h * 0.14);
    cairo_line_to(cr, x + w * 0.45, y + h * 0.28);
    cairo_close_path(cr);
    FillShaded(cr, Darker(body, 0.1), 0.2, -0.1, kRim);
    // Snout.
    Ellipse(cr, x + w * 0.13, y + h * 0.56, w * 0.08, h * 0.1);
    FillShaded(cr, Lighter(body, 0.25), 0.2, -0.1, kRim);
    for (double ny : {0.52, 0.6}) {
        Ellipse(cr, x + w * 0.12, y + h * ny, w * 0.016, h * 0.022);
        Solid(cr, Darker(body, 0.55));
    }
    // Eye.
    Ellipse(cr, x + w * 0.28, y + h * 0.45, w * 0.03, h * 0.04);
    Solid(cr, Hex(0x2B1B28));
    // The coin slot on the back.
    RoundRectPath(cr, cx - w * 0.1, y + h * 0.28, w * 0.2, h * 0.035, h * 0.015);
    Solid(cr, Darker(body, 0.6));
    Gleam(cr, cx - w * 0.15, cy - h * 0.12, w * 0.12);
    // One gem per level on the back, the level made plain without text.
    for (int i = 0; i < level; ++i) {
        const double gx = cx + (i - (level - 1) / 2.0) * w * 0.14;
        Gem(cr, gx, y + h * 0.2, w * 0.06);
    }
}

// A rounded safe with a dial; the level's gems sit on its top.
void Safe(cairo_t* cr, double x, double y, double w, double h, int level) {
    const Rgb steel = SafeColour(level);
    RoundRectPath(cr, x + w * 0.12, y + h * 0.22, w * 0.76, h * 0.68, w * 0.08);
    FillShaded(cr, steel, 0.3, -0.3, kRim);
    RoundRectPath(cr, x + w * 0.2, y + h * 0.3, w * 0.6, h * 0.52, w * 0.05);
    FillShaded(cr, Darker(steel, 0.15), -0.1, 0.1, kRim * 0.7);
    Ellipse(cr, x + w * 0.5, y + h * 0.56, w * 0.14, w * 0.14);
    FillShaded(cr, Lighter(steel, 0.3), 0.3, -0.2, kRim);
    cairo_set_line_width(cr, w * 0.025);
    cairo_set_source_rgb(cr, Darker(steel, 0.5).r, Darker(steel, 0.5).g, Darker(steel, 0.5).b);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2 + kPi / 4;
        cairo_move_to(cr, x + w * 0.5, y + h * 0.56);
        cairo_line_to(cr, x + w * 0.5 + std::cos(a) * w * 0.12, y + h * 0.56 + std::sin(a) * w * 0.12);
    }
    cairo_stroke(cr);
    RoundRectPath(cr, x + w * 0.72, y + h * 0.45, w * 0.05, h * 0.2, w * 0.02);
    Solid(cr, Darker(steel, 0.45));
    Gleam(cr, x + w * 0.3, y + h * 0.32, w * 0.12);
    for (int i = 0; i < level; ++i) Gem(cr, x + w * (0.5 + (i - (level - 1) / 2.0) * 0.16), y + h * 0.14, w * 0.07);
}

// A green up arrow in the lower right: the bank's upgrade form.
void UpArrow(cairo_t* cr) {
    cairo_move_to(cr, 0.8, 0.58);
    cairo_line_to(cr, 0.97, 0.76);
    cairo_line_to(cr, 0.87, 0.76);
    cairo_line_to(cr, 0.87, 0.96);
    cairo_line_to(cr, 0.73, 0.96);
    cairo_line_to(cr, 0.73, 0.76);
    cairo_line_to(cr, 0.63, 0.76);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x4CC75A), 0.3, -0.2, kRim);
}

// A soft golden glow behind a big picture.
void Glow(cairo_t* cr) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(0.5, 0.5, 0.05, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

OfferDraw Unit(std::function<void(cairo_t*)> draw) {
    return [draw = std::move(draw)](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_scale(cr, w, h);
        draw(cr);
        cairo_restore(cr);
    };
}

}  // namespace

void AddOfferPictures(const AddOfferPicture& add) {
    for (int level = 1; level <= 3; ++level) {
        const std::string n = std::to_string(level);
        add("a_bank_piggy_pic" + n, 256, 256, Unit([level](cairo_t* cr) { Piggy(cr, 0.05, 0.08, 0.9, 0.86, level); }));
        add("a_bank_piggy_upgrade" + n, 256, 256, Unit([level](cairo_t* cr) {
                Piggy(cr, 0.02, 0.06, 0.82, 0.8, level);
                UpArrow(cr);
            }));
        add("a_bank_piggy_big" + n, 320, 320, Unit([level](cairo_t* cr) {
                Glow(cr);
                Piggy(cr, 0.06, 0.1, 0.88, 0.84, level);
            }));
        add("bank_safe_big_" + n, 320, 320, Unit([level](cairo_t* cr) {
                Glow(cr);
                Safe(cr, 0.05, 0.05, 0.9, 0.9, level);
            }));
    }
}

}  // namespace artgen
