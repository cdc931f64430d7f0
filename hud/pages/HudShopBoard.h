#pragma once
// The HUD's shop page: the left-most swipe page ("ShopBoard", page 0) hosts the shop list
// (UIShopView) on its child "UIShopView", built once with the HUD. A HUD template without that
// child gets the page made from the page's own template under the board. Each time page 0
// becomes current the list refreshes with every entry not sold out (the daily gift included)
// and the daily-gift conversion flag clears; while page 0 stays current the gift's countdown
// ticks. The shop dot ("ShopDot" with "TextShopDot") invites the player to claim today's gift.
//
// A static holder nested in HudManager; it keeps no state of its own beyond the list and the
// flag, and stores nothing.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "hud/HudManager.h"
#include "ui/economy/shop/UIShopView.h"

class PageView;

class HudManager::HudShopBoard {
public:
    HudShopBoard() = delete;

    static constexpr const char* kBoard = "ShopBoard";
    static constexpr const char* kPage = "UIShopView";
    static constexpr const char* kAtlasBundle = "ui/ui_shop";
    static constexpr const char* kPurchaseSource = "HudShopBoard";

    // Builds the page under the HUD root (once per HUD): the shop atlas, the list, the dot.
    static void OnCreate(engine::Transform* hudRoot);
    // The purchase source, the full list, then the dot.
    static void Refresh();
    // Hides the dot unless `show` and the daily gift is active and not claimed today.
    static void RefreshDot(bool show);
    // The gift's countdown, once a frame while page 0 is current.
    static void OnUpdate();
    // Page 0 became current: the conversion flag clears.
    static void OnShowPage();
    // Scrolls the list back to its top.
    static void ResetContent();
    // The HUD's frame: refreshes and clears the flag when page 0 becomes current while the HUD
    // is shown, and ticks the countdown while it stays current.
    static void Tick(const PageView* pages, bool hudShown);
    static int Resets() { return s_resets; }

    // The page's list; null before OnCreate.
    static UIShopView* shopView() { return s_shopView.get(); }
    static engine::GameObject* shopDot() { return s_shopDot.get(); }
    // Drops the list and forgets the dot (a new HUD; tests).
    static void Reset();

    // Set by the list's daily-gift claim, cleared each time the page is shown.
    static inline bool IsGetDailyGift = false;

private:
    static inline std::unique_ptr<UIShopView> s_shopView;
    static inline engine::Ref<engine::GameObject> s_shopDot;
    static inline engine::Ref<engine::Text> s_textShopDot;
    static inline int s_resets = 0;
    static inline int s_lastPage = -1;
};
