#include "tools/artgen/RoomWindowPictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A red rubber stamp: a double ring around a tick, slightly tilted, as pressed onto paper.
void DrawStamp(cairo_t* cr, double w, double h) {
    const Rgb ink = Hex(0xd3302a);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.2);
    cairo_set_source_rgb(cr, ink.r, ink.g, ink.b);
    cairo_set_line_width(cr, w * 0.06);
    cairo_arc(cr, 0, 0, w * 0.44, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, w * 0.025);
    cairo_arc(cr, 0, 0, w * 0.35, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_width(cr, w * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, -w * 0.17, h * 0.0);
    cairo_line_to(cr, -w * 0.04, h * 0.13);
    cairo_line_to(cr, w * 0.19, -h * 0.14);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A golden aim: a ring with four ticks pointing at its centre.
void DrawAim(cairo_t* cr, double w, double h) {
    const Rgb gold = Hex(0xf4c02c);
    cairo_set_source_rgb(cr, gold.r, gold.g, gold.b);
    cairo_set_line_width(cr, w * 0.05);
    cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        const double a = i * kPi / 2;
        cairo_move_to(cr, w / 2 + w * 0.46 * std::cos(a), h / 2 + h * 0.46 * std::sin(a));
        cairo_line_to(cr, w / 2 + w * 0.3 * std::cos(a), h / 2 + h * 0.3 * std::sin(a));
        cairo_stroke(cr);
    }
}

// The marker of the room on screen: a green pill with a white eye at its left end, the rest
// left for the window's label.
void DrawSelected(cairo_t* cr, double w, double h) {
    RoundRectPath(cr, 2, 2, w - 4, h - 4, h * 0.45);
    FillShaded(cr, Hex(0x4cc04a), 2, h - 2, 3);
    const double cx = h * 0.62;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_save(cr);
    cairo_translate(cr, cx, h / 2);
    cairo_scale(cr, h * 0.34, h * 0.22);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.35, 0.12);
    cairo_arc(cr, cx, h / 2, h * 0.12, 0, 2 * kPi);
    cairo_fill(cr);
}

// A soft white glow fading to nothing at its rim; the windows tint it.
void DrawGlow(cairo_t* cr, double w, double h) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1, 1, 1, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

}  // namespace

std::vector<SpriteSpec> RoomWindowPictures() {
    std::vector<SpriteSpec> sprites;
    sprites.push_back(SpriteSpec{"c_accept_stamp", "ui", 256, 256, {}, DrawStamp});
    sprites.push_back(SpriteSpec{"c_accept_aim", "ui", 256, 256, {}, DrawAim});
    sprites.push_back(SpriteSpec{"c_room_selected", "ui", 200, 96, {}, DrawSelected});
    sprites.push_back(SpriteSpec{"c_room_glow", "ui", 128, 128, {}, DrawGlow});
    return sprites;
}

}  // namespace artgen
