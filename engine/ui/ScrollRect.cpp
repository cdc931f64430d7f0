/*
 * Moves a content rectangle inside a view rectangle in response to pointer drags, dragged scroll
 * bars and per-frame inertia or spring motion. These paths end in SetContentPosition, which holds
 * back disabled axes, applies the layout, refreshes the bars and raises onValueChanged. Bounds
 * measures both rectangles in the view's space, and both the edge correction (Offset) and the
 * normalised position are worked out from it. OnDrag does nothing until OnBeginDrag has stored the
 * start points. While a drag lasts, LateUpdate measures the speed from the movement between
 * frames, and after the release it spends that speed.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace engine {

namespace {

// Turns a pull past the edge into a smaller one with the same sign that approaches viewSize but
// does not reach it. With a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float Rubber(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0.0f;
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring (the usual smooth damp), bounded for large steps.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is set to zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // The polynomial stands in for e^x, so this factor stays between 0 and 1 however long the step
    // is.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // The result has reached or passed the target, so it is put exactly on it and the speed is
    // dropped; otherwise the spring would swing to the other side.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        speed = 0.0f;
    }
    return out;
}

}  // namespace

void ScrollRect::RemapReferences(const CloneMap& map) {
    content = map.Map(content);
    viewport = map.Map(viewport);
    horizontalScrollbar = map.Map(horizontalScrollbar);
    verticalScrollbar = map.Map(verticalScrollbar);
}

void ScrollRect::SyncScrollbars() {
    Scrollbar* bars[2] = {horizontalScrollbar.get(), verticalScrollbar.get()};
    Vector2 n = normalizedPosition();
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = bars[a];
        // A bar under the pointer is the source of the position; the axis of any other bar keeps
        // the content's present value.
        if (!bar || !bar->dragging()) continue;
        (a == 0 ? n.x : n.y) = bar->value();
        moved = true;
    }
    // SetNormalizedPosition clears the velocity, so calling it without a dragged bar would stop
    // inertia on each frame.
    if (moved) SetNormalizedPosition(n);
    n = normalizedPosition();
    if (bars[0] && !bars[0]->dragging()) bars[0]->SetValueWithoutNotify(n.x);
    if (bars[1] && !bars[1]->dragging()) bars[1]->SetValueWithoutNotify(n.y);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::Bounds(Rect& c, Rect& v) const {
    RectTransform* view = View();
    RectTransform* ct = content.get();
    if (!view || !ct) return false;
    v = view->rect();
    Vector3 corners[4];
    // Going through world corners takes in scale and rotation between content and view; the result
    // is the axis-aligned box around the four corners.
    ct->GetWorldCorners(corners);
    const Matrix4x4 toView = view->worldToLocalMatrix();
    Vector3 lo = toView.MultiplyPoint3x4(corners[0]), hi = lo;
    for (const Vector3& w : corners) {
        const Vector3 p = toView.MultiplyPoint3x4(w);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    c = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
    return true;
}

// Tests the content as if it had already moved by `delta`. With a view of 0..100 and content of
// -50..150, a delta of 70 puts the left edge at 20, so the result is -20.
Vector2 ScrollRect::Offset(Vector2 delta) const {
    Rect c, v;
    if (movementType == MovementType::Unrestricted || !Bounds(c, v)) return Vector2::zero();
    float cmin[2] = {c.xMin() + delta.x, c.yMin() + delta.y};
    float cmax[2] = {c.xMax() + delta.x, c.yMax() + delta.y};
    const float vmin[2] = {v.xMin(), v.yMin()}, vmax[2] = {v.xMax(), v.yMax()};
    const bool axisOn[2] = {horizontal, vertical};
    RectTransform* ct = content.get();
    const float pivot[2] = {ct->pivot.x, ct->pivot.y};
    Vector2 off;
    for (int a = 0; a < 2; ++a) {
        if (!axisOn[a]) continue;
        // Content smaller than the view is placed by its pivot, as when it fills the view.
        const float extra = (vmax[a] - vmin[a]) - (cmax[a] - cmin[a]);
        // The content's box is widened to the view's size around its pivot. For content of 40 in a
        // view of 100, pivot 0 adds all 60 on the far side, which aligns the near edges, and pivot
        // 0.5 adds 30 on both sides, which centres it.
        if (extra > 0) {
            cmin[a] -= extra * pivot[a];
            cmax[a] += extra * (1.0f - pivot[a]);
        }
        float o = 0.0f;
        if (cmin[a] > vmin[a]) o = vmin[a] - cmin[a];
        else if (cmax[a] < vmax[a]) o = vmax[a] - cmax[a];
        (a == 0 ? off.x : off.y) = o;
    }
    return off;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* ct = content.get();
    if (!ct) return;
    // Callers may compute both axes freely; a disabled one keeps its coordinate here.
    if (!horizontal) p.x = ct->anchoredPosition.x;
    if (!vertical) p.y = ct->anchoredPosition.y;
    // LateUpdate calls this each idle frame too, and the comparison keeps listeners from being
    // told about a move that did not happen.
    if (p != ct->anchoredPosition) {
        ct->anchoredPosition = p;
        ct->ApplyLayout();
        const Vector2 n = normalizedPosition();
        if (Scrollbar* bar = horizontalScrollbar.get(); bar && !bar->dragging()) bar->SetValueWithoutNotify(n.x);
        if (Scrollbar* bar = verticalScrollbar.get(); bar && !bar->dragging()) bar->SetValueWithoutNotify(n.y);
        onValueChanged.Invoke(n);
    }
}

void ScrollRect::ShiftContent(Vector2 delta) {
    RectTransform* ct = content.get();
    if (!ct) return;
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    // Both reference points move along with the content. OnDrag computes from m_contentStart and
    // would otherwise undo the shift, and LateUpdate would read the jump from m_prevPosition as
    // speed: 40 units in 0.02 s would be 2000 units per second.
    m_contentStart += delta;
    m_prevPosition += delta;
    SetContentPosition(ct->anchoredPosition + delta);
}

void ScrollRect::OnBeginDrag(PointerEventData& d) {
    RectTransform* view = View();
    if (!view || !content.get() || !isActiveAndEnabled()) return;
    velocity = Vector2::zero();
    // On failure m_dragging stays false, so the OnDrag calls that follow are ignored.
    if (!EventSystem::ScreenPointToLocalPointInRectangle(*view, d.position, m_pointerStart)) return;
    content->ApplyLayout();
    m_contentStart = content->anchoredPosition;
    m_prevPosition = m_contentStart;
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& d) {
    RectTransform* view = View();
    if (!m_dragging || !view || !content.get()) return;
    Vector2 local;
    if (!EventSystem::ScreenPointToLocalPointInRectangle(*view, d.position, local)) return;
    // The position comes from the start of the drag, not from the last event, so resistance does
    // not add up and returning the pointer returns the content.
    Vector2 pos = m_contentStart + (local - m_pointerStart);
    // Beyond the edge the content follows the finger with resistance (elastic) or not at all (clamped).
    const Vector2 off = Offset(pos - content->anchoredPosition);
    if (movementType == MovementType::Clamped) {
        pos += off;
    } else if (movementType == MovementType::Elastic) {
        const Rect v = view->rect();
        // Adding the offset puts the content on the edge, and subtracting Rubber lets it out again
        // by the resisted amount: a pull of 100 past the edge of a view of 100 shows as about
        // 35.5.
        if (off.x != 0) pos.x = pos.x + off.x - Rubber(off.x, v.width);
        if (off.y != 0) pos.y = pos.y + off.y - Rubber(off.y, v.height);
    }
    SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { m_dragging = false; }

void ScrollRect::LateUpdate() {
    RectTransform* ct = content.get();
    if (!ct) return;
    // Bars go first, so the motion below starts from where a dragged bar has put the content.
    SyncScrollbars();
    const float dt = Time::unscaledDeltaTime();
    if (m_dragging) {
        if (inertia && dt > 0) {
            const Vector2 v = (ct->anchoredPosition - m_prevPosition) / dt;
            // Blends the new speed in by dt * 10, a weight of 0.2 for a 0.02 s frame, so one
            // uneven frame does not decide the speed at release.
            velocity = Vector2::Lerp(velocity, v, std::min(1.0f, dt * 10.0f));
        }
        m_prevPosition = ct->anchoredPosition;
        return;
    }
    if (!(dt > 0)) return;
    const Vector2 off = Offset(Vector2::zero());
    Vector2 pos = ct->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float& p = a == 0 ? pos.x : pos.y;
        float& vel = a == 0 ? velocity.x : velocity.y;
        const float o = a == 0 ? off.x : off.y;
        // Outside the edge the spring replaces inertia but starts from the current speed, so a
        // flick runs on past the edge before it returns.
        if (movementType == MovementType::Elastic && o != 0) {
            p = SmoothDamp(p, p + o, vel, elasticity, dt);
            if (std::fabs(vel) < 1.0f) vel = 0.0f;
        } else if (inertia) {
            // The rate is the share of speed left after one second: at 0.135, a speed of 1000
            // falls to 135 whatever the frame rate.
            vel *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
            if (std::fabs(vel) < 1.0f) vel = 0.0f;
            p += vel * dt;
        } else {
            vel = 0.0f;
        }
    }
    if (movementType == MovementType::Clamped) pos += Offset(pos - ct->anchoredPosition);
    SetContentPosition(pos);
    m_prevPosition = ct->anchoredPosition;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return Vector2::zero();
    auto axis = [](float cmin, float csize, float vmin, float vsize) {
        // Without a scroll range the division below would be by zero or a negative number, so the
        // answer is one of the two ends.
        if (csize <= vsize) return cmin > vmin ? 1.0f : 0.0f;
        // Content of 300 in a view of 100 with its left edge 50 before the view's gives 50 / 200 =
        // 0.25. The result is not clamped, so an elastic pull reads below 0 or above 1.
        return (vmin - cmin) / (csize - vsize);
    };
    return {axis(c.xMin(), c.width, v.xMin(), v.width), axis(c.yMin(), c.height, v.yMin(), v.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    Rect c, v;
    RectTransform* ct = content.get();
    if (!Bounds(c, v) || !ct) return;
    Vector2 pos = ct->anchoredPosition;
    // The inverse of normalizedPosition: it finds where the content's near edge belongs and shifts
    // by the difference. An axis without scroll range is left alone.
    if (c.width > v.width) pos.x += (v.xMin() - (c.width - v.width) * std::clamp(n.x, 0.0f, 1.0f)) - c.xMin();
    if (c.height > v.height) pos.y += (v.yMin() - (c.height - v.height) * std::clamp(n.y, 0.0f, 1.0f)) - c.yMin();
    velocity = Vector2::zero();
    SetContentPosition(pos);
}

}  // namespace engine
