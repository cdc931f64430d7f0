#include "tools/artgen/SubscriptionPictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {

namespace {

// A soft golden disc fading to nothing at the rim, with twelve pale rays and a crown of three
// points in the middle, so the glow reads as the subscriber's mark even when it stands still.
void DrawVipGlow(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::fmin(w, h) / 2;
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(halo, 0.0, 1.0, 0.93, 0.55, 0.95);
    cairo_pattern_add_color_stop_rgba(halo, 0.45, 1.0, 0.78, 0.25, 0.55);
    cairo_pattern_add_color_stop_rgba(halo, 1.0, 1.0, 0.7, 0.2, 0.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);

    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        const double a = 2 * M_PI * i / rays;
        const double spread = M_PI / rays * 0.45;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * 0.98 * std::cos(a - spread), cy + r * 0.98 * std::sin(a - spread));
        cairo_line_to(cr, cx + r * 0.98 * std::cos(a + spread), cy + r * 0.98 * std::sin(a + spread));
        cairo_close_path(cr);
    }
    cairo_pattern_t* ray = cairo_pattern_create_radial(cx, cy, r * 0.2, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(ray, 0.0, 1.0, 1.0, 0.85, 0.7);
    cairo_pattern_add_color_stop_rgba(ray, 1.0, 1.0, 0.9, 0.5, 0.0);
    cairo_set_source(cr, ray);
    cairo_fill(cr);
    cairo_pattern_destroy(ray);

    // The crown: a band with three points, each tipped with a jewel.
    const double cw = r * 0.78, ch = r * 0.5, left = cx - cw / 2, base = cy + ch * 0.45;
    cairo_move_to(cr, left, base);
    cairo_line_to(cr, left, base - ch * 0.55);
    cairo_line_to(cr, left + cw * 0.2, base - ch * 0.25);
    cairo_line_to(cr, cx, base - ch);
    cairo_line_to(cr, left + cw * 0.8, base - ch * 0.25);
    cairo_line_to(cr, left + cw, base - ch * 0.55);
    cairo_line_to(cr, left + cw, base);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xf2b632), 0.35, 0.25, r * 0.035);
    const double jewels[3][2] = {{left, base - ch * 0.55}, {cx, base - ch}, {left + cw, base - ch * 0.55}};
    for (const auto& j : jewels) {
        cairo_arc(cr, j[0], j[1], r * 0.07, 0, 2 * M_PI);
        FillShaded(cr, Hex(0xe0445a), 0.3, 0.3, r * 0.02);
    }
    Gleam(cr, cx - cw * 0.2, base - ch * 0.45, r * 0.18, 0.35);
}

}  // namespace

std::vector<SpriteSpec> SubscriptionPictures() {
    std::vector<SpriteSpec> sprites;
    sprites.push_back(SpriteSpec{"Effect_VIPGlow", "ui", 256, 256, {}, DrawVipGlow});
    return sprites;
}

}  // namespace artgen
