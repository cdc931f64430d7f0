#pragma once
// EventSystem: delivers pointer and keyboard input to UI controls.
//
// It is the UI's PointerSink (see engine/input/PointerSink.h): Install makes it receive what Input
// applies each frame, and tests may call OnPointer, OnKey and OnText directly. A pointer goes to
// the topmost graphic under it that catches rays (RaycastAll): canvases are tried from the top
// (overlays above camera canvases, higher sorting orders and later canvases first), graphics from
// the last drawn; a graphic whose raycast filter (Graphic::IsRaycastLocationValid) refuses the point
// is passed over. Handlers are looked up on the hit object and then its parents (the first object
// with a handler of the kind takes the event):
// - press: pointer down on the hit's down handler; the click handler under the press is remembered;
// - moving farther than dragThreshold pixels from the press with a drag handler under the press:
//   begin drag, then drag on every move, end drag on release (a drag cancels the click);
// - release: pointer up on the press handler, then click when the release is over the same
//   click handler (once per press).
// Keys and typed text go to the selected object (an input field that was clicked).

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerSink.h"

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class Camera;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition;
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    GameObject* pointerPress = nullptr;
    GameObject* rawPointerPress = nullptr;
    GameObject* pointerDrag = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// Selection (focus) and the keys and text a selected control receives.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
    virtual void OnKey(KeyCode key, bool down, bool repeat) {}
    virtual void OnText(std::string_view utf8) {}
};

class EventSystem final : public PointerSink {
public:
    static EventSystem& Get();
    // Makes the event system the installed pointer sink.
    static void Install();
    // Forgets presses, drags and the selection (tests).
    void Reset();

    float dragThreshold = 10.0f;

    void OnPointer(const PointerEvent& event) override;
    void OnKey(KeyCode key, bool down, bool repeat) override;
    void OnText(std::string_view utf8) override;
    bool IsOverControl(Vector2 screenPosition) override;

    // The topmost hit first (only the topmost is used for input); empty when nothing is hit.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    bool IsPointerOverGameObject() const { return m_overAny; }
    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object);

    // Screen point to the local space of a rectangle (its canvas's view); false when the rectangle is
    // not on a canvas or its map cannot be inverted.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& local);

private:
    struct Pointer {
        bool active = false;
        PointerEventData data;
        Ref<GameObject> press, drag, rawPress;
    };
    Pointer& PointerFor(int id);

    std::vector<Pointer> m_pointers;
    Ref<GameObject> m_selected;
    bool m_overAny = false;
};

}  // namespace engine
