/*
 * Gives the HUD pages null-tolerant helpers for looking up parts, changing what they show and
 * wiring their clicks. A page first looks its parts up under a root, then passes the pointers,
 * null or not, to the other helpers, which skip what is missing. Lookup and binding failures go
 * through one shared log filter, so a page that refreshes often doesn't flood the log. Tips and
 * the name window go through the window manager.
 */
#include "hud/pages/PageSupport.h"

#include <set>
#include <utility>

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "hud/HudManager.h"
#include "player/LocalUser.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/account/UIChangeName.h"
#include "ui/common/UIGameTips.h"

namespace HudPages {

namespace {

constexpr const char* kClickSound = "sound_button1";

// The set lives as long as the program and is keyed by owner plus message. The messages carry part
// names, so a second missing part still gets its own line while a repeat of the first stays
// silent.
void LogOnce(std::string_view owner, const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(std::string(owner) + message).second) GameDebug::LogError(owner, message);
}

engine::Button* ButtonOf(engine::Transform* part, std::string_view owner) {
    engine::Button* button = part ? part->GetComponent<engine::Button>() : nullptr;
    if (!button) LogOnce(owner, "bt is null!" + (part ? " (" + part->gameObject()->name() + ")" : std::string()));
    return button;
}

}  // namespace

engine::Transform* Find(engine::Transform* root, std::string_view name, std::string_view owner) {
    engine::Transform* t = root ? AppExtensions::FindTransform(root, name) : nullptr;
    if (!t) LogOnce(owner, "the HUD has no \"" + std::string(name) + "\"" + (root ? " under \"" + root->gameObject()->name() + "\"" : ""));
    return t;
}

void SetShown(engine::Transform* part, bool on) {
    // Comparing with the object's own flag first lets a page call this on every refresh without
    // switching a part that is already right.
    if (part && part->gameObject()->activeSelf() != on) part->gameObject()->SetActive(on);
}

bool IsShown(engine::Transform* part) { return part && part->gameObject()->activeSelf(); }

void SetText(engine::Text* text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

void SetText(engine::Transform* part, const std::string& text) {
    // A part without a Text becomes null here and the overload above ignores it, with no log line.
    SetText(part ? part->GetComponent<engine::Text>() : nullptr, text);
}

bool SetSprite(engine::Image* image, const std::string& sprite) {
    if (!image) return false;
    // A matching name counts as success before any bundle lookup, so repeated refreshes stay
    // cheap.
    if (image->sprite && image->sprite->name() == sprite) return true;
    auto found = sprite.empty() ? nullptr : GameBundleManager::GetSprite(sprite);
    if (!found) return false;
    image->sprite = std::move(found);
    return true;
}

bool SetSprite(engine::Transform* part, const std::string& sprite) {
    return SetSprite(part ? part->GetComponent<engine::Image>() : nullptr, sprite);
}

void BindHudClick(engine::Transform* part, std::string_view owner, std::function<void()> action) {
    engine::Button* button = ButtonOf(part, owner);
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
        // Tested at each tap, not when binding, so the same button follows the HUD's state; a
        // refused tap makes no sound either.
        if (!HudManager::ClickAllowed()) return;
        GameAudioManager::PlaySound(kClickSound);
        // Calling an empty std::function throws, so a button bound without an action just plays
        // the sound.
        if (action) action();
    });
}

void BindPlainClick(engine::Transform* part, std::string_view owner, std::function<void()> action) {
    engine::Button* button = ButtonOf(part, owner);
    if (!button) return;
    button->onClick.AddListener([action = std::move(action)] {
        if (action) action();
    });
}

void ShowTextTip(const std::string& text) {
    if (UIGameTips* tips = UIWindowManager::Instance() ? UIWindowManager::Create<UIGameTips>() : nullptr) tips->ShowTextTips(text, 2.0f);
    else GameDebug::LogError("HudPages", "no tip window for \"" + text + "\"");
}

void ShowLocalizedTip(const std::string& key) { ShowTextTip(LocalizationManager::GetLocalizationStr(key)); }

bool NeedsName() {
    const LocalUser* user = LocalUser::Current();
    // With no current user the name is empty, which the next test treats as blank: the answer is
    // true.
    const std::string name = user ? user->NickName : std::string();
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    // The search is case-sensitive and matches anywhere: "User123" needs a name while
    // UserNameChanged is 0, and no longer once it is 1.
    return name.find("User") != std::string::npos && DB::GetInt("UserNameChanged", 0) != 1;
}

void PopNameWindow(std::function<void()> onFinish) {
    // The name window calls back once the player has confirmed a name; without a window the
    // page's action waits for the next tap (the window's own error line says why).
    UIChangeName* window = UIChangeName::Acquire();
    if (!window) return;
    // Set before the pop, so the callback is in place by the time the window is up.
    window->SetOnFinish(std::move(onFinish));
    UIWindowManager::Pop<UIChangeName>(window);
}

engine::RecyclingListView* ListOf(engine::Transform* part, std::string_view owner) {
    auto* list = part ? part->GetComponent<engine::RecyclingListView>() : nullptr;
    // A null part passes without a line here, because Find has already logged a failed lookup.
    if (part && !list) LogOnce(owner, "\"" + part->gameObject()->name() + "\" has no recycling list");
    return list;
}

void Relist(engine::RecyclingListView* list, int count, int pinned) {
    if (!list) return;
    // Count and pinned row go in before the refill, which builds the rows from them.
    list->SetTotalCount(count);
    list->SetPinnedRow(pinned);
    list->RefillCells(0);
}

void EnableList(engine::RecyclingListView* list, bool on) {
    if (list && list->enabled() != on) list->SetEnabled(on);
}

}  // namespace HudPages
