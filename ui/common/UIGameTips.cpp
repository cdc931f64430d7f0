/*
 * Runs a one-text toast: the Show methods set the time and go through Begin, which fills the
 * label, refits the background and shows the window, and OnUpdate counts the time down and hides
 * it.
 */
#include "ui/common/UIGameTips.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"

void UIGameTips::OnCreate() {
    UIWindow::OnCreate();
    bgLayoutGroup = GetChildComponent<engine::RectTransform>("ImageBG");
    textTips = GetChildComponent<engine::TextGraphic>("TextTips");
}

const std::string& UIGameTips::text() const {
    // A static empty string gives the returned reference something lasting to refer to when the
    // label is missing.
    static const std::string none;
    return textTips ? textTips->text : none;
}

void UIGameTips::Begin(const std::string& text) {
    if (textTips) textTips->text = text;
    // The background fits the new text at once, before the toast is seen.
    if (bgLayoutGroup) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(bgLayoutGroup);
    m_showing = true;
    Show();
}

void UIGameTips::ShowLocalizationTips(const std::string& localizationKey, float duration) {
    m_duration = duration;
    Begin(LocalizationManager::GetLocalizationStr(localizationKey));
}

void UIGameTips::ShowTextTips(const std::string& content, float duration) {
    m_duration = duration;
    Begin(content);
}

void UIGameTips::SetMapPopTips(const std::string& content, float duration) {
    m_content = content;
    m_duration = duration;
}

void UIGameTips::PopOnMap() {
    if (m_content.empty()) return;
    const std::string content = std::move(m_content);
    // A moved-from string has no guaranteed content; clearing it makes sure the kept text shows
    // once.
    m_content.clear();
    Begin(content);
}

void UIGameTips::OnUpdate() {
    UIWindow::OnUpdate();
    if (!m_showing) return;
    // With 1.0 left and frames of 0.5, two updates reach 0 and the third hides.
    if (m_duration > 0.0f) {
        m_duration -= engine::Time::deltaTime();
        return;
    }
    m_showing = false;
    Hide();
}
