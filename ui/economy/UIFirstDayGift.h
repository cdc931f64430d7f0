#pragma once
// The first-day gift window: the first-day package's first gift with its store price and its
// crossed-out price before the discount, the time left on the one-day offer, and a mark while
// the player still sees ads. Layout A ("FirstDayBG1") has one buy button, layout B
// ("FirstDayBG2") two; every refresh that finds a package shows A and hides B. The buy buttons
// hand their gift to VolatileGiftManager; the window stays open. Its template sits in
// "ui/ui_common"; the manager's pop opens it by class name.

#include <array>

#include "economy/offers/VolatileGiftManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UIFirstDayGift final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIFirstDayGift";

    // Registers the opener of the window's class name, so the manager's pop opens it.
    static void InstallOpener();

    void RefreshFistDayBag();
    const std::array<VolatileGiftManager::GiftItem, 2>& GiftItems() const { return giftItems; }

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;

private:
    void Buy(int gift, const char* source);

    engine::Ref<engine::Button> buttonClose;
    engine::Ref<engine::Text> tip;
    engine::Ref<engine::Transform> transUserA;
    engine::Ref<engine::Transform> transUserB;
    std::array<VolatileGiftManager::GiftItem, 2> giftItems;
    engine::Ref<engine::Button> m_firstDayType1;
    engine::Ref<engine::Button> m_firstDayType2_1;
    engine::Ref<engine::Button> m_firstDayType2_2;
    engine::Ref<engine::Text> time;
};
