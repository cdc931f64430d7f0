#pragma once
// The booster purchase window: sells one single-booster pack for diamonds when the player picks a
// booster they do not own, in the top bar during a level or in the pre-level window on the map.
// Buying spends the diamonds, adds the boosters and, once the window has finished hiding, tells
// the caller once. With too few diamonds the shop opens over it. It opens as a sub pop-up.

#include <functional>

#include "engine/core/Ref.h"
#include "framework/settings/records/FeatureSettings.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class UIBuyItem final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBuyItem";

    // Offers the first single pack whose first item is `item`; nothing opens (and onFinish never
    // runs) when there is none or no window manager holds the window.
    static void ShowBuyItem(GameItem item, std::function<void()> onFinish);
    // The pack the record offers for an item, if any (a pack without items is skipped).
    static const BoosterPriceConfig::BoosterPackage* FindPackage(GameItem item);

    void OnClickBuy();
    void OnBackKey() override;
    bool BuySuccess() const { return buySuccess; }
    const BoosterPriceConfig::BoosterPackage& CurrentPackage() const { return currentPackage; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnHideOver() override;

private:
    static inline BoosterPriceConfig::BoosterPackage s_nextPackage;
    static inline std::function<void()> s_nextFinish;

    BoosterPriceConfig::BoosterPackage currentPackage;
    std::function<void()> onBuyFinish;
    bool buySuccess = false;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_name;
    engine::Ref<engine::Text> m_count;
    engine::Ref<engine::Text> m_price;
    engine::Ref<engine::Text> m_tip;
};
