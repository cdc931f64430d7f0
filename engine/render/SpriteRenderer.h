#pragma once
// SpriteRenderer draws a sprite in the world: tinted by its colour, mirrored by its flip flags,
// whole (simple) or as a nine-slice panel stretched to its size (sliced), and clipped by sprite
// masks when it asks to be. SpriteMask marks where masked renderers may (or may not) show: its
// sprite's texels above the alpha cut-off.

#include <memory>

#include "engine/core/Math.h"
#include "engine/render/ImageMaterial.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Draws a sprite's nine-slice (or whole) picture onto the rectangle [x0, x1] x [y0, y1] of an
// object's plane. Shared by sprite renderers and UI images.
struct SpriteQuad {
    float x0, y0, x1, y1;  // object-space rectangle, y up
    bool flipX = false;
    bool flipY = false;
    bool sliced = false;
    // Sliced only: the border in object units (left, bottom, right, top), already fitted to the size.
    float left = 0, bottom = 0, right = 0, top = 0;
};
void DrawSpriteQuad(Rasterizer& raster, const Sprite& sprite, const SpriteQuad& quad, const Affine2D& objectToPixel,
                    std::uint32_t tint, MaskTest mask);
// Nine-slice borders in object units for a rectangle of the given size, shrunk in proportion when the
// rectangle is smaller than the border (so the corners never overlap).
void FitBorder(const Sprite& sprite, float unitsPerPixel, float width, float height, SpriteQuad& quad);
// The colour as a premultiplied tint, alpha multiplied by `alpha`.
std::uint32_t TintOf(Color color, float alpha = 1.0f);

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    // The colour of the renderer's material, multiplied into `color` when drawn.
    Color materialColor = Color::white();
    // How the picture is drawn besides its colour (null: as it is); see ImageMaterial.
    std::shared_ptr<const ImageMaterial> material;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    // Size in world units used by the sliced and tiled modes.
    Vector2 size{1.0f, 1.0f};
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    Bounds bounds() const override;
    bool IsDrawable() const override { return enabled() && sprite && drawColor().a > 0.0f; }
    // The colour drawn: the renderer's own times its material's.
    Color drawColor() const { return color * materialColor; }
    void Draw(RenderContext& context) override;
    bool CoversOpaquely(const RenderContext& context, const PixelRect& area) const override;

protected:
    // The drawn rectangle in object space.
    SpriteQuad Quad() const;

private:
    MaterialSprite m_materialSprite;
};

class SpriteMask final : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    // Texels whose alpha is above this fraction are inside the mask.
    float alphaCutoff = 0.2f;

    bool IsDrawable() const override { return enabled() && sprite != nullptr; }
    bool IsMask() const override { return true; }
    void Draw(RenderContext&) override {}
    void DrawMask(RenderContext& context) override;
    Bounds bounds() const override;
};

}  // namespace engine
