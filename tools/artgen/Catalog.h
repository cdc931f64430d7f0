#pragma once
// The full set of pictures and sounds the generator makes, by asset name. Names are the ones the
// game's name helpers produce (piece, special and obstacle sprites by element, colour and hp;
// collect icons; item images; board floor and border; layer-view parts) plus the interface
// sprites and sounds the game's windows and rules name.

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

namespace artgen {

// Nine-slice borders in pixels (0 everywhere: not sliced).
struct Border {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SpriteSpec {
    std::string name;
    std::string group;  // sub-folder: pieces, specials, obstacles, board, icons, ui
    int width = 0;
    int height = 0;
    Border border;
    std::function<void(cairo_t*, double width, double height)> draw;
    // The board element whose picture this is (a plain picture of the kind, without a colour
    // mark), or 0: the checks compare the kinds' pictures with each other and with the pieces.
    int element = 0;
};

struct SoundSpec {
    std::string name;
    bool music = false;
};

std::vector<SpriteSpec> BuildSprites();
std::vector<SoundSpec> BuildSounds();

// Pixels per world unit of every sprite: a board cell (1.1 units) is 110 pixels.
constexpr int kPixelsPerUnit = 100;
constexpr int kCell = 110;

}  // namespace artgen
