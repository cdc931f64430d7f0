#pragma once
// The welcome to a newly reached room: the room's preview picture lies under a narrow mask; a
// tap opens it (the window's opening animation, then the room-complete burst with the music
// paused), an aim moves onto the stamp's place, and a second tap stamps the room as accepted and
// closes the window. The build window opens the same window as a task view, which opens at once
// and only stamps the picture. Either way "HasPopedAcceptRoom" + the reached room index is set,
// so the map pops the welcome at most once per room.
//
// The window's events are locked from each tap until the next button shows. Every animation or
// effect that cannot play completes at once, so the window never stays locked.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

class UIAcceptRoom final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIAcceptRoom";
    static constexpr const char* kPopedKey = "HasPopedAcceptRoom";
    static constexpr const char* kPictureBundle = "ui/ui_chapter";
    // The mask's size over the picture before it opens.
    static constexpr float kMaskWidth = 931.0f;
    static constexpr float kMaskHeight = 55.0f;

    // The welcome: pops the window in its accept form, replacing the current pop window. When
    // the window cannot be made, the welcome's own ends still happen (the key is stored, the
    // HUD shows and the map's tutorials load), so the map is never left without its HUD.
    static void PlayAccept();
    // The task view, stacked over the current pop window.
    static void ShowTaskView();

    void OnClickOpen();
    void OnClickAccept();
    void PlayCircleAgile();
    void OnBackKey() override;

    bool IsPlayAccept() const { return m_playAccept; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;

private:
    // The welcome's ends when it could not be shown, or after it closed.
    static void AfterWelcome();
    engine::GameObject* Child(const char* name);

    engine::Button* btnAccept = nullptr;
    engine::Button* btnOpen = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Image* roomImg = nullptr;
    engine::RectTransform* midTrans = nullptr;
    engine::Ref<engine::GameObject> stamp;
    engine::Ref<engine::GameObject> openText;
    engine::Ref<engine::GameObject> acceptText;
    engine::Ref<engine::GameObject> circleMask;
    engine::Ref<engine::GameObject> loopEffect;
    engine::Ref<engine::GameObject> stampEffect;
    bool m_playAccept = false;
    // Game time at which the stamped welcome closes; below 0 while none is due.
    float m_closeAt = -1.0f;
    // Lets callbacks that outlive the window do nothing.
    std::shared_ptr<UIAcceptRoom*> m_alive = std::make_shared<UIAcceptRoom*>(this);
};
