#pragma once
// Purchase requests of the game: each Buy operation builds an order from the shop entry and the
// product catalogue and returns the request; the caller chains OnComplete and calls Start. A shop
// entry, purchase code or price that the catalogue lacks gives a request that ends with Error as
// soon as it starts (logged), so the caller shows its error box.
//
// The shop's own completion (CompleteShopPurchase) and the two message boxes every purchase
// completion shows live here too.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/purchase/PurchaseManager.h"

class ShopManager {
public:
    ShopManager() = delete;

    // The feature kinds of orders: the name of each kind's grant function.
    static constexpr const char* kKindShop = "Shop";
    static constexpr const char* kKindSubscription = "Subscription";
    static constexpr const char* kKindPiggyBank = "PiggyBank";
    static constexpr const char* kKindBeginnerGift = "BeginnerGift";
    static constexpr const char* kKindVolatileGift = "VolatileGift";
    static constexpr const char* kKindEndlessReward = "EndlessReward";
    static constexpr const char* kKindBattlePass = "BattlePass";

    using PurchasePrepare = PurchaseManager::PurchasePrepare;

    static PurchasePrepare Subscription();
    static PurchasePrepare BuyItem(int shopItemId);
    // A gift package's gift, found in the catalogue by its price; `rewards` go in the order's gives.
    static PurchasePrepare BuyVolatileGift(const std::string& giftId, float price, const std::vector<CommonReward>& rewards,
                                           const std::string& giftSource);
    static PurchasePrepare BuyBattlePass(int shopItemId);
    // The piggy bank's entry; the order sells `diamonds` as money and remembers the bank's level.
    static PurchasePrepare BuyPiggyBank(int shopItemId, std::int64_t diamonds, int piggyLevel);
    static PurchasePrepare BuyEndlessReward(int purchaseCode, const std::vector<CommonReward>& rewards,
                                            const std::string& source);
    static PurchasePrepare BuyBeginnerGiftReward(int purchaseCode, const std::vector<CommonReward>& rewards,
                                                 const std::string& source, int giftIndex = -1);

    // Whether the diamond pack pays double now, stepping up with the player's spending.
    static bool IsDoubleItem(int shopItemId);

    // Buys a shop entry with the shop's completion (the shop view's buy buttons).
    static void BuyShopItem(int shopItemId);
    // The shop's completion: grants and shows the reward window, or shows the box.
    static void CompleteShopPurchase(PurchaseManager::PurchaseOrder& order);
    // The shop's grant from an order's record: every reward with "Shop_Code" + title (again with
    // "ShopDouble_Code" + title for a doubled pack), then the entry's purchase count.
    static void GrantShopOrder(const PurchaseManager::PurchaseOrder& order);
    // Registers the grant functions of the kinds this file owns (the shop).
    static void RegisterGrants();

    // The canceled and failed boxes of a purchase completion; other states show nothing.
    static void ShowPurchaseResultBox(PurchaseManager::OrderState state);

    // The boxes shown, as (title key, text key), oldest first (tests and tools).
    struct ShownBox {
        std::string title;
        std::string tips;
    };
    static const std::vector<ShownBox>& ShownBoxes() { return s_boxes; }
    static void ClearShownBoxes() { s_boxes.clear(); }

private:
    static inline std::vector<ShownBox> s_boxes;
};
