#pragma once
// The pictures of the room windows that the rest of the catalogue does not draw: the welcome
// window's accepted stamp and the aim that moves onto the stamp's place, the room list's marker
// of the room on screen, and the tintable glow of both windows.

#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The sprites, in the "ui" group.
std::vector<SpriteSpec> RoomWindowPictures();

}  // namespace artgen
