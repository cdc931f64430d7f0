#pragma once
// The battle pass ticket's window, as far as this build sells the pass: it shows the ticket's
// price as the store gives it and the price before the discount, and closes on its close button
// and the back key. The pass's own windows come with the battle pass.

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Text;
}

class UIBattlePassTicket final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBattlePassTicket";

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::Text* m_textPrice = nullptr;
    engine::Text* m_textOldPrice = nullptr;
};
