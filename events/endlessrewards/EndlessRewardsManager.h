#pragma once
// Endless rewards: a weekly event. From local midnight of the configured weekday, for the
// configured number of hours, the player works through a chain of reward steps, each free, paid
// for by watching an ad, or bought by product code. Six steps are visible; only the first can be
// claimed, and claiming it removes it and appends the next step: the chain runs once through a
// normal list and then cycles through a loop list for ever. Paying players (and everyone in the
// first window) get the purchase chain, the others the ads chain, chosen once per window. The
// state lives in the store under "EndlessRewards_" keys; nothing goes to the cloud.
//
// Every step is granted exactly once. A free or ad step's rewards and the advanced chain are
// written in one store batch. A bought step is granted by the purchase journal's grant of the
// kind "EndlessReward", which advances the chain only when the order was made in this window
// and the chain still starts with the bought position (both kept in the order's record), so a
// restart that settles a killed order never moves the chain twice.
//
// Main thread only.

#include <cstdint>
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
    static constexpr const char* kDuplicateMessage = "重复的单例：EndlessRewardsManager";
    static constexpr const char* kSource = "EndlessRewards";
    static constexpr const char* KEY_REWARDS = "EndlessRewards_Rewards";
    static constexpr const char* KEY_POP_DAY = "EndlessRewards_PopDay";
    static constexpr const char* KEY_FIRST_OPEN = "EndlessRewards_FirstOpen";
    static constexpr const char* KEY_LAST_END_DATE = "EndlessRewards_LastEndDate";
    static constexpr const char* KEY_CONFIG_TYPE = "EndlessRewards_ConfigType";
    static constexpr const char* KEY_ADS_DATE = "EndlessRewards_AdsDate";

    using RewardItem = EndlessRewardsSettingData::RewardItem;
    using RewardData = EndlessRewardsSettingData::RewardData;
    using ClaimType = EndlessRewardsSettingData::ClaimType;

    // One visible position: group 1 the normal list, 2 the loop list, and the index in it.
    struct RewardConfig {
        int group = 1;
        int index = 0;
        bool operator==(const RewardConfig&) const = default;
    };

    EndlessRewardsManager();

    const int m_rewardListCount = 6;
    bool m_isActive = false;
    // The visible chain: its positions and the steps they name, first claimable.
    std::vector<RewardConfig> m_rewardConfig;
    std::vector<RewardItem> m_rewards;
    // The event's settings as this run holds them (the setting record's copy; a develop run's
    // fixture may replace the chains and the ad interval).
    EndlessRewardsSettingData settingData;

    bool IsActive() const { return m_isActive; }
    const std::vector<RewardItem>& GetRewardItems() const { return m_rewards; }
    void Init();
    void LoadData();
    void DetectActive();
    void Update();
    std::string GetCdStr() const;
    std::string GetAdsCountDown() const;
    void ClaimRewards(int index, std::function<void(PurchaseManager::OrderState)> onComplete);
    void ResetData();
    void Supplement(const PurchaseManager::PurchaseOrder& order);

    bool IsFirstOpen() const { return m_isFirstOpen; }
    void IsFirstOpen(bool value);
    std::int64_t LastEndDate() const { return m_lastEndDate; }
    void LastEndDate(std::int64_t ticks);
    int ConfigType() const { return m_configType; }
    void ConfigType(int value);
    DateTime LastAdsDate() const { return m_lastAdsDate; }
    void LastAdsDate(DateTime value);
    DateTime EndDate() const { return m_endDate; }
    bool IsBuying() const { return m_isBuying; }
    int AdsWatched() const { return m_adsWatched; }

    // Develop runs' fixture: the chain's steps (both chains, normal and loop alike), a window
    // open from now for `seconds` whatever the weekday, and the last ad `seconds` ago.
    void SetFixtureChain(std::vector<RewardItem> steps);
    void SetSecondsLeft(long long seconds);
    void SetLastAdsSecondsAgo(long long seconds);

    // The grant of a bought step from its order's record (the kind "EndlessReward").
    static void GrantEndlessOrder(const PurchaseManager::PurchaseOrder& order);
    static void RegisterGrants();

    // The chain and clocks for tools and tests.
    engine::OrderedJson State() const;

private:
    const RewardData& GetActiveRewardData();
    bool ChainUsable(const RewardData& data) const;
    const RewardItem* StepAt(const RewardData& data, RewardConfig position) const;
    // Removes the first position and appends the next one, then stores the chain.
    void AddNewRewardItem();
    void StoreChain() const;
    void SetDefaultChain(int group);
    bool NeedPop();
    void GrantStep(const std::vector<CommonReward>& rewards, bool byAd);

    DateTime m_endDate{};
    // The window has been computed in this run (a detection ran). Before that, an order
    // recovered at start compares with the window the stored chain belongs to.
    bool m_windowDetected = false;
    bool m_isBuying = false;
    bool m_isFirstOpen = true;
    std::int64_t m_lastEndDate = 0;
    int m_configType = 0;
    DateTime m_lastAdsDate{};
    bool m_needPop = false;
    // A stored chain of a later window than the clock's (the clock set back): kept as it is and
    // the event stays inactive for the run.
    bool m_laterWindow = false;
    // The develop fixture's window, when one was set.
    bool m_fixtureWindow = false;
    DateTime m_fixtureStart{};
    DateTime m_fixtureEnd{};
    int m_adsWatched = 0;
};
