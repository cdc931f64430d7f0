#include "ui/social/UITeamLogo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"

std::vector<std::string> UITeamLogo::LogoNames() {
    const TeamConfig& config = TeamConfig::InstanceOrDefault();
    int count = config.logoCount;
    if (count < 1) {
        static bool logged = false;
        if (!logged) GameDebug::LogError(kClassName, "TeamConfig.logoCount is " + std::to_string(count) + "; logo 0 is used");
        logged = true;
        count = 1;
    }
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(config.logoHead + std::to_string(i));
    return names;
}

void UITeamLogo::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* item = AppExtensions::FindTransform(transform(), "LogoItem");
    m_item = item ? item->gameObject() : nullptr;
    if (m_item) m_item->SetActive(false);
    else GameDebug::LogError(kClassName, "the window has no \"LogoItem\"");
    for (const char* close : {"CloseBtn", "UnderBtn"})
        if (auto* button = GetChildComponent<engine::Button>(close)) AddClickEvent(button, [this] { OnBackKey(); });
}

void UITeamLogo::OnPreShow() {
    UIWindow::OnPreShow();
    m_shown = LogoNames();
    if (!m_item) return;
    auto* itemRect = dynamic_cast<engine::RectTransform*>(m_item->transform());
    const engine::Vector2 size = itemRect ? itemRect->sizeDelta : engine::Vector2{160, 160};
    const engine::Vector2 origin = itemRect ? itemRect->anchoredPosition : engine::Vector2{0, 0};
    while (m_items.size() < m_shown.size()) {
        engine::GameObject* copy = engine::GameObject::Instantiate(m_item, m_item->transform()->parent());
        const int index = static_cast<int>(m_items.size());
        if (auto* button = copy->GetComponent<engine::Button>()) AddClickEvent(button, [this, index] { ChooseLogo(index); });
        m_items.push_back(copy);
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        engine::GameObject* copy = m_items[i];
        const bool on = i < m_shown.size();
        copy->SetActive(on);
        if (!on) continue;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(copy->transform())) {
            const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
            rect->anchoredPosition = {origin.x + col * (size.x + 20), origin.y - row * (size.y + 20)};
        }
        if (auto* image = copy->GetComponent<engine::Image>()) AppExtensions::SetSprite(image, m_shown[i]);
    }
}

void UITeamLogo::ChooseLogo(int index) {
    if (index < 0 || index >= static_cast<int>(m_shown.size())) return;
    if (onChooseLogo) onChooseLogo(m_shown[static_cast<std::size_t>(index)]);
    UIWindowManager::ClosePop();
}

void UITeamLogo::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
