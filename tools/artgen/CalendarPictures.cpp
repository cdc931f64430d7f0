#include "tools/artgen/CalendarPictures.h"

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A day cell: a rounded card with a darker header strip where the day's text sits, in the
// cell's own colour, so today's, another day's and a claimed day's read apart at a glance.
void DrawDayCell(cairo_t* cr, double w, double h, Rgb card, Rgb header, bool claimedMark) {
    RoundRectPath(cr, w * 0.03, h * 0.03, w * 0.94, h * 0.94, w * 0.1);
    FillShaded(cr, card, h * 0.03, h * 0.97, w * 0.02);
    RoundRectPath(cr, w * 0.08, h * 0.07, w * 0.84, h * 0.2, w * 0.07);
    FillShaded(cr, header, h * 0.07, h * 0.27, w * 0.01);
    RoundRectPath(cr, w * 0.03, h * 0.03, w * 0.94, h * 0.94, w * 0.1);
    Stroke(cr, w * 0.025, Darker(card, 0.35));
    if (claimedMark) {
        // A pale check across the lower card: claimed.
        cairo_move_to(cr, w * 0.3, h * 0.66);
        cairo_line_to(cr, w * 0.45, h * 0.8);
        cairo_line_to(cr, w * 0.72, h * 0.5);
        Stroke(cr, w * 0.06, Lighter(card, 0.6), 0.7);
    }
}

// The points badge: a gold star on a blue disc.
void DrawPoints(cairo_t* cr, double w, double h) {
    Disc(cr, w / 2, h / 2, w * 0.46);
    FillShaded(cr, Hex(0x2f6fd0), h * 0.04, h * 0.96, w * 0.02);
    StarPath(cr, w / 2, h * 0.52, w * 0.34, w * 0.15, 5, -kPi / 2);
    FillShaded(cr, Hex(0xffc83a), h * 0.18, h * 0.86, w * 0.015);
    Gleam(cr, w * 0.38, h * 0.34, w * 0.1);
}

}  // namespace

std::vector<SpriteSpec> CalendarPictures() {
    std::vector<SpriteSpec> out;
    const auto add = [&out](std::string name, int w, int h, std::function<void(cairo_t*, double, double)> draw) {
        SpriteSpec s;
        s.name = std::move(name);
        s.group = "ui";
        s.width = w;
        s.height = h;
        s.draw = std::move(draw);
        out.push_back(std::move(s));
    };
    add("a_sevenday_today", 250, 290,
        [](cairo_t* cr, double w, double h) { DrawDayCell(cr, w, h, Hex(0xffd27a), Hex(0xe8782a), false); });
    add("a_sevenday_day", 250, 290,
        [](cairo_t* cr, double w, double h) { DrawDayCell(cr, w, h, Hex(0xcfe3f7), Hex(0x3d7cc9), false); });
    add("a_sevenday_claimed", 250, 290,
        [](cairo_t* cr, double w, double h) { DrawDayCell(cr, w, h, Hex(0xb9d9a8), Hex(0x4f9a3c), true); });
    add("points", 96, 96, [](cairo_t* cr, double w, double h) { DrawPoints(cr, w, h); });
    return out;
}

}  // namespace artgen
