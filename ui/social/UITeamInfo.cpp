#include "ui/social/UITeamInfo.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "social/TeamManager.h"

void UITeamInfo::OnCreate() {
    UIWindow::OnCreate();
    m_logo = GetChildComponent<engine::Image>("ImageLogo");
    m_name = GetChildComponent<engine::Text>("TextName");
    m_description = GetChildComponent<engine::Text>("TextDescription");
    m_members = GetChildComponent<engine::Text>("TextMembers");
    for (const char* close : {"CloseBtn", "UnderBtn"})
        if (auto* button = GetChildComponent<engine::Button>(close)) AddClickEvent(button, [this] { OnBackKey(); });
}

void UITeamInfo::OnPreShow() {
    UIWindow::OnPreShow();
    const TeamManager* teams = TeamManager::Instance();
    const TeamInfo* team = teams ? teams->currentTeam.get() : nullptr;
    const int capacity = TeamConfig::InstanceOrDefault().teamCapacity;
    if (m_logo) AppExtensions::SetSprite(m_logo, team && !team->teamLogo().empty() ? team->teamLogo() : "team_logo_empty");
    if (m_name) m_name->text = team ? team->teamName() : std::string();
    if (m_description) m_description->text = team ? team->description() : std::string();
    if (m_members) m_members->text = team ? std::to_string(std::min(team->memberCount(), capacity)) + "/" + std::to_string(capacity) : std::string();
}

void UITeamInfo::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
