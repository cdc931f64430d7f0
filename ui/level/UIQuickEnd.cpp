#include "ui/level/UIQuickEnd.h"

#include "engine/ui/Controls.h"
#include "match/GameLogic.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"

void UIQuickEnd::Show() {
    s_shown = true;
    UIWindows::Pop(kClassName);
    UIWindows::Close(kClassName);
    if (UIWindowManager::Instance() &&
        (UIWindowManager::HasLoad<UIQuickEnd>() || LevelWindowSupport::HasTemplate(kClassName))) {
        UIWindowManager::Show<UIQuickEnd>();
        return;  // the window presses itself in the auto-test mode when it has shown
    }
    // In the developer auto-test mode the window presses its own button as it shows.
    if (GameLogic::DebugAutoTest()) Press();
}

void UIQuickEnd::Hide() {
    s_shown = false;
    if (UIWindowManager::HasLoad<UIQuickEnd>()) UIWindowManager::Hide<UIQuickEnd>();
}

bool UIQuickEnd::Press() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || !s_shown) return false;
    logic->QuickEnd();
    return true;
}

void UIQuickEnd::OnCreate() {
    buttonQuickEnd = GetChildComponent<engine::Button>("ButtonQuickEnd");
    if (buttonQuickEnd) AddClickEvent(buttonQuickEnd.get(), [] { Press(); });
}

void UIQuickEnd::OnShowOver() {
    if (GameLogic::DebugAutoTest()) Press();
}
