/*
 * Fills a recycling list with team logos and passes the chosen one on by name. OnCreate finds the
 * list and hooks FillCell to it, and each show refills the cells, which binds every filled button
 * to its row's ChooseLogo. If the list is missing, the window still opens and closes but stays
 * empty.
 */
#include "ui/social/UITeamLogo.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingListView.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"

// FillCell uses this name for the sprite and ChooseLogo reports it, so the picture tapped and the
// name handed over agree.
std::string UITeamLogo::LogoName(int index) { return TeamConfig::InstanceOrDefault().logoHead + std::to_string(index); }

void UITeamLogo::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* list = AppExtensions::FindTransform(transform(), "LogoListView");
    logoListView = list ? list->gameObject()->GetComponent<engine::RecyclingListView>() : nullptr;
    if (!logoListView) LogError("the window has no recycling list \"LogoListView\"; no logo is shown");
    else logoListView->onFillCell = [this](engine::Transform* cell, int row) { FillCell(cell, row); };
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ImageMask", [] { UIWindowManager::ClosePop(); });
}

void UITeamLogo::OnPreShow() {
    UIWindow::OnPreShow();
    if (!logoListView) return;
    logoListView->SetEnabled(true);
    if (!isInit) {
        // The record's own check keeps logoCount at 1 or more.
        logoListView->SetTotalCount(TeamConfig::InstanceOrDefault().logoCount);
        isInit = true;
    }
    logoListView->RefillCells();
}

void UITeamLogo::OnPreHide() {
    UIWindow::OnPreHide();
    if (logoListView) logoListView->SetEnabled(false);
}

void UITeamLogo::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UITeamLogo::FillCell(engine::Transform* cell, int index) {
    engine::Transform* logo = cell ? AppExtensions::FindTransform(cell, "ButtonLogo") : nullptr;
    if (!logo) return;
    if (auto* image = logo->gameObject()->GetComponent<engine::Image>()) AppExtensions::SetSprite(image, LogoName(index));
    if (auto* button = logo->gameObject()->GetComponent<engine::Button>()) {
        // A recycled cell comes back for other rows; without this, a tap would also choose the
        // rows it showed before.
        button->onClick.RemoveAllListeners();
        AddClickEvent(button, [this, index] { ChooseLogo(index); });
    }
}

void UITeamLogo::ChooseLogo(int index) {
    // With a logoCount of 5, index 4 passes, while 5 returns with the window still open.
    if (index < 0 || index >= TeamConfig::InstanceOrDefault().logoCount) return;
    if (onChooseLogo) onChooseLogo(LogoName(index));
    UIWindowManager::ClosePop();
}
