#pragma once
// The piggy bank's rules, opened over the bank window; a tap anywhere closes it.

#include "presentation/windows/UIWindowManager.h"

class UIPiggyInfo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPiggyInfo";
    // The pulse of the "tap to continue" line.
    static constexpr const char* kContinueAgile = "UIGameWin_TextAlpha";

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
};
