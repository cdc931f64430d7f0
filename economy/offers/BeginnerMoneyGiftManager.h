#pragma once
// The beginner money gift: a short chain of discounted paid packs for players who reached the
// configured stage (BeginnerGiftRewardsSettingData). Each pack is on sale for 24 hours from its
// unlock. Pack 0 bought leads to pack 1; pack 0 run out leads to pack 2, whose purchase also
// leads to pack 1; pack 1 bought or run out, or pack 2 run out, ends the chain for good.
//
// Every value lives in the store at once, so the windows survive restarts and time spent with
// the game closed counts. The game application ticks the manager every frame; activity is
// recomputed on every map entry and after every chain step. All dates are the local clock's.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/kernel/GameSingleton.h"

class BeginnerMoneyGiftManager : public GameSingleton<BeginnerMoneyGiftManager> {
public:
    static constexpr const char* kClassName = "BeginnerMoneyGiftManager";
    static constexpr const char* kDuplicateMessage = "重复的单例：BeginnerMoneyGiftManager";
    static constexpr const char* kGiftIndexKey = "BeginnerMoneyGift_GiftIndex";
    static constexpr const char* kUnlockDateKey = "BeginnerMoneyGift_GiftUnlockDate";
    static constexpr const char* kOveragingKey = "BeginnerMoneyGift_Overaging";
    static constexpr const char* kFirstOpenKey = "BeginnerMoneyGift_FirstOpen";
    static constexpr const char* kPopTimeKey = "BeginnerMoneyGift_PopTime";
    // The source the purchase is started with, and the source its rewards are granted with.
    static constexpr const char* kPurchaseSource = "BeginnerGiftRewards";
    static constexpr const char* kRewardSource = "BeginnerMoneyGiftRewards";
    static constexpr int kPackCount = 3;

    using RewardItem = BeginnerGiftRewardsSettingData::RewardItem;

    // The one manager; a second is a failure ("重复的单例：BeginnerMoneyGiftManager").
    BeginnerMoneyGiftManager();
    ~BeginnerMoneyGiftManager();

    bool m_isActive = false;
    bool m_isBuying = false;
    // Time left in the current pack's window, refreshed every frame.
    StringHelper::TimeSpan m_timeSpan{};
    DateTime m_endDate{};
    RewardItem rewardItem;
    mutable bool m_isTimePop = false;
    bool IsGiftTimeOut = false;

    bool IsActive() const { return m_isActive; }
    // Recomputes activity, the current pack and its window; starts the chain at its first call
    // at or above the opening stage.
    void DetectActive();
    // The per-frame tick: a window that ran out moves the chain on.
    void Update();
    // The time left in the current window as countdown text.
    std::string GetCdStr() const;
    // The pack number shown: the stored index + 1.
    static int GetCurGiftIndex() { return CurGiftIndex() + 1; }
    const RewardItem& GetCurReward() const { return rewardItem; }
    // Buys the current pack; `onComplete` (may be empty) receives the order's state. Ignored while
    // a purchase runs.
    void ClaimRewards(std::function<void(PurchaseManager::OrderState)> onComplete);
    // The purchase's completion: the grant and the chain step, or the box; then `onComplete`.
    void OnPurchaseComplete(PurchaseManager::PurchaseOrder& order,
                            const std::function<void(PurchaseManager::OrderState)>& onComplete);
    // The chain step after a purchase of the pack of index `giftIndex`.
    void RefreshRewardData(int giftIndex);
    void RefreshRewardData() { RefreshRewardData(CurGiftIndex()); }
    // A purchase that completed elsewhere: when active, the chain steps on (the order is not read).
    void Supplement(const PurchaseManager::PurchaseOrder& order);
    void ActivityEnd() { m_isActive = false; }
    static void SetLastGiftPopTime();
    // The after-game pop rule: active and (the chain has just started, or the window was last
    // shown 3 hours ago or never, or a pack ran out).
    bool NeedPop() const;
    // The chain's state for tools and tests.
    engine::OrderedJson State() const;

    // What a completed purchase of the pack of index `giftIndex` grants, without any window:
    // its rewards and the chain step.
    void GrantPack(int giftIndex, const std::vector<CommonReward>& rewards);
    // The grant of a pack order from its record (the kind "BeginnerGift").
    static void GrantPackOrder(const PurchaseManager::PurchaseOrder& order);

    // The stored values. An index outside -1..2 and a date outside the calendar read as their
    // defaults, with an error line.
    static int CurGiftIndex();
    static void CurGiftIndex(int value);
    static std::int64_t CurGiftUnlockDate();
    static void CurGiftUnlockDate(std::int64_t ticks);
    static bool IsOveraging();
    static bool IsFirstOpen();
    static std::int64_t LastGiftPopTime();
    // The time-pop test (also kept in m_isTimePop).
    bool IsTimePop() const;
    void IsTimePop(bool value) { m_isTimePop = value; }

    // The pack chain in use, or null when the record holds fewer than three packs.
    static const std::vector<RewardItem>* Packs();

private:
    // The stored part of the chain step: pack 1 bought ends the chain, any other opens pack 1.
    static void StepChain(int giftIndex);

    // The unusable pack list is reported once a run.
    bool m_loggedShape = false;
};
