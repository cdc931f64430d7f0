#pragma once
// Scrollbar: a bar with a handle that shows which part of a scrolled content is in view.
//
// The handle covers `size` of the bar (0..1) and stands at `value` (0..1) along the bar's
// direction: value 0 puts it at the start, 1 at the end. The handle is laid out by its anchors
// inside its parent's rectangle (the bar's sliding area), so it follows the bar's size. Dragging
// the bar moves the value with the pointer and raises onValueChanged; a scroll view that owns the
// bar then moves its content there, and writes the value back when the content moves.
//
// The bar's size belongs to its owner: a scroll view updates only the value.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scrollbar final : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    float size() const { return m_size; }
    // Both clamp to 0..1 (a value that is not a number reads 0) and lay the handle out again.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetSize(float size);
    bool dragging() const { return m_dragging; }
    bool horizontalAxis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    Scrollbar() = default;
    Scrollbar(const Scrollbar&) = default;
    // A copied bar moves the copied handle.
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override { UpdateHandle(); }

private:
    void Set(float value, bool notify);
    void UpdateHandle();
    // The value under a pointer position, keeping the handle's offset from the drag's start.
    bool ValueAt(Vector2 screenPoint, float& out) const;

    float m_value = 0.0f;
    float m_size = 0.2f;
    bool m_dragging = false;
    float m_grabOffset = 0.0f;
};

}  // namespace engine
