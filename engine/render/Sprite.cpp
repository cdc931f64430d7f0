/*
 * Builds sprites from a texture and a pixel rectangle, and looks them up by name in an atlas.
 * Create settles bad input once, so the numbers a sprite holds are finite and bounds can divide by
 * the pixels per unit without a check. The atlas is a plain list searched in order.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border, std::string name) {
    if (!texture) {
        Log::Write(LogLevel::Error, "Sprite::Create: no texture for sprite " + name);
        return nullptr;
    }
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Edges are clamped one by one, so an overhanging rectangle is cut: on a texture 100 wide, 80
    // to 130 becomes 80 to 100. One wholly outside collapses to equal edges and is refused below.
    const float x0 = std::clamp(std::isfinite(rect.xMin()) ? rect.xMin() : 0.0f, 0.0f, tw);
    const float y0 = std::clamp(std::isfinite(rect.yMin()) ? rect.yMin() : 0.0f, 0.0f, th);
    const float x1 = std::clamp(std::isfinite(rect.xMax()) ? rect.xMax() : 0.0f, 0.0f, tw);
    const float y1 = std::clamp(std::isfinite(rect.yMax()) ? rect.yMax() : 0.0f, 0.0f, th);
    if (!(x1 > x0) || !(y1 > y0)) {
        Log::Write(LogLevel::Error, "Sprite::Create: empty rectangle " + ToString(rect) + " for sprite " + name);
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->m_texture = std::move(texture);
    s->m_rect = Rect::MinMaxRect(x0, y0, x1, y1);
    s->m_pivot = {std::isfinite(pivot.x) ? pivot.x : 0.5f, std::isfinite(pivot.y) ? pivot.y : 0.5f};
    s->m_pixelsPerUnit = std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    auto nonNeg = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    s->m_border = {nonNeg(border.x), nonNeg(border.y), nonNeg(border.z), nonNeg(border.w)};
    // `texture` was moved from above, so the fallback name is read through the sprite.
    s->SetName(name.empty() ? s->m_texture->name() : std::move(name));
    return s;
}

Bounds Sprite::bounds() const {
    const float w = m_rect.width / m_pixelsPerUnit, h = m_rect.height / m_pixelsPerUnit;
    // A 200 x 100 rectangle at 100 pixels per unit with pivot (0.5, 0) gives size 2 x 1 and centre
    // (0, 0.5).
    return {{(0.5f - m_pivot.x) * w, (0.5f - m_pivot.y) * h, 0.0f}, {w, h, 0.0f}};
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    for (auto& s : m_sprites) {
        if (s->name() == sprite->name()) {
            // Replaced in place, so the order of the list is kept.
            s = std::move(sprite);
            return;
        }
    }
    m_sprites.push_back(std::move(sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& s : m_sprites)
        if (s->name() == name) return s;
    return nullptr;
}

}  // namespace engine
