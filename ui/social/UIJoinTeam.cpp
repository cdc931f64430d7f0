/*
 * Connects the prompt's buttons to two ways out: a plain close, or a close that goes on to the
 * team page. The back key takes the plain close as well.
 */
#include "ui/social/UIJoinTeam.h"

#include "presentation/windows/PageView.h"
#include "presentation/windows/PageView.h"

void UIJoinTeam::OnCreate() {
    UIWindow::OnCreate();
    btnJoin = GetChildComponent<engine::Button>("JoinBtn");
    btnClose = GetChildComponent<engine::Button>("CloseBtn");
    underBtn = GetChildComponent<engine::Button>("UnderBtn");
    AddClickEvent("JoinBtn", [this] { OnClickJoin(); });
    AddClickEvent("CloseBtn", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("UnderBtn", [] { UIWindowManager::ClosePop(); });
}

void UIJoinTeam::OnClickJoin() {
    // Nothing that this prompt covered comes back: the player goes on to the team page.
    UIWindowManager::ClearWindowStack();
    // The prompt closes before the page view is looked up, so it goes away even when there is no
    // page to turn to.
    UIWindowManager::ClosePop();
    if (PageView* pages = PageView::HudPageView()) {
        pages->pageTo(kTeamPage);
    } else {
        LogError("the map HUD has no page view; the team page is not shown");
    }
}

void UIJoinTeam::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
