#include "tools/artgen/RacePictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Gold, silver and bronze: the colours of ranks 1 to 3 on boxes and badges alike.
Rgb RankTone(int rank) {
    switch (rank) {
        case 1: return Hex(0xf2b824);
        case 2: return Hex(0xaab4c3);
        default: return Hex(0xc9783a);
    }
}

// A closed treasure chest whose body takes the rank's colour, with a lock plate; a wider and
// taller chest for a better rank, so the three read apart even without colour.
void DrawBox(cairo_t* cr, double w, double h, int rank) {
    const double scale = 1.0 - 0.08 * (rank - 1);
    const double bw = w * 0.86 * scale, bh = h * 0.62 * scale;
    const double x = (w - bw) / 2, y = h * 0.92 - bh;
    const Rgb body = RankTone(rank);
    RoundRectPath(cr, x, y + bh * 0.35, bw, bh * 0.65, bw * 0.06);
    FillShaded(cr, Darker(body, 0.15), y + bh * 0.35, y + bh, w * 0.015);
    RoundRectPath(cr, x - bw * 0.03, y, bw * 1.06, bh * 0.4, bw * 0.12);
    FillShaded(cr, body, y, y + bh * 0.4, w * 0.015);
    // The bands and the lock.
    Line(cr, x + bw * 0.2, y, x + bw * 0.2, y + bh, bw * 0.07, Hex(0x6a3a1a));
    Line(cr, x + bw * 0.8, y, x + bw * 0.8, y + bh, bw * 0.07, Hex(0x6a3a1a));
    RoundRectPath(cr, w / 2 - bw * 0.09, y + bh * 0.28, bw * 0.18, bh * 0.26, bw * 0.03);
    FillShaded(cr, Hex(0x5a3a8a), y + bh * 0.28, y + bh * 0.54, w * 0.01);
    Gleam(cr, x + bw * 0.3, y + bh * 0.12, bw * 0.08);
    // Sparkles above, one for each step below first place fewer.
    for (int s = 0; s < 4 - rank; ++s) {
        StarPath(cr, w * (0.2 + 0.3 * s), h * 0.14, w * 0.07, w * 0.025, 4, 0);
        Solid(cr, Hex(0xfff3b0));
    }
}

// A rank badge: a ribbon under a round medal in the rank's colour, with as many notches on its
// rim as the rank's number.
void DrawBadge(cairo_t* cr, double w, double h, int rank) {
    const Rgb tone = RankTone(rank);
    cairo_move_to(cr, w * 0.3, h * 0.5);
    cairo_line_to(cr, w * 0.2, h * 0.98);
    cairo_line_to(cr, w * 0.38, h * 0.88);
    cairo_line_to(cr, w * 0.5, h * 0.98);
    cairo_line_to(cr, w * 0.62, h * 0.88);
    cairo_line_to(cr, w * 0.8, h * 0.98);
    cairo_line_to(cr, w * 0.7, h * 0.5);
    cairo_close_path(cr);
    Solid(cr, rank == 1 ? Hex(0xd93a3a) : rank == 2 ? Hex(0x3a6fd9) : Hex(0x3aa05a));
    Disc(cr, w / 2, h * 0.4, w * 0.36);
    FillShaded(cr, tone, h * 0.04, h * 0.76, w * 0.03);
    Disc(cr, w / 2, h * 0.4, w * 0.26);
    FillShaded(cr, Lighter(tone, 0.25), h * 0.14, h * 0.66, w * 0.015);
    for (int n = 0; n < rank; ++n) {
        const double a = -kPi / 2 + (n - (rank - 1) / 2.0) * 0.5;
        Disc(cr, w / 2 + std::cos(a) * w * 0.31, h * 0.4 + std::sin(a) * w * 0.31, w * 0.035);
        Solid(cr, Hex(0xffffff));
    }
    Gleam(cr, w * 0.4, h * 0.28, w * 0.07);
}

// A little racing car seen from the side, facing right, in a bright red with a white stripe.
void DrawCar(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.04, h * 0.72);
    cairo_line_to(cr, w * 0.06, h * 0.46);
    cairo_line_to(cr, w * 0.3, h * 0.42);
    cairo_line_to(cr, w * 0.42, h * 0.16);
    cairo_line_to(cr, w * 0.68, h * 0.16);
    cairo_line_to(cr, w * 0.82, h * 0.42);
    cairo_line_to(cr, w * 0.96, h * 0.5);
    cairo_line_to(cr, w * 0.96, h * 0.72);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xe0392b), h * 0.16, h * 0.72, w * 0.012);
    cairo_move_to(cr, w * 0.46, h * 0.22);
    cairo_line_to(cr, w * 0.64, h * 0.22);
    cairo_line_to(cr, w * 0.74, h * 0.42);
    cairo_line_to(cr, w * 0.4, h * 0.42);
    cairo_close_path(cr);
    Solid(cr, Hex(0xbfe6ff));
    Line(cr, w * 0.08, h * 0.56, w * 0.94, h * 0.56, h * 0.06, Hex(0xffffff));
    for (double cx : {w * 0.24, w * 0.78}) {
        Disc(cr, cx, h * 0.74, h * 0.2);
        Solid(cr, Hex(0x22222a));
        Disc(cr, cx, h * 0.74, h * 0.08);
        Solid(cr, Hex(0xc8c8d0));
    }
}

// A lane of the track: grey tarmac with a dashed white middle line and kerbs on both edges.
void DrawLane(cairo_t* cr, double w, double h) {
    RoundRectPath(cr, 0, 0, w, h, h * 0.2);
    FillShaded(cr, Hex(0x6b7280), 0, h, 0);
    for (double x = w * 0.04; x < w * 0.96; x += w * 0.08) Line(cr, x, h / 2, x + w * 0.04, h / 2, h * 0.05, Hex(0xf0f0f0));
    for (int k = 0; k < 16; ++k) {
        const double x = w * k / 16.0;
        cairo_rectangle(cr, x, 0, w / 16.0, h * 0.07);
        Solid(cr, k % 2 ? Hex(0xffffff) : Hex(0xd23a3a));
        cairo_rectangle(cr, x, h * 0.93, w / 16.0, h * 0.07);
        Solid(cr, k % 2 ? Hex(0xd23a3a) : Hex(0xffffff));
    }
}

// The finish line: a black and white chequered strip.
void DrawFinish(cairo_t* cr, double w, double h) {
    const int cols = 2, rows = 12;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            cairo_rectangle(cr, w * c / cols, h * r / rows, w / cols, h / rows);
            Solid(cr, (r + c) % 2 ? Hex(0x111111) : Hex(0xffffff));
        }
}

// The sad face of the last racer: a blue face, drooping brows, a frown and a tear.
void DrawSad(cairo_t* cr, double w, double h) {
    Disc(cr, w / 2, h / 2, w * 0.46);
    FillShaded(cr, Hex(0x7fb2f0), h * 0.04, h * 0.96, w * 0.02);
    Line(cr, w * 0.26, h * 0.36, w * 0.42, h * 0.3, w * 0.045, Hex(0x1a2a4a));
    Line(cr, w * 0.74, h * 0.36, w * 0.58, h * 0.3, w * 0.045, Hex(0x1a2a4a));
    Disc(cr, w * 0.36, h * 0.45, w * 0.05);
    Solid(cr, Hex(0x1a2a4a));
    Disc(cr, w * 0.64, h * 0.45, w * 0.05);
    Solid(cr, Hex(0x1a2a4a));
    cairo_arc(cr, w / 2, h * 0.82, w * 0.17, kPi * 1.2, kPi * 1.8);
    Stroke(cr, w * 0.05, Hex(0x1a2a4a));
    Ellipse(cr, w * 0.3, h * 0.6, w * 0.04, h * 0.07);
    Solid(cr, Hex(0xffffff), 0.85);
}

// The cheer of the racer just behind the winners: a green face with a wide open grin and stars
// bursting round it.
void DrawBang(cairo_t* cr, double w, double h) {
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        Line(cr, w / 2 + std::cos(a) * w * 0.38, h / 2 + std::sin(a) * h * 0.38, w / 2 + std::cos(a) * w * 0.49,
             h / 2 + std::sin(a) * h * 0.49, w * 0.04, Hex(0xff8a1e));
    }
    Disc(cr, w / 2, h / 2, w * 0.37);
    FillShaded(cr, Hex(0x6fd36a), h * 0.13, h * 0.87, w * 0.02);
    Disc(cr, w * 0.38, h * 0.4, w * 0.045);
    Solid(cr, Hex(0x173a14));
    Disc(cr, w * 0.62, h * 0.4, w * 0.045);
    Solid(cr, Hex(0x173a14));
    cairo_move_to(cr, w * 0.3, h * 0.54);
    cairo_line_to(cr, w * 0.7, h * 0.54);
    cairo_arc(cr, w / 2, h * 0.54, w * 0.2, 0, kPi);
    cairo_close_path(cr);
    Solid(cr, Hex(0x6a1a1a));
}

}  // namespace

std::vector<SpriteSpec> RacePictures() {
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
    for (int rank = 1; rank <= 3; ++rank) {
        add("mergeracebox" + std::to_string(rank) + "_close", 160, 140,
            [rank](cairo_t* cr, double w, double h) { DrawBox(cr, w, h, rank); });
        add("paiming_" + std::to_string(rank), 96, 112, [rank](cairo_t* cr, double w, double h) { DrawBadge(cr, w, h, rank); });
    }
    add("emoji_sad", 96, 96, [](cairo_t* cr, double w, double h) { DrawSad(cr, w, h); });
    add("emoji_bang", 96, 96, [](cairo_t* cr, double w, double h) { DrawBang(cr, w, h); });
    add("mergerace_car", 160, 90, [](cairo_t* cr, double w, double h) { DrawCar(cr, w, h); });
    add("mergerace_lane", 640, 120, [](cairo_t* cr, double w, double h) { DrawLane(cr, w, h); });
    add("mergerace_finish", 24, 150, [](cairo_t* cr, double w, double h) { DrawFinish(cr, w, h); });
    return out;
}

}  // namespace artgen
