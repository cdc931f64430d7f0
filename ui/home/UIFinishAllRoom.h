#pragma once
// The all-rooms-finished window: every released room is furnished. The first time it is shown
// ("ShownUIFinishAllRoom" not yet set) its button stays grey behind a countdown that starts when
// the show animation ends; every later showing can be closed at once. The build flow pops it
// after the last furniture of the last released room.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class UIFinishAllRoom final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIFinishAllRoom";
    static constexpr const char* kShownKey = "ShownUIFinishAllRoom";

    void OnBackKey() override;

    bool canQuit() const { return m_canQuit; }
    bool CountingDown() const { return m_startCountDown; }
    // The countdown's length in seconds, 6 unless set before showing.
    float duration = 6.0f;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;

private:
    void SetButtonReady(bool ready);

    engine::Button* btnGo = nullptr;
    engine::GameObject* gray = nullptr;
    engine::Text* countDown = nullptr;
    bool m_canQuit = false;
    bool m_playCountDown = false;
    bool m_startCountDown = false;
    float m_startTime = 0.0f;
};
