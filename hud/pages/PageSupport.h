#pragma once
// Small helpers the HUD's leaderboard and team pages share: finding their parts by child name
// (a missing part is logged once and its rule skipped), showing, texts and sprites, the HUD's
// guarded click binding, tips, the default-name check and the recycling lists.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/RecyclingListView.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace HudPages {

// The child of that name anywhere under `root`; null (logged once per owner and name) when
// missing.
engine::Transform* Find(engine::Transform* root, std::string_view name, std::string_view owner);
template <class T>
T* FindComponent(engine::Transform* root, std::string_view name, std::string_view owner) {
    engine::Transform* t = Find(root, name, owner);
    return t ? t->GetComponent<T>() : nullptr;
}

void SetShown(engine::Transform* part, bool on);
bool IsShown(engine::Transform* part);
void SetText(engine::Transform* part, const std::string& text);
void SetText(engine::Text* text, const std::string& value);
// The sprite of that name from the loaded bundles; false (image left as it is) when none exists.
bool SetSprite(engine::Transform* part, const std::string& sprite);
bool SetSprite(engine::Image* image, const std::string& sprite);

// A HUD control: the action runs only while the HUD takes clicks, after the click sound.
void BindHudClick(engine::Transform* button, std::string_view owner, std::function<void()> action);
// A list item's button: the action runs on every click, without sound or HUD guard.
void BindPlainClick(engine::Transform* button, std::string_view owner, std::function<void()> action);

// A 2-second tip with a ready text, or with the localised text of a key.
void ShowTextTip(const std::string& text);
void ShowLocalizedTip(const std::string& key);

// The default-name test: the nickname is blank, or it holds "User" and was never changed.
bool NeedsName();
// The team info window as a sub-window.
void PopTeamInfo();
// Pops the name window with the action to run when it has hidden.
void PopNameWindow(std::function<void()> onFinish);

// The recycling list on that part (logged once when it has none).
engine::RecyclingListView* ListOf(engine::Transform* part, std::string_view owner);
// Row count, then a refill from the first row.
void Relist(engine::RecyclingListView* list, int count, int pinned = -1);
// Enables or disables the list's object component.
void EnableList(engine::RecyclingListView* list, bool on);

}  // namespace HudPages
