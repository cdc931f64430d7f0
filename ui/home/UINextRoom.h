#pragma once
// The next-room window: the reached room is finished and a further room is released, so the
// HUD's build button opens this window in place of the build window. It shows the next room's
// picture; its button unlocks that room and reloads the map on it. While the next room's
// bundles are still downloading the button only says so, and the window stays.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class UINextRoom final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UINextRoom";
    // The bundle of the room pictures of the room windows.
    static constexpr const char* kPictureBundle = "ui/ui_chapter";

    // The next button: unlocks the next room and moves the map to it.
    void UnlockNewRoom();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    engine::Button* buttonClose = nullptr;
    engine::Button* btnNext = nullptr;
    engine::Image* roomImg = nullptr;
};
