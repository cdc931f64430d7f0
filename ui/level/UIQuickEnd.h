#pragma once
// The skip button shown while the end bonus of a won level plays out: pressing it ends that show
// at once (the money for the steps left is already counted). The match controller shows it when
// the banner has hidden and hides it when it settles the result.
//
// The static Show, Hide and Press are the controller's: they keep the level's own shown flag, so
// windowless runs skip the same way, and drive the window when a window manager holds it.

#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
}

class UIQuickEnd final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIQuickEnd";

    static void Show();
    static void Hide();
    static bool Shown() { return s_shown; }
    // The skip button: false when it is not up or no level is in play.
    static bool Press();

protected:
    void OnCreate() override;
    void OnShowOver() override;

private:
    static inline bool s_shown = false;
    engine::Ref<engine::Button> buttonQuickEnd;
};
