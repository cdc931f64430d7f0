#include "tools/artgen/BeginnerGiftPictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A light safe door that stretches as a nine-slice panel: a pale face, a darker rim with a bolt
// in each corner. The face stays light, so dark text reads on it.
void DrawSafePanel(cairo_t* cr, double w, double h, Rgb face, Rgb rim) {
    RoundRectPath(cr, 2, 2, w - 4, h - 4, 26);
    FillShaded(cr, rim, 2, h - 2, 2);
    RoundRectPath(cr, 14, 14, w - 28, h - 28, 16);
    cairo_set_source_rgb(cr, face.r, face.g, face.b);
    cairo_fill(cr);
    for (const double x : {20.0, w - 20.0})
        for (const double y : {20.0, h - 20.0}) {
            cairo_arc(cr, x, y, 5, 0, 2 * kPi);
            FillShaded(cr, Lighter(rim, 0.3), y - 5, y + 5, 1);
        }
}

// A ring of an iron chain lying across, link after link.
void DrawChain(cairo_t* cr, double w, double h) {
    const int links = 6;
    const double pitch = w / links;
    cairo_set_line_width(cr, h * 0.16);
    for (int i = 0; i < links; ++i) {
        const double cx = pitch * (i + 0.5);
        cairo_save(cr);
        cairo_translate(cr, cx, h / 2);
        cairo_scale(cr, pitch * 0.62, h * (i % 2 == 0 ? 0.36 : 0.22));
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        const Rgb metal = i % 2 == 0 ? Hex(0x6d7480) : Hex(0x8f97a3);
        cairo_set_source_rgb(cr, metal.r, metal.g, metal.b);
        cairo_stroke(cr);
    }
}

// A starburst badge with a solid disc in its middle, where the discount text sits.
void DrawBadge(cairo_t* cr, double w, double h, Rgb burst, Rgb disc) {
    StarPath(cr, w / 2, h / 2, w * 0.48, w * 0.4, 16, 0);
    FillShaded(cr, burst, h * 0.02, h * 0.98, w * 0.012);
    cairo_arc(cr, w / 2, h / 2, w * 0.34, 0, 2 * kPi);
    cairo_set_source_rgb(cr, disc.r, disc.g, disc.b);
    cairo_fill(cr);
    cairo_set_line_width(cr, w * 0.015);
    cairo_arc(cr, w / 2, h / 2, w * 0.31, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_stroke(cr);
}

void DrawHeart(cairo_t* cr, double w, double h) {
    ShapePath(cr, Shape::Heart, w / 2, h / 2, w * 0.46);
    FillShaded(cr, Hex(0xc0203a), h * 0.06, h * 0.94, w * 0.03);
    Gleam(cr, w * 0.34, h * 0.34, w * 0.12);
}

}  // namespace

std::vector<SpriteSpec> BeginnerGiftPictures() {
    std::vector<SpriteSpec> sprites;
    const auto add = [&sprites](const char* name, int w, int h, std::function<void(cairo_t*, double, double)> draw,
                                Border border = {}) {
        sprites.push_back(SpriteSpec{name, "ui", w, h, border, std::move(draw)});
    };
    add("a_safe_ad_b", 96, 96, [](cairo_t* cr, double w, double h) { DrawSafePanel(cr, w, h, Hex(0xe3efff), Hex(0x3f7fc4)); },
        Border{32, 32, 32, 32});
    add("a_safe_ad_r", 96, 96, [](cairo_t* cr, double w, double h) { DrawSafePanel(cr, w, h, Hex(0xffe6e0), Hex(0xc9473a)); },
        Border{32, 32, 32, 32});
    add("a_beginner_chain", 210, 60, DrawChain);
    add("sig_daze", 256, 256, [](cairo_t* cr, double w, double h) { DrawBadge(cr, w, h, Hex(0xb46be8), Hex(0x5a1f8a)); });
    add("sig_dazhe2", 256, 256, [](cairo_t* cr, double w, double h) { DrawBadge(cr, w, h, Hex(0xffb02e), Hex(0xb3261e)); });
    add("heart", 128, 128, DrawHeart);
    return sprites;
}

}  // namespace artgen
