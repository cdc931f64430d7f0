#pragma once
// Basic controls: Selectable (the interactable switch shared by controls), Button (a click event),
// Toggle (an on/off value shown by its check graphic, optionally one of a ToggleGroup) and
// EventTrigger (a list of callbacks per pointer event kind).
//
// A control is interactable when its own switch is on and no CanvasGroup above it has interactable
// off. Controls change no colours on press (no transition tints).

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    // True between a press on the control and its release.
    bool isPressed() const { return m_pressed; }

    // A press on a control belongs to it (not to a handler above it), as a press on a button must.
    void OnPointerDown(PointerEventData&) override { m_pressed = IsInteractable(); }
    void OnPointerUp(PointerEventData&) override { m_pressed = false; }

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    bool m_pressed = false;
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Clicks the button as a pointer would (tests, keyboard shortcuts).
    void Press();

    Button() = default;
    // Instantiated buttons keep their listeners, as wired controls copied in templates do.
    Button(const Button&) = default;
};

class Toggle;

class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool notify = true);
    // Toggles of the group (those that point at it), found below the group's parent.
    std::vector<Toggle*> Toggles() const;
};

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // shown while on
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    // Sets the value and raises onValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;

    Toggle() = default;
    Toggle(const Toggle&) = default;

protected:
    void OnEnable() override { ShowGraphic(); }

private:
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool m_isOn = true;
};


enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger final : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Event<PointerEventData&> callback;
    };
    std::vector<Entry> triggers;

    // Adds a callback for an event kind (making the entry when there is none).
    void Add(EventTriggerType type, std::function<void(PointerEventData&)> callback);

    void OnPointerDown(PointerEventData& d) override { Fire(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Fire(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Fire(EventTriggerType::PointerClick, d); }
    void OnBeginDrag(PointerEventData& d) override { Fire(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Fire(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Fire(EventTriggerType::EndDrag, d); }

private:
    void Fire(EventTriggerType type, PointerEventData& d);
};

}  // namespace engine
