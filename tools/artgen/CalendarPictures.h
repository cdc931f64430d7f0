#pragma once
// The pictures of the calendar gifts: the seven-day reward's day cells (today's, another day's and,
// in the skins that mark it so, a claimed day's), and the points badge of the event rewards.

#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The sprites, in the "ui" group.
std::vector<SpriteSpec> CalendarPictures();

}  // namespace artgen
