#pragma once
// The setting-sail information window: the three streak steps of the win-streak event, with a tag
// on the step the player stands at. Opened by the map's pop-up queue once per activity period of
// the event, and from the stage window's sail button as a sub-pop-up. Its look and wording come
// from its template in the bundle "ui/ui_settingsail".

#include <array>

#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"
#include "presentation/windows/UIWindowManager.h"

class UISettingSail final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UISettingSail";

    // Registers the window with the current window manager once its template is loaded, so the
    // pop-up queue and the stage window find it by name; nothing without the template.
    static UISettingSail* Prepare();

    // Shown as a sub-pop-up it only closes; otherwise it opens the stage window of the next stage.
    void OnClickPlay();
    void OnBackKey() override;
    // Whether the streak tag of step i (1 to 3) is shown.
    bool TagShown(int i) const;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    std::array<engine::Ref<engine::GameObject>, 3> levelTag;
};
