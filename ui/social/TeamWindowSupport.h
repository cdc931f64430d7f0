#pragma once
// What the team windows share: the short tip of a team result, the current state's message box
// and window wrapper, and the guard that lets a window's team listeners outlive it. The team
// manager lives for the whole run while a window goes with its state, so each window hands the
// manager listeners that reach it through a weak token and do nothing once it is gone.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class StateUI;
class UIMessageBox;

namespace engine {
class Transform;
}  // namespace engine

namespace TeamWindows {

// A 2-second tip with that text (logged when no tip window can be made).
void ShowTip(const std::string& text);
// The current state's window wrapper, or null outside a state with windows.
StateUI* CurrentUI();
// The current state's message box with the default title, `tips`, a cancel button without action
// and an OK button running `onOk`; false (logged) when no box can be made.
bool Confirm(const std::string& title, const std::string& tips, std::function<void()> onOk);
// A text of white space only counts as empty.
bool Blank(std::string_view text);
// Text from other players shown as it stands: rich-text marks off, cut to `limit` characters.
void SetPlainText(engine::Transform* node, const std::string& text, std::size_t limit);
// Shows or hides a node (null: nothing).
void SetShown(engine::Transform* node, bool on);
// Drops the pop-ups waiting to come back, closes the top one and turns the HUD to its team page.
void GoToTeamPage(const char* owner);

// Adds the three data listeners to the team manager, each running `action` while `alive` lives.
void Listen(const std::weak_ptr<bool>& alive, std::function<void()> onRequesting, std::function<void()> onChecked);

}  // namespace TeamWindows
