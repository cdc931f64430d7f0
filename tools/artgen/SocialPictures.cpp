/*
 * Builds the list of "ui" sprites for teams, leaderboards and chat, each with a name, a pixel size
 * and a drawing routine. SocialPictures paints nothing itself: it stores closures, and a picture
 * appears only when one of them is run with a cairo context and a width and height. The routines
 * place their shapes mainly in fractions of that size, and a number, place or flag turns one
 * design into a family. Faces, frames, logos and country cards take their colours from Tone, which
 * depends on nothing but its index, so they come out the same on every run.
 */
#include "tools/artgen/SocialPictures.h"

#include <cmath>

#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A tone per index, walking the colour wheel so neighbours differ.
Rgb Tone(int index) {
    // Steps of 0.618 of a turn scatter the hues: index 1 gives 0.618 * 6 = 3.708, so sector 3 with
    // f = 0.708, and the result is about (0.38, 0.52, 0.85), a blue. The index must not be
    // negative, because fmod keeps the sign and a negative sector lands in the default case.
    const double hue = std::fmod(index * 0.618033988749895, 1.0) * 6.0;
    const int sector = static_cast<int>(hue);
    const double f = hue - sector;
    // Value and saturation are fixed, so tones differ in hue only and every channel stays between
    // 0.3825 and 0.85.
    const double v = 0.85, s = 0.55;
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

// A round face on a coloured disc with its number on a badge below: eyes, cheeks and a smile whose
// width follows the number, so every face differs from the others.
void DrawFace(cairo_t* cr, double w, double h, int number, Rgb back) {
    Disc(cr, w / 2, h / 2, w * 0.48);
    FillShaded(cr, back, h * 0.02, h * 0.98, w * 0.02);
    const Rgb skin = Mix(Hex(0xf3c9a0), Tone(number * 7), 0.2);
    Disc(cr, w / 2, h * 0.46, w * 0.3);
    FillShaded(cr, skin, h * 0.16, h * 0.76, w * 0.015);
    // Three eye sizes and five smile widths bring the same pair back every 15 numbers; faces 1 and
    // 16 are told apart by their tones and the number on the badge.
    const double eye = w * (0.03 + 0.01 * (number % 3));
    Disc(cr, w * 0.4, h * 0.42, eye);
    Solid(cr, Hex(0x2b2b3a));
    Disc(cr, w * 0.6, h * 0.42, eye);
    Solid(cr, Hex(0x2b2b3a));
    // The share of a half turn the smile covers, from 0.3 to 0.8. Number 7 gives 7 % 5 = 2, so
    // 0.55, and the arc runs from 0.225 pi to 0.775 pi. It is centred on pi / 2, which points down
    // because cairo's y axis does, so the mouth curves upward at its ends.
    const double smile = 0.3 + 0.5 * ((number % 5) / 4.0);
    cairo_arc(cr, w / 2, h * 0.5, w * 0.12, kPi * (0.5 - smile / 2), kPi * (0.5 + smile / 2));
    Stroke(cr, w * 0.025, Hex(0x8a2d2d));
    RoundRectPath(cr, w * 0.22, h * 0.74, w * 0.56, h * 0.22, h * 0.08);
    FillShaded(cr, Hex(0x2e3b66), h * 0.74, h * 0.96, w * 0.01);
    StrokeTextCentered(cr, std::to_string(number), w / 2, h * 0.85, h * 0.15, Hex(0xffffff), h * 0.025, false);
}

// Draws a coloured ring with an open centre and evenly spaced studs on it. Radii come from the
// width and positions from both sides, so the ring sits evenly only on a square canvas.
void DrawFrame(cairo_t* cr, double w, double h, int number) {
    const Rgb tone = Tone(number * 3 + 1);
    // Both circles run in the same direction, so the default winding rule would fill the middle
    // too. Even-odd leaves the inner circle empty.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, w / 2, h / 2, w * 0.49, 0, 2 * kPi);
    // Without a new sub-path, cairo would join the end of the outer circle to the start of the
    // inner one with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h / 2, w * 0.4, 0, 2 * kPi);
    FillShaded(cr, tone, 0, h, w * 0.015);
    // The fill rule stays set in the context, so it goes back to cairo's default before the studs
    // are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Studs around the ring, as many as the frame's number plus two.
    const int studs = number + 2;
    for (int i = 0; i < studs; ++i) {
        // Starts at the top and goes clockwise. Frame 1 has three studs 120 degrees apart, frame 4
        // has six at 60 degrees; the radius of 0.445 is the middle of the band between 0.4 and
        // 0.49.
        const double a = -kPi / 2 + i * 2 * kPi / studs;
        Disc(cr, w / 2 + w * 0.445 * std::cos(a), h / 2 + h * 0.445 * std::sin(a), w * 0.035);
        Solid(cr, Lighter(tone, 0.6));
    }
}

// Draws a ribbon, then the medal over its lower end, then the place as a numeral. Place 1 is gold
// and 2 is silver; any other value gets the bronze colour.
void DrawMedal(cairo_t* cr, double w, double h, int place) {
    const Rgb metal = place == 1 ? Hex(0xf4c02c) : place == 2 ? Hex(0xc4cbd6) : Hex(0xc98d4b);
    cairo_move_to(cr, w * 0.3, 0);
    cairo_line_to(cr, w * 0.45, h * 0.4);
    cairo_line_to(cr, w * 0.55, h * 0.4);
    cairo_line_to(cr, w * 0.7, 0);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xe5493a), 0, h * 0.4, w * 0.01);
    // Painted after the ribbon on purpose: the ribbon ends at 0.4 of the height, and on the 112 x
    // 128 canvas the disc starts at about 0.285, so it hides the cut edge.
    Disc(cr, w / 2, h * 0.6, w * 0.36);
    FillShaded(cr, metal, h * 0.24, h * 0.96, w * 0.03);
    Disc(cr, w / 2, h * 0.6, w * 0.27);
    Stroke(cr, w * 0.02, Darker(metal, 0.3));
    StrokeTextCentered(cr, std::to_string(place), w / 2, h * 0.6, h * 0.3, Hex(0xffffff), h * 0.05);
}

// The ranking-rising badges: a disc with an arrow pointing up, green for the local board and
// blue with a ring of meridians for the world board.
void DrawRankingBadge(cairo_t* cr, double w, double h, bool world) {
    const Rgb tone = world ? Hex(0x2f7fd8) : Hex(0x38b24a);
    Disc(cr, w / 2, h / 2, w * 0.46);
    FillShaded(cr, tone, h * 0.04, h * 0.96, w * 0.03);
    if (world) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // Squeezes the circle into an upright ellipse 0.18 of the width to each side. The restore
        // comes before the stroke because cairo keeps the finished path but applies the current
        // scale to the pen, which would make the line thinner at the sides.
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, 0, w * 0.4, 0, 6.2832);
        cairo_restore(cr);
        Stroke(cr, w * 0.03, Hex(0xbfe0ff));
        cairo_move_to(cr, w * 0.1, h / 2);
        cairo_line_to(cr, w * 0.9, h / 2);
        Stroke(cr, w * 0.03, Hex(0xbfe0ff));
    }
    // The arrow comes last so that it covers the globe's lines where they cross.
    cairo_move_to(cr, w * 0.5, h * 0.16);
    cairo_line_to(cr, w * 0.78, h * 0.5);
    cairo_line_to(cr, w * 0.6, h * 0.5);
    cairo_line_to(cr, w * 0.6, h * 0.82);
    cairo_line_to(cr, w * 0.4, h * 0.82);
    cairo_line_to(cr, w * 0.4, h * 0.5);
    cairo_line_to(cr, w * 0.22, h * 0.5);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xffd23f), h * 0.16, h * 0.82, w * 0.02);
}

// Lays down the shield's outline, mirrored about the vertical centre line, and leaves filling or
// clipping to the caller.
void ShieldPath(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.5, h * 0.05);
    cairo_line_to(cr, w * 0.9, h * 0.18);
    cairo_curve_to(cr, w * 0.9, h * 0.6, w * 0.72, h * 0.84, w * 0.5, h * 0.95);
    cairo_curve_to(cr, w * 0.28, h * 0.84, w * 0.1, h * 0.6, w * 0.1, h * 0.18);
    cairo_close_path(cr);
}

// Draws the shield, a slanted band inside it and the number on top.
void DrawTeamLogo(cairo_t* cr, double w, double h, int number) {
    const Rgb tone = Tone(number * 2 + 5);
    ShieldPath(cr, w, h);
    FillShaded(cr, tone, h * 0.05, h * 0.95, w * 0.03);
    // A band across the shield, its angle set by the number.
    cairo_save(cr);
    // The outline is laid down a second time because the clip needs a path of its own. A cairo
    // clip can only shrink, so the surrounding save and restore are what lift it again, along with
    // the rotation, before the number is drawn.
    ShieldPath(cr, w, h);
    cairo_clip(cr);
    cairo_translate(cr, w / 2, h / 2);
    // 4.5 is the middle of the logo numbers 0 to 9, so the angles run from -1.125 to 1.125 radians
    // and none is level: logos 4 and 5 tilt by 0.125 to opposite sides.
    cairo_rotate(cr, (number - 4.5) * 0.25);
    // Twice the canvas width, so the turned band still reaches both edges of the shield; the clip
    // trims the rest.
    cairo_rectangle(cr, -w, -h * 0.08, 2 * w, h * 0.16);
    Solid(cr, Lighter(tone, 0.5), 0.8);
    cairo_restore(cr);
    StrokeTextCentered(cr, std::to_string(number), w / 2, h * 0.45, h * 0.36, Hex(0xffffff), h * 0.06);
}

// A country's card: a plain rounded card in a tone of its own with the code's two capitals.
void DrawCountryCard(cairo_t* cr, double w, double h, const std::string& code, int index) {
    const Rgb tone = Tone(index * 5 + 2);
    RoundRectPath(cr, 2, 2, w - 4, h - 4, h * 0.14);
    FillShaded(cr, Lighter(tone, 0.35), 2, h - 2, 2);
    RoundRectPath(cr, w * 0.08, h * 0.12, w * 0.84, h * 0.76, h * 0.1);
    Stroke(cr, h * 0.03, Darker(tone, 0.3));
    std::string upper = code;
    // Works for lower-case ASCII letters only: 'u' becomes 'U', but a 'U' passed in would become
    // '5'.
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    StrokeTextCentered(cr, upper, w / 2, h / 2, h * 0.48, Darker(tone, 0.55), h * 0.08, false);
}

// Draws one of two faces on a shared disc with a shared highlight; the flag picks the disc colour
// and the features.
void DrawEmoji(cairo_t* cr, double w, double h, bool angry) {
    Disc(cr, w / 2, h / 2, w * 0.46);
    FillShaded(cr, angry ? Hex(0xf06a3c) : Hex(0xffd23f), h * 0.04, h * 0.96, w * 0.02);
    if (angry) {
        Line(cr, w * 0.26, h * 0.32, w * 0.44, h * 0.4, w * 0.05, Hex(0x3a1a10));
        Line(cr, w * 0.74, h * 0.32, w * 0.56, h * 0.4, w * 0.05, Hex(0x3a1a10));
        // Centred on 1.5 pi, which points up in cairo, so this is the top of a circle and reads as
        // a frown.
        cairo_arc(cr, w / 2, h * 0.78, w * 0.16, kPi * 1.15, kPi * 1.85);
        Stroke(cr, w * 0.05, Hex(0x3a1a10));
    } else {
        // The smug face: eyes half shut and a sideways grin.
        Line(cr, w * 0.28, h * 0.42, w * 0.42, h * 0.42, w * 0.05, Hex(0x3a2a10));
        Line(cr, w * 0.58, h * 0.42, w * 0.72, h * 0.42, w * 0.05, Hex(0x3a2a10));
        cairo_move_to(cr, w * 0.32, h * 0.64);
        cairo_curve_to(cr, w * 0.45, h * 0.72, w * 0.6, h * 0.7, w * 0.72, h * 0.58);
        Stroke(cr, w * 0.05, Hex(0x3a2a10));
    }
    Disc(cr, w * 0.36, h * 0.24, w * 0.08);
    Solid(cr, Hex(0xffffff), 0.35);
}

void HeartPath(cairo_t* cr, double cx, double cy, double r) { ShapePath(cr, Shape::Heart, cx, cy, r); }

// The lives-help button: a pill with a heart and a plus; grey once lives were given.
void DrawHelpButton(cairo_t* cr, double w, double h, bool given) {
    const Rgb face = given ? Hex(0x9aa0aa) : Hex(0x4cc04a);
    RoundRectPath(cr, 2, 2, w - 4, h - 4, h * 0.45);
    FillShaded(cr, face, 2, h - 2, 3);
    HeartPath(cr, w * 0.34, h / 2, h * 0.3);
    FillShaded(cr, given ? Hex(0xd4d7dc) : Hex(0xe5493a), h * 0.2, h * 0.8, 2);
    // The given look swaps the "+1" for a tick, so the two states differ by more than colour. Both
    // strokes meet at (0.63, 0.66).
    if (given) {
        Line(cr, w * 0.55, h * 0.52, w * 0.63, h * 0.66, h * 0.08, Hex(0xffffff));
        Line(cr, w * 0.63, h * 0.66, w * 0.8, h * 0.34, h * 0.08, Hex(0xffffff));
    } else {
        StrokeTextCentered(cr, "+1", w * 0.68, h / 2, h * 0.4, Hex(0xffffff), h * 0.08);
    }
}

// The leader's crown beside a member's name: a gold band with three points, each with a jewel.
void DrawCrown(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.1, h * 0.8);
    cairo_line_to(cr, w * 0.1, h * 0.3);
    cairo_line_to(cr, w * 0.3, h * 0.52);
    cairo_line_to(cr, w * 0.5, h * 0.16);
    cairo_line_to(cr, w * 0.7, h * 0.52);
    cairo_line_to(cr, w * 0.9, h * 0.3);
    cairo_line_to(cr, w * 0.9, h * 0.8);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xf2b526), h * 0.16, h * 0.8, 3);
    for (double x : {0.1, 0.5, 0.9}) {
        // The middle point is taller than the outer two, so its jewel sits higher. Comparing
        // doubles with == is exact here, since x is the very literal 0.5 from the list.
        Disc(cr, w * x, x == 0.5 ? h * 0.16 : h * 0.3, w * 0.07);
        Solid(cr, Hex(0xe23c5a));
    }
    cairo_rectangle(cr, w * 0.1, h * 0.7, w * 0.8, h * 0.1);
    Solid(cr, Hex(0xb07810));
}

// A team's activity: three rising bars, the first `level` of them lit in the level's colour.
void DrawActivity(cairo_t* cr, double w, double h, int level) {
    // Indexed by level - 1, so a level may not exceed 3. At level 0 no bar is lit and the table is
    // not read.
    static const std::uint32_t lit[] = {0xe5653a, 0xf2c230, 0x4cc04a};
    for (int i = 0; i < 3; ++i) {
        // The tops sit at 0.62, 0.38 and 0.14 of the height over a common base at 0.9. At level 2
        // the first two bars take the second colour and the third stays grey.
        const double bw = w * 0.24, x = w * 0.08 + i * w * 0.3, top = h * (0.62 - i * 0.24);
        RoundRectPath(cr, x, top, bw, h * 0.9 - top, bw * 0.25);
        FillShaded(cr, i < level ? Hex(lit[level - 1]) : Hex(0x8c8f99), top, h * 0.9, 2);
    }
}

// The loading view's wheel: twelve spokes fading round the circle.
void DrawLoadingWheel(cairo_t* cr, double w, double h) {
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        // Opacity climbs from 0.25 at the spoke pointing right to 1.0 at the twelfth, going
        // clockwise, so the brightest spoke ends up beside the faintest.
        Line(cr, w / 2 + std::cos(a) * w * 0.2, h / 2 + std::sin(a) * h * 0.2, w / 2 + std::cos(a) * w * 0.42,
             h / 2 + std::sin(a) * h * 0.42, w * 0.08, Hex(0xffffff), 0.25 + 0.75 * i / 11.0);
    }
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Each code is also its sprite's name, and its position picks the card's tone: inserting a
// code in the middle recolours every card after it.
const std::vector<std::string>& CountryCardCodes() {
    static const std::vector<std::string> codes = {"us", "gb", "de", "fr", "jp", "br", "ca", "au", "in", "es",
                                                   "it", "mx", "kr", "nl", "se", "pl", "tr", "th", "id", "ph"};
    return codes;
}

std::vector<SpriteSpec> SocialPictures() {
    std::vector<SpriteSpec> out;
    // The closures run after this function has returned, so those passed in must capture loop
    // values by copy. The lambda itself may hold `out` by reference, as it is used only in here.
    const auto add = [&out](std::string name, int w, int h, std::function<void(cairo_t*, double, double)> draw) {
        SpriteSpec s;
        s.name = std::move(name);
        // artgen_check forbids text in the board and item groups; "ui" is not among them, so these
        // pictures may carry numbers and letters.
        s.group = "ui";
        s.width = w;
        s.height = h;
        s.draw = std::move(draw);
        out.push_back(std::move(s));
    };
    // The 44 normal portraits: the first ten the robots draw from, all of them the race's name panel offers.
    for (int i = 1; i <= 44; ++i)
        add("portrait" + std::to_string(i), 128, 128, [i](cairo_t* cr, double w, double h) { DrawFace(cr, w, h, i, Tone(i)); });
    // A second set whose names differ by the underscore. The shifted, darker tone keeps portrait_1
    // from being the same picture as portrait1, which artgen_check would reject as a duplicate.
    for (int i = 1; i <= 62; ++i)
        add("portrait_" + std::to_string(i), 128, 128,
            [i](cairo_t* cr, double w, double h) { DrawFace(cr, w, h, i, Darker(Tone(i + 20), 0.15)); });
    for (int i = 1; i <= 4; ++i)
        add("portrait_frame" + std::to_string(i), 160, 160, [i](cairo_t* cr, double w, double h) { DrawFrame(cr, w, h, i); });
    for (int i = 1; i <= 3; ++i)
        add("c_rank" + std::to_string(i), 112, 128, [i](cairo_t* cr, double w, double h) { DrawMedal(cr, w, h, i); });
    for (int i = 0; i <= 9; ++i)
        add("team_logo_" + std::to_string(i), 128, 128, [i](cairo_t* cr, double w, double h) { DrawTeamLogo(cr, w, h, i); });
    add("ranking_01", 128, 128, [](cairo_t* cr, double w, double h) { DrawRankingBadge(cr, w, h, false); });
    add("ranking_02", 128, 128, [](cairo_t* cr, double w, double h) { DrawRankingBadge(cr, w, h, true); });
    int index = 0;
    for (const std::string& code : CountryCardCodes()) {
        // Copied because `index` moves on with each round; the closure keeps its own card's
        // position.
        const int at = index++;
        add(code, 144, 96, [code, at](cairo_t* cr, double w, double h) { DrawCountryCard(cr, w, h, code, at); });
    }
    add("emoji_angry", 96, 96, [](cairo_t* cr, double w, double h) { DrawEmoji(cr, w, h, true); });
    add("emoji_deyi", 96, 96, [](cairo_t* cr, double w, double h) { DrawEmoji(cr, w, h, false); });
    add("team_btn5", 200, 96, [](cairo_t* cr, double w, double h) { DrawHelpButton(cr, w, h, false); });
    add("team_btn5_1", 200, 96, [](cairo_t* cr, double w, double h) { DrawHelpButton(cr, w, h, true); });
    add("team_crown", 96, 80, [](cairo_t* cr, double w, double h) { DrawCrown(cr, w, h); });
    for (int i = 1; i <= 3; ++i)
        add("team_activity_" + std::to_string(i), 96, 96, [i](cairo_t* cr, double w, double h) { DrawActivity(cr, w, h, i); });
    add("team_loading", 128, 128, [](cairo_t* cr, double w, double h) { DrawLoadingWheel(cr, w, h); });
    return out;
}

}  // namespace artgen
