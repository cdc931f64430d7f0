/*
 * Derives a rectangle from anchors, pivot and sizeDelta, and turns it into a localPosition under
 * the parent. Sizes are not stored: rect() asks the parent's rect() on each call, up to the first
 * parent that is not a RectTransform. ApplyLayout is the step that writes localPosition, and it
 * remembers what it wrote to notice outside moves.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {
// Replaces NaN and infinity with 0, so one bad value does not spread to the rectangles below.
float Fin(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

Rect RectTransform::parentRect() const {
    // Bounded walk: rect() of a parent recurses up to the canvas root.
    if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // Anchors 0 to 1 in a parent 800 wide with sizeDelta.x -20 give 780; a centred pivot then puts
    // the left edge at -390.
    const float w = Fin(sizeDelta.x) + (Fin(anchorMax.x) - Fin(anchorMin.x)) * pr.width;
    const float h = Fin(sizeDelta.y) + (Fin(anchorMax.y) - Fin(anchorMin.y)) * pr.height;
    return {-Fin(pivot.x) * w, -Fin(pivot.y) * h, w, h};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect pr = parentRect();
    // Solves rect()'s formula for sizeDelta: a width of 200 with anchors 0 to 1 under an 800 wide
    // parent needs -600.
    if (axis == Axis::Horizontal) sizeDelta.x = Fin(size) - (anchorMax.x - anchorMin.x) * pr.width;
    else sizeDelta.y = Fin(size) - (anchorMax.y - anchorMin.y) * pr.height;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner and keeps offsetMax: with a centred pivot, an offset of 10
    // shrinks the size by 10 and shifts the position by 5.
    const Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::StretchToParent() {
    anchorMin = Vector2::zero();
    anchorMax = Vector2::one();
    anchoredPosition = Vector2::zero();
    sizeDelta = Vector2::zero();
}

void RectTransform::ApplyLayout() {
    // Without a RectTransform parent there is nothing to anchor to, so localPosition is left as it
    // is.
    if (!dynamic_cast<const RectTransform*>(parent())) return;
    const Vector2 cur{localPosition.x, localPosition.y};
    const Rect pr = parentRect();
    // The reference point lies between the anchors at the pivot's fraction: anchors 0 and 1 with
    // pivot 0.25 give 0.25 of the parent's width.
    const float ax = Fin(anchorMin.x) + (Fin(anchorMax.x) - Fin(anchorMin.x)) * Fin(pivot.x);
    const float ay = Fin(anchorMin.y) + (Fin(anchorMax.y) - Fin(anchorMin.y)) * Fin(pivot.y);
    const Vector2 anchor{pr.x + ax * pr.width, pr.y + ay * pr.height};
    // A localPosition written since the last layout (a tween, or a move to another parent that
    // kept the world place) is taken over, measured from the anchor point of the parent it has now.
    if (m_hasApplied && cur != m_applied) anchoredPosition = cur - anchor;
    const Vector2 p{anchor.x + Fin(anchoredPosition.x), anchor.y + Fin(anchoredPosition.y)};
    localPosition.x = p.x;
    localPosition.y = p.y;
    // Keeps the values just written, so that a later difference means an outside write. Until the
    // first layout has set the flag, anchoredPosition alone decides the place.
    m_applied = p;
    m_hasApplied = true;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const Matrix4x4 m = localToWorldMatrix();
    corners[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    corners[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    corners[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    corners[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}

}  // namespace engine
