/*
 * Keeps a value and a size in 0..1 and lays out a handle from them by its anchors, and turns
 * pointer positions back into values. UpdateHandle maps value to place and ValueAt maps place to
 * value, so both must treat the direction and the free length alike. OnBeginDrag stores where the
 * handle was grabbed, which ValueAt subtracts for the rest of the drag. Changes pass through Set,
 * which clamps, lays out and then notifies.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// std::clamp would pass a NaN through, and a NaN never equals the stored value, so Set would
// report a change on each call.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

void Scrollbar::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    handleRect = map.Map(handleRect);
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    v = Clamp01(v);
    const bool changed = v != m_value;
    m_value = v;
    UpdateHandle();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Scrollbar::SetSize(float s) {
    m_size = Clamp01(s);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    // The handle's start along the bar: the free part of the bar times the value, from the end
    // the direction starts at.
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // With size 0.2 and value 0.25 the handle covers 0.2..0.4 of its parent; in a reversed
    // direction it covers 0.6..0.8.
    const float start = (1.0f - m_size) * (reversed ? 1.0f - m_value : m_value);
    const int axis = horizontalAxis() ? 0 : 1;
    Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
    (axis == 0 ? lo.x : lo.y) = start;
    (axis == 0 ? hi.x : hi.y) = start + m_size;
    handle->anchorMin = lo;
    handle->anchorMax = hi;
    // With no size or offset of its own, the handle fills exactly the span between its anchors.
    handle->sizeDelta = Vector2::zero();
    handle->anchoredPosition = Vector2::zero();
    handle->ApplyLayout();
}

bool Scrollbar::ValueAt(Vector2 screenPoint, float& out) const {
    RectTransform* handle = handleRect.get();
    auto* area = handle ? dynamic_cast<RectTransform*>(handle->parent()) : nullptr;
    if (!area) return false;
    Vector2 local;
    if (!EventSystem::ScreenPointToLocalPointInRectangle(*area, screenPoint, local)) return false;
    const Rect r = area->rect();
    const bool h = horizontalAxis();
    const float length = h ? r.width : r.height;
    const float free = length * (1.0f - m_size);
    // A handle as long as the bar leaves nothing to divide by, so there is no value to report and
    // the old one stays. The negated test catches NaN as well.
    if (!(free > 0.0f)) return false;
    const float along = (h ? local.x - r.xMin() : local.y - r.yMin()) - m_grabOffset;
    float v = along / free;
    // Positions are measured from the left or bottom, so a reversed direction flips the result. It
    // may lie outside 0..1 here; Set clamps it.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) v = 1.0f - v;
    out = v;
    return true;
}

void Scrollbar::OnBeginDrag(PointerEventData& d) {
    if (!IsInteractable() || !handleRect) return;
    m_dragging = true;
    // A drag that was pressed on the handle keeps the point it was grabbed at under the pointer;
    // one pressed beside it centres the handle there.
    m_grabOffset = 0.0f;
    auto* area = dynamic_cast<RectTransform*>(handleRect->parent());
    Vector2 local;
    if (area && EventSystem::ScreenPointToLocalPointInRectangle(*area, d.pressPosition, local)) {
        const Rect r = area->rect();
        const bool h = horizontalAxis();
        const float length = h ? r.width : r.height;
        const float along = h ? local.x - r.xMin() : local.y - r.yMin();
        const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
        const float start = length * (1.0f - m_size) * (reversed ? 1.0f - m_value : m_value);
        const float handleLength = length * m_size;
        // On a bar of 200 with size 0.2 the handle is 40 long. If it starts at 80, a press at 90
        // keeps an offset of 10, while a press at 150 uses 20, half the handle.
        m_grabOffset = along >= start && along <= start + handleLength ? along - start : handleLength * 0.5f;
    }
    // Runs at once with the new offset, so a press beside the handle moves it there without
    // waiting for the next pointer event.
    OnDrag(d);
}

void Scrollbar::OnDrag(PointerEventData& d) {
    if (!m_dragging) return;
    float v = 0.0f;
    if (ValueAt(d.position, v)) SetValue(v);
}

void Scrollbar::OnEndDrag(PointerEventData&) { m_dragging = false; }

}  // namespace engine
