#pragma once
// The pictures of the beginner gift windows that the rest of the catalogue does not draw: the
// safe panels behind the ad gift's locks in their blue and red looks, the chain across a locked
// box, the two discount badges of the money gift and the infinite-lives heart.

#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The sprites, in the "ui" group.
std::vector<SpriteSpec> BeginnerGiftPictures();

}  // namespace artgen
