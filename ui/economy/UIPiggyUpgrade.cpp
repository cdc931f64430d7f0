/*
 * Shows the bank's pictures for the level reached and the one before it, and leads on to the bank
 * window when dismissed. Open and OnBackKey both find their target by name in the window manager
 * and skip the pop when it is not there.
 */
#include "ui/economy/UIPiggyUpgrade.h"

#include <string>

#include "engine/ui/Graphic.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "ui/economy/UIPiggyBank.h"
#include "ui/economy/UIPiggyInfo.h"

void UIPiggyUpgrade::Open() {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow(kClassName) : nullptr;
    if (window) UIWindowManager::Pop<UIPiggyUpgrade>(window);
}

void UIPiggyUpgrade::OnCreate() {
    AddClickEvent("UnderBtn", [this] { OnBackKey(); });
    m_after = GetChildComponent<engine::Image>("PiggyAfter");
    m_before = GetChildComponent<engine::Image>("PiggyBefore");
}

void UIPiggyUpgrade::OnPreShow() {
    const LocalUser* user = LocalUser::Current();
    const int level = user ? user->PiggyLevel : 0;
    const std::string prefix = UIPiggyBank::BigPicturePrefix();
    // The profile must already hold the new level here. With pictures counted from 1, a stored
    // level of 2 shows suffix 3 as the bank after and suffix 2 as the bank before.
    UIPiggyBank::SetSprite(*this, m_after, prefix + std::to_string(level + 1));
    UIPiggyBank::SetSprite(*this, m_before, prefix + std::to_string(level));
    if (engine::Transform* line = AppExtensions::FindTransform(transform(), "ContinueText"))
        AgileManager::Mode2(UIPiggyInfo::kContinueAgile, line->gameObject()).Play();
    else LogError("the notice has no \"ContinueText\"");
}

void UIPiggyUpgrade::OnBackKey() {
    // The notice closes first, then the bank pops as a window of its own; without a bank window
    // the tap just closes the notice.
    UIWindowManager::ClosePop();
    UIWindowManager* manager = UIWindowManager::Instance();
    if (UIWindowManager::UIWindow* bank = manager ? manager->TryGetWindow(UIPiggyBank::kClassName) : nullptr)
        UIWindowManager::Pop<UIPiggyBank>(bank);
}
