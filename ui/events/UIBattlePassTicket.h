#pragma once
// The offer that sells the battle pass's premium ticket: the price as the store gives it and the
// price before the discount, the time left in the period, and the whole premium track summed
// (money first as one reward, then items merged per item in the order first met). "ButtonBuy"
// buys the ticket; "UnderBtn", "ButtonClose" and the back key close the pop-up.

#include <vector>

#include "framework/settings/records/RewardRecords.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Text;
class Transform;
}

class UIBattlePassTicket final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBattlePassTicket";
    // The discount factors of the price before discount: entry 9 and entry 18.
    static constexpr float kDiscountEntry9 = 0.3333f;
    static constexpr float kDiscountEntry18 = 0.1666f;

    // The premium track's rewards summed as the list shows them.
    static std::vector<CommonReward> SummedPremiumTrack();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;
    void OnBackKey() override;

private:
    void RebuildList();

    engine::Text* m_realCost = nullptr;
    engine::Text* m_fakeCost = nullptr;
    engine::Text* m_TextTime = nullptr;
    engine::Transform* m_content = nullptr;
    engine::Transform* m_rowTemplate = nullptr;
    // The reward line's place in the template, kept while a long track shifts it.
    float m_lineX = 0.0f;
    bool m_lineXKnown = false;
};
