#pragma once
// The pictures of the stage race: the racers' cars and lanes, the finish flag, the reward boxes of
// the three winning ranks, the rank badges and the lanes' faces (sad for the last, a cheer for the
// one right behind the winners).

#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The sprites, in the "ui" group.
std::vector<SpriteSpec> RacePictures();

}  // namespace artgen
