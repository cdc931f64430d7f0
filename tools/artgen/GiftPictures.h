#pragma once
// Pictures of the endless-rewards window: the two boards of a reward step (the claimable first
// one and the others). The discount badges, the heart and the video-ad marks the gift windows
// share are drawn with the beginner gift's pictures. Each is drawn without letters, so the
// windows put their own texts over them.

#include <cairo.h>

#include <functional>
#include <vector>

namespace artgen {

struct GiftPicture {
    const char* name;
    int width;
    int height;
    std::function<void(cairo_t*, double, double)> draw;
};

// Every picture of this file, each to go into the interface group.
std::vector<GiftPicture> GiftPictures();

}  // namespace artgen
