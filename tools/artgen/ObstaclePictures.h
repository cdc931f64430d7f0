#pragma once
// Pictures of the board's obstacle kinds: each kind is drawn as what it is (a washing machine
// with its drum, a mole peeping from its box, a cupboard of juice bottles, a chain, a curtain …)
// in a silhouette of its own, so no kind needs a letter code and none looks like a piece.

#include <cairo.h>

#include <string_view>

#include "framework/settings/records/GameEnums.h"
#include "tools/artgen/Painter.h"

namespace artgen {

// Draws the picture of `element` filling a w x h canvas, with `base` as its main colour (the
// caller darkens it for higher hp) and `hp` choosing a state where a kind shows one (an open or
// closed can or shell, the side a chain runs to). Returns false for a kind without a picture of
// its own, whose caller draws its plain shape.
bool DrawObstaclePicture(cairo_t* cr, GameElements element, double w, double h, Rgb base, int hp);

// The in-level boosters and the pre-game items as pictures: the hammer, the saw, the drill, the
// shuffle swirl, the extra moves, the double reward and the golden profile frame. `key` is the
// item's name without its prefix ("hammer", "5moves", "bomb_big"); false when the key names no
// tool drawn here.
bool DrawToolPicture(cairo_t* cr, std::string_view key, double w, double h);

}  // namespace artgen
