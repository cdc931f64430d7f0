#pragma once
// The piggy bank's upgrade notice: the bank before and after the level it has just reached.
// Shown when the reward window of a purchase that raised the bank closes; a tap anywhere opens
// the bank window.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
}

class UIPiggyUpgrade final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIPiggyUpgrade";

    // Pops the notice when the current window manager has it; nothing otherwise.
    static void Open();

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    engine::Image* m_after = nullptr;
    engine::Image* m_before = nullptr;
};
