#pragma once
// The live events' windows as this build has them. The map HUD's event buttons open them as
// pop-ups with no data; until each event comes, its window shows the event's title and closes on
// its close button and the back key.

#include "presentation/windows/UIWindowManager.h"

// What the placeholder windows share: the close button ("ButtonClose") and the back key close
// the pop-up.
class UIEventPlaceholderWindow : public UIWindowManager::UIWindow {
protected:
    void OnCreate() override;
    void OnBackKey() override;
};
