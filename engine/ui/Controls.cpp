/*
 * Implements the behaviour behind pointer events for buttons, toggles and event triggers. Clicks
 * pass an active and interactable check, then change state or raise an event. Toggles in a group
 * keep each other exclusive through the shared Set method, and a group finds its members by
 * searching the hierarchy on each call, so it holds no list that could go stale.
 */
#include "engine/ui/Controls.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            // A group that ignores its parents ends the search, but only after its own switch has
            // been checked.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    if (on == m_isOn) return;
    // State and graphic change before listeners run. The toggles being switched off notify first,
    // this one last.
    ToggleGroup* g = group.get();
    // The last toggle of a group that forbids "all off" stays on.
    if (!on && g && !g->allowSwitchOff && g->enabled()) {
        bool other = false;
        for (Toggle* t : g->Toggles()) other = other || (t != this && t->isOn());
        if (!other) return;
    }
    m_isOn = on;
    ShowGraphic();
    if (on && g) {
        for (Toggle* t : g->Toggles()) {
            if (t != this && t->isOn()) {
                // Written directly, since going through Set would apply the "all off" rule again.
                t->m_isOn = false;
                t->ShowGraphic();
                if (notify) t->onValueChanged.Invoke(false);
            }
        }
    }
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    // Searching from the parent finds toggles that are siblings of the group object; inactive ones
    // are included.
    Transform* scope = transform()->parent() ? transform()->parent() : transform();
    for (Toggle* t : scope->gameObject()->GetComponentsInChildren<Toggle>(true))
        if (t->group.get() == this) out.push_back(t);
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = allowSwitchOff;
    // Lifted for the loop, as otherwise Set would refuse to turn off the last toggle that is on.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) {
        if (notify) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = allow;
}

void EventTrigger::Add(EventTriggerType type, std::function<void(PointerEventData&)> callback) {
    // Callbacks of one kind share an entry, so they run from a single event.
    for (Entry& e : triggers) {
        if (e.eventID == type) {
            e.callback.AddListener(std::move(callback));
            return;
        }
    }
    triggers.push_back({type, {}});
    triggers.back().callback.AddListener(std::move(callback));
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& d) {
    // Entries may be added by a callback; index loops stay valid while the vector grows.
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(d);
}

}  // namespace engine
