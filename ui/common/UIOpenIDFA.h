#pragma once
// The guide shown before the system asks for the advertising-tracking permission: a picture and
// a text chosen by the operating system's major version, and one "IDFA:PopOpenGuide" event to
// each analytics service per showing. A press on the full-window mask hides it.

#include <string>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIOpenIDFA final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIOpenIDFA";
    void ShowTips() { Show(); }
    void HideTips() { Hide(); }
    // The picture chosen at the last showing ("c_idfa_13" or "c_idfa_14").
    const std::string& IconName() const { return m_iconName; }

    engine::Button* buttonClose = nullptr;
    engine::Image* imageIcon = nullptr;
    engine::Text* textTips = nullptr;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    std::string m_iconName;
};
