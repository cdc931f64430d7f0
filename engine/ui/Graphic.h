#pragma once
// UI graphics: the controls' pictures. Graphic is the base (a colour and whether it catches pointer
// input); Image shows a sprite (whole, nine-sliced or partly filled) stretched over its rectangle;
// RawImage shows a texture (or a part of it). A graphic draws inside its rectangle, multiplied by
// the alpha of the canvas groups above it and clipped by the rectangle masks above it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Canvas;
class RectTransform;

// What a graphic draws with: its rectangle's map to target pixels, the clip and the group alpha.
struct UiDrawContext {
    Rasterizer* raster = nullptr;
    Affine2D toPixel;
    PixelRect clip;
    float alpha = 1.0f;
    Canvas* canvas = nullptr;
};

class Graphic : public Component {
public:
    Color color = Color::white();
    // The colour of the graphic's material, multiplied into `color` when drawn.
    Color materialColor = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) the object.
    Canvas* canvas() const;

    // Draws the graphic; the default fills the rectangle with the colour.
    virtual void DrawGraphic(UiDrawContext& context);
    // Size the graphic would like (a sprite's or a text's natural size), for layout; 0 when none.
    virtual Vector2 preferredSize() const { return Vector2::zero(); }

    // Unity-style helpers.
    void SetAlpha(float a) { color.a = a; }
    // The colour drawn: the graphic's own times its material's.
    Color drawColor() const { return color * materialColor; }
    virtual void SetNativeSize() {}
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    // Filled images show this part (horizontal and vertical fills; radial fills are drawn as vertical).
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left (or bottom), 1 from the right (or top).
    int fillOrigin = 0;
    float pixelsPerUnitMultiplier = 1.0f;

    void DrawGraphic(UiDrawContext& context) override;
    Vector2 preferredSize() const override;
    // Sets the rectangle's size to the sprite's size in canvas units.
    void SetNativeSize() override;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    // The part of the texture shown, as fractions (y from the bottom).
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void DrawGraphic(UiDrawContext& context) override;
    Vector2 preferredSize() const override;
    void SetNativeSize() override;
};

}  // namespace engine
