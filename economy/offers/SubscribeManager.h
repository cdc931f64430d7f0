#pragma once
// The subscription: whether the player holds one, its stored dates and pop-up flag, the daily
// reward, the purchase and the analytics of the offer window.
//
// Whether the player is subscribed is asked of the store once, when the manager is made at start,
// and holds for the whole run: a subscription bought during a run counts from the next start (the
// heart maximum, the daily reward and the win window's triple reward all start then). The dates
// and the pop-up flag persist in the key-value store.

#include <functional>
#include <string>

#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"
#include "framework/kernel/GameSingleton.h"

class SubscribeManager : public GameSingleton<SubscribeManager> {
public:
    static constexpr const char* kClassName = "SubscribeManager";
    static constexpr const char* kDuplicateMessage = "重复的单例!";
    // Stored keys: the dates as tick counts, the pop-up flag as 1 or 0, the developer toggle.
    static constexpr const char* KEY_LAST_REWARD_DATE = "KEY_LAST_REWARD_DATE_LONG";
    static constexpr const char* KEY_LAST_ADDSTEP_DATE = "KEY_LAST_ADDSTEP_DATE";
    static constexpr const char* kPopTipKey = "Subscribe_PopTip";
    static constexpr const char* kTestModeKey = "Subscribe_TestMode";
    // Discounts of a subscriber's add-steps offer and furniture; nothing applies them yet.
    static constexpr float AddStepDiscount = 0.5f;
    static constexpr float UnlockFurnitureDiscount = 0.8f;
    // The subscription's purchase code (its price texts).
    static constexpr int SubscribePayIndex = 13;
    // The reward window's gift-box icon and the steps of a subscription bought in a level.
    static constexpr int kBuyBoxId = 2;
    static constexpr int kLevelBuySteps = 5;

    bool m_isActive = false;
    DateTime lastRewardDate;
    DateTime lastAddStepDate;
    bool isSubscribed = false;
    bool popedTipWindow = false;

    // The one instance; a second construction throws "重复的单例!".
    SubscribeManager();
    ~SubscribeManager();

    // Reads the store's answer and the stored values, and recomputes the heart maximum.
    void Init();

    // Open from the reached stage OpenSubscribeLevel on while the switch is on; at every map
    // entry.
    void DetectActive();
    bool IsActive() const { return m_isActive; }

    bool IsSubscribed() const { return isSubscribed; }
    void IsSubscribed(bool value);
    DateTime LastRewardDate() const { return lastRewardDate; }
    void LastRewardDate(DateTime value);
    DateTime LastAddStepDate() const { return lastAddStepDate; }
    void LastAddStepDate(DateTime value);

    // Subscribed and not yet paid today: any stored date other than today counts, so a clock
    // moved back pays again. Setting it (any value) stores today.
    bool NeedSendDailyReward() const;
    void NeedSendDailyReward(bool value);
    // Subscribed and the add-steps discount not yet used today; setting it stores today.
    bool CanUseAddStepDiscount() const;
    void CanUseAddStepDiscount(bool value);

    // Grants the daily rewards with the source "Subscribe_Daily" and marks today as paid.
    void SendDailyReward();
    // The map pop-up "PopSubscribeDailyReward": the daily reward, then the reward window.
    void PopDailyReward();

    // While active, whether the offer has not popped by itself yet; while inactive it clears the
    // flag, so the offer pops again once the feature opens again.
    bool NeedPopTipWindow();
    void OnPopTipWindow();
    bool PopedTipWindow() const { return popedTipWindow; }
    void PopedTipWindow(bool value);

    // Sells the subscription; a subscriber only gets the toast "Subscribe_TipInfo_Subscribed".
    void BuySubscribe();
    // The completion: the grant, then the reward window (and in a level the five steps after
    // it), or the canceled or failed box.
    static void OnBuyComplete(PurchaseManager::PurchaseOrder& order);
    // The grant of a subscription order from its record, without a window: every reward it sells
    // with the source "Subscribe_VIP". The subscribed flag does not change within the run.
    static void GrantSubscription(const PurchaseManager::PurchaseOrder& order);
    // Registers the grant with the purchase layer under the kind "Subscription".
    static void RegisterGrants();

    // Clears the paying-player mark.
    void RemoveAds();

    // 0: popped by itself, 1: from the add-steps window, 2: from the shop; others send nothing.
    void LogEventSubscribePop(int popIndex);
    void LogEventSubscribeClick();
    void LogEventSubscribeBuy();

    // The developer panel's test toggle ("Subscribe_TestMode"), honoured in develop runs only.
    bool IsTestMode() const;
    void IsTestMode(bool value);

    // The subscription's state for tools and tests: activity, the run's subscribed flag, the
    // daily reward's due flag and date, and the pop-up flag.
    engine::OrderedJson State() const;
};
