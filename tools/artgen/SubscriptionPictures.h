#pragma once
// Pictures of the subscription windows: the golden glow with rays that turns behind the
// subscriber's crown and the daily reward's icon.

#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// The subscription's sprites, in the interface group "ui".
std::vector<SpriteSpec> SubscriptionPictures();

}  // namespace artgen
