#pragma once
// UI graphics: the controls' pictures. Graphic is the base (a colour and whether it catches pointer
// input); Image shows a sprite (whole, nine-sliced or partly filled) stretched over its rectangle;
// RawImage shows a texture (or a part of it). A graphic draws inside its rectangle, multiplied by
// the alpha of the canvas groups above it and clipped by the rectangle masks above it.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ImageMaterial.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera;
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
    // How the picture is drawn besides its colour (null: as it is); see ImageMaterial.
    std::shared_ptr<const ImageMaterial> material;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest enabled canvas above (or on) the object.
    Canvas* canvas() const;

    // Draws the graphic; the default fills the rectangle with the colour.
    virtual void DrawGraphic(UiDrawContext& context);
    // Size the graphic would like (a sprite's or a text's natural size), for layout; 0 when none.
    virtual Vector2 preferredSize() const { return Vector2::zero(); }
    // Whether a touch at this screen point (pixels from the bottom-left) counts for the graphic.
    // The event system asks once the point lies in the graphic's rectangle, with the camera of
    // the graphic's canvas (null for an overlay canvas); a graphic that refuses lets the touch
    // through to what lies below. Shapes other than the rectangle answer here; the default
    // accepts every point.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) {
        (void)screenPoint;
        (void)eventCamera;
        return true;
    }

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
    // Filled images show this part of the picture, 0 to 1.
    float fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90:
    // the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180: the edge
    // 0 bottom, 1 left, 2 top, 3 right. Radial360: the direction 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    // Radial fills sweep clockwise from their origin (else counter-clockwise).
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1.0f;

    void DrawGraphic(UiDrawContext& context) override;
    Vector2 preferredSize() const override;
    // Sets the rectangle's size to the sprite's size in canvas units.
    void SetNativeSize() override;

    // Whether the point (u, v) of the picture (0 to 1 each, v up) lies in the part a radial fill
    // shows. Angles are measured in the picture's own proportions, so a fill of one half covers
    // half of the picture whatever its shape. False for the linear methods.
    static bool InRadialFill(float u, float v, FillMethod method, int origin, bool clockwise, float amount);

private:
    // The picture of a radial fill: the sprite's texels with those outside the wedge cleared. It
    // is made again only when the sprite, the amount or the sweep changes.
    struct RadialCache {
        PixelBuffer pixels;
        const PixelBuffer* source = nullptr;
        Rect rect;
        float amount = -1.0f;
        FillMethod method = FillMethod::Radial360;
        int origin = -1;
        bool clockwise = true;
    };
    const PixelBuffer* RadialPicture(Rasterizer& raster, const PixelBuffer& source, int x0, int y0, int w, int h);
    RadialCache m_radial;
    MaterialSprite m_materialSprite;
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
