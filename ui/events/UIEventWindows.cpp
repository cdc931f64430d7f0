/*
 * Closes the pop-up from its button or the back key; a template without "ButtonClose" leaves the
 * back key working.
 */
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
