#pragma once
// RectTransform: the transform of a UI object, a rectangle placed relative to its parent's.
//
// The rectangle's corners are anchored at fractions of the parent rectangle (anchorMin, anchorMax);
// its size is sizeDelta plus the anchored span of the parent; its pivot (a fraction of its own size)
// sits at anchoredPosition from the anchor reference point. localPosition follows from those each
// time the canvas lays out; a localPosition written directly (by a tween, say) is taken over into
// anchoredPosition at the next layout, so both ways of moving a control work.

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};
    Vector2 pivot{0.5f, 0.5f};

    RectTransform() = default;
    RectTransform(const RectTransform& other) = default;

    // The rectangle in local space: position (-pivot * size) and size.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Parent rectangle (empty when the parent is not a RectTransform).
    Rect parentRect() const;

    // Sets the size along an axis keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void StretchToParent();

    // Places the object from the anchors (see the file comment). The canvas calls it top-down.
    void ApplyLayout();
    // Four corners of the rectangle in world space (bottom-left, top-left, top-right, bottom-right).
    void GetWorldCorners(Vector3 corners[4]) const;

private:
    Vector2 m_applied;  // the localPosition written by the last layout
    bool m_hasApplied = false;
};

}  // namespace engine
