#pragma once
// ScrollRect: a scroll view. Dragging moves the content inside the viewport along the allowed
// axes; after the drag the content keeps its speed and slows down (inertia). The content is kept
// inside the viewport: exactly (Clamped), springing back after a pull (Elastic), or not at all
// (Unrestricted). The normalised position is 0..1 per axis (0 at the left and at the bottom).
//
// A scroll bar per axis is optional. The scroll view writes its position into the bar's value
// whenever the content moves, and moves the content when the bar is dragged; the bar's size is
// left to whoever owns the view.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

class ScrollRect final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // Null: the scroll view's own rectangle.
    Ref<RectTransform> viewport;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }
    void StopMovement() { velocity = Vector2::zero(); }
    // Moves the content by `delta` as if it had been there all along: a drag in progress goes on
    // from the new place and the speed is kept. Lists that change the height of rows above the
    // view use it to keep what is on screen in place.
    void ShiftContent(Vector2 delta);
    bool dragging() const { return m_dragging; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    ScrollRect() = default;
    ScrollRect(const ScrollRect&) = default;
    // A copied scroll view moves the copied content, not the original's.
    void RemapReferences(const CloneMap& map) override;

protected:
    void LateUpdate() override;

private:
    RectTransform* View() const;
    // Content and view rectangles in the view's space.
    bool Bounds(Rect& contentRect, Rect& viewRect) const;
    // How far the content must move to be back inside the view.
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    // Bars being dragged move the content; otherwise the bars show the content's position.
    void SyncScrollbars();

    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_prevPosition;
};

}  // namespace engine
