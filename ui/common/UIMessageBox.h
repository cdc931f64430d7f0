#pragma once
// The game's general dialog: a title, a body and either one centre button or a left and a right
// button, each with an optional action, configured with chained setters and then shown. A
// press hides the box first; its action runs once the hide has finished, and is cleared so a
// reused box never repeats an old action. Extra actions added by key run after a centre press.
//
// MessageBoxContent holds what the box and its twin before the window system (UIPreGameTips)
// share: the controls, the actions and the setter rules.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class TextGraphic;
class Transform;
}  // namespace engine

class MessageBoxContent {
public:
    using Action = std::function<void()>;

    engine::TextGraphic* textTitle = nullptr;
    engine::TextGraphic* textTips = nullptr;
    engine::Button* buttonLeft = nullptr;
    engine::TextGraphic* textButtonLeft = nullptr;
    engine::Button* buttonRight = nullptr;
    engine::TextGraphic* textButtonRight = nullptr;
    engine::Button* buttonCenter = nullptr;
    engine::TextGraphic* textButtonCenter = nullptr;
    Action onLeftClick;
    Action onRightClick;
    Action onCenterClick;
    // Insertion order is the order the extra actions run in.
    std::vector<std::pair<std::string, Action>> callbackMap;

    // Finds the children "TextTitle", "TextTips", "ButtonLeft", "ButtonRight" and "ButtonCenter"
    // (each button with its label "Text") under `root`; a missing one is logged once with
    // `owner` and the box works without it.
    void Find(engine::Transform* root, const std::string& owner);

    // `blankIsEmpty`: a label of white space only counts as no label.
    void SetTitle(const std::string& title);
    void SetTips(const std::string& tips);
    void SetLeftButton(Action action, const std::string& text, bool blankIsEmpty);
    void SetRightButton(Action action, const std::string& text);
    void SetCenterButton(Action action, const std::string& text);
    void SetNoButton();
    void AddCallback(const std::string& key, Action callback);

    // What each press runs (after the box has hidden).
    void RunLeft() { RunOnce(onLeftClick); }
    void RunRight() { RunOnce(onRightClick); }
    void RunCenter();

private:
    static void RunOnce(Action& action);
};

class UIMessageBox : public UIWindowManager::UIWindow, private MessageBoxContent {
public:
    static constexpr const char* kClassName = "UIMessageBox";

    UIMessageBox* SetTitle(const std::string& title = {});
    UIMessageBox* SetTips(const std::string& tips = {});
    UIMessageBox* SetLeftButton(Action action = {}, const std::string& text = {});
    UIMessageBox* SetRightButton(Action action = {}, const std::string& text = {});
    UIMessageBox* SetCenterButton(Action action = {}, const std::string& text = {});
    UIMessageBox* SetNoButton();
    UIMessageBox* AddCallback(const std::string& key, Action callback);
    void ShowMessage() { Show(); }

    // Closes the box without running any action.
    void OnBackKey() override;

    // The controls, for tests and tools.
    const MessageBoxContent& Content() const { return *this; }

protected:
    void OnCreate() override;

private:
    void Press(void (MessageBoxContent::*run)());
};
