/*
 * Converts between world, screen and viewport coordinates for an orthographic view and lists the
 * enabled cameras in depth order. The conversions start from pixelRect, the camera's share of its
 * target in pixels, with y counted up from the bottom; WorldToPixel and viewportPixels flip y to
 * count down from the top. Of the camera's transform only the position is used, not rotation or
 * scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// Zero, tiny and non-finite sizes become 1e-6, so dividing by the result is possible; a negative
// size counts by its magnitude.
float SafeSize(float s) { return std::isfinite(s) && std::fabs(s) > 1e-6f ? std::fabs(s) : 1e-6f; }
}  // namespace

// New fields must be listed here by hand to reach a copy. targetTexture is not carried over.
Camera::Camera(const Camera& o)
    : Component(o),
      orthographic(o.orthographic),
      orthographicSize(o.orthographicSize),
      depth(o.depth),
      cullingMask(o.cullingMask),
      backgroundColor(o.backgroundColor),
      clearFlags(o.clearFlags),
      rect(o.rect),
      nearClipPlane(o.nearClipPlane),
      farClipPlane(o.farClipPlane) {}

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    auto fin = [](float v, float d) { return std::isfinite(v) ? v : d; };
    // On a target 800 pixels wide, a rect from 0.5 to 1.5 is cut to 400..800. A non-finite edge
    // falls back to the target's own edge.
    const float x0 = std::clamp(fin(rect.xMin(), 0.0f), 0.0f, 1.0f), x1 = std::clamp(fin(rect.xMax(), 1.0f), 0.0f, 1.0f);
    const float y0 = std::clamp(fin(rect.yMin(), 0.0f), 0.0f, 1.0f), y1 = std::clamp(fin(rect.yMax(), 1.0f), 0.0f, 1.0f);
    return Rect::MinMaxRect(x0 * w, y0 * h, x1 * w, y1 * h);
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const Rect r = pixelRect();
    const Vector3 c = transform()->position();
    const float size = SafeSize(orthographicSize);
    // Pixels per world unit, from the height alone. With a full 800x600 rect, size 5 and the
    // camera at the origin, k is 60 and left about -6.67, so (1, 2) maps to (460, 420).
    const float k = r.height / (2.0f * size);
    const float left = c.x - size * aspect(), bottom = c.y - size;
    return {r.x + (p.x - left) * k, r.y + (p.y - bottom) * k, p.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    const Rect r = pixelRect();
    const Vector3 c = transform()->position();
    const float size = SafeSize(orthographicSize);
    // A rect without height would make k 0 and the divisions below infinite or NaN, so k falls
    // back to 1.
    const float k = r.height > 0 ? r.height / (2.0f * size) : 1.0f;
    const float left = c.x - size * aspect(), bottom = c.y - size;
    return {left + (s.x - r.x) / k, bottom + (s.y - r.y) / k, c.z + s.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 p) const { return ScreenToViewportPoint(WorldToScreenPoint(p)); }
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const { return ScreenToWorldPoint(ViewportToScreenPoint(v)); }

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// The mapping of WorldToScreenPoint with y turned over: a point at (460, 420) there lands at (460,
// 180) on a target 600 high.
Affine2D Camera::WorldToPixel() const {
    const Rect r = pixelRect();
    const Vector3 c = transform()->position();
    const float size = SafeSize(orthographicSize);
    const float k = r.height / (2.0f * size);
    const float left = c.x - size * aspect(), top = c.y + size;
    const float H = static_cast<float>(targetHeight());
    // x: r.x + (wx - left) k; y (from the top): (H - r.yMax) + (top - wy) k.
    return {k, 0.0f, 0.0f, -k, r.x - left * k, (H - r.yMax()) + top * k};
}

PixelRect Camera::viewportPixels() const {
    const Rect r = pixelRect();
    const int H = targetHeight();
    // Edges are rounded, not sizes, so neighbours meet: 101 pixels split at half give 0..51 and
    // 51..101, where rounding the widths would give 51 twice.
    const int x0 = static_cast<int>(std::lround(r.xMin())), x1 = static_cast<int>(std::lround(r.xMax()));
    const int y0 = H - static_cast<int>(std::lround(r.yMax())), y1 = H - static_cast<int>(std::lround(r.yMin()));
    return {x0, y0, x1 - x0, y1 - y0};
}

void Camera::Render() { RenderSystem::RenderCamera(*this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Transform* root : Engine::rootTransforms()) {
        if (!root || !root->gameObject() || !root->gameObject()->activeSelf()) continue;
        for (Camera* c : root->gameObject()->GetComponentsInChildren<Camera>(false))
            if (c->enabled()) out.push_back(c);
    }
    // Stable, so cameras of equal depth keep the order in which they were collected.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// The first in depth order, so the lowest depth wins; the list is rebuilt on each call.
Camera* Camera::main() {
    auto all = allCameras();
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
