#include "tools/artgen/Catalog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <set>
#include <string_view>

#include "level/ElementTable.h"
#include "tools/artgen/BeginnerGiftPictures.h"
#include "tools/artgen/RoomWindowPictures.h"
#include "tools/artgen/SocialPictures.h"
#include "tools/artgen/CalendarPictures.h"
#include "tools/artgen/RacePictures.h"
#include "tools/artgen/GiftPictures.h"
#include "tools/artgen/ObstaclePictures.h"
#include "tools/artgen/OfferPictures.h"
#include "tools/artgen/RoomPictures.h"
#include "tools/artgen/SubscriptionPictures.h"
#include "tools/artgen/Painter.h"

namespace artgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Pieces: six colours, each with its own silhouette so that colour-blind players tell them apart.

struct PieceLook {
    Rgb color;
    Shape shape;
};

const PieceLook kPieces[6] = {
    {Hex(0x9b4fd6), Shape::Diamond},  // 1 purple
    {Hex(0x3fb84a), Shape::Hexagon},  // 2 green
    {Hex(0xf06fb4), Shape::Heart},    // 3 pink
    {Hex(0xf5c518), Shape::Star},     // 4 yellow
    {Hex(0xe63b2e), Shape::Circle},   // 5 red
    {Hex(0x2f7de1), Shape::Drop},     // 6 blue
};

void DrawPiece(cairo_t* cr, double w, double h, int color, double scale = 1.0) {
    const PieceLook& look = kPieces[(color - 1) % 6];
    const double r = std::min(w, h) * 0.40 * scale;
    ShapePath(cr, look.shape, w / 2, h / 2, r);
    FillShaded(cr, look.color, h / 2 - r, h / 2 + r, r * 0.09);
    Gleam(cr, w / 2, h / 2, r);
}

// The hint outline of a piece: a white glow around its silhouette.
void DrawPieceOutline(cairo_t* cr, double w, double h, int color) {
    const PieceLook& look = kPieces[(color - 1) % 6];
    const double r = std::min(w, h) * 0.40;
    ShapePath(cr, look.shape, w / 2, h / 2, r);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 0.85, 0.55);
    cairo_set_line_width(cr, r * 0.32);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------------------------------------
// Specials.

void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double head) {
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - head * std::cos(a - 0.5), y1 - head * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - head * std::cos(a + 0.5), y1 - head * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawLineBomb(cairo_t* cr, double w, double h, bool horizontal) {
    cairo_save(cr);
    if (!horizontal) {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, kPi / 2);
        cairo_translate(cr, -h / 2, -w / 2);
        std::swap(w, h);
    }
    RoundRectPath(cr, w * 0.12, h * 0.3, w * 0.76, h * 0.4, h * 0.2);
    FillShaded(cr, Hex(0xff8a1e), h * 0.3, h * 0.7, w * 0.03);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, h * 0.06);
    Arrow(cr, w * 0.5, h * 0.5, w * 0.9, h * 0.5, h * 0.14);
    Arrow(cr, w * 0.5, h * 0.5, w * 0.1, h * 0.5, h * 0.14);
    cairo_restore(cr);
}

void DrawBomb(cairo_t* cr, double w, double h) {
    const double r = w * 0.33;
    cairo_arc(cr, w * 0.48, h * 0.56, r, 0, 2 * kPi);
    FillShaded(cr, Hex(0x30303a), h * 0.56 - r, h * 0.56 + r, w * 0.03);
    Gleam(cr, w * 0.48, h * 0.56, r, 0.5);
    cairo_set_source_rgb(cr, 0.55, 0.4, 0.25);
    cairo_set_line_width(cr, w * 0.05);
    cairo_move_to(cr, w * 0.65, h * 0.3);
    cairo_curve_to(cr, w * 0.72, h * 0.18, w * 0.8, h * 0.2, w * 0.82, h * 0.12);
    cairo_stroke(cr);
    StarPath(cr, w * 0.84, h * 0.11, w * 0.09, w * 0.04, 6, 0);
    cairo_set_source_rgb(cr, 1, 0.85, 0.2);
    cairo_fill(cr);
}

void DrawFlyBomb(cairo_t* cr, double w, double h) {
    // A paper plane seen from above.
    cairo_move_to(cr, w * 0.9, h * 0.2);
    cairo_line_to(cr, w * 0.1, h * 0.48);
    cairo_line_to(cr, w * 0.42, h * 0.58);
    cairo_line_to(cr, w * 0.52, h * 0.9);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x5ad1e8), h * 0.2, h * 0.9, w * 0.03);
    cairo_move_to(cr, w * 0.9, h * 0.2);
    cairo_line_to(cr, w * 0.42, h * 0.58);
    cairo_set_source_rgba(cr, 0.1, 0.2, 0.3, 0.8);
    cairo_set_line_width(cr, w * 0.025);
    cairo_stroke(cr);
}

void DrawRainbow(cairo_t* cr, double w, double h) {
    const double r = w * 0.4;
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, w / 2, h / 2);
        cairo_arc(cr, w / 2, h / 2, r, i * kPi / 3, (i + 1) * kPi / 3);
        cairo_close_path(cr);
        const Rgb c = kPieces[i].color;
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
    }
    cairo_arc(cr, w / 2, h / 2, r * 0.42, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.25);
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    Gleam(cr, w / 2, h / 2, r, 0.5);
}

// ---------------------------------------------------------------------------------------------
// Obstacles: each kind has a base colour and a picture of what it is (drawn by ObstaclePictures),
// or for the simplest kinds a silhouette with a motif; hp steps darken the colour and show as pips.

enum class Motif { None, Ribbon, Frost, Bubbles };

struct ElementLook {
    std::string_view base;  // sprite base name
    int maxHp;
    int cells;  // footprint width in cells (1, 2 or 3)
    Shape shape;
    std::uint32_t color;
    Motif motif;
};

// Indexed by element value; an empty base has no sprite of its own.
const ElementLook kElements[62] = {
    {"", 1, 1, Shape::Square, 0, Motif::None},                                       // None
    {"item", 1, 1, Shape::Circle, 0, Motif::None},                                   // Block
    {"bomb_horizontal", 1, 1, Shape::Square, 0, Motif::None},                        // LineHorizontal
    {"bomb_vertical", 1, 1, Shape::Square, 0, Motif::None},                          // LineVertical
    {"bomb_big", 1, 1, Shape::Circle, 0, Motif::None},                               // Bomb
    {"rainbow", 1, 1, Shape::Circle, 0, Motif::None},                                // Rainbow
    {"bomb_fly", 1, 1, Shape::Triangle, 0, Motif::None},                             // FlyBomb
    {"package", 4, 1, Shape::Square, 0xb07a43, Motif::Ribbon},                       // Box
    {"icecube", 2, 1, Shape::Square, 0x9fdcf5, Motif::Frost},                        // Ice
    {"juicebox", 10, 2, Shape::Square, 0xd98b3a, Motif::None},                       // JuiceBox
    {"papercrane_bottle", 1, 1, Shape::Egg, 0x77c4c9, Motif::None},                  // Hat
    {"egg", 1, 1, Shape::Egg, 0xf3ead2, Motif::None},                                // Egg
    {"vase", 2, 1, Shape::Drop, 0x4f8fc0, Motif::None},                              // Vase
    {"cake", 3, 1, Shape::RoundSquare, 0xf4a7b9, Motif::None},                       // Cake
    {"colormachine", 4, 2, Shape::Square, 0x8a6ad8, Motif::None},                    // ColorMachine
    {"icebox", 5, 2, Shape::Square, 0x6cc3e6, Motif::Frost},                         // IceBox
    {"bubble", 3, 1, Shape::Circle, 0xfff2a8, Motif::Bubbles},                       // Foam
    {"co_hardmachine", 5, 2, Shape::Square, 0x707b86, Motif::None},                  // HardMachine
    {"washingmachine1", 4, 2, Shape::Square, 0xdfe6ea, Motif::None},                 // Machine
    {"fruit", 1, 1, Shape::Circle, 0xf2803a, Motif::None},                           // Fruit
    {"hardice", 2, 1, Shape::Square, 0xc7d3dc, Motif::Frost},                        // HardIce
    {"palette", 1, 1, Shape::Egg, 0xd9b27c, Motif::None},                            // Palette
    {"fourflower", 4, 1, Shape::Octagon, 0xe986c4, Motif::None},                     // FourFlower
    {"statue", 3, 1, Shape::Triangle, 0xa9a294, Motif::None},                        // Statue
    {"curtain_middle_3", 1, 1, Shape::Square, 0xb3314a, Motif::None},                // Curtain
    {"icecage", 2, 1, Shape::Square, 0xaee6ff, Motif::Frost},                        // IceCage
    {"susliks", 2, 1, Shape::Egg, 0xc9a27a, Motif::None},                            // Susliks
    {"growgrass", 1, 1, Shape::Hexagon, 0x4c9a3f, Motif::None},                      // GrowGrass
    {"glassbox", 5, 1, Shape::RoundSquare, 0xff7fa0, Motif::None},                   // GlassBox
    {"nut", 3, 1, Shape::Egg, 0x8f5b2e, Motif::None},                                // Nut
    {"reward", 1, 1, Shape::Circle, 0xf2c230, Motif::None},                          // Reward
    {"button", 5, 1, Shape::Circle, 0x5aa0d6, Motif::None},                          // Link
    {"", 2, 1, Shape::Square, 0x9aa0a6, Motif::None},                                // Cage
    {"basket", 3, 1, Shape::Octagon, 0x3d6fd1, Motif::None},                         // BlueBasket
    {"tapeline_1", 1, 1, Shape::RoundSquare, 0xf2d03b, Motif::None},                 // BandTape
    {"undercream", 1, 1, Shape::Square, 0xf7e1ad, Motif::None},                      // UnderCream
    {"undercreamcan", 2, 1, Shape::RoundSquare, 0x4f9bd9, Motif::None},              // UnderCreamCan
    {"explodebox", 1, 2, Shape::Square, 0xcc3b2f, Motif::None},                      // ExplodeBox
    {"piggy", 1, 1, Shape::Circle, 0xf5a3b5, Motif::None},                           // Piggy
    {"cups", 1, 1, Shape::RoundSquare, 0xe8e0cf, Motif::None},                       // CupsGroup
    {"fruitbox", 5, 2, Shape::Square, 0x7fb04a, Motif::None},                        // FruitBox
    {"crystal", 2, 1, Shape::Diamond, 0x9fe3e6, Motif::Frost},                       // Crystal
    {"rocket", 1, 1, Shape::Triangle, 0xd94a3a, Motif::None},                        // Rocket
    {"neonbox", 9, 3, Shape::Square, 0x3a2b5c, Motif::None},                         // NeonBox
    {"chess", 1, 1, Shape::Circle, 0x2b2b33, Motif::None},                           // Chess
    {"hardpipe", 1, 1, Shape::RoundSquare, 0x8c96a0, Motif::None},                   // HardPipe
    {"dogfood", 1, 1, Shape::RoundSquare, 0xc47f3e, Motif::None},                    // DogFood
    {"wardrobe", 7, 2, Shape::Square, 0x9b6b43, Motif::None},                        // BowlingBox
    {"pearloyster", 2, 1, Shape::Egg, 0xd6c7e8, Motif::None},                        // BowTieBox
    {"phonograph", 3, 1, Shape::Octagon, 0xb8862f, Motif::None},                     // Crucible
    {"pumpkin", 2, 1, Shape::Circle, 0xf08a1c, Motif::None},                         // Pumpkin
    {"luckybag", 3, 1, Shape::Drop, 0xd6393a, Motif::None},                          // Fukubukuro
    {"lantern", 2, 1, Shape::Hexagon, 0xe8423b, Motif::None},                        // Lantern
    {"tiles", 1, 1, Shape::Square, 0x6b4128, Motif::None},                           // HardTiles
    {"seedbox", 3, 1, Shape::RoundSquare, 0x9a7b4f, Motif::None},                    // SeedBox
    {"seed", 2, 1, Shape::Square, 0xb58d5c, Motif::None},                            // GameAreaSeed
    {"softsweets", 4, 2, Shape::RoundSquare, 0xf7c6e0, Motif::None},                 // SoftSweets
    {"emitter", 1, 1, Shape::Octagon, 0x5b3fa0, Motif::None},                        // Emitter
    {"duckling", 4, 1, Shape::Egg, 0xffd93b, Motif::None},                           // Duckling
    {"molebox", 4, 2, Shape::Square, 0x7a5a3e, Motif::None},                         // MoleBox
    {"treasurebottle", 2, 1, Shape::Drop, 0x46b08c, Motif::None},                    // TreasureBottle
    {"", 1, 1, Shape::Square, 0xcaa56a, Motif::None},                                // TreasureMap
};

enum Element {
    Box = 7, Ice, JuiceBox, Hat, Egg, Vase, Cake, ColorMachine, IceBox, Foam, HardMachine, Machine, Fruit, HardIce,
    Palette, FourFlower, Statue, Curtain, IceCage, Susliks, GrowGrass, GlassBox, Nut, Reward, Link, Cage, BlueBasket,
    BandTape, UnderCream, UnderCreamCan, ExplodeBox, Piggy, CupsGroup, FruitBox, Crystal, Rocket, NeonBox, Chess,
    HardPipe, DogFood, BowlingBox, BowTieBox, Crucible, Pumpkin, Fukubukuro, Lantern, HardTiles, SeedBox,
    GameAreaSeed, SoftSweets, Emitter, Duckling, MoleBox, TreasureBottle, TreasureMap
};

void DrawMotif(cairo_t* cr, Motif motif, double w, double h) {
    switch (motif) {
    case Motif::Ribbon:
        cairo_set_source_rgba(cr, 0.85, 0.15, 0.2, 0.95);
        cairo_rectangle(cr, w * 0.44, h * 0.12, w * 0.12, h * 0.76);
        cairo_rectangle(cr, w * 0.12, h * 0.44, w * 0.76, h * 0.12);
        cairo_fill(cr);
        break;
    case Motif::Frost:
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_set_line_width(cr, w * 0.025);
        for (int i = 0; i < 3; ++i) {
            const double a = i * kPi / 3;
            cairo_move_to(cr, w / 2 - std::cos(a) * w * 0.28, h / 2 - std::sin(a) * h * 0.28);
            cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.28, h / 2 + std::sin(a) * h * 0.28);
        }
        cairo_stroke(cr);
        break;
    case Motif::Bubbles:
        for (int i = 0; i < 5; ++i) {
            const double x = w * (0.3 + 0.1 * ((i * 3) % 5));
            const double y = h * (0.3 + 0.1 * ((i * 2) % 5));
            cairo_arc(cr, x, y, w * (0.05 + 0.015 * (i % 3)), 0, 2 * kPi);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
            cairo_fill(cr);
        }
        break;
    case Motif::None:
        break;
    }
}

// One obstacle picture: the kind's silhouette in its colour, darker for higher hp, with pips for
// the hp and an optional colour mark (a small piece of that colour in the corner).
void DrawObstacle(cairo_t* cr, double w, double h, int element, int hp, int color) {
    const ElementLook& look = kElements[element];
    const int steps = std::max(1, look.maxHp);
    const double depth = steps > 1 ? 0.35 * (std::clamp(hp, 0, steps) - 1) / (steps - 1) : 0.0;
    const Rgb base = Darker(Hex(look.color), depth);
    if (look.cells > 1) {
        // A kind that stands on several cells covers them whole: a dark pad under its picture
        // hides what lies in those cells.
        RoundRectPath(cr, w * 0.015, h * 0.015, w * 0.97, h * 0.97, w * 0.07);
        cairo_set_source_rgb(cr, 0.16, 0.19, 0.3);
        cairo_fill(cr);
    }
    if (!DrawObstaclePicture(cr, static_cast<GameElements>(element), w, h, base, hp)) {
        const double r = std::min(w, h) * 0.44;
        ShapePath(cr, look.shape, w / 2, h / 2, r);
        FillShaded(cr, base, h / 2 - r, h / 2 + r, std::min(w, h) * 0.035);
        Gleam(cr, w / 2, h / 2, r, 0.3);
        DrawMotif(cr, look.motif, w, h);
    }
    if (hp >= 0 && steps > 1) {
        HpPips(cr, w, h * 0.86, hp, steps);
    }
    if (color > 0) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.62, h * 0.02);
        DrawPiece(cr, w * 0.36, h * 0.36, color);
        cairo_restore(cr);
    }
}

// A collect icon: the obstacle's picture at full hp without pips, or a piece.
void DrawCollectIcon(cairo_t* cr, double w, double h, int element, int color) {
    DrawObstacle(cr, w, h, element, -1, color);
}

// ---------------------------------------------------------------------------------------------
// Board: floor tiles and the border pieces around the board's outline.

void DrawFloor(cairo_t* cr, double w, double h, bool dark) {
    RoundRectPath(cr, 1, 1, w - 2, h - 2, w * 0.08);
    const Rgb c = dark ? Hex(0x4a5d8a) : Hex(0x5c71a3);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.92);
    cairo_fill(cr);
}

// The sixteen border pieces are quarter tiles. Each names the sides of the quarter that touch the
// board (a band along that side) or, for the four outer corners, the corner it wraps round.
struct BorderPiece {
    bool left, top, right, bottom;
    int corner;  // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
};

// Which quarter of an off-board cell each piece fills (1 top-left, 2 top-right, 3 bottom-left,
// 4 bottom-right); a rivet towards the cell's centre tells the quarters apart.
const int kBorderQuarter[16] = {4, 3, 4, 3, 1, 3, 1, 2, 1, 2, 2, 4, 1, 2, 4, 3};

const BorderPiece kBorderPieces[16] = {
    {false, false, false, false, 4},  // 1: bottom-right corner (board diagonal down-right)
    {false, false, false, true, 0},   // 2: board below
    {false, false, false, true, 0},   // 3: board below
    {false, false, false, false, 3},  // 4: bottom-left corner
    {true, false, false, false, 0},   // 5: board to the left
    {true, false, false, false, 0},   // 6: board to the left
    {false, false, false, false, 1},  // 7: top-left corner
    {false, true, false, false, 0},   // 8: board above
    {false, true, false, false, 0},   // 9: board above
    {false, false, false, false, 2},  // 10: top-right corner
    {false, false, true, false, 0},   // 11: board to the right
    {false, false, true, false, 0},   // 12: board to the right
    {true, true, false, false, 0},    // 13: left and above
    {false, true, true, false, 0},    // 14: above and right
    {false, false, true, true, 0},    // 15: right and below
    {true, false, false, true, 0},    // 16: left and below
};

void DrawBorder(cairo_t* cr, double w, double h, int index) {
    const BorderPiece& p = kBorderPieces[index];
    const double band = w * 0.28;
    const Rgb wood = Hex(0xc98d4b);
    cairo_set_source_rgb(cr, wood.r, wood.g, wood.b);
    if (p.left) cairo_rectangle(cr, 0, 0, band, h);
    if (p.top) cairo_rectangle(cr, 0, 0, w, band);
    if (p.right) cairo_rectangle(cr, w - band, 0, band, h);
    if (p.bottom) cairo_rectangle(cr, 0, h - band, w, band);
    cairo_fill(cr);
    if (p.corner != 0) {
        const double cx = (p.corner == 1 || p.corner == 3) ? 0 : w;
        const double cy = (p.corner == 1 || p.corner == 2) ? 0 : h;
        cairo_arc(cr, cx, cy, band, 0, 2 * kPi);
        cairo_fill(cr);
    }
    // A darker inner line along the bands gives the frame some depth.
    const Rgb edge = Darker(wood, 0.4);
    cairo_set_source_rgb(cr, edge.r, edge.g, edge.b);
    cairo_set_line_width(cr, w * 0.05);
    if (p.left) { cairo_move_to(cr, band, 0); cairo_line_to(cr, band, h); }
    if (p.top) { cairo_move_to(cr, 0, band); cairo_line_to(cr, w, band); }
    if (p.right) { cairo_move_to(cr, w - band, 0); cairo_line_to(cr, w - band, h); }
    if (p.bottom) { cairo_move_to(cr, 0, h - band); cairo_line_to(cr, w, h - band); }
    cairo_stroke(cr);
    const int q = kBorderQuarter[index];
    const double rx = (q == 1 || q == 3) ? w * 0.78 : w * 0.22;
    const double ry = (q == 1 || q == 2) ? h * 0.78 : h * 0.22;
    // The rivet sits on the band nearest to the quarter's inner corner.
    double x = rx;
    double y = ry;
    if (p.left) x = band / 2;
    if (p.right) x = w - band / 2;
    if (p.top) y = band / 2;
    if (p.bottom) y = h - band / 2;
    if (p.corner != 0) {
        x = (p.corner == 1 || p.corner == 3) ? band * 0.35 : w - band * 0.35;
        y = (p.corner == 1 || p.corner == 2) ? band * 0.35 : h - band * 0.35;
    }
    cairo_arc(cr, x, y, w * 0.05, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.95, 0.85, 0.6);
    cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// Interface: buttons, panels, banners and icons. Their looks follow words in their names.

bool Has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// A colour picked by the name itself, so that pictures drawn by one rule still differ.
// The FNV-1a hash of a name.
std::uint32_t NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

Rgb HashColor(std::string_view name) {
    const std::uint32_t h = NameHash(name);
    const double hue = (h % 360) / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
    Rgb c;
    switch (static_cast<int>(hue)) {
    case 0: c = {1, x, 0}; break;
    case 1: c = {x, 1, 0}; break;
    case 2: c = {0, 1, x}; break;
    case 3: c = {0, x, 1}; break;
    case 4: c = {x, 0, 1}; break;
    default: c = {1, 0, x}; break;
    }
    return Mix(c, Rgb{0.5, 0.5, 0.5}, 0.35);
}

// The digits a name ends with ("c_close_btn2" gives "2"), or empty.
std::string TrailingDigits(std::string_view name) {
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
    return std::string(name.substr(i));
}

// A small badge in the lower right corner in the name's own colour, with the name's number.
void VariantMark(cairo_t* cr, double w, double h, std::string_view name) {
    const double r = std::min(w, h) * 0.13;
    const Rgb c = HashColor(name);
    cairo_arc(cr, w - r * 1.2, h - r * 1.2, r, 0, 2 * kPi);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.1, 0.15);
    cairo_set_line_width(cr, r * 0.2);
    cairo_stroke(cr);
    const std::string digits = TrailingDigits(name);
    if (!digits.empty()) {
        StrokeTextCentered(cr, digits, w - r * 1.2, h - r * 1.2, r * 1.1, Rgb{1, 1, 1}, r * 0.22, false);
    }
}

// A light wash of the name's own colour over what is drawn, so that pictures drawn alike still
// differ, without a mark that reads as a badge.
void VariantTint(cairo_t* cr, std::string_view name) {
    // Names that differ only in their last digit hash to neighbouring hues; mixing the hash's
    // bits spreads them round the colour wheel.
    std::uint32_t h = NameHash(name);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    const Rgb c = HashColor(std::to_string(h));
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.14);
    cairo_paint(cr);
    cairo_restore(cr);
}

Rgb NamedColor(std::string_view word, Rgb fallback) {
    if (word == "green") return Hex(0x4cc04a);
    if (word == "red") return Hex(0xe5493a);
    if (word == "blue") return Hex(0x3a8fe0);
    if (word == "yellow") return Hex(0xf4c02c);
    if (word == "purple") return Hex(0x9b5ad6);
    if (word == "grey") return Hex(0x9aa0a6);
    if (word == "orange") return Hex(0xf28a2e);
    if (word == "pink") return Hex(0xf07ab4);
    return fallback;
}

void DrawButton(cairo_t* cr, double w, double h, Rgb face, Rgb trim) {
    RoundRectPath(cr, 2, 4, w - 4, h - 6, h * 0.45);
    FillShaded(cr, Darker(trim, 0.2), 4, h - 2, 0);
    RoundRectPath(cr, 4, 2, w - 8, h - 10, h * 0.42);
    FillShaded(cr, face, 2, h - 8, 3);
    RoundRectPath(cr, w * 0.12, h * 0.14, w * 0.76, h * 0.22, h * 0.11);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void DrawPanel(cairo_t* cr, double w, double h, Rgb face, double corner) {
    RoundRectPath(cr, 2, 2, w - 4, h - 4, corner);
    FillShaded(cr, face, 0, h, 4);
    RoundRectPath(cr, corner * 0.5, corner * 0.5, w - corner, h - corner, corner * 0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void DrawBanner(cairo_t* cr, double w, double h, Rgb face) {
    cairo_move_to(cr, 0, h * 0.2);
    cairo_line_to(cr, w * 0.12, h * 0.2);
    cairo_line_to(cr, w * 0.12, h * 0.9);
    cairo_line_to(cr, 0, h * 0.9);
    cairo_line_to(cr, w * 0.05, h * 0.55);
    cairo_close_path(cr);
    cairo_move_to(cr, w, h * 0.2);
    cairo_line_to(cr, w * 0.88, h * 0.2);
    cairo_line_to(cr, w * 0.88, h * 0.9);
    cairo_line_to(cr, w, h * 0.9);
    cairo_line_to(cr, w * 0.95, h * 0.55);
    cairo_close_path(cr);
    FillShaded(cr, Darker(face, 0.25), 0, h, 2);
    RoundRectPath(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.7, h * 0.12);
    FillShaded(cr, face, h * 0.08, h * 0.78, 3);
}

void DrawHeart(cairo_t* cr, double w, double h, Rgb c) {
    ShapePath(cr, Shape::Heart, w / 2, h / 2, std::min(w, h) * 0.42);
    FillShaded(cr, c, h * 0.1, h * 0.9, w * 0.035);
    Gleam(cr, w / 2, h / 2, w * 0.42);
}

void DrawCoin(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.42;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    FillShaded(cr, Hex(0xf3b829), h / 2 - r, h / 2 + r, w * 0.035);
    cairo_arc(cr, w / 2, h / 2, r * 0.72, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.6, 0.38, 0.05, 0.8);
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    StarPath(cr, w / 2, h / 2, r * 0.45, r * 0.2, 5, 0);
    cairo_set_source_rgb(cr, 1, 0.95, 0.6);
    cairo_fill(cr);
}

void DrawGem(cairo_t* cr, double w, double h) {
    cairo_move_to(cr, w * 0.5, h * 0.9);
    cairo_line_to(cr, w * 0.08, h * 0.38);
    cairo_line_to(cr, w * 0.26, h * 0.14);
    cairo_line_to(cr, w * 0.74, h * 0.14);
    cairo_line_to(cr, w * 0.92, h * 0.38);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x39a6f0), h * 0.14, h * 0.9, w * 0.035);
    cairo_move_to(cr, w * 0.08, h * 0.38);
    cairo_line_to(cr, w * 0.92, h * 0.38);
    cairo_move_to(cr, w * 0.5, h * 0.9);
    cairo_line_to(cr, w * 0.36, h * 0.38);
    cairo_move_to(cr, w * 0.5, h * 0.9);
    cairo_line_to(cr, w * 0.64, h * 0.38);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, w * 0.02);
    cairo_stroke(cr);
}

void DrawStarIcon(cairo_t* cr, double w, double h) {
    StarPath(cr, w / 2, h * 0.53, std::min(w, h) * 0.44, std::min(w, h) * 0.2, 5, 0);
    FillShaded(cr, Hex(0xf7c52a), h * 0.08, h * 0.95, w * 0.035);
}

void DrawClock(cairo_t* cr, double w, double h) {
    const double r = std::min(w, h) * 0.4;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    FillShaded(cr, Hex(0xeef2f5), h / 2 - r, h / 2 + r, w * 0.05);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
    cairo_set_line_width(cr, w * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2, h / 2 - r * 0.65);
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + r * 0.45, h / 2 + r * 0.15);
    cairo_stroke(cr);
}

void DrawClose(cairo_t* cr, double w, double h, Rgb face) {
    const double r = std::min(w, h) * 0.42;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    FillShaded(cr, face, h / 2 - r, h / 2 + r, w * 0.05);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, w * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, w * 0.35, h * 0.35);
    cairo_line_to(cr, w * 0.65, h * 0.65);
    cairo_move_to(cr, w * 0.65, h * 0.35);
    cairo_line_to(cr, w * 0.35, h * 0.65);
    cairo_stroke(cr);
}

void DrawGift(cairo_t* cr, double w, double h, int id, int openStage) {
    const Rgb body = Hex(0xe0455a + static_cast<std::uint32_t>((id * 0x1f3a) % 0x3f3f));
    const double lift = openStage * h * 0.08;
    RoundRectPath(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.48, w * 0.05);
    FillShaded(cr, body, h * 0.42, h * 0.9, w * 0.03);
    RoundRectPath(cr, w * 0.08, h * 0.28 - lift, w * 0.84, h * 0.16, w * 0.04);
    FillShaded(cr, Lighter(body, 0.15), h * 0.28 - lift, h * 0.44 - lift, w * 0.03);
    cairo_set_source_rgb(cr, 1, 0.85, 0.25);
    cairo_rectangle(cr, w * 0.44, h * 0.42, w * 0.12, h * 0.48);
    cairo_rectangle(cr, w * 0.44, h * 0.28 - lift, w * 0.12, h * 0.16);
    cairo_fill(cr);
    if (openStage > 0) {
        for (int i = 0; i < openStage; ++i) {
            StarPath(cr, w * (0.3 + 0.2 * i), h * (0.18 - 0.04 * i), w * 0.07, w * 0.03, 4, 0);
        }
        cairo_set_source_rgb(cr, 1, 0.95, 0.5);
        cairo_fill(cr);
    }
}

// The two parts of a flying gift box once it opens: the open box with its glow rising out of it
// (lid false), or the lid alone, tilted as it flies off (lid true).
void DrawGiftPart(cairo_t* cr, double w, double h, int id, bool lid) {
    const Rgb body = Hex(0xe0455a + static_cast<std::uint32_t>((id * 0x1f3a) % 0x3f3f));
    if (lid) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.36);
        cairo_rotate(cr, -0.3);
        RoundRectPath(cr, -w * 0.42, -h * 0.08, w * 0.84, h * 0.16, w * 0.04);
        FillShaded(cr, Lighter(body, 0.15), -h * 0.08, h * 0.08, w * 0.03);
        cairo_set_source_rgb(cr, 1, 0.85, 0.25);
        cairo_rectangle(cr, -w * 0.06, -h * 0.08, w * 0.12, h * 0.16);
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    cairo_set_source_rgba(cr, 1, 0.95, 0.55, 0.7);
    cairo_move_to(cr, w * 0.2, h * 0.44);
    cairo_line_to(cr, w * 0.35, h * 0.06);
    cairo_line_to(cr, w * 0.65, h * 0.06);
    cairo_line_to(cr, w * 0.8, h * 0.44);
    cairo_close_path(cr);
    cairo_fill(cr);
    RoundRectPath(cr, w * 0.14, h * 0.42, w * 0.72, h * 0.48, w * 0.05);
    FillShaded(cr, body, h * 0.42, h * 0.9, w * 0.03);
    cairo_set_source_rgb(cr, 1, 0.85, 0.25);
    cairo_rectangle(cr, w * 0.44, h * 0.42, w * 0.12, h * 0.48);
    cairo_fill(cr);
}

// An item icon: a round badge in the item's colour with a picture of the item on it.
void DrawItem(cairo_t* cr, double w, double h, std::string_view key, bool flag) {
    // The shop names ("item_bomb") and the flag names ("bomb") draw the same item.
    if (key.starts_with("item_")) key.remove_prefix(5);
    const double r = std::min(w, h) * 0.43;
    Rgb face = Hex(0x6a5acd);
    if (Has(key, "rainbow")) face = Hex(0xffffff);
    else if (Has(key, "bomb_big") || key == "bomb" || Has(key, "bomb_1")) face = Hex(0xf4d9a0);
    else if (Has(key, "flybomb")) face = Hex(0x2f5f9a);
    else if (Has(key, "line")) face = Hex(0x3a7fd6);
    else if (Has(key, "hammer")) face = Hex(0x4cb06c);
    else if (Has(key, "saw")) face = Hex(0x5d6fa6);
    else if (Has(key, "dril")) face = Hex(0x8a5ad6);
    else if (Has(key, "resort")) face = Hex(0x2e9a8c);
    else if (Has(key, "5moves")) face = Hex(0x3aa3e0);
    else if (Has(key, "double")) face = Hex(0xe84f8a);
    else if (Has(key, "goldprofile")) face = Hex(0x8a3ad6);
    else if (Has(key, "heart")) face = Hex(0xe94057);
    if (flag) {
        // A pennant behind the badge marks the time-limited (infinite) versions.
        cairo_move_to(cr, w * 0.12, h * 0.05);
        cairo_line_to(cr, w * 0.95, h * 0.2);
        cairo_line_to(cr, w * 0.12, h * 0.38);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.95, 0.3, 0.3);
        cairo_fill(cr);
    }
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
    FillShaded(cr, face, h / 2 - r, h / 2 + r, w * 0.04);
    // The specials the pre-game items put on the board, drawn as the board draws them.
    const auto inset = [cr, w, h](double s, auto draw) {
        cairo_save(cr);
        cairo_translate(cr, w * (1 - s) / 2, h * (1 - s) / 2);
        draw(w * s, h * s);
        cairo_restore(cr);
    };
    if (Has(key, "rainbow")) {
        inset(0.7, [cr](double iw, double ih) { DrawRainbow(cr, iw, ih); });
    } else if (Has(key, "heart")) {
        if (Has(key, "maxheart3")) {
            // Three hearts: one more heart than the two a player keeps.
            for (const auto& [x, y] : {std::array{0.12, 0.3}, std::array{0.48, 0.3}, std::array{0.3, 0.5}}) {
                cairo_save(cr);
                cairo_translate(cr, w * x, h * y);
                DrawHeart(cr, w * 0.4, h * 0.4, Hex(0xffe0e6));
                cairo_restore(cr);
            }
        } else {
            inset(0.6, [cr](double iw, double ih) { DrawHeart(cr, iw, ih, Hex(0xffe0e6)); });
        }
    } else if (Has(key, "giftforteam")) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.18, h * 0.15);
        DrawGift(cr, w * 0.64, h * 0.64, 1, 0);
        cairo_restore(cr);
    } else if (Has(key, "bomb_big") || key == "bomb" || Has(key, "bomb_1")) {
        inset(0.8, [cr](double iw, double ih) { DrawBomb(cr, iw, ih); });
    } else if (Has(key, "flybomb")) {
        inset(0.75, [cr](double iw, double ih) { DrawFlyBomb(cr, iw, ih); });
    } else if (Has(key, "line")) {
        inset(0.8, [cr](double iw, double ih) {
            DrawLineBomb(cr, iw, ih, true);
            DrawLineBomb(cr, iw, ih, false);
        });
    } else {
        DrawToolPicture(cr, key, w, h);
    }
    if (Has(key, "inf_")) {
        // An infinity loop: the item lasts for a while rather than being used up.
        cairo_save(cr);
        cairo_translate(cr, w * 0.76, h * 0.8);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, w * 0.06, -h * 0.08, w * 0.14, -h * 0.04, w * 0.14, 0);
        cairo_curve_to(cr, w * 0.14, h * 0.04, w * 0.06, h * 0.08, 0, 0);
        cairo_curve_to(cr, -w * 0.06, -h * 0.08, -w * 0.14, -h * 0.04, -w * 0.14, 0);
        cairo_curve_to(cr, -w * 0.14, h * 0.04, -w * 0.06, h * 0.08, 0, 0);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.2, 0.1, 0.1);
        cairo_set_line_width(cr, w * 0.06);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 0.95, 0.4);
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke(cr);
    } else if (!TrailingDigits(key).empty() && !Has(key, "5moves") && !Has(key, "maxheart3")) {
        // The single item of a reward: a gold seal in the corner.
        cairo_arc(cr, w * 0.8, h * 0.8, w * 0.1, 0, 2 * kPi);
        FillShaded(cr, Hex(0xf4c02c), h * 0.7, h * 0.9, w * 0.02);
        cairo_arc(cr, w * 0.8, h * 0.8, w * 0.035, 0, 2 * kPi);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    if (Has(key, "_big")) {
        cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 0.95, 0.5, 0.9);
        cairo_set_line_width(cr, w * 0.05);
        cairo_stroke(cr);
    }
}

// A generic interface picture chosen by the words in its name.
void DrawUi(cairo_t* cr, double w, double h, std::string_view name) {
    // Colour words ("c_btn_green_red": green face, red trim).
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('_', start), name.size());
        words.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    Rgb first = Hex(0x8c6bd6);
    Rgb second = Hex(0x6a4fb0);
    int found = 0;
    for (std::string_view word : words) {
        const Rgb c = NamedColor(word, Rgb{-1, -1, -1});
        if (c.r >= 0) {
            (found == 0 ? first : second) = c;
            if (found == 0) second = Darker(c, 0.3);
            ++found;
        }
    }
    if (Has(name, "close_btn")) {
        DrawClose(cr, w, h, Hex(0xe5493a));
    } else if (Has(name, "btn") || Has(name, "option") || Has(name, "setting")) {
        DrawButton(cr, w, h, first, second);
        if (Has(name, "music") || Has(name, "sound")) {
            StrokeTextCentered(cr, Has(name, "music") ? "M" : "S", w / 2, h / 2, h * 0.4, Rgb{1, 1, 1}, w * 0.05);
            if (Has(name, "_close")) {
                cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
                cairo_set_line_width(cr, w * 0.06);
                cairo_move_to(cr, w * 0.25, h * 0.2);
                cairo_line_to(cr, w * 0.75, h * 0.8);
                cairo_stroke(cr);
            }
        }
    } else if (Has(name, "banner") || Has(name, "congratulations")) {
        // A shade deeper than the in-level windows' banners of the same colour.
        DrawBanner(cr, w, h, Has(name, "2") ? Hex(0x3384d6) : (Has(name, "3") ? Hex(0x43b041) : Hex(0xdb4234)));
    } else if (Has(name, "coin")) {
        DrawCoin(cr, w, h);
    } else if (Has(name, "gem") || Has(name, "diamond")) {
        DrawGem(cr, w, h);
    } else if (Has(name, "heart")) {
        DrawHeart(cr, w, h, Hex(0xe94057));
    } else if (Has(name, "star") || Has(name, "masterpoint") || Has(name, "rank")) {
        DrawStarIcon(cr, w, h);
    } else if (Has(name, "time")) {
        DrawClock(cr, w, h);
    } else if (Has(name, "finish") || Has(name, "reward") || Has(name, "gift")) {
        DrawGift(cr, w, h, 2, Has(name, "finish") ? 1 : 0);
    } else {
        DrawPanel(cr, w, h, first, std::min(w, h) * 0.3);
    }
}

// ---------------------------------------------------------------------------------------------

struct Builder {
    std::vector<SpriteSpec> sprites;
    std::set<std::string> names;

    void Add(std::string name, std::string group, int w, int h, std::function<void(cairo_t*, double, double)> draw,
             Border border = {}) {
        if (name.empty() || !names.insert(name).second) {
            return;  // several rules give some names; the first drawing wins
        }
        sprites.push_back(SpriteSpec{std::move(name), std::move(group), w, h, border, std::move(draw)});
    }
    // Adds a plain picture of an obstacle kind and marks it with its element.
    void AddKind(int element, std::string name, std::string group, int w, int h,
                 std::function<void(cairo_t*, double, double)> draw) {
        const std::size_t before = sprites.size();
        Add(std::move(name), std::move(group), w, h, std::move(draw));
        if (sprites.size() > before) sprites.back().element = element;
    }
};

std::string S(std::string_view v) { return std::string(v); }

// The art group, and so the atlas, of an obstacle sprite: the block layer's pieces can come from
// any birth cell, so they go with the plain pieces; the others go by the element's default cell
// layer, 1 to 6 or 7 to 10, which is how a stage picks the atlases it loads.
std::string ObstacleGroup(int element) {
    const int layer = ElementTable::GetElementLayer(static_cast<GameElements>(element));
    if (layer == ElementTable::GetElementLayer(GameElements::Block)) return "obstacles";
    return layer <= 6 ? "layer1_6" : "layer7_10";
}

void AddPieces(Builder& b) {
    for (int c = 1; c <= 6; ++c) {
        b.Add("item" + std::to_string(c), "pieces", kCell, kCell, [c](cairo_t* cr, double w, double h) { DrawPiece(cr, w, h, c); });
        b.Add("item" + std::to_string(c) + "_color", "pieces", kCell, kCell,
              [c](cairo_t* cr, double w, double h) { DrawPieceOutline(cr, w, h, c); });
        b.Add("co_item" + std::to_string(c), "icons", 96, 96, [c](cairo_t* cr, double w, double h) { DrawPiece(cr, w, h, c); });
        // The collect element event's picture of the piece it counts ("element_" + the piece's sprite).
        b.Add("element_item" + std::to_string(c), "icons", 96, 96, [c](cairo_t* cr, double w, double h) { DrawPiece(cr, w, h, c, 0.8); });
    }
}

void AddSpecials(Builder& b) {
    b.Add("bomb_horizontal", "specials", kCell, kCell, [](cairo_t* cr, double w, double h) { DrawLineBomb(cr, w, h, true); });
    b.Add("bomb_vertical", "specials", kCell, kCell, [](cairo_t* cr, double w, double h) { DrawLineBomb(cr, w, h, false); });
    b.Add("bomb_big", "specials", kCell, kCell, DrawBomb);
    b.Add("bomb_fly", "specials", kCell, kCell, DrawFlyBomb);
    b.Add("element_bomb_fly", "icons", 96, 96, DrawFlyBomb);
    b.Add("rainbow", "specials", kCell, kCell, DrawRainbow);
}

void AddObstacle(Builder& b, const std::string& name, int element, int hp, int color) {
    const int size = kCell * kElements[element].cells;
    auto draw = [element, hp, color](cairo_t* cr, double w, double h) { DrawObstacle(cr, w, h, element, hp, color); };
    if (color == 0) b.AddKind(element, name, ObstacleGroup(element), size, size, draw);
    else b.Add(name, ObstacleGroup(element), size, size, draw);
}

// Every sprite name the element sprite rule gives, for each colour and each hp up to the kind's
// maximum.
void AddObstacles(Builder& b) {
    for (int e = Box; e <= TreasureMap; ++e) {
        const ElementLook& look = kElements[e];
        const std::string base = S(look.base);
        switch (e) {
        case Box:
            for (int hp = 1; hp <= look.maxHp; ++hp) {
                AddObstacle(b, base + std::to_string(hp), e, hp, 0);
                for (int c = 1; c <= 6; ++c) {
                    AddObstacle(b, base + std::to_string(hp) + "_color" + std::to_string(c), e, hp, c);
                }
            }
            break;
        case Ice: case Egg: case Vase: case Cake: case Foam: case HardIce: case Statue: case IceCage: case Susliks:
        case GlassBox: case Nut: case Reward: case Crystal: case Pumpkin: case TreasureBottle:
            for (int hp = 1; hp <= look.maxHp; ++hp) AddObstacle(b, base + std::to_string(hp), e, hp, 0);
            break;
        case Fukubukuro: case Lantern: case GameAreaSeed: case SoftSweets: case Duckling: case MoleBox:
            for (int hp = 0; hp <= look.maxHp; ++hp) AddObstacle(b, base + std::to_string(hp), e, hp, 0);
            break;
        case JuiceBox: case ColorMachine: case IceBox: case FourFlower: case Link: case ExplodeBox: case FruitBox:
        case NeonBox: case HardPipe: case Emitter:
            AddObstacle(b, "co_" + base, e, look.maxHp, 0);
            break;
        case Cage:
            b.AddKind(Cage, "chainright", ObstacleGroup(Cage), kCell, kCell, [](cairo_t* cr, double w, double h) { DrawObstacle(cr, w, h, Cage, 1, 0); });
            b.Add("chainleft", ObstacleGroup(Cage), kCell, kCell, [](cairo_t* cr, double w, double h) { DrawObstacle(cr, w, h, Cage, 2, 0); });
            break;
        case UnderCreamCan:
            AddObstacle(b, "paintcan_open", e, 1, 0);
            AddObstacle(b, "paintcan_close", e, 2, 0);
            break;
        case Rocket:
            AddObstacle(b, base + "1", e, 1, 0);
            break;
        case BowTieBox:
            AddObstacle(b, "pearloyster_open", e, 1, 0);
            AddObstacle(b, "pearloyster_close", e, 2, 0);
            break;
        default:
            if (!base.empty()) AddObstacle(b, base, e, look.maxHp, 0);
            break;
        }
    }
}

// Collect icons of every element that can be a collect target.
void AddCollectIcons(Builder& b) {
    auto icon = [&](const std::string& name, int element, int color) {
        b.Add(name, "icons", 96, 96, [element, color](cairo_t* cr, double w, double h) { DrawCollectIcon(cr, w, h, element, color); });
    };
    icon("co_package_color", Box, 1);
    icon("co_package", Box, 0);
    icon("co_bird", Hat, 0);
    icon("co_colormachine", ColorMachine, 0);
    icon("co_fourflower", FourFlower, 0);
    icon("co_hardmachine", HardMachine, 0);
    icon("co_explodebox", ExplodeBox, 0);
    icon("co_dogfood", DogFood, 0);
    icon("co_bowtiebox", BowTieBox, 0);
    // The pearl that flies from an opened bow-tie box to its slot.
    b.Add("pearloysterCollect", "icons", 96, 96, [](cairo_t* cr, double w, double h) { DrawObstacle(cr, w, h, BowTieBox, 1, 0); });
    icon("co_pumpkin", Pumpkin, 0);
    icon("tiles", HardTiles, 0);
    // A colour machine's slot and a four-flower's petal of each colour: the views set them on
    // the four slots round the machine's or the flower's middle, so each is a small picture in
    // the middle of its canvas, and it is the target's icon too.
    for (int c = 1; c <= 6; ++c) {
        b.Add("colormachine" + std::to_string(c), "icons", 96, 96, [c](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w / 2, h / 2, w * 0.3, 0, 2 * kPi);
            FillShaded(cr, Hex(0x2a2238), h * 0.2, h * 0.8, w * 0.02);
            cairo_save(cr);
            cairo_translate(cr, w * 0.26, h * 0.26);
            DrawPiece(cr, w * 0.48, h * 0.48, c);
            cairo_restore(cr);
        });
        b.Add("flower" + std::to_string(c), "icons", 96, 96, [c](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2);
            cairo_scale(cr, w * 0.26, h * 0.2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
            FillShaded(cr, kPieces[c - 1].color, h * 0.3, h * 0.7, w * 0.02);
            Gleam(cr, w / 2, h / 2, w * 0.22, 0.5);
        });
    }
    for (int e = Box; e <= TreasureBottle; ++e) {
        // These kinds have icons of their own names above.
        if (e == Hat || e == BowTieBox || kElements[e].base.empty()) continue;
        icon("co_" + S(kElements[e].base), e, 0);
    }
}

// Pictures that the layer views set on their parts by name.
void AddLayerParts(Builder& b) {
    for (int c = 1; c <= 6; ++c) {
        AddObstacle(b, "rocket" + std::to_string(c), Rocket, 1, c);
        for (int k = 0; k <= 9; ++k) {
            const std::string name = "neonbox_" + std::to_string(c) + "_" + std::to_string(k);
            b.Add(name, ObstacleGroup(NeonBox), kCell, kCell, [c, k](cairo_t* cr, double w, double h) {
                // A neon tile of the colour; the fragment number shows as a brighter bar count.
                RoundRectPath(cr, 4, 4, w - 8, h - 8, w * 0.15);
                FillShaded(cr, Darker(kPieces[c - 1].color, k == 0 ? 0.55 : 0.1), 4, h - 4, w * 0.03);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
                for (int i = 0; i < k; ++i) {
                    cairo_rectangle(cr, w * 0.15 + i * w * 0.075, h * 0.75, w * 0.05, h * 0.1);
                }
                cairo_fill(cr);
            });
        }
    }
    for (int n = 1; n <= 8; ++n) {
        b.Add("neonbox_shadow" + std::to_string(n), ObstacleGroup(NeonBox), kCell * 3, kCell * 3, [n](cairo_t* cr, double w, double h) {
            RoundRectPath(cr, w * 0.05, h * 0.05, w * 0.9, h * 0.9, w * 0.08);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.1 + 0.06 * n);
            cairo_fill(cr);
        });
    }
    for (int hp = 1; hp <= 4; ++hp) {
        b.Add("link" + std::to_string(hp), ObstacleGroup(Link), kCell, kCell, [hp](cairo_t* cr, double w, double h) {
            DrawObstacle(cr, w, h, Link, hp, 0);
            for (int i = 0; i < 4; ++i) {  // a button's four holes
                cairo_arc(cr, w * (0.42 + 0.16 * (i % 2)), h * (0.42 + 0.16 * (i / 2)), w * 0.04, 0, 2 * kPi);
            }
            cairo_set_source_rgba(cr, 0.1, 0.15, 0.3, 0.9);
            cairo_fill(cr);
        });
    }
    for (int n = 1; n <= 3; ++n) {
        b.Add("link_ex" + std::to_string(n), ObstacleGroup(Link), kCell, kCell, [n](cairo_t* cr, double w, double h) {
            cairo_set_source_rgba(cr, 0.6, 0.8, 1.0, 0.8);
            cairo_set_line_width(cr, w * 0.04);
            for (int i = 0; i < n; ++i) {
                cairo_move_to(cr, w * 0.1, h * (0.3 + 0.2 * i));
                cairo_curve_to(cr, w * 0.35, h * (0.2 + 0.2 * i), w * 0.65, h * (0.4 + 0.2 * i), w * 0.9, h * (0.3 + 0.2 * i));
            }
            cairo_stroke(cr);
        });
    }
    for (int hp = 1; hp <= 3; ++hp) {
        for (int i = 0; i <= 6; ++i) {
            b.Add("bubble" + std::to_string(hp) + "_" + std::to_string(i), ObstacleGroup(Foam), kCell, kCell,
                  [hp, i](cairo_t* cr, double w, double h) {
                      cairo_arc(cr, w * (0.25 + 0.08 * i), h * (0.3 + 0.06 * ((i * 3) % 7)), w * (0.1 + 0.03 * hp), 0, 2 * kPi);
                      FillShaded(cr, Darker(Hex(0xfff2a8), 0.12 * (hp - 1)), 0, h, w * 0.02);
                  });
        }
    }
    const char* tapeDirs[] = {"tapeline_1_", "tapeline_1_down_", "tapeline_1_up_"};
    for (int d = 0; d < 3; ++d) {
        for (int n = 1; n <= 3; ++n) {
            b.Add(std::string(tapeDirs[d]) + std::to_string(n), ObstacleGroup(BandTape), kCell, kCell, [d, n](cairo_t* cr, double w, double h) {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h / 2);
                cairo_rotate(cr, d == 0 ? 0 : (d == 1 ? kPi / 2 : -kPi / 2));
                // 1 the reel, 2 the bend, 3 the tape's end.
                if (n == 1) {
                    cairo_arc(cr, 0, 0, w * 0.36, 0, 2 * kPi);
                } else {
                    RoundRectPath(cr, -w * 0.5, -h * 0.18, w * (n == 2 ? 0.8 : 0.7), h * 0.36, h * 0.08);
                }
                if (n == 3) {  // the tape's hook points the way the tape runs
                    cairo_move_to(cr, w * 0.2, -h * 0.25);
                    cairo_line_to(cr, w * 0.42, 0);
                    cairo_line_to(cr, w * 0.2, h * 0.25);
                    cairo_close_path(cr);
                }
                FillShaded(cr, Darker(Hex(0xf2d03b), 0.1 * n), -h / 2, h / 2, w * 0.03);
                if (n == 1) {  // the reel's slot shows the direction too
                    cairo_set_source_rgb(cr, 0.3, 0.2, 0.05);
                    cairo_set_line_width(cr, w * 0.05);
                    cairo_move_to(cr, 0, 0);
                    cairo_line_to(cr, w * 0.3, 0);
                    cairo_stroke(cr);
                }
                cairo_restore(cr);
            });
        }
    }
    for (int n = 1; n <= 2; ++n) {
        b.Add("grid" + std::to_string(n - 1), "board", kCell, kCell, [n](cairo_t* cr, double w, double h) { DrawFloor(cr, w, h, n == 2); });
    }
    for (int n = 1; n <= 16; ++n) {
        b.Add("board_angle" + std::to_string(n), "board", kCell / 2, kCell / 2,
              [n](cairo_t* cr, double w, double h) { DrawBorder(cr, w, h, n - 1); });
    }
    // The frame around a picked cell.
    b.Add("select_frame", "board", kCell, kCell, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, w * 0.04, h * 0.04, w * 0.92, h * 0.92, w * 0.14);
        cairo_set_source_rgba(cr, 1.0, 0.95, 0.55, 0.95);
        cairo_set_line_width(cr, w * 0.07);
        cairo_stroke(cr);
    });
    // A portal mouth: a violet ring with an arrow pointing down through it.
    b.Add("portal", "board", kCell, kCell / 2, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, w * 0.45, h * 0.4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * 3.14159265358979);
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 0.62, 0.3, 0.9, 0.9);
        cairo_set_line_width(cr, h * 0.16);
        cairo_stroke(cr);
        cairo_move_to(cr, w * 0.4, h * 0.3);
        cairo_line_to(cr, w * 0.6, h * 0.3);
        cairo_line_to(cr, w * 0.5, h * 0.75);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.95, 0.9, 1.0);
        cairo_fill(cr);
    });
    // A fruit exit: a green chute at the bottom of the cell.
    b.Add("fruit_exit", "board", kCell, kCell / 2, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, w * 0.1, h * 0.15, w * 0.8, h * 0.7, h * 0.2);
        cairo_set_source_rgba(cr, 0.25, 0.7, 0.3, 0.9);
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.35, h * 0.3);
        cairo_line_to(cr, w * 0.65, h * 0.3);
        cairo_line_to(cr, w * 0.5, h * 0.7);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1.0, 1.0, 0.85);
        cairo_fill(cr);
    });
    for (int hp = 1; hp <= 2; ++hp) {
        // The back half of the cage, drawn behind the caged piece.
        b.Add("icecage" + std::to_string(hp) + "_back", ObstacleGroup(IceCage), kCell, kCell, [hp](cairo_t* cr, double w, double h) {
            RoundRectPath(cr, w * 0.06, h * 0.06, w * 0.88, h * 0.88, w * 0.1);
            cairo_set_source_rgba(cr, 0.45, 0.7, 0.85, 0.35 + 0.2 * hp);
            cairo_fill(cr);
        });
    }
}

void AddItems(Builder& b) {
    const char* items[] = {"c_item_rainbow", "c_item_bomb", "c_item_line", "c_item_hammer", "c_item_saw",
                           "c_item_dril", "c_item_resort", "c_item_flybomb", "c_item_rainbow_1", "c_inf_heart",
                           "c_item_5moves", "c_item_bomb_1", "c_item_line_1", "c_item_heart_1", "c_item_maxheart3",
                           "c_item_goldprofile", "c_item_giftforteam", "c_item_double", "c_item_hammer_big",
                           "c_item_saw_big", "c_item_dril_big", "c_item_resort_big"};
    for (const char* name : items) {
        b.Add(name, "icons", 128, 128, [name](cairo_t* cr, double w, double h) {
            DrawItem(cr, w, h, std::string_view(name).substr(2), false);
        });
    }
    const char* flags[] = {"c_flag_rainbow_1", "c_flag_heart_1", "c_flag_bomb_big_1", "c_flag_bomb_1", "c_flag_double",
                           "c_flag_saw", "c_flag_resort", "c_flag_rainbow", "c_flag_heart", "c_flag_hammer",
                           "c_flag_dril", "c_flag_bomb_big", "c_flag_bomb"};
    for (const char* name : flags) {
        b.Add(name, "icons", 128, 128, [name](cairo_t* cr, double w, double h) {
            DrawItem(cr, w, h, std::string_view(name).substr(7), true);
        });
    }
}

void DrawTrackingGuide(cairo_t* cr, double w, double h, bool settingsSwitch);

void AddInterface(Builder& b) {
    // Nine-slice panels: 96 x 96 with 32-pixel borders, so they stretch to any size.
    const char* panels[] = {"c_board1_1", "c_board1_2", "c_board1_3", "c_board1_5", "c_board2_1", "c_board2_2",
                            "c_board2_3", "c_board3_1", "c_board3_2", "c_board3_3", "c_board6", "c_board6_1",
                            "c_board6_2", "c_board_decorate1", "c_board_decorate1_1", "c_board_decorate1_2",
                            "c_bar4", "c_bar4_1", "c_bar4_2", "c_collect_bg2_1", "c_collect_bg2_2",
                            "c_normal_icon_bg", "c_normal_icon_bg_1", "c_normal_icon_bg_2", "c_normal_icon_bg_3",
                            "c_shop_board2", "c_shop_board2_bg_1", "c_shop_board3", "c_shop_board3_bg_1",
                            "c_furniture_frame", "c_furniture_frame_selected", "c_itemingame", "c_itemingame_light",
                            "c_build_locking", "c_build_replace", "c_room_progress_gift3_empty", "c_vipprivilege",
                            "panel_plain"};
    std::uint32_t tones[] = {0x8c6bd6, 0x3a8fe0, 0x4cc04a, 0xf4c02c, 0xe5493a, 0x46b0b8, 0xc98d4b};
    int index = 0;
    for (const char* name : panels) {
        // The plain panel is near white: the windows that use it tint it to their own colour.
        const Rgb face = std::string_view(name) == "panel_plain" ? Rgb{0.96, 0.96, 0.96}
                                                                 : Mix(Hex(tones[index % 7]), HashColor(name), 0.5);
        ++index;
        // The corner stars keep their place in the list, so the panels after them keep their tones.
        if (std::string_view(name).starts_with("c_board_decorate")) continue;
        b.Add(name, "ui", 96, 96, [face, name](cairo_t* cr, double w, double h) {
            if (std::string_view(name).find("bar") != std::string_view::npos) {
                DrawPanel(cr, w, h, Darker(face, 0.2), h * 0.45);
            } else {
                DrawPanel(cr, w, h, face, 28);
            }
        }, Border{32, 32, 32, 32});
    }
    // The room list's row face: a near-white inset over the row's board, so the blue area line,
    // the finished line and the grey line of a locked room read on it.
    b.Add("c_roomlist_row", "ui", 96, 96, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, 2, 2, w - 4, h - 4, 20);
        cairo_set_source_rgb(cr, 0.98, 0.97, 1.0);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.78, 0.72, 0.92);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }, Border{32, 32, 32, 32});
    // The advertising-tracking guide's two pictures, at half the size the guide shows them.
    b.Add("c_idfa_13", "ui", 360, 280, [](cairo_t* cr, double w, double h) { DrawTrackingGuide(cr, w, h, true); });
    b.Add("c_idfa_14", "ui", 360, 280, [](cairo_t* cr, double w, double h) { DrawTrackingGuide(cr, w, h, false); });
    // The download window's bar fill, drawn at its full length so a horizontal fill crops it
    // rather than stretching it; near white, so each bar tints it to its own colour.
    b.Add("c_progress_fill", "ui", 752, 46, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, 1, 1, w - 2, h - 2, (h - 2) * 0.5);
        FillShaded(cr, Rgb{0.97, 0.97, 0.97}, 1, h - 1, 1.5);
        RoundRectPath(cr, h * 0.4, h * 0.14, w - h * 0.8, h * 0.26, h * 0.13);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill(cr);
    });
    // The stage window's corner stars, in the tone of the stage's difficulty.
    const std::pair<const char*, std::uint32_t> cornerStars[] = {
        {"c_board_decorate1", 0x3a8fe0}, {"c_board_decorate1_1", 0xe5493a}, {"c_board_decorate1_2", 0x8a3ad6}};
    for (const auto& [name, tone] : cornerStars) {
        const Rgb face = Hex(tone);
        b.Add(name, "ui", 128, 128, [face](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 2 * kPi);
            FillShaded(cr, face, h * 0.04, h * 0.96, w * 0.03);
            cairo_save(cr);
            cairo_translate(cr, w * 0.1, h * 0.1);
            DrawStarIcon(cr, w * 0.8, h * 0.8);
            cairo_restore(cr);
        });
    }
    const char* buttons[] = {"c_btn_green_red", "c_btn_green_purple", "c_btn_green_blue", "c_btn_red_red",
                             "c_btn_red_purple", "c_btn_red_blue", "c_btn_blue_blue", "c_btn_yellow_red",
                             "c_btn_yellow_purple", "c_btn_shop", "c_btn_red", "c_btn_grey", "c_btn_blue_red",
                             "c_btn_blue_purple", "c_btn_blue", "c_setting_btn", "c_optionmusic", "c_optionmusic_close",
                             "c_optionsound", "c_optionsound_close"};
    for (const char* name : buttons) {
        const bool round = std::string_view(name).find("option") != std::string_view::npos ||
                           std::string_view(name).find("setting") != std::string_view::npos;
        b.Add(name, "ui", round ? 112 : 240, round ? 112 : 96,
              [name](cairo_t* cr, double w, double h) { DrawUi(cr, w, h, name); },
              round ? Border{} : Border{44, 40, 44, 44});
    }
    const char* pictures[] = {"c_close_btn1", "c_close_btn2", "c_close_btn3", "c_boardbanner1", "c_boardbanner2",
                              "c_boardbanner3", "c_congratulations", "c_item_gems", "c_diamond_1", "c_coin_1",
                              "c_coin_2", "c_heart_1", "c_collect_star1", "c_collect_star2", "c_collect_gem1",
                              "c_collect_gem2", "c_collect_gem3", "c_icon_time", "c_icon_time_1", "c_flag_finish",
                              "c_rank", "c_masterpoint", "c_reward", "c_room_progress_gift3", "c_moves_add",
                              "c_masterpoint1", "c_masterpoint2", "c_masterpoint3", "c_masterpoint4", "c_masterpoint5",
                              "c_masterpoint6", "c_masterpoint7", "a_master_crown_1", "a_master_crown_2",
                              "a_master_crown_3"};
    for (const char* name : pictures) {
        const bool wide = std::string_view(name).find("banner") != std::string_view::npos ||
                          std::string_view(name).find("congratulations") != std::string_view::npos;
        b.Add(name, "ui", wide ? 320 : 128, wide ? 120 : 128, [name](cairo_t* cr, double w, double h) {
            if (std::string_view(name) == "c_moves_add") {
                DrawItem(cr, w, h, "5moves", false);
            } else if (std::string_view(name) == "c_item_gems") {
                // A heap of gems: two behind, one in front.
                for (const auto& [x, y, s] : {std::array{0.02, 0.06, 0.62}, std::array{0.36, 0.06, 0.62},
                                              std::array{0.16, 0.3, 0.68}}) {
                    cairo_save(cr);
                    cairo_translate(cr, w * x, h * y);
                    DrawGem(cr, w * s, h * s);
                    cairo_restore(cr);
                }
            } else {
                DrawUi(cr, w, h, name);
            }
            // The icons the windows show most keep their own colours; the other pictures take a
            // wash of their name's colour so that no two of them look the same.
            const std::string_view plain[] = {"c_diamond_1", "c_coin_1", "c_heart_1", "c_close_btn1",
                                              "c_item_gems", "c_boardbanner1", "c_boardbanner2", "c_boardbanner3"};
            if (std::find(std::begin(plain), std::end(plain), std::string_view(name)) == std::end(plain))
                VariantTint(cr, name);
        });
    }
    // The achievement points a league reward brings, as its reward panel shows them: the
    // points badge in a warm wash of its own.
    b.Add("points", "ui", 128, 128, [](cairo_t* cr, double w, double h) {
        DrawUi(cr, w, h, "c_masterpoint");
        VariantTint(cr, "points");
    });
    // The player card's flag of an unknown country: a globe with a question mark.
    // It has a flag's 3:2 shape, as the card sizes the flag's frame to the flag sprite's aspect.
    b.Add("no_country", "ui", 144, 96, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, 2, 2, w - 4, h - 4, h * 0.12);
        FillShaded(cr, Hex(0xdfe6ee), 2, h - 2, 2);
        const double r = h * 0.4;
        cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
        FillShaded(cr, Hex(0x3a8fe0), h / 2 - r, h / 2 + r, h * 0.03);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_set_line_width(cr, h * 0.03);
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_restore(cr);
        cairo_stroke(cr);
        for (const double dy : {-0.45, 0.0, 0.45}) {
            const double half = r * std::sqrt(1.0 - dy * dy);
            cairo_move_to(cr, w / 2 - half, h / 2 + r * dy);
            cairo_line_to(cr, w / 2 + half, h / 2 + r * dy);
        }
        cairo_stroke(cr);
        StrokeTextCentered(cr, "?", w / 2, h / 2, h * 0.5, Hex(0xffd23f), h * 0.08);
    });
    // The player card's team logo of a player in no team: an empty grey shield with a dashed rim.
    b.Add("team_logo_empty", "ui", 128, 128, [](cairo_t* cr, double w, double h) {
        const auto shield = [&] {
            cairo_move_to(cr, w * 0.5, h * 0.06);
            cairo_line_to(cr, w * 0.88, h * 0.2);
            cairo_curve_to(cr, w * 0.88, h * 0.6, w * 0.7, h * 0.82, w * 0.5, h * 0.94);
            cairo_curve_to(cr, w * 0.3, h * 0.82, w * 0.12, h * 0.6, w * 0.12, h * 0.2);
            cairo_close_path(cr);
        };
        shield();
        FillShaded(cr, Hex(0xb9bec8), h * 0.06, h * 0.94, w * 0.03);
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.5);
        cairo_scale(cr, 0.7, 0.7);
        cairo_translate(cr, -w * 0.5, -h * 0.5);
        shield();
        cairo_restore(cr);
        const double dash[] = {w * 0.06, w * 0.04};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_source_rgb(cr, 0.42, 0.45, 0.52);
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
    });
    // Gift boxes 1 to 11 (11 is the room rewards' box), each standing closed and opening in three
    // stages, and in the two parts of its flying form: the open box and its lid.
    for (int id = 1; id <= 11; ++id) {
        b.Add("c_gift_" + std::to_string(id) + "_openbox", "ui", 128, 128, [id](cairo_t* cr, double w, double h) { DrawGiftPart(cr, w, h, id, false); });
        b.Add("c_gift_" + std::to_string(id) + "_opentop", "ui", 128, 128, [id](cairo_t* cr, double w, double h) { DrawGiftPart(cr, w, h, id, true); });
        b.Add("c_gift_" + std::to_string(id), "ui", 128, 128, [id](cairo_t* cr, double w, double h) {
            DrawGift(cr, w, h, id, 0);
            VariantMark(cr, w, h, "c_gift_" + std::to_string(id));
        });
        b.Add("c_gift_" + std::to_string(id) + "_close", "ui", 128, 128, [id](cairo_t* cr, double w, double h) { DrawGift(cr, w, h, id, 0); });
        for (int stage = 1; stage <= 3; ++stage) {
            b.Add("c_gift_" + std::to_string(id) + "_open" + std::to_string(stage), "ui", 128, 128,
                  [id, stage](cairo_t* cr, double w, double h) { DrawGift(cr, w, h, id, stage); });
        }
    }
    const char* languages[] = {"english", "chinesesimplified", "japanese", "russian", "french", "german",
                               "chinesetraditional", "portuguese", "spanish", "korean", "indonesian", "arabic",
                               "italian", "thai"};
    // Each language button carries the language's own code (the two Chinese scripts by their
    // regions), dark on a pale face of its tone so it reads at a glance.
    const char* codes[] = {"EN", "ZH-CN", "JA", "RU", "FR", "DE", "ZH-TW", "PT", "ES", "KO", "ID", "AR", "IT", "TH"};
    int lang = 0;
    for (const char* language : languages) {
        const Rgb face = Lighter(Hex(tones[lang % 7]), 0.6);
        const std::string code = codes[lang++];
        b.Add(std::string("c_language_") + language, "ui", 160, 96, [face, code](cairo_t* cr, double w, double h) {
            DrawButton(cr, w, h, face, Darker(face, 0.45));
            const double size = code.size() > 2 ? h * 0.28 : h * 0.36;
            StrokeTextCentered(cr, code, w / 2, h * 0.47, size, Hex(0x1d2340), w * 0.03, false);
        });
    }
    // The small current-language badge of the settings page's language button: the same code on
    // a smaller face.
    lang = 0;
    for (const char* language : languages) {
        const Rgb face = Lighter(Hex(tones[lang % 7]), 0.6);
        const std::string code = codes[lang++];
        b.Add(std::string("language_") + language + "_mini", "ui", 96, 64, [face, code](cairo_t* cr, double w, double h) {
            DrawButton(cr, w, h, face, Darker(face, 0.45));
            const double size = code.size() > 2 ? h * 0.26 : h * 0.36;
            StrokeTextCentered(cr, code, w / 2, h * 0.47, size, Hex(0x1d2340), w * 0.03, false);
        });
    }
    // Stand-alone icons of the resources.
    b.Add("icon_coin", "icons", 96, 96, DrawCoin);
    b.Add("icon_money", "icons", 96, 96, DrawGem);
    b.Add("icon_heart", "icons", 96, 96, [](cairo_t* cr, double w, double h) { DrawHeart(cr, w, h, Hex(0xe94057)); });
    b.Add("icon_star", "icons", 96, 96, DrawStarIcon);
    // The tutorial's pointing hand (its fingertip at the top-left corner) and arrow (pointing
    // down at the target).
    b.Add("c_ftue_finger", "ui", 128, 128, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w * 0.18, h * 0.12);
        cairo_rotate(cr, -0.6);
        RoundRectPath(cr, -w * 0.08, 0, w * 0.16, h * 0.5, w * 0.08);
        FillShaded(cr, Hex(0xffd2a8), 0, h * 0.5, w * 0.025);
        cairo_restore(cr);
        cairo_arc(cr, w * 0.56, h * 0.62, w * 0.28, 0, 2 * kPi);
        FillShaded(cr, Hex(0xffd2a8), h * 0.34, h * 0.9, w * 0.025);
        cairo_arc(cr, w * 0.14, h * 0.1, w * 0.07, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_fill(cr);
    });
    // The character beside the out-of-moves board: a worried girl, head and shoulders.
    b.Add("c_npc", "ui", 256, 256, [](cairo_t* cr, double w, double h) {
        // Shoulders in a blue dress.
        cairo_move_to(cr, w * 0.12, h);
        cairo_curve_to(cr, w * 0.14, h * 0.74, w * 0.3, h * 0.7, w * 0.5, h * 0.7);
        cairo_curve_to(cr, w * 0.7, h * 0.7, w * 0.86, h * 0.74, w * 0.88, h);
        cairo_close_path(cr);
        FillShaded(cr, Hex(0x3a7fd6), h * 0.7, h, w * 0.02);
        // Hair behind the face, the face, then the fringe over it.
        cairo_arc(cr, w * 0.5, h * 0.4, w * 0.3, 0, 2 * kPi);
        FillShaded(cr, Hex(0x7a4a2a), h * 0.1, h * 0.7, w * 0.02);
        cairo_arc(cr, w * 0.5, h * 0.44, w * 0.23, 0, 2 * kPi);
        FillShaded(cr, Hex(0xffd2a8), h * 0.21, h * 0.67, w * 0.015);
        cairo_move_to(cr, w * 0.27, h * 0.4);
        cairo_curve_to(cr, w * 0.3, h * 0.18, w * 0.7, h * 0.18, w * 0.73, h * 0.4);
        cairo_curve_to(cr, w * 0.62, h * 0.3, w * 0.45, h * 0.28, w * 0.27, h * 0.4);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.48, 0.29, 0.16);
        cairo_fill(cr);
        // Eyes with a light in each, and brows raised in the middle.
        for (const double x : {0.41, 0.59}) {
            cairo_arc(cr, w * x, h * 0.46, w * 0.03, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 0.18, 0.12, 0.1);
            cairo_fill(cr);
            cairo_arc(cr, w * (x + 0.01), h * 0.45, w * 0.009, 0, 2 * kPi);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.4, 0.24, 0.13);
        cairo_set_line_width(cr, w * 0.018);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, w * 0.36, h * 0.41);
        cairo_line_to(cr, w * 0.45, h * 0.39);
        cairo_move_to(cr, w * 0.64, h * 0.41);
        cairo_line_to(cr, w * 0.55, h * 0.39);
        cairo_stroke(cr);
        // Cheeks and a small downturned mouth.
        for (const double x : {0.36, 0.64}) {
            cairo_arc(cr, w * x, h * 0.53, w * 0.035, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.95, 0.5, 0.5, 0.45);
            cairo_fill(cr);
        }
        cairo_move_to(cr, w * 0.45, h * 0.58);
        cairo_curve_to(cr, w * 0.48, h * 0.555, w * 0.52, h * 0.555, w * 0.55, h * 0.58);
        cairo_set_source_rgb(cr, 0.55, 0.22, 0.2);
        cairo_stroke(cr);
    });
    b.Add("c_ftue_arrow", "ui", 96, 128, [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 1.0, 0.82, 0.2);
        cairo_set_line_width(cr, w * 0.22);
        Arrow(cr, w * 0.5, h * 0.06, w * 0.5, h * 0.94, w * 0.5);
    });
}

// A panel filled from `top` to `bottom` colour with a thin light rim, for the boards that carry
// light letters.
void DrawDarkPlate(cairo_t* cr, double w, double h, Rgb top, Rgb bottom, double corner) {
    RoundRectPath(cr, 2, 2, w - 4, h - 4, corner);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    const Rgb rim = Lighter(top, 0.45);
    cairo_set_source_rgb(cr, rim.r, rim.g, rim.b);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Title letters: the stroke font's glyphs drawn thick, so they read as solid letters, filled
// with a top-to-bottom gradient inside a dark edge, centred on (cx, cy) with height h; `weight`
// is the fill's width in sixths of the height.
void BoldLetters(cairo_t* cr, const std::string& text, double cx, double cy, double h, Rgb top, Rgb bottom, Rgb edge,
                 double weight) {
    const double unit = h / 6.0;
    const double x = cx - StrokeTextWidth(text, h) / 2.0;
    const double y = cy + h / 2.0;
    StrokeText(cr, text, x, y, h, edge, unit * (weight + 0.6));
    // The fill reuses the glyph strokes with a gradient source set after StrokeText's colour.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - h / 2, 0, cy + h / 2);
    cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
    StrokeText(cr, text, x, y, h, top, unit * weight, fill);
    cairo_pattern_destroy(fill);
}

// The in-level windows' art: each skinned sprite in three difficulty tones (no suffix for normal
// stages, "_1" for hard, "_2" for super-hard), and the plain pictures of the top bar.
void AddLevelWindows(Builder& b) {
    const std::pair<const char*, std::uint32_t> skins[] = {{"", 0x3a8fe0}, {"_1", 0xe5493a}, {"_2", 0x8a3ad6}};
    for (const auto& [suffix, tone] : skins) {
        const Rgb face = Hex(tone);
        const std::string sfx = suffix;
        b.Add("g_banner1" + sfx, "ui", 320, 120, [face](cairo_t* cr, double w, double h) { DrawBanner(cr, w, h, face); },
              Border{48, 40, 48, 40});
        for (const char* panel : {"g_board4", "g_board5", "g_board6"}) {
            const Rgb shade = std::string_view(panel) == "g_board4" ? Darker(face, 0.35)
                              : std::string_view(panel) == "g_board5" ? Mix(face, Rgb{1, 1, 1}, 0.35)
                                                                      : Darker(face, 0.15);
            b.Add(panel + sfx, "ui", 96, 96, [shade](cairo_t* cr, double w, double h) { DrawPanel(cr, w, h, shade, 28); },
                  Border{32, 32, 32, 32});
        }
        b.Add("g_board6_shadow" + sfx, "ui", 96, 96, [face](cairo_t* cr, double w, double h) {
            DrawPanel(cr, w, h, Darker(face, 0.6), 36);
        }, Border{32, 32, 32, 32});
        b.Add("g_board_decorate" + sfx, "ui", 64, 64, [face](cairo_t* cr, double w, double h) {
            DrawStarIcon(cr, w, h);
            cairo_set_source_rgba(cr, face.r, face.g, face.b, 0.35);
            cairo_arc(cr, w / 2, h / 2, w * 0.12, 0, 6.2832);
            cairo_fill(cr);
        });
        b.Add("g_board_decorate1" + sfx, "ui", 96, 48, [face](cairo_t* cr, double w, double h) {
            DrawBanner(cr, w, h, Mix(face, Hex(0xf4c02c), 0.6));
        });
        // The level-passed banner: board pieces, the letters of "LEVEL", the caption and ribbons.
        // The board and the caption's plate are dark, so the light letters on them keep a high
        // contrast in every skin.
        b.Add("g_pass_underflag" + sfx, "ui", 320, 120, [face](cairo_t* cr, double w, double h) {
            DrawBanner(cr, w, h, Darker(face, 0.2));
        }, Border{48, 40, 48, 40});
        b.Add("g_pass_bg" + sfx, "ui", 96, 96, [face](cairo_t* cr, double w, double h) {
            DrawDarkPlate(cr, w, h, Darker(face, 0.38), Darker(face, 0.58), 30);
        }, Border{32, 32, 32, 32});
        b.Add("g_pass_textbg" + sfx, "ui", 96, 64, [face](cairo_t* cr, double w, double h) {
            DrawDarkPlate(cr, w, h, Darker(face, 0.55), Darker(face, 0.7), 24);
        }, Border{28, 28, 28, 28});
        // The caption and the letters are drawn at the size the banner shows them, in bold
        // filled strokes with a dark edge in the skin's own shade.
        const Rgb ink = Darker(face, 0.78);
        b.Add("g_pass_complete" + sfx, "ui", 560, 110, [ink](cairo_t* cr, double w, double h) {
            const double size = std::min(h * 0.62, (w * 0.94) / (StrokeTextWidth("COMPLETE", 1.0) + 0.25));
            BoldLetters(cr, "COMPLETE", w / 2, h / 2, size, Hex(0xfff6d0), Hex(0xffd75a), ink, 0.95);
        });
        int place = 0;
        for (const char* letter : {"l1", "e1", "v", "e2", "l2"}) {
            const std::string glyph(1, static_cast<char>(letter[0] - 'a' + 'A'));
            // The letters lean out from the middle one, a little more the further out they
            // stand, which also tells the two E and the two L apart.
            const double lean = (place++ - 2) * 0.06;
            b.Add(std::string("g_pass_") + letter + sfx, "ui", 130, 160, [glyph, ink, lean](cairo_t* cr, double w, double h) {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h / 2);
                cairo_rotate(cr, lean);
                BoldLetters(cr, glyph, 0, 0, h * 0.64, Hex(0xfff2b0), Hex(0xffc53a), ink, 1.35);
                cairo_restore(cr);
            });
        }
        b.Add("g_pass_ribbon" + sfx, "ui", 128, 72, [face](cairo_t* cr, double w, double h) {
            DrawBanner(cr, w, h, Mix(face, Hex(0xf07ab4), 0.5));
        });
        b.Add("g_pass_glow" + sfx, "ui", 128, 128, [face](cairo_t* cr, double w, double h) {
            cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
            cairo_pattern_add_color_stop_rgba(glow, 0, face.r, face.g, face.b, 0.9);
            cairo_pattern_add_color_stop_rgba(glow, 1, face.r, face.g, face.b, 0);
            cairo_set_source(cr, glow);
            cairo_paint(cr);
            cairo_pattern_destroy(glow);
        });
        b.Add("c_setting_btn" + sfx, "ui", 112, 112, [face](cairo_t* cr, double w, double h) {
            DrawButton(cr, w, h, face, Darker(face, 0.3));
            StrokeTextCentered(cr, "=", w / 2, h / 2, h * 0.5, Rgb{1, 1, 1}, w * 0.05);
        });
    }
    for (int i = 1; i <= 3; ++i) {
        const Rgb face = Hex(skins[i - 1].second);
        b.Add("g_bar5_" + std::to_string(i), "ui", 96, 96, [face](cairo_t* cr, double w, double h) {
            DrawPanel(cr, w, h, Mix(face, Rgb{1, 1, 1}, 0.55), 28);
        }, Border{32, 32, 32, 32});
    }
    // The retry offer's step icon for each number of steps a reward gives: a move badge with
    // the number on it, upright, as the offer lays it out narrower than it is tall.
    for (int steps = 1; steps <= 10; ++steps) {
        b.Add("c_moves_add" + std::to_string(steps), "ui", 96, 144, [steps](cairo_t* cr, double w, double h) {
            const double r = w * 0.46;
            RoundRectPath(cr, w / 2 - r, h / 2 - r * 1.4, r * 2, r * 2.8, r * 0.9);
            FillShaded(cr, Hex(0x3aa3e0), h / 2 - r * 1.4, h / 2 + r * 1.4, w * 0.04);
            StrokeTextCentered(cr, "+" + std::to_string(steps), w / 2, h * 0.5, h * 0.24, Rgb{1, 1, 1}, w * 0.05);
        });
    }
    // The progress troughs of the setting-sail boards in the three colours of the other skins.
    const std::pair<const char*, std::uint32_t> troughs[] = {
        {"progress_bg_blue", 0x3a8fe0}, {"progress_bg_purple", 0x8c6bd6}, {"progress_bg_red", 0xe5493a}};
    for (const auto& [name, tone] : troughs) {
        const Rgb face = Hex(tone);
        b.Add(name, "ui", 96, 48, [face](cairo_t* cr, double w, double h) { DrawPanel(cr, w, h, Darker(face, 0.3), h * 0.45); },
              Border{24, 20, 24, 20});
    }
    // The setting-sail boat at its four progress steps (more sails set each step).
    for (int step = 0; step <= 3; ++step) {
        b.Add("a_sail" + std::to_string(step), "ui", 128, 128, [step](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, w * 0.1, h * 0.7);
            cairo_line_to(cr, w * 0.9, h * 0.7);
            cairo_line_to(cr, w * 0.75, h * 0.9);
            cairo_line_to(cr, w * 0.25, h * 0.9);
            cairo_close_path(cr);
            FillShaded(cr, Hex(0x8a5a2b), h * 0.7, h * 0.9, 2);
            for (int k = 0; k <= step; ++k) {
                const double x = w * (0.3 + 0.2 * k);
                cairo_move_to(cr, x, h * 0.65);
                cairo_line_to(cr, x, h * (0.2 + 0.05 * k));
                cairo_line_to(cr, x + w * 0.15, h * 0.6);
                cairo_close_path(cr);
                cairo_set_source_rgb(cr, 0.95, 0.95, 0.98);
                cairo_fill(cr);
            }
        });
    }
    // The battle pass rows' level badges: bright for a level reached, grey for one ahead.
    for (int k = 1; k <= 2; ++k) {
        const Rgb face = Hex(k == 1 ? 0xf2b632 : 0x8d8f99);
        b.Add("a_pass_level_bg" + std::to_string(k), "ui", 96, 96, [face](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w * 0.5, h * 0.5, w * 0.44, 0, 2 * 3.14159265358979);
            FillShaded(cr, face, h * 0.06, h * 0.94, 2);
            cairo_arc(cr, w * 0.5, h * 0.5, w * 0.44, 0, 2 * 3.14159265358979);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, w * 0.05);
            cairo_stroke(cr);
        });
    }
    b.Add("g_item_number_bg", "ui", 64, 64, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 6.2832);
        FillShaded(cr, Hex(0xe5493a), 0, h, 2);
    });
    b.Add("g_plus", "ui", 64, 64, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 6.2832);
        FillShaded(cr, Hex(0x4cc04a), 0, h, 2);
        StrokeTextCentered(cr, "+", w / 2, h / 2, h * 0.7, Rgb{1, 1, 1}, w * 0.05);
    });
    for (const char* kind : {"sound", "music"}) {
        for (const bool on : {true, false}) {
            const std::string name = std::string("g_btn_") + kind + (on ? "_on" : "_off");
            const std::string letter = std::string_view(kind) == "music" ? "M" : "S";
            b.Add(name, "ui", 112, 112, [on, letter](cairo_t* cr, double w, double h) {
                DrawButton(cr, w, h, on ? Hex(0x4cc04a) : Hex(0x9aa0a6), Darker(on ? Hex(0x4cc04a) : Hex(0x9aa0a6), 0.3));
                StrokeTextCentered(cr, letter, w / 2, h / 2, h * 0.4, Rgb{1, 1, 1}, w * 0.05);
                if (!on) {
                    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
                    cairo_set_line_width(cr, w * 0.06);
                    cairo_move_to(cr, w * 0.25, h * 0.2);
                    cairo_line_to(cr, w * 0.75, h * 0.8);
                    cairo_stroke(cr);
                }
            });
        }
    }
    b.Add("g_btn_quit", "ui", 112, 112, [](cairo_t* cr, double w, double h) {
        DrawButton(cr, w, h, Hex(0xe5493a), Darker(Hex(0xe5493a), 0.3));
        StrokeTextCentered(cr, "X", w / 2, h / 2, h * 0.4, Rgb{1, 1, 1}, w * 0.05);
    });
    b.Add("g_lock", "ui", 96, 96, [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
        cairo_set_line_width(cr, w * 0.1);
        cairo_arc(cr, w / 2, h * 0.42, w * 0.2, 3.1416, 6.2832);
        cairo_stroke(cr);
        RoundRectPath(cr, w * 0.22, h * 0.42, w * 0.56, h * 0.44, w * 0.08);
        FillShaded(cr, Hex(0xf4c02c), h * 0.42, h * 0.86, 2);
    });
    b.Add("g_tick", "ui", 96, 96, [](cairo_t* cr, double w, double h) {
        cairo_set_source_rgb(cr, 0.2, 0.75, 0.25);
        cairo_set_line_width(cr, w * 0.16);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, w * 0.2, h * 0.52);
        cairo_line_to(cr, w * 0.42, h * 0.74);
        cairo_line_to(cr, w * 0.8, h * 0.28);
        cairo_stroke(cr);
    });
    b.Add("g_clock_fill", "ui", 128, 128, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.48, 0, 6.2832);
        FillShaded(cr, Hex(0xf4c02c), 0, h, 2);
    });
    b.Add("g_clock_hand", "ui", 16, 64, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, 0, 0, w, h, w * 0.5);
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
        cairo_fill(cr);
    });
    // The result window's reward bar in the three difficulty tones.
    for (int i = 1; i <= 3; ++i) {
        const Rgb face = Hex(skins[i - 1].second);
        b.Add("g_bar3_" + std::to_string(i), "ui", 96, 96, [face](cairo_t* cr, double w, double h) {
            DrawPanel(cr, w, h, Darker(face, 0.25), h * 0.45);
        }, Border{32, 32, 32, 32});
    }
    // The add-steps ad button's badge (ads left: 0, 1 or 2), the wheel's two sector faces, its
    // disc and its pointer.
    for (int left = 0; left <= 2; ++left) {
        b.Add("g_addstepdraw_bg00" + std::to_string(left), "ui", 64, 64, [left](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 6.2832);
            FillShaded(cr, left == 0 ? Hex(0x8a8a8a) : Hex(0x4cc04a), 0, h, 2);
            StrokeTextCentered(cr, std::to_string(left), w / 2, h / 2, h * 0.55, Rgb{1, 1, 1}, w * 0.04);
        });
    }
    for (int face = 0; face < 2; ++face) {
        b.Add("g_addstepdraw_bg00" + std::to_string(3 + face), "ui", 128, 128, [face](cairo_t* cr, double w, double h) {
            cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 6.2832);
            FillShaded(cr, face == 0 ? Hex(0xf4c02c) : Hex(0x46b0b8), 0, h, 3);
        });
    }
    b.Add("g_addstepdraw_bg005", "ui", 256, 256, [](cairo_t* cr, double w, double h) {
        for (int s = 0; s < 8; ++s) {
            cairo_move_to(cr, w / 2, h / 2);
            cairo_arc(cr, w / 2, h / 2, w * 0.48, -1.5708 - 0.3927 + s * 0.7854, -1.5708 + 0.3927 + s * 0.7854);
            cairo_close_path(cr);
            const Rgb c = s % 2 == 0 ? Hex(0xe5493a) : Hex(0xfaf0d2);
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_fill(cr);
        }
        cairo_arc(cr, w / 2, h / 2, w * 0.48, 0, 6.2832);
        cairo_set_source_rgb(cr, 0.55, 0.3, 0.1);
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke(cr);
    });
    b.Add("g_addstepdraw_bg006", "ui", 64, 80, [](cairo_t* cr, double w, double h) {
        cairo_move_to(cr, w * 0.1, 0);
        cairo_line_to(cr, w * 0.9, 0);
        cairo_line_to(cr, w * 0.5, h);
        cairo_close_path(cr);
        FillShaded(cr, Hex(0xe5493a), 0, h, 2);
    });
    // The rewarded-ad mark on ad buttons: a film frame with a play arrow.
    b.Add("icon_video", "ui", 96, 96, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, w * 0.08, h * 0.2, w * 0.84, h * 0.6, w * 0.12);
        FillShaded(cr, Hex(0x8c6bd6), h * 0.2, h * 0.8, 2);
        cairo_move_to(cr, w * 0.4, h * 0.35);
        cairo_line_to(cr, w * 0.66, h * 0.5);
        cairo_line_to(cr, w * 0.4, h * 0.65);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });
}

// ---------------------------------------------------------------------------------------------
// The boot screen: its picture, the logo and the loading bar. They are built-in pictures (the
// screen shows before any bundle has loaded), drawn at the size they are shown on a 1080 x 1920
// screen, so none needs a nine-slice border.

// Rolling hills: a band whose top edge is a sum of two waves, filled down to the bottom.
void Hill(cairo_t* cr, double w, double h, double base, double amplitude, double phase, Rgb color) {
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 48; ++i) {
        const double x = w * i / 48.0;
        const double t = x / w * 2 * kPi;
        cairo_line_to(cr, x, base - amplitude * (std::sin(t + phase) * 0.7 + std::sin(2.3 * t + phase * 1.7) * 0.3));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    FillShaded(cr, color, base - amplitude, h, 0);
}

// A small house with a pointed roof, a chimney and two lit windows, standing on (cx, ground).
void House(cairo_t* cr, double cx, double ground, double size) {
    const double bw = size, bh = size * 0.7;
    const double left = cx - bw / 2, top = ground - bh;
    cairo_rectangle(cr, cx + bw * 0.18, top - size * 0.5, bw * 0.14, size * 0.4);  // chimney
    FillShaded(cr, Hex(0x8a4b3c), top - size * 0.5, top, size * 0.02);
    cairo_rectangle(cr, left, top, bw, bh);
    FillShaded(cr, Hex(0xf1d9b0), top, ground, size * 0.025);
    cairo_move_to(cr, left - bw * 0.12, top + size * 0.02);
    cairo_line_to(cr, cx, top - size * 0.55);
    cairo_line_to(cr, left + bw * 1.12, top + size * 0.02);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xc8463a), top - size * 0.55, top, size * 0.03);
    for (int i = 0; i < 2; ++i) {
        const double wx = left + bw * (i == 0 ? 0.14 : 0.62);
        RoundRectPath(cr, wx, top + bh * 0.2, bw * 0.24, bh * 0.3, size * 0.03);
        FillShaded(cr, Hex(0xffd75e), top + bh * 0.2, top + bh * 0.5, size * 0.02);
    }
    RoundRectPath(cr, cx - bw * 0.1, ground - bh * 0.5, bw * 0.2, bh * 0.5, size * 0.04);
    FillShaded(cr, Hex(0x6b3f2a), ground - bh * 0.5, ground, size * 0.02);
}

void DrawBootPicture(cairo_t* cr, double w, double h) {
    // Evening sky: deep blue above, warm near the horizon.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.7);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.2, 0.45);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.55, 0.45, 0.75);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.98, 0.72, 0.55);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Stars from a fixed sequence, so every run places them alike.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 60; ++i) {
        const double x = next() * w, y = next() * h * 0.35, r = 1.5 + next() * 3.0;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 0.9, 0.5 + next() * 0.5);
        cairo_fill(cr);
    }
    // A low sun behind the hills.
    cairo_arc(cr, w * 0.72, h * 0.5, w * 0.16, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1.0, 0.86, 0.45, 0.9);
    cairo_fill(cr);
    Hill(cr, w, h, h * 0.6, h * 0.04, 0.8, Hex(0x7fb86a));
    // The house on a knoll of its own, the top of the hill; the nearer hills hide its foot.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h * 0.74);
    cairo_curve_to(cr, w * 0.2, h * 0.66, w * 0.28, h * 0.555, w * 0.5, h * 0.555);
    cairo_curve_to(cr, w * 0.72, h * 0.555, w * 0.8, h * 0.66, w, h * 0.74);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x6cae5c), h * 0.545, h * 0.75, 0);
    House(cr, w * 0.5, h * 0.56, w * 0.2);
    Hill(cr, w, h, h * 0.68, h * 0.05, 2.6, Hex(0x5ea452));
    // The nearest hill is dark enough for the white progress line over it to read.
    Hill(cr, w, h, h * 0.8, h * 0.03, 4.1, Hex(0x2f6d36));
    // The six pieces floating up like balloons, in two loose rows.
    const double piece = w * 0.13;
    const double spots[6][2] = {{0.12, 0.76}, {0.3, 0.84}, {0.52, 0.79}, {0.72, 0.86}, {0.88, 0.77}, {0.2, 0.93}};
    for (int c = 1; c <= 6; ++c) {
        cairo_save(cr);
        cairo_translate(cr, w * spots[c - 1][0] - piece / 2, h * spots[c - 1][1] - piece / 2);
        DrawPiece(cr, piece, piece, c);
        cairo_restore(cr);
    }
}

void DrawLogo(cairo_t* cr, double w, double h) {
    // A ribbon banner under the name, a roof over it.
    DrawBanner(cr, w, h, Hex(0x9b5ad6));
    cairo_move_to(cr, w * 0.36, h * 0.26);
    cairo_line_to(cr, w * 0.5, h * 0.04);
    cairo_line_to(cr, w * 0.64, h * 0.26);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xe5493a), h * 0.04, h * 0.26, h * 0.02);
    StrokeTextCentered(cr, "HOLLOWTOP", w / 2, h * 0.56, h * 0.2, Hex(0xffe07a), h * 0.032);
}

// Board effects: the line blast across a row, a round burst, the rainbow beam and the ice glow.
void AddEffects(Builder& b) {
    b.Add("line_blast", "effects", kCell * 10, kCell / 2, [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.85, 0.3, 0.0);
        cairo_pattern_add_color_stop_rgba(glow, 0.5, 1.0, 0.98, 0.85, 1.0);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.85, 0.3, 0.0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    });
    const auto radial = [](cairo_t* cr, double w, double h, double r, double g, double bl) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 1.0, 1.0, 0.95);
        cairo_pattern_add_color_stop_rgba(glow, 0.5, r, g, bl, 0.7);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, r, g, bl, 0.0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    };
    b.Add("burst", "effects", kCell, kCell, [radial](cairo_t* cr, double w, double h) { radial(cr, w, h, 1.0, 0.8, 0.3); });
    b.Add("ice_glow", "effects", kCell, kCell, [radial](cairo_t* cr, double w, double h) { radial(cr, w, h, 0.6, 0.85, 1.0); });
    // The room's build smoke and completion sparkle: soft discs in the map's common atlas.
    b.Add("room_smoke", "ui", kCell, kCell, [radial](cairo_t* cr, double w, double h) { radial(cr, w, h, 0.86, 0.84, 0.8); });
    b.Add("room_sparkle", "ui", kCell, kCell, [radial](cairo_t* cr, double w, double h) { radial(cr, w, h, 1.0, 0.85, 0.35); });
    b.Add("rainbow_beam", "effects", 20, 100, [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* bands = cairo_pattern_create_linear(0, 0, 0, h);
        const double colours[][3] = {{1, 0.3, 0.3}, {1, 0.8, 0.2}, {0.3, 0.9, 0.4}, {0.3, 0.6, 1}, {0.8, 0.4, 1}};
        for (int i = 0; i < 5; ++i)
            cairo_pattern_add_color_stop_rgba(bands, i / 4.0, colours[i][0], colours[i][1], colours[i][2], 0.9);
        cairo_rectangle(cr, w * 0.2, 0, w * 0.6, h);
        cairo_set_source(cr, bands);
        cairo_fill(cr);
        cairo_pattern_destroy(bands);
    });
}

// A round tree: a trunk under three overlapping leaf balls, standing on (cx, ground).
void Tree(cairo_t* cr, double cx, double ground, double size, Rgb leaves) {
    cairo_rectangle(cr, cx - size * 0.07, ground - size * 0.55, size * 0.14, size * 0.55);
    FillShaded(cr, Hex(0x7a4e2d), ground - size * 0.55, ground, size * 0.015);
    const double balls[3][3] = {{-0.2, 0.75, 0.28}, {0.2, 0.75, 0.28}, {0.0, 0.95, 0.34}};
    for (const auto& ball : balls) {
        cairo_arc(cr, cx + size * ball[0], ground - size * ball[1], size * ball[2], 0, 2 * kPi);
        FillShaded(cr, leaves, ground - size * 1.3, ground - size * 0.45, size * 0.02);
    }
}

// A soft cloud of four puffs centred on (cx, cy).
void Cloud(cairo_t* cr, double cx, double cy, double size) {
    const double puffs[4][3] = {{-0.35, 0.08, 0.26}, {0.0, -0.05, 0.36}, {0.35, 0.06, 0.28}, {0.12, 0.14, 0.26}};
    for (const auto& puff : puffs) cairo_arc(cr, cx + size * puff[0], cy + size * puff[1], size * puff[2], 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill(cr);
}

// The login screen's picture: the house on its hilltop on a bright day, a path winding up to it
// through a garden, trees and flowers. It is lighter and greener than the evening boot picture,
// so the two screens are told apart at a glance; the title panel and the play button of the
// login window carry their own backgrounds, so no text is drawn straight on the picture.
void DrawLoginPicture(cairo_t* cr, double w, double h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.6);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.25, 0.55, 0.88);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.72, 0.88, 0.98);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // The sun with a pale halo, high on the left.
    cairo_arc(cr, w * 0.18, h * 0.1, w * 0.13, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1.0, 0.97, 0.75, 0.45);
    cairo_fill(cr);
    cairo_arc(cr, w * 0.18, h * 0.1, w * 0.085, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1.0, 0.9, 0.45);
    cairo_fill(cr);
    Cloud(cr, w * 0.7, h * 0.08, w * 0.22);
    Cloud(cr, w * 0.38, h * 0.2, w * 0.16);
    Cloud(cr, w * 0.88, h * 0.27, w * 0.14);
    Hill(cr, w, h, h * 0.62, h * 0.035, 1.9, Hex(0x8fcf78));
    // The hilltop the house stands on, below the title panel of the login window.
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h * 0.78);
    cairo_curve_to(cr, w * 0.18, h * 0.69, w * 0.3, h * 0.58, w * 0.55, h * 0.58);
    cairo_curve_to(cr, w * 0.78, h * 0.58, w * 0.86, h * 0.67, w, h * 0.72);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0x6fba5a), h * 0.57, h * 0.85, 0);
    Tree(cr, w * 0.24, h * 0.665, w * 0.16, Hex(0x3f9a48));
    Tree(cr, w * 0.85, h * 0.65, w * 0.13, Hex(0x4aa653));
    House(cr, w * 0.55, h * 0.59, w * 0.24);
    // The path from the bottom of the screen up to the door.
    cairo_move_to(cr, w * 0.36, h);
    cairo_curve_to(cr, w * 0.45, h * 0.84, w * 0.7, h * 0.74, w * 0.545, h * 0.59);
    cairo_line_to(cr, w * 0.565, h * 0.59);
    cairo_curve_to(cr, w * 0.8, h * 0.74, w * 0.62, h * 0.85, w * 0.66, h);
    cairo_close_path(cr);
    FillShaded(cr, Hex(0xe3c58f), h * 0.58, h, 0);
    Hill(cr, w, h, h * 0.84, h * 0.025, 3.3, Hex(0x4f9e48));
    // Flowers in the near grass from a fixed sequence, so every run places them alike.
    std::uint32_t seed = 424242u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / double(1u << 24);
    };
    const std::uint32_t petals[] = {0xf07ab4, 0xffd23f, 0xffffff, 0xe5493a, 0x9b5ad6};
    for (int i = 0; i < 70; ++i) {
        const double x = next() * w, y = h * (0.87 + next() * 0.12), r = w * (0.008 + next() * 0.008);
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        const Rgb c = Hex(petals[i % 5]);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
    }
}

// The advertising-tracking guide's picture: a phone whose screen shows the system's permission
// prompt, its question as grey lines and its two answers as buttons. The picture for the older
// systems ("13") shows the settings switch the player turns instead, beside the prompt.
void DrawTrackingGuide(cairo_t* cr, double w, double h, bool settingsSwitch) {
    const double pw = h * 0.56, ph = h * 0.94;
    const double px = settingsSwitch ? w * 0.04 : (w - pw) / 2, py = h * 0.03;
    RoundRectPath(cr, px, py, pw, ph, pw * 0.12);
    FillShaded(cr, Hex(0x2b2f3a), py, py + ph, pw * 0.02);
    RoundRectPath(cr, px + pw * 0.06, py + ph * 0.06, pw * 0.88, ph * 0.88, pw * 0.06);
    cairo_set_source_rgb(cr, 0.82, 0.9, 0.98);
    cairo_fill(cr);
    // The prompt: a white card with a title bar, three lines of text and two buttons.
    const double cx = px + pw * 0.12, cy = py + ph * 0.26, cw = pw * 0.76, ch = ph * 0.5;
    RoundRectPath(cr, cx, cy, cw, ch, cw * 0.08);
    FillShaded(cr, Hex(0xffffff), cy, cy + ch, 2);
    for (int i = 0; i < 4; ++i) {
        const double lw = i == 0 ? cw * 0.6 : cw * (0.78 - 0.1 * (i % 2));
        RoundRectPath(cr, cx + (cw - lw) / 2, cy + ch * (0.1 + 0.11 * i), lw, ch * 0.055, ch * 0.027);
        cairo_set_source_rgb(cr, i == 0 ? 0.2 : 0.55, i == 0 ? 0.22 : 0.57, i == 0 ? 0.28 : 0.62);
        cairo_fill(cr);
    }
    const Rgb answers[2] = {Hex(0x3a8fe0), Hex(0x9aa0a6)};
    for (int i = 0; i < 2; ++i) {
        RoundRectPath(cr, cx + cw * 0.08, cy + ch * (0.58 + 0.2 * i), cw * 0.84, ch * 0.15, ch * 0.07);
        FillShaded(cr, answers[i], cy + ch * (0.58 + 0.2 * i), cy + ch * (0.73 + 0.2 * i), 1.5);
    }
    if (!settingsSwitch) return;
    // The settings row: a rounded track with its knob switched on, and an arrow from the phone.
    const double sx = w * 0.62, sy = h * 0.42, sw = w * 0.3, sh = h * 0.16;
    RoundRectPath(cr, sx, sy, sw, sh, sh / 2);
    FillShaded(cr, Hex(0x4cc04a), sy, sy + sh, 2);
    cairo_arc(cr, sx + sw - sh / 2, sy + sh / 2, sh * 0.4, 0, 2 * kPi);
    FillShaded(cr, Hex(0xffffff), sy, sy + sh, 1.5);
    cairo_set_source_rgb(cr, 0.25, 0.28, 0.35);
    cairo_set_line_width(cr, h * 0.035);
    Arrow(cr, px + pw * 1.06, sy + sh / 2, sx - w * 0.02, sy + sh / 2, h * 0.09);
}

void AddBoot(Builder& b) {
    b.Add("loading_bg", "boot", 1080, 1920, DrawBootPicture);
    b.Add("loading_logo", "boot", 800, 360, DrawLogo);
    b.Add("loading_bar_bg", "boot", 840, 72, [](cairo_t* cr, double w, double h) {
        DrawPanel(cr, w, h, Hex(0x3b2d5c), h * 0.45);
    });
    b.Add("loading_bar_fill", "boot", 840, 72, [](cairo_t* cr, double w, double h) {
        RoundRectPath(cr, 6, 8, w - 12, h - 16, (h - 16) * 0.5);
        FillShaded(cr, Hex(0x7ed957), 8, h - 8, 2);
        RoundRectPath(cr, 18, 14, w - 36, (h - 16) * 0.3, (h - 16) * 0.15);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
        cairo_fill(cr);
    });
}

// The digit sprites of the number rows: "num_0" to "num_9" and the multiplier sign "num_X",
// gold strokes on a clear ground so a row reads over any panel.
// The login screen's picture goes to a group of its own, packed into the login window's bundle,
// so it is loaded with the login window and let go with it.
void AddLogin(Builder& b) { b.Add("login_bg", "login", 1080, 1920, DrawLoginPicture); }

void AddDigits(Builder& b) {
    const auto digit = [](std::string glyph) {
        return [glyph](cairo_t* cr, double w, double h) {
            StrokeTextCentered(cr, glyph, w / 2, h / 2, h * 0.72, Hex(0xffd23f), h * 0.13);
        };
    };
    for (int d = 0; d <= 9; ++d) b.Add("num_" + std::to_string(d), "ui", 60, 80, digit(std::to_string(d)));
    b.Add("num_X", "ui", 60, 80, digit("X"));
}

// The intro's title card, shown while the intro video plays. It is a built-in resource: the intro
// scene is built before any bundle loads.
void DrawIntroCard(cairo_t* cr, double w, double h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.10, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.55, 0.30, 0.55);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    Hill(cr, w, h, h * 0.78, h * 0.03, 0.0, Hex(0x3d6b4a));
    Hill(cr, w, h, h * 0.86, h * 0.025, 1.7, Hex(0x2f5a3c));
    House(cr, w * 0.5, h * 0.78, w * 0.34);
    StrokeTextCentered(cr, "HOLLOWTOP", w / 2, h * 0.24, h * 0.045, Hex(0xffe07a), h * 0.009);
}

void AddIntro(Builder& b) {
    b.Add("intro_title", "boot", 1080, 1920, DrawIntroCard);
    b.Add("intro_skip", "boot", 260, 110, [](cairo_t* cr, double w, double h) {
        DrawButton(cr, w, h, Hex(0x3f8fdb), Hex(0xffffff));
        StrokeTextCentered(cr, "SKIP", w / 2, h / 2, h * 0.42, Hex(0xffffff), h * 0.07);
    });
}

// The rooms of the home decoration: their backgrounds, furniture, icons and pictures.
void AddRooms(Builder& b) {
    for (SpriteSpec& s : RoomSprites()) b.Add(s.name, s.group, s.width, s.height, std::move(s.draw));
}

// ---------------------------------------------------------------------------------------------
// The drawn parts of the layer views: outline pieces of links, cups and glass, lights and hp
// marks, the pipe's stars and shadows, the curtain's bar, covers and doors. Each is drawn on a
// canvas the size of its obstacle's footprint, at the place of its part, so a template shows it
// without offsets. Coordinates are fractions of the canvas, y downwards.

struct PartStroke {
    char kind;  // 'L' line, 'D' dot (centre, radius), 'R' panel, 'S' shadow, 'O' frame, 'T' tick
    double a, b, c, d;
};

struct LayerViewPart {
    const char* name;
    int element;
    int cellsX, cellsY;
    std::uint32_t rgb;
    PartStroke strokes[4];
};

const LayerViewPart kLayerViewParts[] = {
    {"link_line_left_up_in", Link, 1, 1, 0x1f3b7a, {{'L', 0.06, 0.5, 0.06, 0.06}, {'L', 0.06, 0.06, 1.0, 0.06}}},
    {"link_line_right_up_in", Link, 1, 1, 0x1f3b7a, {{'L', 0.5, 0.06, 0.94, 0.06}, {'L', 0.94, 0.06, 0.94, 0.5}}},
    {"link_line_left_down_in", Link, 1, 1, 0x1f3b7a, {{'L', 0.06, 0, 0.06, 0.94}, {'L', 0.06, 0.94, 1.0, 0.94}}},
    {"link_line_right_down_in", Link, 1, 1, 0x1f3b7a, {{'L', 0.94, 0, 0.94, 0.94}, {'L', 0.5, 0.94, 0.94, 0.94}}},
    {"link_line_left_up_forleft", Link, 1, 1, 0x1f3b7a, {{'L', 0, 0.06, 1.0, 0.06}}},
    {"link_line_right_down_fordownandrightdown", Link, 1, 1, 0x1f3b7a, {{'L', 0.94, 0, 0.94, 0.94}, {'L', 0.94, 0.94, 1.0, 0.94}}},
    {"link_line_right_down_fordown", Link, 1, 1, 0x1f3b7a, {{'L', 0.94, 0, 0.94, 1.0}}},
    {"link_line_left_down_fordownandleftandleftdown", Link, 1, 1, 0x1f3b7a, {{'D', 0.0, 1.0, 0.04, 0}}},
    {"link_line_left_down_forleft", Link, 1, 1, 0x1f3b7a, {{'L', 0, 0.94, 1.0, 0.94}}},
    {"link_line_left_down_fordown", Link, 1, 1, 0x1f3b7a, {{'L', 0.06, 0, 0.06, 1.0}}},
    {"link_line_left_down_forleftandleftdown", Link, 1, 1, 0x1f3b7a, {{'L', 0, 0.94, 1.0, 0.94}, {'D', 0.0, 0.94, 0.04, 0}}},
    {"link_line_left_down_fordownandleftdown", Link, 1, 1, 0x1f3b7a, {{'L', 0.06, 0, 0.06, 1.0}, {'D', 0.06, 1.0, 0.04, 0}}},
    {"link_line_left_down_fordownandleft", Link, 1, 1, 0x1f3b7a, {{'L', 0, 0.94, 0.06, 0.94}, {'L', 0.06, 0.94, 0.06, 1.0}}},
    {"cups_line_up", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0, 0.06, 1, 0.06}}},
    {"cups_line_down", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0, 0.94, 1, 0.94}}},
    {"cups_line_left", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.06, 0, 0.06, 1}}},
    {"cups_line_right", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.94, 0, 0.94, 1}}},
    {"cups_line_upleftadd", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0, 0.06, 0.12, 0.06}}},
    {"cups_line_downleftadd", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0, 0.94, 0.12, 0.94}}},
    {"cups_line_leftdownadd", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.06, 0.88, 0.06, 1}}},
    {"cups_line_rightdownadd", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.94, 0.88, 0.94, 1}}},
    {"cups_line_left_up_in", CupsGroup, 1, 1, 0x7a4a2a, {{'D', 0.06, 0.06, 0.05, 0}}},
    {"cups_line_right_up_in", CupsGroup, 1, 1, 0x7a4a2a, {{'D', 0.94, 0.06, 0.05, 0}}},
    {"cups_line_left_down_in", CupsGroup, 1, 1, 0x7a4a2a, {{'D', 0.06, 0.94, 0.05, 0}}},
    {"cups_line_right_down_in", CupsGroup, 1, 1, 0x7a4a2a, {{'D', 0.94, 0.94, 0.05, 0}}},
    {"cups_line_left_down_out", CupsGroup, 1, 1, 0x7a4a2a, {{'D', 0, 1.0, 0.06, 0}}},
    {"cups_line_left_down_forleftandleftdown", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0, 0.94, 0.12, 0.94}, {'D', 0.02, 0.94, 0.035, 0}}},
    {"cups_line_left_down_fordownandleftdown", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.06, 0.88, 0.06, 1}, {'D', 0.06, 0.98, 0.035, 0}}},
    {"cups_line_right_down_fordownandrightdown", CupsGroup, 1, 1, 0x7a4a2a, {{'L', 0.94, 0.88, 0.94, 1}, {'D', 0.94, 0.98, 0.035, 0}}},
    {"cups_line_bgleftadd", CupsGroup, 1, 1, 0x7a4a2a, {{'S', 0, 0.1, 0.1, 0.8}}},
    {"cups_line_bgdownadd", CupsGroup, 1, 1, 0x7a4a2a, {{'S', 0.1, 0.9, 0.8, 0.1}}},
    {"glassbox_corner2", GlassBox, 1, 1, 0xd04a78, {{'L', 0.06, 0.4, 0.06, 0.06}, {'L', 0.06, 0.06, 0.4, 0.06}}},
    {"glassbox_corner3", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.06, 0.94, 0.06}, {'L', 0.94, 0.06, 0.94, 0.4}}},
    {"glassbox_corner4", GlassBox, 1, 1, 0xd04a78, {{'L', 0.06, 0.6, 0.06, 0.94}, {'L', 0.06, 0.94, 0.4, 0.94}}},
    {"glassbox_corner5", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.94, 0.94, 0.94}, {'L', 0.94, 0.94, 0.94, 0.6}}},
    {"glassbox_corner6", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.94, 1, 0.94}}},
    {"glassbox_corner7", GlassBox, 1, 1, 0xd04a78, {{'L', 0.06, 0.6, 0.06, 1}}},
    {"glassbox_corner8", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.06, 1, 0.06}}},
    {"glassbox_corner9", GlassBox, 1, 1, 0xd04a78, {{'L', 0.94, 0.6, 0.94, 1}}},
    {"glassbox_corner10", GlassBox, 1, 1, 0xd04a78, {{'D', 1, 1, 0.05, 0}}},
    {"glassbox_corner11", GlassBox, 1, 1, 0xd04a78, {{'D', 0.94, 0.06, 0.04, 0}}},
    {"glassbox_corner12", GlassBox, 1, 1, 0xd04a78, {{'D', 0.94, 0.94, 0.04, 0}}},
    {"glassbox_corner13", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.06, 1, 0.06}, {'D', 1.0, 0.06, 0.04, 0}}},
    {"glassbox_corner14", GlassBox, 1, 1, 0xd04a78, {{'L', 0.94, 0.6, 0.94, 1}, {'D', 0.94, 1.0, 0.04, 0}}},
    {"glassbox_corner15", GlassBox, 1, 1, 0xd04a78, {{'L', 0.94, 0.94, 1, 0.94}, {'L', 0.94, 0.94, 0.94, 1}}},
    {"glassbox_corner16", GlassBox, 1, 1, 0xd04a78, {{'L', 0.6, 0.94, 1, 0.94}, {'D', 1.0, 0.94, 0.04, 0}}},
    {"washingmachine_light1", Machine, 2, 2, 0xffd23c, {{'D', 0.3, 0.12, 0.05, 0}}},
    {"washingmachine_hp1", Machine, 2, 2, 0x3a9ad9, {{'R', 0.22, 0.84, 0.16, 0.07}}},
    {"washingmachine_light2", Machine, 2, 2, 0xffd23c, {{'D', 0.5, 0.12, 0.05, 0}}},
    {"washingmachine_hp2", Machine, 2, 2, 0x3a9ad9, {{'R', 0.42, 0.84, 0.16, 0.07}}},
    {"washingmachine_light3", Machine, 2, 2, 0xffd23c, {{'D', 0.7, 0.12, 0.05, 0}}},
    {"washingmachine_hp3", Machine, 2, 2, 0x3a9ad9, {{'R', 0.62, 0.84, 0.16, 0.07}}},
    {"co_hardmachine_hp1", HardMachine, 2, 2, 0xe0a030, {{'R', 0.14, 0.84, 0.12, 0.07}}},
    {"co_hardmachine_hp2", HardMachine, 2, 2, 0xe0a030, {{'R', 0.29, 0.84, 0.12, 0.07}}},
    {"co_hardmachine_hp3", HardMachine, 2, 2, 0xe0a030, {{'R', 0.44, 0.84, 0.12, 0.07}}},
    {"co_hardmachine_hp4", HardMachine, 2, 2, 0xe0a030, {{'R', 0.59, 0.84, 0.12, 0.07}}},
    {"co_hardmachine_hp5", HardMachine, 2, 2, 0xe0a030, {{'R', 0.74, 0.84, 0.12, 0.07}}},
    {"co_icebox_hp1", IceBox, 2, 2, 0xbfe8ff, {{'O', 0.05, 0.05, 0.9, 0.9}}},
    {"co_icebox_hp2", IceBox, 2, 2, 0xbfe8ff, {{'O', 0.12, 0.12, 0.76, 0.76}}},
    {"co_icebox_hp3", IceBox, 2, 2, 0xbfe8ff, {{'O', 0.19, 0.19, 0.62, 0.62}}},
    {"co_icebox_hp4", IceBox, 2, 2, 0xbfe8ff, {{'O', 0.26, 0.26, 0.48, 0.48}}},
    {"co_juicebox_juice1", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.15, 0.3, 0.1, 0.2}}},
    {"co_juicebox_juice2", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.29, 0.3, 0.1, 0.2}}},
    {"co_juicebox_juice3", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.43, 0.3, 0.1, 0.2}}},
    {"co_juicebox_juice4", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.57, 0.3, 0.1, 0.2}}},
    {"co_juicebox_juice5", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.71, 0.3, 0.1, 0.2}}},
    {"co_juicebox_juice6", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.15, 0.58, 0.1, 0.2}}},
    {"co_juicebox_juice7", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.29, 0.58, 0.1, 0.2}}},
    {"co_juicebox_juice8", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.43, 0.58, 0.1, 0.2}}},
    {"co_juicebox_juice9", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.57, 0.58, 0.1, 0.2}}},
    {"co_juicebox_juice10", JuiceBox, 2, 2, 0xf08a2a, {{'R', 0.71, 0.58, 0.1, 0.2}}},
    {"co_juicebox_cover", JuiceBox, 2, 2, 0xb98d5a, {{'R', 0.1, 0.22, 0.8, 0.6}, {'L', 0.5, 0.26, 0.5, 0.78}, {'D', 0.44, 0.52, 0.03, 0}, {'D', 0.56, 0.52, 0.03, 0}}},
    {"co_explodebox_candle1", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.47, 0.07, 0.06, 0.14}}},
    {"co_explodebox_candle2", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.725, 0.175, 0.06, 0.14}}},
    {"co_explodebox_candle3", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.83, 0.43, 0.06, 0.14}}},
    {"co_explodebox_candle4", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.725, 0.685, 0.06, 0.14}}},
    {"co_explodebox_candle5", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.47, 0.79, 0.06, 0.14}}},
    {"co_explodebox_candle6", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.215, 0.685, 0.06, 0.14}}},
    {"co_explodebox_candle7", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.11, 0.43, 0.06, 0.14}}},
    {"co_explodebox_candle8", ExplodeBox, 2, 2, 0xfff0a0, {{'R', 0.215, 0.175, 0.06, 0.14}}},
    {"wardrobe_door", BowlingBox, 2, 2, 0x8a5a34, {{'R', 0.18, 0.14, 0.64, 0.72}}},
    {"wardrobe_pin1", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.25, 0.38, 0.06, 0}}},
    {"wardrobe_pin2", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.5, 0.38, 0.06, 0}}},
    {"wardrobe_pin3", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.75, 0.38, 0.06, 0}}},
    {"wardrobe_pin4", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.25, 0.64, 0.06, 0}}},
    {"wardrobe_pin5", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.5, 0.64, 0.06, 0}}},
    {"wardrobe_pin6", BowlingBox, 2, 2, 0xf4f4f4, {{'D', 0.75, 0.64, 0.06, 0}}},
    {"basket_cover0", BlueBasket, 1, 1, 0x4a78d0, {{'R', 0.12, 0.12, 0.76, 0.2}}},
    {"basket_cover1", BlueBasket, 1, 1, 0x4a78d0, {{'R', 0.12, 0.12, 0.76, 0.12}}},
    {"basket_cover2", BlueBasket, 1, 1, 0x4a78d0, {{'R', 0.12, 0.12, 0.76, 0.36}}},
    {"basket_cover3", BlueBasket, 1, 1, 0x2c4f99, {{'R', 0.1, 0.1, 0.8, 0.8}}},
    {"co_bird_up", Hat, 1, 1, 0xc0392b, {{'R', 0.16, 0.1, 0.68, 0.22}}},
    {"co_bird_down", Hat, 1, 1, 0xc0392b, {{'R', 0.1, 0.72, 0.8, 0.14}}},
    {"phonograph_vfx", Crucible, 1, 1, 0xffe27a, {{'D', 0.78, 0.2, 0.06, 0}, {'D', 0.86, 0.36, 0.04, 0}}},
    {"chain_ring1", Cage, 1, 1, 0xc9ccd6, {{'O', 0.08, 0.4, 0.2, 0.2}}},
    {"chain_ring2", Cage, 1, 1, 0xc9ccd6, {{'O', 0.72, 0.4, 0.2, 0.2}}},
    {"susliks_item", Susliks, 1, 1, 0xe0b060, {{'D', 0.5, 0.55, 0.16, 0}}},
    {"co_hardpipe_shadow", HardPipe, 1, 1, 0x000000, {{'S', 0.08, 0.72, 0.84, 0.14}}},
    {"co_hardpipe_segment_shadow", HardPipe, 1, 1, 0x000000, {{'S', 0.0, 0.72, 1.0, 0.14}}},
    {"co_hardpipe_star1", HardPipe, 1, 1, 0xfff6c0, {{'D', 0.25, 0.3, 0.07, 0}}},
    {"co_hardpipe_star2", HardPipe, 1, 1, 0xffc46a, {{'D', 0.75, 0.3, 0.07, 0}}},
    {"co_hardpipe_star3", HardPipe, 1, 1, 0xfff6c0, {{'D', 0.25, 0.7, 0.07, 0}}},
    {"co_hardpipe_star4", HardPipe, 1, 1, 0xffc46a, {{'D', 0.75, 0.7, 0.07, 0}}},
    {"curtain_bar", Curtain, 1, 1, 0x8a5a2a, {{'R', 0, 0.02, 1, 0.1}}},
    {"curtain_bar_end", Curtain, 1, 1, 0x8a5a2a, {{'R', 0.1, 0.0, 0.8, 0.14}}},
    {"curtain_ring", Curtain, 1, 1, 0xd9b44a, {{'O', 0.4, 0.0, 0.2, 0.16}}},
    {"curtain_finished", Curtain, 1, 1, 0x36c24a, {{'T', 0, 0, 0, 0}}},
};

void DrawLayerViewPart(cairo_t* cr, double w, double h, const LayerViewPart& part) {
    const Rgb colour = Hex(part.rgb);
    const double line = kCell * 0.07;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const PartStroke& s : part.strokes) {
        switch (s.kind) {
            case 'L':
                cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
                cairo_set_line_width(cr, line);
                cairo_move_to(cr, s.a * w, s.b * h);
                cairo_line_to(cr, s.c * w, s.d * h);
                cairo_stroke(cr);
                break;
            case 'D':
                cairo_arc(cr, s.a * w, s.b * h, s.c * std::min(w, h), 0, 2 * kPi);
                FillShaded(cr, colour, (s.b - s.c) * h, (s.b + s.c) * h, line * 0.3);
                break;
            case 'R':
                RoundRectPath(cr, s.a * w, s.b * h, s.c * w, s.d * h, std::min(s.c * w, s.d * h) * 0.3);
                FillShaded(cr, colour, s.b * h, (s.b + s.d) * h, line * 0.3);
                break;
            case 'S':
                RoundRectPath(cr, s.a * w, s.b * h, s.c * w, s.d * h, std::min(s.c * w, s.d * h) * 0.4);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
                cairo_fill(cr);
                break;
            case 'O':
                RoundRectPath(cr, s.a * w, s.b * h, s.c * w, s.d * h, std::min(s.c * w, s.d * h) * 0.2);
                cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.85);
                cairo_set_line_width(cr, line * 0.6);
                cairo_stroke(cr);
                break;
            case 'T':
                cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
                cairo_set_line_width(cr, line * 1.5);
                cairo_move_to(cr, w * 0.25, h * 0.52);
                cairo_line_to(cr, w * 0.43, h * 0.7);
                cairo_line_to(cr, w * 0.76, h * 0.32);
                cairo_stroke(cr);
                break;
            default: break;
        }
    }
}

void AddLayerViewParts(Builder& b) {
    for (const LayerViewPart& part : kLayerViewParts) {
        b.Add(part.name, ObstacleGroup(part.element), kCell * part.cellsX, kCell * part.cellsY,
              [&part](cairo_t* cr, double w, double h) { DrawLayerViewPart(cr, w, h, part); });
    }
    // The paint can's lid, which flies off when the can opens.
    b.Add("paintcan_lid", ObstacleGroup(UnderCreamCan), kCell, kCell / 2, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, w * 0.42, h * 0.36);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        FillShaded(cr, Hex(0xc8ccd4), h * 0.14, h * 0.86, 2);
    });
}

// The swap's speed lines and the in-level boosters' tools: the hammer that strikes a cell, the
// drill that runs along a row, the saw that runs along a column and the dark band the saw passes
// under at the top of the screen.
void AddBoosterEffects(Builder& b) {
    b.Add("speedline", "effects", kCell * 2, kCell / 2, [](cairo_t* cr, double w, double h) {
        // Streaks that fade toward the side the pieces come from.
        const double rows[][2] = {{0.2, 0.55}, {0.42, 0.9}, {0.64, 0.7}, {0.84, 0.45}};
        for (const auto& r : rows) {
            cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(fade, 0.0, 1, 1, 1, 0.0);
            cairo_pattern_add_color_stop_rgba(fade, 1.0, 1, 1, 1, 0.85);
            RoundRectPath(cr, w * (1.0 - r[1]), h * r[0] - 2.5, w * r[1], 5, 2.5);
            cairo_set_source(cr, fade);
            cairo_fill(cr);
            cairo_pattern_destroy(fade);
        }
    });
    b.Add("big_hammer", "effects", 180, 180, [](cairo_t* cr, double w, double h) {
        // The handle from the lower left, the head across its top end.
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.5);
        cairo_rotate(cr, -0.6);
        RoundRectPath(cr, -w * 0.06, -h * 0.2, w * 0.12, h * 0.62, w * 0.05);
        FillShaded(cr, Hex(0xa0643a), -h * 0.2, h * 0.42, 3);
        RoundRectPath(cr, -w * 0.3, -h * 0.42, w * 0.6, h * 0.26, w * 0.05);
        FillShaded(cr, Hex(0x8b96a8), -h * 0.42, -h * 0.16, 4);
        cairo_restore(cr);
    });
    b.Add("big_drill", "effects", 200, 110, [](cairo_t* cr, double w, double h) {
        // A body on the left and a ridged bit pointing right.
        RoundRectPath(cr, w * 0.04, h * 0.2, w * 0.42, h * 0.6, h * 0.14);
        FillShaded(cr, Hex(0xe8a33a), h * 0.2, h * 0.8, 3);
        cairo_move_to(cr, w * 0.44, h * 0.24);
        cairo_line_to(cr, w * 0.97, h * 0.5);
        cairo_line_to(cr, w * 0.44, h * 0.76);
        cairo_close_path(cr);
        FillShaded(cr, Hex(0xb7c0cc), h * 0.24, h * 0.76, 3);
        cairo_set_source_rgba(cr, 0.25, 0.28, 0.33, 0.8);
        cairo_set_line_width(cr, 3);
        for (int i = 1; i <= 4; ++i) {
            const double x = w * (0.44 + 0.1 * i);
            const double half = h * 0.26 * (1.0 - 0.19 * i);
            cairo_move_to(cr, x - 6, h * 0.5 - half);
            cairo_line_to(cr, x + 6, h * 0.5 + half);
        }
        cairo_stroke(cr);
    });
    b.Add("big_saw", "effects", 160, 160, [](cairo_t* cr, double w, double h) {
        // A round blade with sixteen teeth and a hub.
        const double cx = w / 2, cy = h / 2, outer = w * 0.48, inner = w * 0.38;
        for (int i = 0; i < 32; ++i) {
            const double a = i * kPi / 16.0;
            const double r = i % 2 == 0 ? outer : inner;
            if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
            else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        }
        cairo_close_path(cr);
        FillShaded(cr, Hex(0xc9d1dc), cy - outer, cy + outer, 3);
        cairo_arc(cr, cx, cy, w * 0.12, 0, 2 * kPi);
        FillShaded(cr, Hex(0xd9453a), cy - w * 0.12, cy + w * 0.12, 3);
    });
    b.Add("big_saw_mask", "effects", 1080, 240, [](cairo_t* cr, double w, double h) {
        cairo_pattern_t* band = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(band, 0.0, 0.08, 0.05, 0.16, 0.85);
        cairo_pattern_add_color_stop_rgba(band, 1.0, 0.08, 0.05, 0.16, 0.0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, band);
        cairo_fill(cr);
        cairo_pattern_destroy(band);
    });
    // The setting-sail boat that brings the streak's rewards, one sail per streak step; the
    // rewards ride on its deck as their own sprites.
    for (int step = 1; step <= 3; ++step) {
        b.Add("sail_boat" + std::to_string(step), "effects", 600, 400, [step](cairo_t* cr, double w, double h) {
            cairo_move_to(cr, w * 0.02, h * 0.62);
            cairo_line_to(cr, w * 0.98, h * 0.62);
            cairo_line_to(cr, w * 0.82, h * 0.96);
            cairo_line_to(cr, w * 0.18, h * 0.96);
            cairo_close_path(cr);
            FillShaded(cr, Hex(0x9a6432), h * 0.62, h * 0.96, 4);
            cairo_set_source_rgb(cr, 0.45, 0.27, 0.12);
            cairo_set_line_width(cr, 6);
            cairo_move_to(cr, w * 0.08, h * 0.72);
            cairo_line_to(cr, w * 0.92, h * 0.72);
            cairo_stroke(cr);
            for (int k = 0; k < step; ++k) {
                const double x = w * (0.5 + (k - (step - 1) / 2.0) * 0.26);
                cairo_set_source_rgb(cr, 0.4, 0.25, 0.12);
                cairo_rectangle(cr, x - 4, h * 0.04, 8, h * 0.58);
                cairo_fill(cr);
                cairo_move_to(cr, x + 6, h * 0.06);
                cairo_curve_to(cr, x + w * 0.16, h * 0.18, x + w * 0.16, h * 0.34, x + 6, h * 0.42);
                cairo_close_path(cr);
                FillShaded(cr, Hex(0xf4f1e6), h * 0.06, h * 0.42, 2);
            }
            cairo_move_to(cr, w * 0.5, h * 0.0);
            cairo_line_to(cr, w * 0.56, h * 0.03);
            cairo_line_to(cr, w * 0.5, h * 0.06);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, 0.9, 0.25, 0.2);
            cairo_fill(cr);
        });
    }
    // The extra steps on their way to the step counter: a green disc with a plus.
    b.Add("addstep_fly", "effects", 96, 96, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w * 0.46, 0, 2 * kPi);
        FillShaded(cr, Hex(0x3fbf5a), h * 0.04, h * 0.96, 3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, w * 0.42, h * 0.2, w * 0.16, h * 0.6);
        cairo_rectangle(cr, w * 0.2, h * 0.42, w * 0.6, h * 0.16);
        cairo_fill(cr);
    });
    // The shuffle booster's swirl over the whole board: two white arrows chasing each other
    // round a circle.
    b.Add("big_resort", "effects", 256, 256, [](cairo_t* cr, double w, double h) {
        const double cx = w / 2, cy = h / 2, r = w * 0.36;
        cairo_set_line_width(cr, w * 0.07);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 2; ++i) {
            const double a0 = i * kPi + 0.25, a1 = a0 + kPi - 0.7;
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
            cairo_stroke(cr);
            // The arrow head at the arc's end, pointing along it.
            const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
            const double tx = -std::sin(a1), ty = std::cos(a1);
            const double nx = std::cos(a1), ny = std::sin(a1);
            const double len = w * 0.13, half = w * 0.09;
            cairo_move_to(cr, ex + tx * len, ey + ty * len);
            cairo_line_to(cr, ex + nx * half, ey + ny * half);
            cairo_line_to(cr, ex - nx * half, ey - ny * half);
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    });
}

}  // namespace

std::vector<SpriteSpec> BuildSprites() {
    Builder b;
    AddPieces(b);
    AddSpecials(b);
    AddObstacles(b);
    AddCollectIcons(b);
    AddLayerParts(b);
    AddItems(b);
    AddInterface(b);
    AddEffects(b);
    AddLevelWindows(b);
    AddBoot(b);
    AddLogin(b);
    AddDigits(b);
    AddIntro(b);
    AddRooms(b);
    AddLayerViewParts(b);
    AddBoosterEffects(b);
    for (SpriteSpec& s : BeginnerGiftPictures())
        if (b.names.insert(s.name).second) b.sprites.push_back(std::move(s));
    AddOfferPictures([&b](const std::string& name, int w, int h, OfferDraw draw) { b.Add(name, "ui", w, h, std::move(draw)); });
    for (GiftPicture& picture : GiftPictures()) b.Add(picture.name, "ui", picture.width, picture.height, std::move(picture.draw));
    for (SpriteSpec& sprite : SubscriptionPictures()) b.Add(sprite.name, sprite.group, sprite.width, sprite.height, sprite.draw, sprite.border);
    for (SpriteSpec& sprite : RoomWindowPictures()) b.Add(sprite.name, sprite.group, sprite.width, sprite.height, sprite.draw, sprite.border);
    for (SpriteSpec& sprite : SocialPictures()) b.Add(sprite.name, sprite.group, sprite.width, sprite.height, sprite.draw, sprite.border);
    for (SpriteSpec& sprite : CalendarPictures()) b.Add(sprite.name, sprite.group, sprite.width, sprite.height, sprite.draw, sprite.border);
    for (SpriteSpec& sprite : RacePictures()) b.Add(sprite.name, sprite.group, sprite.width, sprite.height, sprite.draw, sprite.border);
    return std::move(b.sprites);
}

std::vector<SoundSpec> BuildSounds() {
    std::vector<SoundSpec> sounds;
    std::set<std::string> seen;
    auto add = [&](std::string name, bool music) {
        if (seen.insert(name).second) sounds.push_back(SoundSpec{std::move(name), music});
    };
    add("sound_ingame", true);
    add("sound_inmap", true);
    for (const std::string& music : RoomMusic()) add(music, true);
    const char* effects[] = {
        "sound_Emittereatend", "sound_add_step", "sound_ads_adddiamond", "sound_bandtape_break", "sound_bandtape_hit",
        "sound_battlepass_getitem", "sound_battlepass_newlevel", "sound_battlepass_progress", "sound_bigbomb",
        "sound_bluebasket_close", "sound_bluebasket_hit", "sound_bluebasket_hit2", "sound_bluebasket_hit3",
        "sound_bomb", "sound_bomb_fly", "sound_bombandline", "sound_bombbomb", "sound_bombline", "sound_bowlingbox",
        "sound_buildfinish", "sound_button1", "sound_button_failed", "sound_cake", "sound_cake1", "sound_cake2",
        "sound_chaincollect", "sound_changefurniture", "sound_chess", "sound_chocolateline_eat", "sound_coin",
        "sound_coin_add", "sound_coin_use", "sound_collect", "sound_collect_finished", "sound_collect_getreward",
        "sound_collect_newrewardend", "sound_collect_newrewardshow", "sound_collect_showcount",
        "sound_collect_showdouble", "sound_colormachineeat", "sound_colormachinehpdown", "sound_crystal",
        "sound_crystal2", "sound_cupsgroup1", "sound_cupsgroup2", "sound_curtaincollect", "sound_curtainopen",
        "sound_diamond", "sound_dogfoodeatend", "sound_doublerainbow", "sound_drop", "sound_eatblock",
        "sound_eatmachine", "sound_eatundercream", "sound_exchange_faile", "sound_explorebox_break",
        "sound_explorebox_hit", "sound_fourflowerhpdown", "sound_fruit", "sound_fruitbox_gen", "sound_fruitbox_hit",
        "sound_fruitbox_remove", "sound_furaudiowithpartical", "sound_gamefaild", "sound_gamewin", "sound_genbomb",
        "sound_genflybomb", "sound_genrainbow", "sound_genrocket", "sound_genspecial", "sound_getheart",
        "sound_getreward", "sound_hardice", "sound_hardmachine_break", "sound_hardmachine_hit",
        "sound_hardmachine_hit2", "sound_hitphonograph", "sound_hradpipe1", "sound_hradpipe2",
        "sound_hudshow_battlepass", "sound_hudshow_piggybank", "sound_hudshow_piggybankprogress", "sound_icebox_eat",
        "sound_icebox_hpdown", "sound_icebox_hpdown1", "sound_juiceboxeat", "sound_levelpass", "sound_line",
        "sound_link", "sound_linkbomb", "sound_lottory_spine", "sound_luckybagcollect", "sound_machinerotate",
        "sound_mergerace_claimreward", "sound_mergerace_rush", "sound_neonboxcollect", "sound_neonboxhit",
        "sound_notecollect", "sound_packageeat", "sound_packagehpdown", "sound_packagepop", "sound_palette",
        "sound_pearloyster_broken", "sound_pearloyster_close", "sound_pearloyster_open", "sound_piggy_break",
        "sound_planeattack", "sound_progress", "sound_restore", "sound_rewardup", "sound_rocketfly",
        "sound_rockethit", "sound_seedbox", "sound_seedbox_gen", "sound_settingsailshow", "sound_show_help",
        "sound_show_reward", "sound_stamp", "sound_step_reward", "sound_team_help", "sound_undercreamcaneat",
        "sound_undercreamcanhpdown", "sound_useeatlinehor", "sound_useeatlinever", "sound_usehammer", "sound_wall",
        "sound_window_show"};
    for (const char* name : effects) add(name, false);
    // The eat sound of every element whose sound is named after its sprite base name.
    for (int e = 2; e <= TreasureBottle; ++e) {
        if (!kElements[e].base.empty()) add("sound_" + S(kElements[e].base), false);
    }
    return sounds;
}

}  // namespace artgen
