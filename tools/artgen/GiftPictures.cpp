/*
 * Describes two reward step boards as name, size and draw function; both go through one routine
 * and differ only in three colours, and nothing is painted until a caller runs a draw function.
 */
#include "tools/artgen/GiftPictures.h"

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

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
    // At 900 by 215 the panel spans x 30 to 588 and y 24 to 191, so the right third of the face
    // stays free. The fixed insets do not scale with the board.
    RoundRectPath(cr, 30, 24, w * 0.62, h - 48, corner * 0.6);
    SetColor(cr, panel);
    cairo_fill(cr);
}

}  // namespace

std::vector<GiftPicture> GiftPictures() {
    return {
        {"endlessgift_bg1_bg", 900, 215,
         [](cairo_t* cr, double w, double h) { DrawStepBoard(cr, w, h, Hex(0xF4C04A), Hex(0x7A3E12), Hex(0x8A4B12)); }},
        {"endlessgift_bg1_bg2", 900, 215,
         [](cairo_t* cr, double w, double h) { DrawStepBoard(cr, w, h, Hex(0x8C6BC8), Hex(0x3E2A6B), Hex(0x3A2560)); }},
    };
}

}  // namespace artgen
