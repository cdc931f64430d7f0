#pragma once
// The waiting window: a text while something is processed (a purchase), with a close button
// that shows only after its waiting time (0 or below: never). The back key is refused while it
// is up, so its callers end it on every outcome.

#include <string>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class TextGraphic;
}  // namespace engine

class UIWaiting : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIWaiting";

    void ShowWaiting(float waitingTime = 0.0f, const std::string& content = "Loading");
    void HideWaiting() { Hide(); }

    bool CloseButtonShown() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::TextGraphic* m_textTips = nullptr;
    engine::Button* m_buttonClose = nullptr;
    float m_waitingTime = 0.0f;
    float m_currentTime = 0.0f;
};
