/*
 * Measures children by recursion and writes the results as anchors, sizes and positions on their
 * RectTransforms. LayoutRebuilder's size queries and LayoutGroup::PreferredSize call each other
 * down through nested groups, and nothing is cached between calls. Arrange then shares out the
 * group's current rectangle among the children. Since that rectangle must be settled first, an
 * object's fitter runs before its group, and parents are handled before their children.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

float Get(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

bool Ignored(const RectTransform& rt) {
    const auto* le = rt.gameObject()->GetComponent<LayoutElement>();
    return le && le->enabled() && le->ignoreLayout;
}

// Measuring and arranging both take their children from here, so they agree on which ones count. A
// disabled LayoutElement cannot exclude its object.
std::vector<RectTransform*> LayoutChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (Transform* c : t.children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (rt && rt->gameObject()->activeSelf() && !Ignored(*rt)) out.push_back(rt);
    }
    return out;
}

const LayoutElement* ElementOf(const RectTransform& rt) {
    const auto* le = rt.gameObject()->GetComponent<LayoutElement>();
    return le && le->enabled() ? le : nullptr;
}

}  // namespace

float LayoutRebuilder::MinSize(RectTransform& rt, int axis) {
    if (const auto* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->minWidth : le->minHeight;
        // Zero is a stated size; only a negative value falls through to the default.
        if (v >= 0) return v;
    }
    return 0.0f;
}

float LayoutRebuilder::FlexibleSize(RectTransform& rt, int axis) {
    if (const auto* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (v >= 0) return v;
    }
    return 0.0f;
}

float LayoutRebuilder::PreferredSize(RectTransform& rt, int axis) {
    if (const auto* le = ElementOf(rt)) {
        const float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
        // The minimum wins over a smaller preference: preferred 20 with minimum 50 gives 50.
        if (v >= 0) return std::max(v, MinSize(rt, axis));
    }
    // An enabled group answers before any graphic, so a background picture on the same object does
    // not decide its size.
    if (auto* g = rt.gameObject()->GetComponent<LayoutGroup>(); g && g->enabled()) return g->PreferredSize(axis);
    for (Graphic* g : rt.gameObject()->GetComponents<Graphic>()) {
        const float v = Get(g->preferredSize(), axis);
        if (g->enabled() && v > 0) return std::max(v, MinSize(rt, axis));
    }
    // Nothing states a size: the object prefers its minimum. (Its current size would feed back
    // into the next layout, so a child a group once stretched would never shrink again.)
    return MinSize(rt, axis);
}

float LayoutGroup::PreferredSize(int axis) const {
    const auto children = LayoutChildren(*transform());
    // True for a row's x and a column's y. Sizes add up along the group, and the largest one
    // counts across it. Children 30 and 50 wide with spacing 10 and horizontal padding 10 prefer
    // 30 + 50 + 10 + 10 = 100 in a row, but 50 + 10 = 60 in a column.
    const bool along = (axis == 1) == m_vertical;
    float total = 0.0f;
    for (RectTransform* c : children) {
        const float p = LayoutRebuilder::PreferredSize(*c, axis);
        total = along ? total + p : std::max(total, p);
    }
    // The emptiness check matters: size() is unsigned, so size() - 1 would wrap round to a huge
    // count.
    if (along && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
    return total + static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
}

void LayoutGroup::Arrange() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    auto children = LayoutChildren(*self);
    if (children.empty()) return;
    // Reverses only the local list; the order in the hierarchy stays.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const Rect r = self->rect();
    // Axis indices (0 x, 1 y) into the two-element arrays below, so one routine serves rows and
    // columns.
    const int along = m_vertical ? 1 : 0;
    const int across = 1 - along;
    const float size[2] = {r.width - static_cast<float>(padding.horizontal()),
                           r.height - static_cast<float>(padding.vertical())};
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const int col = static_cast<int>(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(childAlignment) / 3;  // 0 upper, 1 middle, 2 lower
    // An alignment value of 5 gives col 2 and row 1, so align is {1, 0.5}: all free room goes to
    // the left, half of it above.
    const float align[2] = {col * 0.5f, row * 0.5f};       // fraction of the free room before the children

    // Sizes along the group.
    std::vector<float> len(children.size()), flex(children.size());
    float used = spacing * static_cast<float>(children.size() - 1), flexTotal = 0.0f;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A child whose size the group does not control keeps its current length and gets no share
        // of the extra room.
        len[i] = control[along] ? LayoutRebuilder::PreferredSize(*children[i], along) : Get(children[i]->rect().size(), along);
        // Forced expansion raises the weight to at least 1; a larger flexible size still counts in
        // full.
        flex[i] = control[along] ? std::max(LayoutRebuilder::FlexibleSize(*children[i], along), expand[along] ? 1.0f : 0.0f) : 0.0f;
        used += len[i];
        flexTotal += flex[i];
    }
    float free = size[along] - used;
    // Room is shared by weight: with 310 inside, lengths 50 and 100, spacing 10 and weights 1 and
    // 2, the free 150 splits into 50 and 100, giving 100 and 200. When free is negative nothing
    // shrinks, and the children run past the end.
    if (free > 0 && flexTotal > 0) {
        for (std::size_t i = 0; i < children.size(); ++i) len[i] += free * flex[i] / flexTotal;
        // The room is used up, so alignment must not shift the children as well.
        free = 0;
    }
    // Clamping at zero makes an overflowing group start at its padding instead of before it.
    float pos = (along == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top)) +
                std::max(0.0f, free) * align[along];
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        float w[2];
        w[along] = len[i];
        if (control[across]) {
            w[across] = expand[across] ? size[across]
                                       : std::min(size[across], LayoutRebuilder::PreferredSize(*c, across));
        } else {
            w[across] = Get(c->rect().size(), across);
        }
        const float crossFree = size[across] - w[across];
        const float crossPos = (across == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top)) +
                               std::max(0.0f, crossFree) * align[across];
        float x = along == 0 ? pos : crossPos;
        float y = along == 1 ? pos : crossPos;  // from the top, downwards
        // Children are anchored at the group's top-left corner.
        c->anchorMin = c->anchorMax = Vector2(0.0f, 1.0f);
        // With both anchors on one point the anchored span is zero, so sizeDelta is the size
        // itself.
        Vector2 sd = c->sizeDelta;
        Put(sd, 0, w[0]);
        Put(sd, 1, w[1]);
        c->sizeDelta = sd;
        // Converts a top-left corner measured downwards into a pivot position with y up. A 100 by
        // 40 child at x 10, y 20 with a centred pivot gets (60, -40).
        c->anchoredPosition = {x + c->pivot.x * w[0], -(y + (1.0f - c->pivot.y) * w[1])};
        pos += len[i] + spacing;
    }
}

void LayoutRebuilder::ArrangeNode(GameObject& go) {
    auto* rt = dynamic_cast<RectTransform*>(go.transform());
    if (!rt) return;
    // The fitter goes first because Arrange reads the rectangle it sets.
    if (auto* f = go.GetComponent<ContentSizeFitter>(); f && f->enabled()) {
        const ContentSizeFitter::FitMode modes[2] = {f->horizontalFit, f->verticalFit};
        for (int axis = 0; axis < 2; ++axis) {
            if (modes[axis] == ContentSizeFitter::FitMode::Unconstrained) continue;
            const float v = modes[axis] == ContentSizeFitter::FitMode::MinSize ? MinSize(*rt, axis) : PreferredSize(*rt, axis);
            rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, v);
        }
    }
    if (auto* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->gameObject()) return;
    // The order matters: the object is placed, then its group writes the children's anchors and
    // sizes, and the recursion turns those into positions. An inactive child is skipped with its
    // whole subtree.
    root->ApplyLayout();
    ArrangeNode(*root->gameObject());
    for (Transform* c : root->children()) {
        auto* rt = dynamic_cast<RectTransform*>(c);
        if (rt && rt->gameObject()->activeSelf()) ForceRebuildLayoutImmediate(rt);
    }
}

}  // namespace engine
