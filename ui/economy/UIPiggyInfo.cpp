/*
 * Restarts the pulse of the continue line at each show and closes the pop on a tap; without that
 * line the window still opens, only unanimated.
 */
#include "ui/economy/UIPiggyInfo.h"

#include "framework/tools/scene/AppExtensions.h"
#include "presentation/agile/AgileManager.h"

void UIPiggyInfo::OnCreate() { AddClickEvent("UnderBtn", [this] { OnBackKey(); }); }

void UIPiggyInfo::OnPreShow() {
    engine::Transform* line = AppExtensions::FindTransform(transform(), "ContinueText");
    if (!line) {
        LogError("the rules have no \"ContinueText\"");
        return;
    }
    AgileManager::Mode2(kContinueAgile, line->gameObject()).Play();
}

void UIPiggyInfo::OnBackKey() { UIWindowManager::ClosePop(); }
