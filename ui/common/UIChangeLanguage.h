#pragma once
// The language choice: one flag button per active language; a press switches the game's texts,
// loading the language's bundle first when it is not built in.

#include <array>

#include "framework/localization/GameLanguage.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

class UIChangeLanguage final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIChangeLanguage";
    static constexpr const char* kLanguageGroup = "Language";

    // Shows the mark of the current language only.
    void RefreshLanguage();
    // Switches to `language`: nothing when it is current already.
    void ChooseLanguage(GameLanguage language);

    // The selection mark of each language, by its value; empty for an inactive language.
    const std::array<engine::Transform*, static_cast<std::size_t>(GameLanguage::MaxCount)>& LanguageSelects() const {
        return m_languageSelects;
    }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    static void FinishChange();

    engine::Button* m_buttonClose = nullptr;
    engine::Transform* m_buttonLanguage = nullptr;
    engine::Transform* m_buttonGroup = nullptr;
    std::array<engine::Transform*, static_cast<std::size_t>(GameLanguage::MaxCount)> m_languageSelects{};
    engine::Button* underBtn = nullptr;
};
