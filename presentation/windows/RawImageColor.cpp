/*
 * Puts the shared colour on both image lists, passing over null references.
 */
#include "presentation/windows/RawImageColor.h"

void RawImageColor::LateUpdate() {
    for (auto& image : rawImage_list)
        if (image) image->color = color;
    for (auto& image : image_list)
        if (image) image->color = color;
}
