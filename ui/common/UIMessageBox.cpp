/*
 * Holds the content of a message box and the window around it. MessageBoxContent finds the labels
 * and buttons by name, fills them and keeps the action of each button; UIMessageBox wraps its
 * setters so that calls can be chained. A press first hides the box and runs the stored action
 * when the hide is over, through RunOnce, which empties the slot before calling.
 */
#include "ui/common/UIMessageBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"

namespace {

// Searches depth first, the start node included, and returns the first match, so when a name
// occurs twice the one met first in child order wins.
engine::Transform* FindNode(engine::Transform* node, std::string_view name) {
    if (!node) return nullptr;
    if (node->gameObject()->name() == name) return node;
    for (engine::Transform* child : node->children()) {
        if (engine::Transform* found = FindNode(child, name)) return found;
    }
    return nullptr;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

void SetActive(engine::Button* button, bool active) {
    if (button) button->gameObject()->SetActive(active);
}

// Writes only a changed text, so setting the same one again leaves the label untouched.
void SetText(engine::TextGraphic* label, const std::string& text) {
    if (label && label->text != text) label->text = text;
}

}  // namespace

// A missing child is logged and left null; the setters skip null parts, so the rest of the box
// still works.
void MessageBoxContent::Find(engine::Transform* root, const std::string& owner) {
    auto text = [&](engine::Transform* under, const char* name) -> engine::TextGraphic* {
        engine::Transform* node = FindNode(under, name);
        engine::TextGraphic* found = node ? node->gameObject()->GetComponent<engine::TextGraphic>() : nullptr;
        if (!found) GameDebug::LogError(owner, std::string("the child ") + name + " with a text is missing");
        return found;
    };
    // The label is passed by reference so that one call fills both pointers.
    auto button = [&](const char* name, engine::TextGraphic*& label) -> engine::Button* {
        engine::Transform* node = FindNode(root, name);
        engine::Button* found = node ? node->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (!found) {
            GameDebug::LogError(owner, std::string("the child ") + name + " with a button is missing");
            label = nullptr;
            return nullptr;
        }
        // Searched under the button's own node, because all three buttons name their label "Text"
        // and a search from the root would find the same one for each.
        label = text(node, "Text");
        return found;
    };
    textTitle = text(root, "TextTitle");
    textTips = text(root, "TextTips");
    buttonLeft = button("ButtonLeft", textButtonLeft);
    buttonRight = button("ButtonRight", textButtonRight);
    buttonCenter = button("ButtonCenter", textButtonCenter);
}

void MessageBoxContent::SetTitle(const std::string& title) {
    SetText(textTitle, title.empty() ? LocalizationManager::GetLocalizationStr("UI_Message") : title);
}

void MessageBoxContent::SetTips(const std::string& tips) { SetText(textTips, tips); }

// With blankIsEmpty a text of spaces also falls back to the cancel label; without it only "" does.
// The right button is left as it is, so a left and a right call together make a two-button box.
void MessageBoxContent::SetLeftButton(Action action, const std::string& text, bool blankIsEmpty) {
    onLeftClick = std::move(action);
    const bool missing = blankIsEmpty ? IsBlank(text) : text.empty();
    SetText(textButtonLeft, missing ? LocalizationManager::GetLocalizationStr("UI_Btn_Cancel") : text);
    SetActive(buttonLeft, true);
    SetActive(buttonCenter, false);
}

void MessageBoxContent::SetRightButton(Action action, const std::string& text) {
    onRightClick = std::move(action);
    SetText(textButtonRight, text.empty() ? LocalizationManager::GetLocalizationStr("UI_Btn_OK") : text);
    SetActive(buttonRight, true);
    SetActive(buttonCenter, false);
}

// One centre button and the left/right pair exclude each other: each setter hides the other kind,
// so the last call decides the layout.
void MessageBoxContent::SetCenterButton(Action action, const std::string& text) {
    onCenterClick = std::move(action);
    SetText(textButtonCenter, text.empty() ? LocalizationManager::GetLocalizationStr("UI_Btn_OK") : text);
    SetActive(buttonCenter, true);
    SetActive(buttonLeft, false);
    SetActive(buttonRight, false);
}

void MessageBoxContent::SetNoButton() {
    SetActive(buttonLeft, false);
    SetActive(buttonRight, false);
    SetActive(buttonCenter, false);
}

// The first callback under a key stays; a later one with the same key is dropped, not swapped in.
void MessageBoxContent::AddCallback(const std::string& key, Action callback) {
    for (const auto& entry : callbackMap) {
        if (entry.first == key) return;
    }
    callbackMap.emplace_back(key, std::move(callback));
}

void MessageBoxContent::RunOnce(Action& action) {
    // Cleared before it runs, so a reused box never repeats it; a fault is logged.
    Action taken = std::move(action);
    // A moved-from action may still hold something, so it is emptied explicitly. Doing this before
    // the call also keeps a new action that the callback itself sets.
    action = nullptr;
    SafeCall::NoExceptionCall(taken);
}

// Runs the centre action first and then the keyed callbacks in the order they were added. The list
// is moved out beforehand, so a callback that adds another one does not disturb the loop; the new
// one waits for the next centre press.
void MessageBoxContent::RunCenter() {
    RunOnce(onCenterClick);
    auto extras = std::move(callbackMap);
    callbackMap.clear();
    for (auto& entry : extras) SafeCall::NoExceptionCall(entry.second);
}

// ---- UIMessageBox ------------------------------------------------------------------------------

void UIMessageBox::OnCreate() {
    UIWindow::OnCreate();
    Find(transform(), Name().empty() ? std::string(kClassName) : Name());
    if (buttonLeft) AddClickEvent(buttonLeft, [this] { Press(&MessageBoxContent::RunLeft); });
    if (buttonRight) AddClickEvent(buttonRight, [this] { Press(&MessageBoxContent::RunRight); });
    if (buttonCenter) AddClickEvent(buttonCenter, [this] { Press(&MessageBoxContent::RunCenter); });
}

// The action is set before Hide, so a hide that ends at once still runs it. Running it after the
// hide lets the action fill and show the same box again without this press hiding it.
void UIMessageBox::Press(void (MessageBoxContent::*run)()) {
    SetOnHideOver([this, run] { (this->*run)(); });
    Hide();
}

UIMessageBox* UIMessageBox::SetTitle(const std::string& title) {
    MessageBoxContent::SetTitle(title);
    return this;
}
UIMessageBox* UIMessageBox::SetTips(const std::string& tips) {
    MessageBoxContent::SetTips(tips);
    return this;
}
// Passes false for blankIsEmpty, so a label of spaces is kept as given.
UIMessageBox* UIMessageBox::SetLeftButton(Action action, const std::string& text) {
    MessageBoxContent::SetLeftButton(std::move(action), text, false);
    return this;
}
UIMessageBox* UIMessageBox::SetRightButton(Action action, const std::string& text) {
    MessageBoxContent::SetRightButton(std::move(action), text);
    return this;
}
UIMessageBox* UIMessageBox::SetCenterButton(Action action, const std::string& text) {
    MessageBoxContent::SetCenterButton(std::move(action), text);
    return this;
}
UIMessageBox* UIMessageBox::SetNoButton() {
    MessageBoxContent::SetNoButton();
    return this;
}
UIMessageBox* UIMessageBox::AddCallback(const std::string& key, Action callback) {
    MessageBoxContent::AddCallback(key, std::move(callback));
    return this;
}

// Hides without choosing an answer: no button action is set here to run after the hide.
void UIMessageBox::OnBackKey() {
    UIWindow::OnBackKey();
    Hide();
}
