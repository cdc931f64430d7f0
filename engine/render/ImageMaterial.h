#pragma once
// How an image or a sprite is drawn besides its tint: its material. The one look this renderer
// gives a material is grey: the picture is drawn in shades of grey, each texel replaced by its
// brightness (weights 0.299, 0.587 and 0.114 of red, green and blue) with its alpha kept, and the
// tint counts by its own brightness, so a tinted grey picture stays grey.
//
// A grey picture is a grey copy of the sprite's texels, made once per sprite when first drawn and
// kept until the drawn sprite changes; texels written into a texture afterwards are not seen by
// the copy.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Rasterizer;
class Sprite;

struct ImageMaterial {
    std::string name;
    bool grey = false;
};

namespace pixel {
// A premultiplied pixel in grey: its brightness in all three channels, alpha kept.
std::uint32_t Grey(std::uint32_t premultiplied);
}  // namespace pixel

// The picture a material draws a sprite with, kept by the drawing component.
class MaterialSprite {
public:
    // The sprite to draw for `sprite` under `material`: the sprite itself without a grey
    // material, else its grey copy. A copy that is replaced may still be waiting in the
    // rasterizer's recorded draws: those run first.
    const Sprite* Get(const std::shared_ptr<Sprite>& sprite, const ImageMaterial* material, Rasterizer& raster);
    // The tint to draw with under the material.
    static std::uint32_t Tint(std::uint32_t premultipliedTint, const ImageMaterial* material);

private:
    std::weak_ptr<Sprite> m_source;
    const Sprite* m_sourcePtr = nullptr;
    std::shared_ptr<Sprite> m_grey;
};

}  // namespace engine
