#pragma once
// The toast: a short text that shows for a few seconds and hides by itself, opened with a
// localisation key or a ready text. A toast shown while another counts down replaces its text
// and restarts its time; a text can also be kept for the map to show later.

#include <string>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class RectTransform;
class TextGraphic;
}  // namespace engine

class UIGameTips : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIGameTips";

    void ShowLocalizationTips(const std::string& localizationKey, float duration = 2.0f);
    void ShowTextTips(const std::string& content, float duration = 2.0f);
    void SetMapPopTips(const std::string& content, float duration = 2.0f);
    void PopOnMap();

    bool showing() const { return m_showing; }
    float duration() const { return m_duration; }
    const std::string& text() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void Begin(const std::string& text);

    engine::RectTransform* bgLayoutGroup = nullptr;
    engine::TextGraphic* textTips = nullptr;
    bool m_showing = false;
    float m_duration = 0.0f;
    std::string m_content;
};
