#pragma once
// Sprites (a rectangle of a texture with a pivot, a size in world units and a nine-slice border)
// and sprite atlases (named collections of sprites).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {

// Axis-aligned box: centre and size.
struct Bounds {
    Vector3 center;
    Vector3 size;

    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
};

class Sprite final : public Object {
public:
    // A sprite over `rect` of the texture (pixels, y from the bottom; clamped to the texture),
    // with its pivot as a fraction of the rectangle, the pixels that make one world unit and the
    // nine-slice border (left, bottom, right, top, in pixels). Null (and an error line) without a
    // texture or with an empty rectangle; a non-positive pixelsPerUnit becomes 100.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          Vector4 border = Vector4::zero(), std::string name = {});

    const std::shared_ptr<Texture2D>& texture() const { return m_texture; }
    const Rect& rect() const { return m_rect; }
    const Rect& textureRect() const { return m_rect; }
    // The pivot in pixels from the rectangle's bottom-left corner.
    Vector2 pivot() const { return {m_pivot.x * m_rect.width, m_pivot.y * m_rect.height}; }
    Vector2 normalizedPivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    // Nine-slice border: left, bottom, right, top in pixels.
    const Vector4& border() const { return m_border; }
    // The sprite's box in its own units, relative to the pivot.
    Bounds bounds() const;

    Sprite() = default;

private:
    std::shared_ptr<Texture2D> m_texture;
    Rect m_rect;
    Vector2 m_pivot{0.5f, 0.5f};
    float m_pixelsPerUnit = 100.0f;
    Vector4 m_border;
};

class SpriteAtlas final : public Object {
public:
    explicit SpriteAtlas(std::string name = {}) { SetName(std::move(name)); }

    // Adds a sprite; one with the same name replaces the earlier one. Null is ignored.
    void Add(std::shared_ptr<Sprite> sprite);
    // The sprite of that name, or null.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    const std::vector<std::shared_ptr<Sprite>>& GetSprites() const { return m_sprites; }
    int spriteCount() const { return static_cast<int>(m_sprites.size()); }

private:
    std::vector<std::shared_ptr<Sprite>> m_sprites;
};

}  // namespace engine
