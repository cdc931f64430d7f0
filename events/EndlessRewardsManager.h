#pragma once
// The endless-rewards live event as the economy's windows meet it: a visible chain of reward
// steps of which the first can be claimed, each free, paid for by watching an ad, or bought. A
// claimed step goes to the end of the chain, so the chain never runs out while the event runs.
// The event's own settings and its schedule come with the live events; until then the chain,
// the time left, the ad interval and the last ad's time are set by tests and by a develop run's
// fixture, and the event is inactive by default.
//
// A bought step is granted exactly once: the order's record carries the step's rewards, and the
// grant of the kind "EndlessReward" (registered when the manager is made) accepts them and
// moves the chain past the step, whether it runs in the purchase's completion or when a killed
// run's paid order is settled at the next start. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"

class EndlessRewardsManager : public GameSingleton<EndlessRewardsManager> {
public:
    static constexpr const char* kClassName = "EndlessRewardsManager";
    // The source a claimed step's rewards are granted with, and its purchase source.
    static constexpr const char* kSource = "EndlessRewards";

    using RewardItem = EndlessRewardsSettingData::RewardItem;
    using ClaimType = EndlessRewardsSettingData::ClaimType;

    EndlessRewardsManager();

    bool m_isActive = false;
    // The visible chain, first entry claimable.
    std::vector<RewardItem> m_rewards;
    // The event's settings as this run holds them (the minutes between two ad steps).
    EndlessRewardsSettingData settingData;

    const std::vector<RewardItem>& GetRewardItems() const { return m_rewards; }
    // The event stays as it was set; it ends when its time runs out.
    void DetectActive();
    void Update();

    // The event's time left, and the time of the last watched ad (both on the game's local clock).
    void SetSecondsLeft(long long seconds);
    void SetLastAdsSecondsAgo(long long seconds);
    // The event's time left as countdown text.
    std::string GetCdStr() const;
    // The ad cool-down left (the last ad's time plus adsInterval minutes, minus now) as countdown
    // text; empty when it has run out.
    std::string GetAdsCountDown() const;

    // Claims chain entry `index` by its type (see the file comment); `onComplete` (may be empty)
    // gets Complete once the step is granted, or a bought step's other order state. An index
    // outside the chain is logged and claims nothing; a purchase is ignored while one runs.
    void ClaimRewards(int index, std::function<void(PurchaseManager::OrderState)> onComplete);
    bool IsBuying() const { return m_isBuying; }
    int AdsWatched() const { return m_adsWatched; }

    // The grant of a bought step from its order's record (the kind "EndlessReward").
    static void GrantEndlessOrder(const PurchaseManager::PurchaseOrder& order);
    static void RegisterGrants();

    // The chain and clocks for tools and tests.
    engine::OrderedJson State() const;

private:
    // Grants a step's rewards and moves the chain on past the entry at `index`.
    void GrantStep(int index, const std::vector<CommonReward>& rewards);
    void MoveOn(int index);

    DateTime m_endTime{};
    DateTime m_lastAdsTime{};
    bool m_isBuying = false;
    int m_adsWatched = 0;
};
