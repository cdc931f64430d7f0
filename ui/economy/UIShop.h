#pragma once
// The shop window: the shop page in a pop-up. Other windows open it over themselves as a sub
// pop-up when the player lacks diamonds (the add-steps offer, the booster purchase, the lives
// window), having set the purchase source first. While it shows in a level, the level's
// time-reward clock stands still. Its close button and the back key close the top pop-up, which
// brings back the window it covers.

#include <memory>

#include "presentation/windows/UIWindowManager.h"
#include "ui/economy/shop/UIShopView.h"

class UIShop final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIShop";
    // The bundle of the shop's sprite atlas.
    static constexpr const char* kAtlasBundle = "ui/ui_shop";

    // Opens the shop over the current pop-up; the pop is recorded, and nothing opens while no
    // window manager or shop template is there.
    static UIShop* PopSub();
    // Whether a shop can open now (a window manager and the loaded template).
    static bool WindowAvailable();

    void OnBackKey() override;
    UIShopView& shopView() { return *m_shopView; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;
    void OnHideOver() override;

private:
    std::unique_ptr<UIShopView> m_shopView = std::make_unique<UIShopView>();
    engine::Ref<engine::Button> closeBtn;
};
