/*
 * Holds the subscription's state for the run in memory and mirrors its dates and pop-up flag to
 * the key-value store, so the setters write both places and the getters read memory alone.
 * Construction loads everything through Init, and DetectActive later sets the flag that
 * NeedPopTipWindow tests. The daily reward and the add-steps discount share one pattern: a stored
 * date is compared with today, and using the benefit stores today. A purchase runs from
 * BuySubscribe through the shop's order to OnBuyComplete, which has the purchase layer grant the
 * order before any window is shown.
 */
#include "economy/offers/SubscribeManager.h"

#include "economy/GameRewardManager.h"
#include "economy/HeartManager.h"
#include "economy/LevelLink.h"
#include "economy/offers/OfferToasts.h"
#include "economy/offers/OnceMark.h"
#include "economy/offers/StoredDate.h"
#include "economy/purchase/ShopManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/MatchConfig.h"
#include "presentation/windows/UIWindowManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "services/AdsAdapter.h"
#include "services/Analytics.h"
#include "framework/kernel/GameSingleton.h"
#include "services/WrenfoldPlugin.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = "SubscribeManager";
constexpr const char* kDailySource = "Subscribe_Daily";
constexpr const char* kBuySource = "Subscribe_VIP";

// An event of the offer goes to both analytics services under one name.
void LogBoth(const char* name) {
    GA::LogEvent(name);
    FireBaseDimension::LogEvent(name);
}

// Compares calendar days, not elapsed hours: a date stored at 23:58 is no longer today at 00:02,
// four minutes later.
bool IsToday(DateTime date) { return date.Date() == GlobalVars::TimeNow().Date(); }

}  // namespace

SubscribeManager::SubscribeManager() {
    Init();
}

SubscribeManager::~SubscribeManager() = default;

void SubscribeManager::Init() {
    // The store answers from its own records at once, also while it is still starting.
    const PurchaseManager* purchase = PurchaseManager::Instance();
    // Without a purchase manager the player counts as not subscribed.
    isSubscribed = purchase && purchase->HasActiveSubscription();
    HeartManager::RefreshMaxHeart();
    lastRewardDate = offers::ReadStoredDate(KEY_LAST_REWARD_DATE, kTag);
    lastAddStepDate = offers::ReadStoredDate(KEY_LAST_ADDSTEP_DATE, kTag);
    // Only a stored 1 means popped; a missing key reads as 0, so the offer may still pop.
    popedTipWindow = DB::GetInt(kPopTipKey, 0) == 1;
}

void SubscribeManager::DetectActive() {
    m_isActive = LocalUser::Current()->AvailabeStage >= HollowtopSettingData::InstanceOrDefault().OpenSubscribeLevel &&
                 ModuleSwitch::InstanceOrDefault().Subscription.IsActive();
}

void SubscribeManager::IsSubscribed(bool value) {
    // The flag changes before the heart maximum is recomputed, the same order as in Init, because
    // the maximum depends on it.
    isSubscribed = value;
    HeartManager::RefreshMaxHeart();
}

void SubscribeManager::LastRewardDate(DateTime value) {
    lastRewardDate = value;
    offers::WriteStoredDate(KEY_LAST_REWARD_DATE, value);
}

void SubscribeManager::LastAddStepDate(DateTime value) {
    lastAddStepDate = value;
    offers::WriteStoredDate(KEY_LAST_ADDSTEP_DATE, value);
}

// A player without a stored date has the earliest date, which is never today, so a subscriber's
// first reward is due at once.
bool SubscribeManager::NeedSendDailyReward() const { return isSubscribed && !IsToday(lastRewardDate); }

void SubscribeManager::NeedSendDailyReward(bool) { LastRewardDate(GlobalVars::TimeNow()); }

bool SubscribeManager::CanUseAddStepDiscount() const { return isSubscribed && !IsToday(lastAddStepDate); }

void SubscribeManager::CanUseAddStepDiscount(bool) { LastAddStepDate(GlobalVars::TimeNow()); }

// Asking has a side effect while the feature is inactive, but the store is written only if the
// flag is still set, so repeated calls cost no further writes.
bool SubscribeManager::NeedPopTipWindow() {
    if (m_isActive) return !popedTipWindow;
    if (popedTipWindow) PopedTipWindow(false);
    return false;
}

void SubscribeManager::OnPopTipWindow() {
    if (!popedTipWindow) PopedTipWindow(true);
}

void SubscribeManager::PopedTipWindow(bool value) {
    popedTipWindow = value;
    DB::SetInt(kPopTipKey, value ? 1 : 0);
}

void SubscribeManager::RemoveAds() { WrenfoldPlugin::Ads().UnTagPurchase(); }

void SubscribeManager::LogEventSubscribePop(int popIndex) {
    switch (popIndex) {
        case 0: LogBoth("Subscribe:pop"); break;
        case 1: LogBoth("Subscribe:popFromAddStep"); break;
        case 2: LogBoth("Subscribe:popFromShop"); break;
        default: break;
    }
}

void SubscribeManager::LogEventSubscribeClick() { LogBoth("Subscribe:click"); }

void SubscribeManager::LogEventSubscribeBuy() {
    LogBoth("Subscribe:buy");
    GameDebug::Log("AnalyticsLog", "Subscribe:buy");
}

bool SubscribeManager::IsTestMode() const {
    // Tested before the store is read, so a toggle left behind by a develop run has no effect in
    // any other run.
    if (!App::DevelopMode()) return false;
    return DB::GetInt(kTestModeKey, 0) > 0;
}

void SubscribeManager::IsTestMode(bool value) {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "the subscription test toggle is a developer switch; refused outside develop mode");
        return;
    }
    DB::SetInt(kTestModeKey, value ? 1 : 0);
}

// The reward and its date commit together, so a kill between them neither repeats nor drops it.
void SubscribeManager::SendDailyReward() {
    // The mark goes through the setter, so the date in memory moves with the stored one and
    // NeedSendDailyReward turns false within the same run. That condition is not tested here; the
    // caller has to ask it first.
    offers::GrantWithMark(
        kTag, [] { Accept(SubscriptionConfig::InstanceOrDefault().DailyRewards, kDailySource); },
        [this] { NeedSendDailyReward(true); });
}

void SubscribeManager::PopDailyReward() {
    // The grant comes before the window, so a missing reward builder costs the player only the
    // display.
    SendDailyReward();
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards) {
        GameDebug::LogError(kTag, "no reward builder to show the daily reward");
        return;
    }
    rewards->BoxId(SubscriptionConfig::InstanceOrDefault().DailyRewards.iconId)
        .SetTitle(RewardTitle::VipPrivilege)
        .Show(UIWindowManager::WindowMode::Pop);
}

void SubscribeManager::BuySubscribe() {
    if (isSubscribed) {
        offers::ShowToast("Subscribe_TipInfo_Subscribed", 2.0f);
        return;
    }
    // Set before the order starts, so the source is in place while it runs; it tells where the
    // purchase began, even if the level ends before completion.
    GlobalVars::PurchaseSource = LevelLink::InLevel() ? "SubscriptionInGame" : "Subscription";
    // The handler is a static function, so the order holds no pointer to this manager.
    ShopManager::Subscription().OnComplete(&SubscribeManager::OnBuyComplete).Start();
}

void SubscribeManager::GrantSubscription(const PurchaseManager::PurchaseOrder& order) {
    for (const CommonReward& reward : order.gives) Accept(reward, kBuySource);
}

void SubscribeManager::OnBuyComplete(PurchaseManager::PurchaseOrder& order) {
    if (order.state != PurchaseManager::OrderState::Complete) {
        ShopManager::ShowPurchaseResultBox(order.state);
        return;
    }
    // Granted ahead of the builder check, so the rewards arrive even when no window can show them.
    PurchaseManager::Grant(order);
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards) {
        GameDebug::LogError(kTag, "no reward builder to show the subscription's rewards");
        return;
    }
    if (LevelLink::InLevel()) {
        // Bought in a level: five more steps once the reward window has closed, and the windows
        // that waited behind the offer do not come back.
        rewards->OnAllComplete([] {
            AddStepConfig steps;
            steps.step = kLevelBuySteps;
            // This runs only after the reward window has closed, when the level may be gone; a
            // false result is therefore logged and not treated as impossible.
            if (!LevelLink::AddStepExtras(steps, false, false, true))
                GameDebug::LogError(kTag, "the level ended before the subscription's steps were added");
        });
        // The stack is cleared before the reward window is shown, so that window is not among
        // those removed.
        if (UIWindowManager::Instance()) UIWindowManager::ClearWindowStack();
    }
    rewards->BoxId(kBuyBoxId).SetTitle(RewardTitle::Reward).Show(UIWindowManager::WindowMode::Pop);
    // This function is static, so the instance is fetched here and may be null.
    if (SubscribeManager* self = Instance()) self->LogEventSubscribeBuy();
}

// Needs no instance, because the registered grant is static too.
void SubscribeManager::RegisterGrants() { PurchaseManager::RegisterGrant(ShopManager::kKindSubscription, &GrantSubscription); }

engine::OrderedJson SubscribeManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["subscribed"] = isSubscribed;
    // Worked out at the moment of the call from the date and the clock, unlike the plain fields
    // around it.
    state["dailyRewardDue"] = NeedSendDailyReward();
    state["lastRewardDate"] = lastRewardDate.Ticks;
    state["popedTipWindow"] = popedTipWindow;
    return state;
}
