#pragma once
// The name window: the player types the display name that teams, leaderboards and messages show.
// Features that need a chosen name open it first and continue in its finish callback, which runs
// once every time the window has hidden, whatever closed it, so a caller's next step also follows
// a cancelled rename.
//
// The OK button takes a name of 3 to 20 UTF-16 units that is not blank, holds no "User" and no
// listed bad word; it stores the name as typed ("DisplayName"), marks the name as chosen
// ("UserNameChanged" = 1) and closes the window. OK is disabled while the input is empty.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

class UIChangeName final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIChangeName";
    static constexpr const char* kChangedKey = "UserNameChanged";
    static constexpr const char* kPlaceholder = "Enter Your Name";
    // A name that holds this counts as the default name the account starts with.
    static constexpr const char* kDefaultMark = "User";
    static constexpr int kMinLength = 3;
    static constexpr int kMaxLength = 20;

    // The player has chosen a name in this window ("UserNameChanged" holds 1).
    static bool NameChanged();
    // The default-name test callers apply before features that show the name: the nickname is
    // blank, or it holds "User" while the player never chose a name here.
    static bool NeedsName();
    // The length of a UTF-8 text in UTF-16 units (a code point above U+FFFF counts two).
    static std::size_t Utf16Length(std::string_view text);
    // Empty or white space only.
    static bool IsBlank(std::string_view text);

    // The window of the current state (made when missing); null without a window manager or
    // without its template, logged.
    static UIChangeName* Acquire();

    void SetOnFinish(std::function<void()> callback) { onFinish = std::move(callback); }
    // One-shot: run once after the window has hidden, then cleared (unless it set a new one).
    std::function<void()> onFinish;

    engine::InputField* inputName() const { return m_inputName.get(); }
    engine::Button* buttonOK() const { return m_buttonOK.get(); }
    // The OK button's action (the button's click runs it through the window's guard).
    void OnClickOK();
    // The back key cancels: the window closes without a new name.
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;

private:
    void RefreshOK();
    void ShowTip(const char* key);
    void Close();

    engine::Ref<engine::InputField> m_inputName;
    engine::Ref<engine::Button> m_buttonOK;
};
