#include "ui/events/UIEventWindows.h"

#include "engine/ui/Controls.h"
#include "framework/tools/logging/GameDebug.h"

void UIEventPlaceholderWindow::OnCreate() {
    UIWindow::OnCreate();
    if (auto* close = GetChildComponent<engine::Button>("ButtonClose")) AddClickEvent(close, [] { UIWindowManager::ClosePop(); });
}

void UIEventPlaceholderWindow::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UIBattlePass::OnPreShow() {
    UIEventPlaceholderWindow::OnPreShow();
    // The show the mark was set for plays the effect and spends the mark.
    if (!m_levelUpEffect) return;
    m_levelUpEffect = false;
    ++m_levelUpShows;
    GameDebug::Log(kClassName, "the level-up effect plays");
}
