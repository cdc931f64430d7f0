#include "events/LiveEvents.h"

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/tools/scene/AppExtensions.h"
#include "services/Analytics.h"

#include <cstdio>

int BattlePassManager::GetShopItemId() {
    if (PurchaseManager::TotalPurchase() >= 4.99f && CloudFlag::GetInt("BattlePassPurchaseABTest", 0) != 0)
        return kTestTicketShopItemId;
    return kTicketShopItemId;
}

const ShopItemConfig::ShopItem* BattlePassManager::GetShopItem() { return ShopItemConfig::GetShopItem(GetShopItemId()); }

namespace {

// A countdown text of `seconds` (below 0 reads 0): with days shown, the map's usual countdown
// form; without, the whole time in hours, minutes and seconds.
std::string DeltaTime(long long seconds, bool showDay) {
    if (seconds < 0) seconds = 0;
    if (showDay) return AppExtensions::GetCountdownStr(StringHelper::TimeSpan::FromSeconds(static_cast<double>(seconds)));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return buf;
}

}  // namespace

bool BattlePassData::IsCanCollectReward(int lv, bool freeReward, bool exceptPaid) const {
    if (lv < 1 || lv > static_cast<int>(getRewards.size()) || level < lv) return false;
    if (!freeReward && !paid && !exceptPaid) return false;
    const RewardFlow flow = getRewards[static_cast<std::size_t>(lv - 1)];
    const bool taken = freeReward ? (flow == RewardFlow::GetFree || flow == RewardFlow::GetAll)
                                  : (flow == RewardFlow::GetPaid || flow == RewardFlow::GetAll);
    return !taken;
}

std::string BattlePassManager::GetDeltaTime(bool showDay) { return DeltaTime(secondsLeft, showDay); }

