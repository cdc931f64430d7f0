/*
 * Keeps one message box in a static owner and drives its scene object directly, with no window
 * manager involved. Instance builds the box on first use, InitMessageBox hangs a copy of the
 * template under "PopUp" and connects the buttons, and a press goes through Press to the stored
 * action. Asking Instance after Unload would build a new box and set Unloaded back to false, so
 * callers must read that flag first.
 */
#include "ui/common/UIPreGameTips.h"

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/ui/Controls.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
constexpr const char* kTag = "UIPreGameTips";

// Owns the box, while s_instance is a plain pointer to it. The two must be cleared together, or
// Instance would hand out a pointer to a freed box.
std::unique_ptr<UIPreGameTips>& Owner() {
    static std::unique_ptr<UIPreGameTips> owner;
    return owner;
}
}  // namespace

UIPreGameTips* UIPreGameTips::Instance() {
    if (!s_instance) {
        // The constructor is private: the box is made here only.
        Owner().reset(new UIPreGameTips());
        s_instance = Owner().get();
    }
    return s_instance;
}

UIPreGameTips::UIPreGameTips() { InitMessageBox(); }

void UIPreGameTips::InitMessageBox() {
    Unloaded = false;
    engine::GameObject* popUp = engine::GameObject::Find("PopUp");
    if (!popUp) GameDebug::LogError(kTag, "the scene object PopUp is missing; the box goes on the scene root");
    parent = popUp ? popUp->transform() : nullptr;
    engine::GameObject* object = engine::Resources::Instantiate(kTemplate, nullptr);
    if (!object) {
        GameDebug::LogError(kTag, "the built-in template UIPreGameTips is missing; no box can show");
        // The box now exists without a transform or controls. Show and Hide then change only
        // IsShowing, and the template is not tried again while this instance lives.
        return;
    }
    if (parent) object->transform()->SetParent(parent.get(), false);
    object->SetActive(false);
    transform = object->transform();
    Find(object->transform(), kTag);
    // Plain listeners: no click guard and no click sound before the window system exists.
    if (buttonLeft) buttonLeft->onClick.AddListener([this] { Press(&MessageBoxContent::RunLeft); });
    if (buttonRight) buttonRight->onClick.AddListener([this] { Press(&MessageBoxContent::RunRight); });
    if (buttonCenter) buttonCenter->onClick.AddListener([this] { Press(&MessageBoxContent::RunCenter); });
}

void UIPreGameTips::Press(void (MessageBoxContent::*run)()) {
    // The hide must come first: an action may show the box again with a new message, and hiding
    // afterwards would take that message away.
    Hide();
    (this->*run)();
}

void UIPreGameTips::Show() {
    IsShowing = true;
    if (engine::Transform* t = transform.get()) {
        // Last among the children of "PopUp", so it draws on top.
        t->SetAsLastSibling();
        t->gameObject()->SetActive(true);
    }
}

void UIPreGameTips::Hide() {
    IsShowing = false;
    if (engine::Transform* t = transform.get()) t->gameObject()->SetActive(false);
}

void UIPreGameTips::Unload() {
    Unloaded = true;
    if (s_instance) {
        // The scene object is destroyed before the box is freed, because its button listeners hold
        // a bare pointer to the box.
        if (engine::Transform* t = s_instance->transform.get()) engine::Object::Destroy(t->gameObject());
    }
    s_instance = nullptr;
    Owner().reset();
}

void UIPreGameTips::ResetForTests() {
    s_instance = nullptr;
    Owner().reset();
    Unloaded = false;
}

UIPreGameTips* UIPreGameTips::SetTitle(const std::string& title) {
    MessageBoxContent::SetTitle(title);
    return this;
}
UIPreGameTips* UIPreGameTips::SetTips(const std::string& tips) {
    MessageBoxContent::SetTips(tips);
    return this;
}
UIPreGameTips* UIPreGameTips::SetLeftButton(Action action, const std::string& text) {
    MessageBoxContent::SetLeftButton(std::move(action), text, true);
    return this;
}
UIPreGameTips* UIPreGameTips::SetRightButton(Action action, const std::string& text) {
    MessageBoxContent::SetRightButton(std::move(action), text);
    return this;
}
UIPreGameTips* UIPreGameTips::SetCenterButton(Action action, const std::string& text) {
    MessageBoxContent::SetCenterButton(std::move(action), text);
    return this;
}
UIPreGameTips* UIPreGameTips::SetNoButton() {
    MessageBoxContent::SetNoButton();
    return this;
}
UIPreGameTips* UIPreGameTips::AddCallback(const std::string& key, Action callback) {
    MessageBoxContent::AddCallback(key, std::move(callback));
    return this;
}
