#pragma once
// The message box before the window system is ready: the same dialog as UIMessageBox, built
// from a built-in template under the scene object "PopUp", so it works during start-up before
// any bundle has loaded. A press hides it at once and runs its action (there is no hide
// animation). The first map load unloads it for good; the download-error handler then uses the
// message box (it reads Unloaded before it asks for Instance).

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "ui/common/UIMessageBox.h"

class UIPreGameTips : private MessageBoxContent {
public:
    // The built-in template of the box.
    static constexpr const char* kTemplate = "UIPreGameTips";

    static inline bool Unloaded = false;
    // The one box, made on first use.
    static UIPreGameTips* Instance();

    bool IsShowing = false;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Transform> parent;

    UIPreGameTips* SetTitle(const std::string& title = {});
    UIPreGameTips* SetTips(const std::string& tips = {});
    // A label of white space only counts as no label here.
    UIPreGameTips* SetLeftButton(Action action = {}, const std::string& text = {});
    UIPreGameTips* SetRightButton(Action action = {}, const std::string& text = {});
    UIPreGameTips* SetCenterButton(Action action = {}, const std::string& text = {});
    UIPreGameTips* SetNoButton();
    UIPreGameTips* AddCallback(const std::string& key, Action callback);
    void ShowMessage() { Show(); }
    void Show();
    void Hide();
    // Destroys the box; Instance() makes none again in normal play.
    static void Unload();

    const MessageBoxContent& Content() const { return *this; }
    // Drops the box without destroying anything (tests that reset the scene).
    static void ResetForTests();

private:
    UIPreGameTips();
    void InitMessageBox();
    void Press(void (MessageBoxContent::*run)());

    static inline UIPreGameTips* s_instance = nullptr;
};
