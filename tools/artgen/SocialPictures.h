#pragma once
// The pictures of the teams and leaderboards on the HUD: numbered player faces and their frames,
// the three rank medals, the ten team logos, one card per country code the game's fixtures use
// (the code's two letters on a plain card, never a national flag), the chat's two emoji and the
// lives-help button in its given and not-given looks.

#include <string>
#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The sprites, in the "ui" group.
std::vector<SpriteSpec> SocialPictures();
// The country codes that get a card, in lower case.
const std::vector<std::string>& CountryCardCodes();

}  // namespace artgen
