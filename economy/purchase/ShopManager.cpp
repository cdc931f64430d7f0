/*
 * Turns a shop entry, a purchase code or a gift price into an order and hands it to
 * PurchaseManager as a request that the caller starts. The purchase source is settled first,
 * because the order copies it from GlobalVars; then come the title, rewards and grant values, and
 * last the product's id and price from the catalogue. A finished shop order comes back to
 * CompleteShopPurchase, which grants through PurchaseManager::Grant and so reaches GrantShopOrder
 * by the order's kind. That path needs RegisterGrants to have run before the first shop order is
 * granted.
 */
#include "economy/purchase/ShopManager.h"

#include <cctype>
#include <climits>

#include "economy/CommonWindowLink.h"
#include "economy/GameRewardManager.h"
#include "engine/core/Guid.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/HudLink.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = PurchaseManager::TAG;
using PurchaseOrder = PurchaseManager::PurchaseOrder;

// Empty text counts as blank too. The cast to unsigned char is needed because isspace is undefined
// for negative char values, which UTF-8 bytes can be.
bool Blank(const std::string& text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

// Step 1 of every order: the purchase source, "Default" when none was set.
void CheckSource() {
    if (!Blank(GlobalVars::PurchaseSource)) return;
    GameDebug::LogError(kTag, "没有设置 GlobalVars.PurchaseSource ");
    GlobalVars::PurchaseSource = "Default";
}

// The source stays in the global after the call, so a later BuyItem, which takes no source of its
// own, uses it until something sets it again.
void TakeSource(const std::string& source) {
    GlobalVars::PurchaseSource = source;
    CheckSource();
}

// Call it after CheckSource or TakeSource: the source is copied here and a later change of the
// global does not reach the order. The fresh id keeps two purchases of the same product apart in
// the pending-order records.
PurchaseOrder NewOrder(const char* kind, PurchaseManager::OrderType type) {
    PurchaseOrder order;
    order.orderId = engine::Guid::NewText();
    order.kind = kind;
    order.type = type;
    order.purchaseSource = GlobalVars::PurchaseSource;
    return order;
}

// Null stands both for no catalogue and for an unknown code; Wrap turns either into a refused
// request.
const PurchaseSetting::PurchaseItem* ProductOf(int purchaseCode) {
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    return catalogue ? catalogue->GetPurchaseItem(purchaseCode) : nullptr;
}

// Fills the order from the catalogue product and wraps it; a missing product refuses the order.
PurchaseManager::PurchasePrepare Wrap(PurchaseOrder order, const PurchaseSetting::PurchaseItem* product,
                                      const std::string& what) {
    PurchaseManager* manager = PurchaseManager::Instance();
    // Refused is static, so it also works when there is no manager. With both absent, the logged
    // reason names the product.
    if (!product || !manager) {
        return PurchaseManager::Refused(std::move(order), !product ? "the catalogue has no product for " + what +
                                                                         "; the purchase fails"
                                                                   : "no purchase manager for " + what);
    }
    // Id and price are taken from the catalogue product, so the price a caller passes to
    // BuyVolatileGift selects the product but is not itself charged.
    order.purchaseId = product->purchaseId;
    order.price = product->price;
    return manager->Buy(std::move(order));
}

// A shop entry's order: present first, then contents.
PurchaseManager::PurchasePrepare ShopEntryOrder(int shopItemId, const char* kind, PurchaseManager::OrderType type,
                                                bool withRewards) {
    CheckSource();
    PurchaseOrder order = NewOrder(kind, type);
    const ShopItemConfig::ShopItem* entry = ShopItemConfig::GetShopItem(shopItemId);
    if (!entry) return PurchaseManager::Refused(std::move(order), "the shop has no entry " + std::to_string(shopItemId));
    // The title is the purchase code as text, and GrantShopOrder builds its reward sources from
    // it: code 12 gives "Shop_Code12".
    order.title = std::to_string(entry->purchaseCode);
    order.values.shopItemId = shopItemId;
    order.values.shopOrder = entry->order;
    // Decided now and kept in the order, because this purchase itself raises the total that
    // IsDoubleItem reads. With a total of 0, item 8 is doubled; asked again after a 4.99 purchase,
    // the answer would be no.
    order.values.isDouble = ShopManager::IsDoubleItem(shopItemId);
    // Without rewards the gives stay empty: BuyPiggyBank then adds its own, and BuyBattlePass
    // leaves them so.
    if (withRewards) {
        for (const CommonReward& reward : entry->present) order.gives.push_back(reward);
        for (const CommonReward& reward : entry->contents.commonReward) order.gives.push_back(reward);
    }
    return Wrap(std::move(order), ProductOf(entry->purchaseCode), "shop entry " + std::to_string(shopItemId));
}

}  // namespace

PurchaseManager::PurchasePrepare ShopManager::Subscription() {
    return ShopEntryOrder(ShopItemConfig::kSubscribeItemId, kKindSubscription, PurchaseManager::OrderType::Subscription,
                          true);
}

PurchaseManager::PurchasePrepare ShopManager::BuyItem(int shopItemId) {
    return ShopEntryOrder(shopItemId, kKindShop, PurchaseManager::OrderType::Normal, true);
}

PurchaseManager::PurchasePrepare ShopManager::BuyBattlePass(int shopItemId) {
    return ShopEntryOrder(shopItemId, kKindBattlePass, PurchaseManager::OrderType::Normal, false);
}

PurchaseManager::PurchasePrepare ShopManager::BuyPiggyBank(int shopItemId, std::int64_t diamonds, int piggyLevel) {
    // The order is completed through the request's handle. This has to happen before Start, since
    // the pending record written then is what a later grant reads.
    PurchaseManager::PurchasePrepare prepare =
        ShopEntryOrder(shopItemId, kKindPiggyBank, PurchaseManager::OrderType::Normal, false);
    PurchaseOrder& order = prepare.Order();
    // A reward's amount is an int, so the 64-bit count is clamped: -5 becomes 0 and 3000000000
    // becomes 2147483647. Reward and piggyAmount both use the clamped value and therefore agree.
    const std::int64_t amount = diamonds < 0 ? 0 : diamonds > INT_MAX ? INT_MAX : diamonds;
    order.gives.push_back(CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, static_cast<int>(amount), 0});
    order.values.piggyAmount = amount;
    order.values.piggyLevel = piggyLevel;
    return prepare;
}

PurchaseManager::PurchasePrepare ShopManager::BuyVolatileGift(const std::string& giftId, float price,
                                                              const std::vector<CommonReward>& rewards,
                                                              const std::string& giftSource) {
    CheckSource();
    PurchaseOrder order = NewOrder(kKindVolatileGift, PurchaseManager::OrderType::Normal);
    order.title = giftId;
    order.gives = rewards;
    order.values.giftId = giftId;
    order.values.giftSource = giftSource;
    // The float argument selects the product by price; an int here would be taken as a purchase
    // code.
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    return Wrap(std::move(order), catalogue ? catalogue->GetPurchaseItem(price) : nullptr,
                "gift " + giftId + " at price " + FormatFloat(price));
}

PurchaseManager::PurchasePrepare ShopManager::BuyEndlessReward(int purchaseCode, const std::vector<CommonReward>& rewards,
                                                               const std::string& source) {
    TakeSource(source);
    PurchaseOrder order = NewOrder(kKindEndlessReward, PurchaseManager::OrderType::Normal);
    order.title = std::to_string(purchaseCode);
    order.gives = rewards;
    return Wrap(std::move(order), ProductOf(purchaseCode), "purchase code " + std::to_string(purchaseCode));
}

PurchaseManager::PurchasePrepare ShopManager::BuyBeginnerGiftReward(int purchaseCode,
                                                                    const std::vector<CommonReward>& rewards,
                                                                    const std::string& source, int giftIndex) {
    TakeSource(source);
    PurchaseOrder order = NewOrder(kKindBeginnerGift, PurchaseManager::OrderType::Normal);
    order.title = std::to_string(purchaseCode);
    order.gives = rewards;
    order.values.giftIndex = giftIndex;
    return Wrap(std::move(order), ProductOf(purchaseCode), "purchase code " + std::to_string(purchaseCode));
}

// One item is doubled per spending step: 8 below 4.99, 9 from there to below 9.99, then 10 up to
// the last bound. A total of 5.00 doubles only item 9. Without a PurchaseManager the total reads
// as 0, which gives item 8.
bool ShopManager::IsDoubleItem(int shopItemId) {
    const float total = PurchaseManager::TotalPurchase();
    if (total < 4.99f) return shopItemId == 8;
    if (total < 9.99f) return shopItemId == 9;
    // The last bound is compared in double precision, so the single-precision 19.99 is below it.
    return shopItemId == 10 && double(total) < 19.99;
}

// Reads nothing but the order and opens no window, so it serves both a live completion and the
// settling at start. A doubled reward of 100 with title "3" is accepted twice: 100 as "Shop_Code3"
// and 100 as "ShopDouble_Code3".
void ShopManager::GrantShopOrder(const PurchaseOrder& order) {
    for (const CommonReward& reward : order.gives) {
        Accept(reward, "Shop_Code" + order.title);
        if (order.values.isDouble) Accept(reward, "ShopDouble_Code" + order.title);
    }
    const std::string key = "BuyCount" + std::to_string(order.values.shopOrder);
    const int count = DB::GetInt(key, 0);
    // A negative stored count restarts at 1, and a full one stays at INT_MAX because adding 1
    // would overflow.
    DB::SetInt(key, count < 0 ? 1 : count == INT_MAX ? INT_MAX : count + 1);
}

void ShopManager::CompleteShopPurchase(PurchaseOrder& order) {
    if (order.state != PurchaseManager::OrderState::Complete) {
        ShowPurchaseResultBox(order.state);
        return;
    }
    // Grant comes before the reward window is shown, and the order's granted flag keeps the
    // rewards from being given a second time.
    PurchaseManager::Grant(order);
    if (HudLink::IsGetDailyGift()) {
        GA::LogEvent("dailygiftconversion");
        FireBaseDimension::LogEvent("dailygiftconversion", {{"shopItemId", std::to_string(order.values.shopItemId)}});
        GameDebug::Log("AnalyticsLog", "dailygiftconversion");
    }
    if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(UIWindowManager::WindowMode::Pop);
}

void ShopManager::BuyShopItem(int shopItemId) {
    BuyItem(shopItemId).OnComplete(&ShopManager::CompleteShopPurchase).Start();
}

// Covers the Shop kind alone; orders of the other kinds built here depend on a registration by
// their own feature.
void ShopManager::RegisterGrants() { PurchaseManager::RegisterGrant(kKindShop, &ShopManager::GrantShopOrder); }

void ShopManager::ShowPurchaseResultBox(PurchaseManager::OrderState state) {
    const char* title = nullptr;
    const char* tips = nullptr;
    if (state == PurchaseManager::OrderState::Cancel) {
        title = "Purchase_TipTitle_Canceled";
        tips = "Purchase_Tip_Canceled";
    } else if (state == PurchaseManager::OrderState::Error) {
        title = "Purchase_TipTitle_Error";
        tips = "Purchase_Tip_Error";
    } else {
        return;
    }
    // Recorded before the attempt to show it, so ShownBoxes lists the box even when no window
    // could open.
    s_boxes.push_back(ShownBox{title, tips});
    if (!CommonWindowLink::ShowMessageBox(title, tips)) GameDebug::Log(kTag, std::string("no window for the purchase box ") + title);
}
