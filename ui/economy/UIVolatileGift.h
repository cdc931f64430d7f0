#pragma once
// The time-limited gift package window: the current package's first two gifts side by side, each
// with its discount, its price (or "sold out" once its purchase limit is reached), its buy button
// and up to seven reward icons. A package with fewer than two gifts hides the empty bag. The
// buy buttons buy the bag's gift through VolatileGiftManager with the source "VolatileGift".
// Its template sits in "ui/ui_common"; the manager's pop opens it by class name.

#include <array>

#include "economy/offers/VolatileGiftManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UIVolatileGift final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIVolatileGift";
    static constexpr const char* kSource = "VolatileGift";
    static constexpr int kBagCount = 2;
    static constexpr int kItemSlots = 7;

    struct GiftBag {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Button> buttonBuy;
        engine::Ref<engine::Image> buttonImage;
        engine::Ref<engine::Text> textPrice;
        engine::Ref<engine::Text> textDiscount;
        std::array<engine::Ref<engine::Image>, kItemSlots> items;
        std::array<engine::Ref<engine::Text>, kItemSlots> itemCounts;
        // The gift shown, null while the bag is hidden.
        const VolatileGiftManager::GiftItem* gift = nullptr;
    };

    // Registers the opener of the window's class name, so the manager's pop opens it.
    static void InstallOpener();

    // Shows the current package's gifts on the two bags.
    void RefreshBag();
    GiftBag& Bag(int i) { return m_bags[static_cast<std::size_t>(i)]; }

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    void ShowGift(GiftBag& bag, const VolatileGiftManager::GiftItem& gift);
    void OnClickBuy(int bag);

    engine::Ref<engine::Text> m_textTitle;
    engine::Ref<engine::GameObject> m_removeAdsFlag;
    std::array<GiftBag, kBagCount> m_bags;
};
