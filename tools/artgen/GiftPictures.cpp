#include "tools/artgen/GiftPictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// A round starburst badge with a light ring, the shop's discount mark.
void DrawStarBadge(cairo_t* cr, double w, double h, Rgb base) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.48;
    StarPath(cr, cx, cy, r, r * 0.82, 16, 0);
    FillShaded(cr, base, 0.25, -0.25, r * 0.05);
    cairo_arc(cr, cx, cy, r * 0.68, 0, 2 * kPi);
    SetColor(cr, Lighter(base, 0.55), 0.9);
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke(cr);
    Gleam(cr, cx - r * 0.3, cy - r * 0.3, r * 0.35, 0.35);
}

// A ribbon tag with a notched tail.
void DrawRibbonTag(cairo_t* cr, double w, double h, Rgb base) {
    const double notch = h * 0.35;
    cairo_move_to(cr, 0, h * 0.08);
    cairo_line_to(cr, w - notch, h * 0.08);
    cairo_line_to(cr, w, h * 0.5);
    cairo_line_to(cr, w - notch, h * 0.92);
    cairo_line_to(cr, 0, h * 0.92);
    cairo_line_to(cr, notch * 0.6, h * 0.5);
    cairo_close_path(cr);
    FillShaded(cr, base, 0.25, -0.3, h * 0.05);
    cairo_arc(cr, w - notch * 1.1, h * 0.5, h * 0.09, 0, 2 * kPi);
    SetColor(cr, Lighter(base, 0.7));
    cairo_fill(cr);
}

void HeartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy + s * 0.42);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.15, cx - s * 0.45, cy - s * 0.85, cx, cy - s * 0.32);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.85, cx + s * 0.95, cy - s * 0.15, cx, cy + s * 0.42);
    cairo_close_path(cr);
}

void DrawHeart(cairo_t* cr, double w, double h) {
    HeartPath(cr, w / 2, h * 0.52, std::min(w, h) * 0.9);
    FillShaded(cr, Hex(0xE8334A), 0.3, -0.3, w * 0.035);
    Gleam(cr, w * 0.33, h * 0.33, w * 0.14, 0.5);
}

// A step board: a rounded plate with an inner panel on the left where the rewards stand.
void DrawStepBoard(cairo_t* cr, double w, double h, Rgb face, Rgb panel, Rgb rim) {
    const double corner = h * 0.16;
    RoundRectPath(cr, 4, 4, w - 8, h - 8, corner);
    SetColor(cr, rim);
    cairo_fill(cr);
    RoundRectPath(cr, 12, 12, w - 24, h - 24, corner * 0.8);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, Lighter(face, 0.2).r, Lighter(face, 0.2).g, Lighter(face, 0.2).b);
    cairo_pattern_add_color_stop_rgb(g, 1, face.r, face.g, face.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    RoundRectPath(cr, 30, 24, w * 0.62, h - 48, corner * 0.6);
    SetColor(cr, panel);
    cairo_fill(cr);
}

// A video mark: a rounded screen with a play triangle, on a coloured disc.
void DrawAdMark(cairo_t* cr, double w, double h, Rgb base) {
    const double s = std::min(w, h);
    const double x = (w - s * 1.1) / 2, y = (h - s * 0.8) / 2;
    RoundRectPath(cr, x, y, s * 1.1, s * 0.8, s * 0.16);
    FillShaded(cr, base, 0.3, -0.3, s * 0.04);
    const double cx = w / 2, cy = h / 2, t = s * 0.22;
    cairo_move_to(cr, cx - t * 0.7, cy - t);
    cairo_line_to(cr, cx + t, cy);
    cairo_line_to(cr, cx - t * 0.7, cy + t);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
}

}  // namespace

std::vector<GiftPicture> GiftPictures() {
    return {
        {"sig_daze", 160, 160, [](cairo_t* cr, double w, double h) { DrawStarBadge(cr, w, h, Hex(0xD8262E)); }},
        {"sig_dazhe2", 220, 100, [](cairo_t* cr, double w, double h) { DrawRibbonTag(cr, w, h, Hex(0xC2410C)); }},
        {"heart", 128, 128, DrawHeart},
        {"endlessgift_bg1_bg", 900, 215,
         [](cairo_t* cr, double w, double h) { DrawStepBoard(cr, w, h, Hex(0xF4C04A), Hex(0x7A3E12), Hex(0x8A4B12)); }},
        {"endlessgift_bg1_bg2", 900, 215,
         [](cairo_t* cr, double w, double h) { DrawStepBoard(cr, w, h, Hex(0x8C6BC8), Hex(0x3E2A6B), Hex(0x3A2560)); }},
        {"a_safe_ad_r", 110, 90, [](cairo_t* cr, double w, double h) { DrawAdMark(cr, w, h, Hex(0xD8262E)); }},
        {"a_safe_ad_b", 110, 90, [](cairo_t* cr, double w, double h) { DrawAdMark(cr, w, h, Hex(0x2563EB)); }},
    };
}

}  // namespace artgen
