#include "economy/offers/OfferRewards.h"

#include "economy/GameRewardManager.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "shell/LocalUser.h"

namespace offers {

void AcceptRewards(const std::vector<CommonReward>& rewards, const std::string& source) {
    for (const CommonReward& reward : rewards) {
        switch (reward.type) {
            case ResType::Money:
                if (GameRewardManager* builder = GameRewardManager::Instance()) builder->AppendMoney(reward.count, source);
                else LocalUser::Current()->AddMoney(reward.count, source);
                break;
            case ResType::Coin: LocalUser::Current()->AddCoin(reward.count, source, true); break;
            case ResType::Item:
                if (reward.gameItem == GameItem::Item_AddOneHeart) HeartManager::AddHeart(reward.count, source, false);
                else GameUserItemManager::AddItem(reward.gameItem, reward.count, reward.timeLimit, source);
                break;
            default: break;
        }
    }
}

void CheckRewards(std::vector<CommonReward>& rewards, std::string_view where) {
    std::vector<CommonReward> kept;
    kept.reserve(rewards.size());
    for (CommonReward reward : rewards) {
        const int type = static_cast<int>(reward.type);
        const int item = static_cast<int>(reward.gameItem);
        if (type < 0 || type > static_cast<int>(ResType::Step)) {
            GameDebug::LogError("Reward", std::string(where) + ": a reward of the unknown kind " + std::to_string(type) +
                                              " is dropped");
            continue;
        }
        if (reward.type == ResType::Item && (item < 0 || item >= static_cast<int>(GameItem::None))) {
            GameDebug::LogError("Reward", std::string(where) + ": a reward of the unknown item " + std::to_string(item) +
                                              " is dropped");
            continue;
        }
        if (reward.count < 0 || reward.timeLimit < 0) {
            GameDebug::LogError("Reward", std::string(where) + ": a negative count or time limit reads as 0");
            if (reward.count < 0) reward.count = 0;
            if (reward.timeLimit < 0) reward.timeLimit = 0;
        }
        kept.push_back(reward);
    }
    rewards = std::move(kept);
}

}  // namespace offers
