#pragma once
// Pictures of the paid offers' windows: the piggy bank at each of its three levels (the bank
// itself, its upgrade form and its big form) and the safe that other projects show in its place.

#include <cairo.h>

#include <functional>
#include <string>

namespace artgen {

using OfferDraw = std::function<void(cairo_t*, double width, double height)>;
using AddOfferPicture = std::function<void(const std::string& name, int width, int height, OfferDraw draw)>;

// Hands every offer picture to `add` with its asset name, its size in pixels and its drawing.
void AddOfferPictures(const AddOfferPicture& add);

}  // namespace artgen
