/*
 * Pays out reward lists and filters lists that were read from data. AcceptRewards checks nothing
 * itself, so a list from an outside text has to go through CheckRewards first.
 */
#include "economy/offers/OfferRewards.h"

#include "economy/GameRewardManager.h"
#include "framework/tools/logging/GameDebug.h"

namespace offers {

void AcceptRewards(const std::vector<CommonReward>& rewards, const std::string& source) {
    // Through the reward builder's one granting path, so every kind reaches its owner as the
    // other features' rewards do.
    for (const CommonReward& reward : rewards) Accept(reward, source);
}

void CheckRewards(std::vector<CommonReward>& rewards, std::string_view where) {
    std::vector<CommonReward> kept;
    kept.reserve(rewards.size());
    // Each entry is a copy, so the corrections below reach only what goes into `kept`; the
    // caller's list stays as it was until the final move replaces it, with the order preserved.
    for (CommonReward reward : rewards) {
        const int type = static_cast<int>(reward.type);
        const int item = static_cast<int>(reward.gameItem);
        if (type < 0 || type > static_cast<int>(ResType::Step)) {
            GameDebug::LogError("Reward", std::string(where) + ": a reward of the unknown kind " + std::to_string(type) +
                                              " is dropped");
            continue;
        }
        // The item is tested for the Item kind alone; other kinds keep whatever gameItem they
        // carry. None itself is refused too, since it is the end of the valid range.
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
