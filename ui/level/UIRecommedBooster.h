#pragma once
// The recommended-boosters window: after repeated losses on one stage it suggests starting the
// retry with the pre-game boosters. Accepting marks all three slots as recommended, so the retry
// window pre-selects every booster the player owns; declining goes to the same retry window
// without the marks. Its look and wording come from its template.

#include "presentation/windows/UIWindowManager.h"

class UIRecommedBooster final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIRecommedBooster";

    // Opens it as the current pop-up (recorded in the window record as well).
    static void Pop();
    // The accept action.
    void OnClickUse();
    // The decline action: the retry window replaces this one.
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;
};
