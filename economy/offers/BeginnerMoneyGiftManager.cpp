/*
 * Runs a chain of timed paid packs whose position, unlock time and end mark live in DB.
 * DetectActive derives the current pack, its end date and the activity flag from those stored
 * values, and Update moves the chain on when a window runs out. A purchase goes from ClaimRewards
 * to OnPurchaseComplete, whose grant pays the rewards and steps the chain. The store is written
 * before DetectActive runs, because the members are rebuilt from it.
 */
#include "economy/offers/BeginnerMoneyGiftManager.h"

#include "economy/GameRewardManager.h"
#include "economy/offers/OfferRewards.h"
#include "economy/purchase/ShopManager.h"
#include "framework/data/DB.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {

constexpr std::int64_t kWindowTicks = 24 * DateTime::TicksPerHour;
constexpr std::int64_t kPopGapTicks = 3 * DateTime::TicksPerHour;

DateTime Now() { return GlobalVars::TimeNow(); }

// A stored tick date: 0 when absent, and 0 with an error line when outside the calendar.
std::int64_t ReadDate(const char* key) {
    const std::int64_t ticks = DB::GetLong(key, 0);
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        GameDebug::LogError(BeginnerMoneyGiftManager::kClassName,
                            std::string("the stored ") + key + " is not a date; it reads as 0");
        // Both users of these dates give 0 a meaning: DetectActive opens a fresh window for an
        // unlock date of 0, and IsTimePop takes a pop time of 0 as never shown.
        return 0;
    }
    return ticks;
}

}  // namespace

BeginnerMoneyGiftManager::BeginnerMoneyGiftManager() {
    // The registered function is static and looks the manager up itself, so it stays callable
    // after this object is gone.
    PurchaseManager::RegisterGrant(ShopManager::kKindBeginnerGift, &BeginnerMoneyGiftManager::GrantPackOrder);
}

BeginnerMoneyGiftManager::~BeginnerMoneyGiftManager() = default;

int BeginnerMoneyGiftManager::CurGiftIndex() {
    const int index = DB::GetInt(kGiftIndexKey, -1);
    if (index < -1 || index >= kPackCount) {
        GameDebug::LogError(kClassName, "the stored " + std::string(kGiftIndexKey) + " " + std::to_string(index) +
                                            " is outside -1..2; it reads as -1");
        return -1;
    }
    return index;
}

void BeginnerMoneyGiftManager::CurGiftIndex(int value) { DB::SetInt(kGiftIndexKey, value); }

std::int64_t BeginnerMoneyGiftManager::CurGiftUnlockDate() { return ReadDate(kUnlockDateKey); }

void BeginnerMoneyGiftManager::CurGiftUnlockDate(std::int64_t ticks) { DB::SetLong(kUnlockDateKey, ticks); }

bool BeginnerMoneyGiftManager::IsOveraging() { return DB::GetInt(kOveragingKey, 0) == 1; }

// Only a stored 0 means no; an absent key reads as -1 and still counts as the first open.
bool BeginnerMoneyGiftManager::IsFirstOpen() { return DB::GetInt(kFirstOpenKey, -1) != 0; }

std::int64_t BeginnerMoneyGiftManager::LastGiftPopTime() { return ReadDate(kPopTimeKey); }

void BeginnerMoneyGiftManager::SetLastGiftPopTime() { DB::SetLong(kPopTimeKey, Now().Ticks); }

const std::vector<BeginnerMoneyGiftManager::RewardItem>* BeginnerMoneyGiftManager::Packs() {
    const BeginnerGiftRewardsSettingData* record = BeginnerGiftRewardsSettingData::Instance();
    // A record with a shape error is treated like a missing one, so callers need a single null
    // test. The pointer returned leads into the record and owns nothing.
    if (!record || !record->ShapeError().empty()) return nullptr;
    return &record->purchaseData;
}

void BeginnerMoneyGiftManager::DetectActive() {
    // Starting from false lets each early return below leave the offer closed; rewardItem and
    // m_endDate then keep their earlier values.
    m_isActive = false;
    const BeginnerGiftRewardsSettingData& record = BeginnerGiftRewardsSettingData::InstanceOrDefault();
    if (!ModuleSwitch::InstanceOrDefault().BeginnerMoneyGift.IsActive()) return;
    if (LocalUser::Current()->AvailabeStage < record.openLevel || IsOveraging()) return;
    const std::vector<RewardItem>* packs = Packs();
    if (!packs) {
        if (!m_loggedShape)
            GameDebug::LogError(kClassName, "BeginnerGiftRewardsSettingData holds fewer than three packs; the gift stays inactive");
        m_loggedShape = true;
        return;
    }
    int index = CurGiftIndex();
    // An index of -1 means the chain has not started. The call that starts it stores first-open as
    // 1, and the next call that gets this far stores 0, so the first-open reason to pop lasts from
    // one detection to the next.
    if (index == -1) {
        index = 0;
        CurGiftIndex(0);
        DB::SetInt(kFirstOpenKey, 1);
        DB::SetInt(kOveragingKey, 0);
    } else {
        DB::SetInt(kFirstOpenKey, 0);
    }
    // The index is within 0..2 here: CurGiftIndex reads anything else as -1, and -1 was replaced
    // by 0 above.
    rewardItem = (*packs)[std::size_t(index)];
    std::int64_t unlock = CurGiftUnlockDate();
    // A stored unlock date is kept, so repeated detections do not lengthen the window; only a
    // missing one is set to now.
    if (unlock == 0) {
        unlock = Now().Ticks;
        CurGiftUnlockDate(unlock);
    }
    m_endDate = DateTime::FromTicks(unlock).AddTicks(kWindowTicks);
    m_isActive = true;
}

void BeginnerMoneyGiftManager::Update() {
    // Computed before the activity test, so the span is refreshed while the offer is inactive too
    // and can then be negative.
    m_timeSpan.Ticks = m_endDate.Ticks - Now().Ticks;
    // Exactly 0 ticks left still counts as running; the window ends once the span is negative.
    if (!m_isActive || m_timeSpan.Ticks >= 0) return;
    if (CurGiftIndex() != 0) {
        DB::SetInt(kOveragingKey, 1);
        IsGiftTimeOut = true;
    } else {
        CurGiftIndex(2);
        // The new pack needs its own unlock date. With the old one, DetectActive would rebuild the
        // expired window and the next tick would time pack 2 out at once.
        CurGiftUnlockDate(Now().Ticks);
    }
    DetectActive();
}

std::string BeginnerMoneyGiftManager::GetCdStr() const { return AppExtensions::GetCountdownStr(m_timeSpan); }

void BeginnerMoneyGiftManager::StepChain(int giftIndex) {
    // Packs 0 and 2 both lead to pack 1 with a window that starts now, and pack 1 ends the chain,
    // so a player can buy two packs at most: 0 then 1, or 2 then 1.
    if (giftIndex == 1) {
        DB::SetInt(kOveragingKey, 1);
    } else {
        CurGiftIndex(1);
        CurGiftUnlockDate(Now().Ticks);
    }
}

void BeginnerMoneyGiftManager::RefreshRewardData(int giftIndex) {
    if (giftIndex == 1) m_isActive = false;
    // The step must come first, because DetectActive reads the index, date and end mark that it
    // stores.
    StepChain(giftIndex);
    DetectActive();
}

void BeginnerMoneyGiftManager::Supplement(const PurchaseManager::PurchaseOrder&) {
    if (m_isActive) RefreshRewardData();
}

bool BeginnerMoneyGiftManager::IsTimePop() const {
    const std::int64_t last = LastGiftPopTime();
    // With the last pop at 10:00 this is false at 12:59 and true from 13:00 on.
    m_isTimePop = last == 0 || Now().Ticks - last >= kPopGapTicks;
    return m_isTimePop;
}

engine::OrderedJson BeginnerMoneyGiftManager::State() const {
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["giftIndex"] = CurGiftIndex();
    state["unlockDate"] = CurGiftUnlockDate();
    state["overaging"] = IsOveraging();
    state["firstOpen"] = DB::GetInt(kFirstOpenKey, -1);
    state["timeOut"] = IsGiftTimeOut;
    state["buying"] = m_isBuying;
    state["needPop"] = NeedPop();
    state["countdown"] = GetCdStr();
    return state;
}

bool BeginnerMoneyGiftManager::NeedPop() const {
    if (!m_isActive) return false;
    // The tests stop at the first true one, so m_isTimePop is not refreshed here while the
    // first-open mark holds.
    return IsFirstOpen() || IsTimePop() || IsGiftTimeOut;
}

void BeginnerMoneyGiftManager::ClaimRewards(std::function<void(PurchaseManager::OrderState)> onComplete) {
    if (m_isBuying) return;
    // Set before the order starts: if the answer came back within Start, setting it afterwards
    // would leave the flag on and block further purchases.
    m_isBuying = true;
    // The order remembers the pack it was started for, so its grant steps the chain from there.
    ShopManager::BuyBeginnerGiftReward(rewardItem.purchaseCode, rewardItem.rewards, kPurchaseSource, CurGiftIndex())
        .OnComplete([this, onComplete = std::move(onComplete)](PurchaseManager::PurchaseOrder& order) {
            // The callback holds a plain pointer to this manager, which must therefore outlive the
            // pending order.
            OnPurchaseComplete(order, onComplete);
        })
        .Start();
}

void BeginnerMoneyGiftManager::OnPurchaseComplete(PurchaseManager::PurchaseOrder& order,
                                                  const std::function<void(PurchaseManager::OrderState)>& onComplete) {
    // Cleared before the caller's callback runs, so that callback can start another purchase.
    m_isBuying = false;
    switch (order.state) {
        case PurchaseManager::OrderState::Complete: PurchaseManager::Grant(order); break;
        case PurchaseManager::OrderState::Cancel:
        case PurchaseManager::OrderState::Error: ShopManager::ShowPurchaseResultBox(order.state); break;
        default: break;
    }
    if (onComplete) onComplete(order.state);
}

// The pack recorded in the order wins over the stored index, which Update may have moved
// meanwhile. If pack 0 runs out while its order is open, the stored index is 2, yet the step is
// still taken from 0.
void BeginnerMoneyGiftManager::GrantPackOrder(const PurchaseManager::PurchaseOrder& order) {
    // An order that did not record its pack steps the chain from the stored one.
    const int giftIndex = order.values.giftIndex >= 0 ? order.values.giftIndex : CurGiftIndex();
    if (BeginnerMoneyGiftManager* manager = Instance()) {
        manager->GrantPack(giftIndex, order.gives);
        return;
    }
    // Without the manager the stored chain steps; the next detection reads it.
    offers::AcceptRewards(order.gives, kRewardSource);
    StepChain(giftIndex);
}

void BeginnerMoneyGiftManager::GrantPack(int giftIndex, const std::vector<CommonReward>& rewards) {
    // The rewards come from the order and not from rewardItem, which may already describe another
    // pack and which the refresh below can replace.
    offers::AcceptRewards(rewards, kRewardSource);
    RefreshRewardData(giftIndex);
}
