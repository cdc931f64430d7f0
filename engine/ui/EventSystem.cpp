/*
 * Routes pointer, key and text input to UI components through one shared instance. A pointer event
 * first runs a raycast that ranks the canvases and takes a hit from the first one that yields any,
 * and the result then drives a per-finger state of press, drag and click. Handlers are looked up
 * from the hit object upwards, but run only on the object found. Objects remembered between events
 * are held as Ref and read again before use, since a handler may have removed them. A Down must
 * come before Move or Up has any effect on handlers, and keys and text reach only the object
 * selected by the last press or by SetSelectedGameObject.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

constexpr int kMaxPointers = 16;

// The first object from `go` upwards that has an active, enabled component of handler type H.
template <class H>
GameObject* HandlerObject(GameObject* go) {
    // The search starts at the object itself, so a hit on a label inside a button ends at the
    // button. A null `go` gives null, which lets callers pass an empty hit straight in.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        GameObject* g = t->gameObject();
        for (int i = 0; i < g->componentCount(); ++i) {
            Component* c = g->GetComponentAtIndex(i);
            if (c && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return g;
        }
    }
    return nullptr;
}

// Calls fn on every active, enabled handler of type H on the object itself; false when there is none.
template <class H, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    // The handlers are gathered before the first call because a handler may add, remove or destroy
    // components, which would upset a walk by index. Each Ref is read again just before its call,
    // and a null one is skipped.
    std::vector<Ref<Component>> handlers;
    for (int i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAtIndex(i);
        if (c && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) handlers.emplace_back(c);
    }
    for (auto& ref : handlers)
        if (Component* c = ref.get()) fn(*dynamic_cast<H*>(c));
    // True means that handlers were found at the start, even if some were gone when their turn
    // came.
    return !handlers.empty();
}

// Sort key of one canvas. Fields count from the top down, and a larger value means nearer the
// viewer.
struct CanvasRank {
    Canvas* canvas;
    int overlay;  // 1 for overlays: above every camera canvas
    float cameraDepth;
    int layer;
    int order;
    int sceneIndex;
};

// Screen points have y up and pixel rows run down, so y is flipped: with a height of 1080, y 1000
// becomes 80.
Vector2 ToPixel(Vector2 screen) { return {screen.x, static_cast<float>(Screen::height()) - screen.y}; }

}  // namespace

EventSystem& EventSystem::Get() {
    static EventSystem system;
    return system;
}

void EventSystem::Install() { PointerSink::Current() = &Get(); }

// The selection is dropped without OnDeselect, unlike SetSelectedGameObject(nullptr).
void EventSystem::Reset() {
    m_pointers.clear();
    m_selected = nullptr;
    m_overAny = false;
}

// Returns at most one result. The point stays y up for camera rectangles and raycast filters, and
// is flipped to pixels for clips and rectangle tests.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    std::vector<CanvasRank> ranks;
    int index = 0;
    for (Canvas* c : Canvas::SortedCanvases()) {
        const DrawTarget target = c->drawTarget();
        // A world canvas without a camera cannot be hit. It still uses up an index, so the indices
        // keep matching the positions in SortedCanvases.
        if (target == DrawTarget::World && !c->eventCamera()) {
            ++index;
            continue;
        }
        Camera* cam = c->eventCamera();
        ranks.push_back({c, cam ? 0 : 1, cam ? cam->depth : 0.0f, SortingLayer::GetLayerValueFromID(c->sortingLayerID),
                         c->sortingOrder, index++});
    }
    // The comparison puts the topmost canvas first. The scene index differs for each canvas, so no
    // two entries tie and the result does not depend on std::sort being unstable.
    std::sort(ranks.begin(), ranks.end(), [](const CanvasRank& a, const CanvasRank& b) {
        if (a.overlay != b.overlay) return a.overlay > b.overlay;
        if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
        if (a.layer != b.layer) return a.layer > b.layer;
        if (a.order != b.order) return a.order > b.order;
        return a.sceneIndex > b.sceneIndex;
    });
    const Vector2 px = ToPixel(screen);
    // Floor, not a plain cast: -0.5 must become pixel -1, outside the screen, while a cast would
    // give 0 and count as the first column.
    const int ix = static_cast<int>(std::floor(px.x)), iy = static_cast<int>(std::floor(px.y));
    for (const CanvasRank& r : ranks) {
        Canvas* canvas = r.canvas;
        Camera* cam = canvas->eventCamera();
        if (cam && !cam->pixelRect().Contains(screen)) continue;
        // Large enough to act as no clip at the start of the visit.
        const PixelRect full{-1000000, -1000000, 2000000, 2000000};
        RaycastResult hit;
        canvas->Visit(canvas->ScreenView(), ToAffine2D(canvas->transform()->localToWorldMatrix()), full,
                      [&](const UiVisit& v) {
                          // Cheap tests come first; the matrix inverse and the graphic's own
                          // filter run only for graphics that pass them.
                          if (!v.blocksRaycasts || !v.graphic->raycastTarget || !v.clip.Contains(ix, iy)) return;
                          const auto* rt = v.graphic->rectTransform();
                          Affine2D inv;
                          if (!rt || !v.toPixel.Inverse(inv)) return;
                          // The pointer is brought into the graphic's local space, so rotated and
                          // scaled rectangles are tested exactly and not by their bounds. All four
                          // edges count as inside.
                          const Vector2 local{inv.MapX(px.x, px.y), inv.MapY(px.x, px.y)};
                          const Rect rr = rt->rect();
                          if (local.x < rr.xMin() || local.x > rr.xMax() || local.y < rr.yMin() || local.y > rr.yMax()) return;
                          if (!v.graphic->IsRaycastLocationValid(screen, cam)) return;
                          // Each accepted graphic replaces the one before, so the last one visited
                          // wins.
                          hit = {v.graphic->gameObject(), v.graphic, canvas, screen};
                      });
        if (hit.gameObject) {
            out.push_back(hit);
            break;
        }
    }
    return out;
}

bool EventSystem::IsOverControl(Vector2 screen) { return !RaycastAll(screen).empty(); }

// Finds the state of a finger or makes it. States stay in the list after release; when 16 exist,
// the one created first makes room. The reference points into the vector, so it holds only until
// entries are added or removed.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : m_pointers)
        if (p.data.pointerId == id) return p;
    if (m_pointers.size() >= kMaxPointers) m_pointers.erase(m_pointers.begin());
    m_pointers.push_back({});
    m_pointers.back().data.pointerId = id;
    return m_pointers.back();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = m_selected.get();
    if (old == object) return;
    // Stored before the callbacks, so a handler that asks for the selection sees the new one, and
    // a nested call with the same object returns at once.
    m_selected = object;
    if (old) Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::OnPointer(const PointerEvent& e) {
    Pointer& p = PointerFor(e.fingerId);
    PointerEventData& d = p.data;
    d.position = e.position;
    d.delta = e.delta;
    d.used = false;
    const auto hits = RaycastAll(e.position);
    d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Holds the outcome of the latest event of whichever pointer sent it.
    m_overAny = !hits.empty();
    GameObject* hit = d.pointerCurrentRaycast.gameObject;

    switch (e.phase) {
        case PointerEvent::Phase::Down: {
            p.active = true;
            d.pressPosition = e.position;
            d.pointerPressRaycast = d.pointerCurrentRaycast;
            d.dragging = false;
            d.eligibleForClick = true;
            // Selection follows the press: a press elsewhere deselects the focused field.
            SetSelectedGameObject(HandlerObject<ISelectHandler>(hit));
            GameObject* press = HandlerObject<IPointerDownHandler>(hit);
            if (press) Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
            // Without a down handler the click handler's object becomes the pressed one, so that
            // the release can match it.
            if (!press) press = HandlerObject<IPointerClickHandler>(hit);
            p.press = press;
            p.rawPress = hit;
            p.drag = HandlerObject<IDragHandler>(hit);
            d.pointerPress = press;
            d.rawPointerPress = hit;
            d.pointerDrag = p.drag.get();
            break;
        }
        case PointerEvent::Phase::Move: {
            // Moves without a press end here; they have updated only the position, the raycast and
            // the over-UI flag.
            if (!p.active) break;
            GameObject* drag = p.drag.get();
            // The distance is measured from the press point, not from the last move. With the
            // default threshold of 10, a press at (100, 100) and a move to (106, 108) is exactly
            // 10 away and starts the drag.
            if (drag && !d.dragging && (e.position - d.pressPosition).magnitude() >= dragThreshold) {
                d.dragging = true;
                Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
                // A drag ends the press: the pressed control gets its release and no click.
                if (GameObject* press = p.press.get(); press && press != drag) {
                    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
                    p.press = nullptr;
                }
                // This also covers an object that is both pressed and dragged: it keeps its press
                // and gets OnPointerUp at the release, but no click.
                d.eligibleForClick = false;
            }
            // The drag object is read again because OnBeginDrag may have removed it. The move that
            // begins a drag also delivers the first OnDrag.
            if (d.dragging && (drag = p.drag.get()))
                Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
            break;
        }
        case PointerEvent::Phase::Up:
        case PointerEvent::Phase::Cancel: {
            if (!p.active) break;
            GameObject* press = p.press.get();
            d.pointerPress = press;
            if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            const bool cancel = e.phase == PointerEvent::Phase::Cancel;
            // The click needs the release to resolve to the pressed object itself. Releasing over
            // another child of the same button still counts, because the lookup climbs to the
            // button.
            if (!cancel && press && d.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == press) {
                ++d.clickCount;
                Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
            }
            if (d.dragging) {
                if (GameObject* drag = p.drag.get())
                    Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
            }
            // Cleared after the last callback, so OnPointerUp, OnPointerClick and OnEndDrag still
            // see the press data. A second release then stops at the active test.
            p.active = false;
            p.press = p.drag = p.rawPress = nullptr;
            d.pointerPress = d.pointerDrag = d.rawPointerPress = nullptr;
            d.dragging = false;
            d.eligibleForClick = false;
            break;
        }
    }
}

void EventSystem::OnKey(KeyCode key, bool down, bool repeat) {
    if (GameObject* sel = m_selected.get())
        Execute<ISelectHandler>(sel, [&](ISelectHandler& h) { h.OnKey(key, down, repeat); });
}

void EventSystem::OnText(std::string_view utf8) {
    if (GameObject* sel = m_selected.get())
        Execute<ISelectHandler>(sel, [&](ISelectHandler& h) { h.OnText(utf8); });
}

// Uses the nearest enabled canvas at or above the rectangle, and the view of that canvas's root.
// Without one, a world unit counts as one pixel from the bottom left of the screen.
bool EventSystem::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, Vector2& local) {
    Canvas* canvas = nullptr;
    for (Transform* t = rect.transform(); t && !canvas; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) canvas = c;
    }
    const Affine2D view = canvas ? canvas->rootCanvas()->ScreenView()
                                 : Affine2D{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(Screen::height())};
    const Affine2D toPixel = view * ToAffine2D(rect.localToWorldMatrix());
    Affine2D inv;
    // A map that flattens the rectangle, such as a scale of 0, has no inverse; `local` is then
    // left unchanged.
    if (!toPixel.Inverse(inv)) return false;
    const Vector2 px = ToPixel(screen);
    local = {inv.MapX(px.x, px.y), inv.MapY(px.x, px.y)};
    return true;
}

}  // namespace engine
