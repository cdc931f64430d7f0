#pragma once
// Automatic layout: horizontal and vertical layout groups place and size the children of their
// object in a row or a column; LayoutElement overrides a child's minimum, preferred and flexible
// sizes; ContentSizeFitter sizes an object to what its content prefers. The canvas arranges each
// object while it walks the tree, parents before children, so a layout is current when it is
// drawn or hit; ForceRebuildLayoutImmediate arranges a subtree at once.
//
// Rules (per axis of the group): the children's preferred sizes (a layout element's, else their
// own group's, else their graphic's natural size, else their minimum size) are laid out one after the other with the
// spacing, inside the padding. With childControl the group sets the sizes: extra room goes to the
// children with flexible size (all of them when childForceExpand). Across the group, a controlled
// child takes the full height (width) when forced to expand, else its preferred size. What is left
// over is distributed by childAlignment. Children with ignoreLayout are left alone.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GameObject;
class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutElement final : public Component {
public:
    bool ignoreLayout = false;
    // Negative values are unset.
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // Places the children (see the file comment).
    void Arrange();
    // The size the group prefers for its children along x (axis 0) or y (axis 1).
    float PreferredSize(int axis) const;

protected:
    explicit LayoutGroup(bool vertical) : m_vertical(vertical) {}
    LayoutGroup(const LayoutGroup&) = default;

private:
    bool m_vertical;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutRebuilder {
public:
    // Fits and arranges one object (its fitter, then its group).
    static void ArrangeNode(GameObject& object);
    // Arranges the object and every active object below it, top-down.
    static void ForceRebuildLayoutImmediate(RectTransform* root);
    // The preferred size of an object along an axis (0 x, 1 y), as layouts see it.
    static float PreferredSize(RectTransform& rect, int axis);
    static float MinSize(RectTransform& rect, int axis);
    static float FlexibleSize(RectTransform& rect, int axis);
};

}  // namespace engine
