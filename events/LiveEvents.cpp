#include "events/LiveEvents.h"

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "framework/settings/CloudFlag.h"

std::string CollectElementManager::GetRewardMoney(int count) {
    CommonReward money;
    money.type = ResType::Money;
    money.count = count;
    return GetIconStr(money, false);
}

std::string CollectElementManager::GetRewardIcon(const CommonReward& reward) { return GetIconStr(reward, false); }

int BattlePassManager::GetShopItemId() {
    if (PurchaseManager::TotalPurchase() >= 4.99f && CloudFlag::GetInt("BattlePassPurchaseABTest", 0) != 0)
        return kTestTicketShopItemId;
    return kTicketShopItemId;
}

const ShopItemConfig::ShopItem* BattlePassManager::GetShopItem() { return ShopItemConfig::GetShopItem(GetShopItemId()); }
