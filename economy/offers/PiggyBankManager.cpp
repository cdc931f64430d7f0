/*
 * Derives the bank's savings, fill and product from two profile counters, the level and the stages
 * won since the last purchase, together with the amounts of the config record. A won stage raises
 * the pass count while the cached activity flag is on. Buying opens an order for the amount saved
 * at that moment; on completion the registered grant pays it, raises the level and zeroes the pass
 * count, and the reward window follows. The activity flag is a snapshot taken by DetectActive,
 * which has to run again after its conditions change.
 */
#include "economy/offers/PiggyBankManager.h"

#include <algorithm>
#include <cstdint>

#include "economy/GameRewardManager.h"
#include "economy/Saturate.h"
#include "economy/offers/OfferToasts.h"
#include "economy/purchase/ShopManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/HudLink.h"
#include "services/Analytics.h"
#include "framework/kernel/GameSingleton.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindows.h"

namespace {

constexpr const char* kTag = "PiggyBankManager";

std::size_t Index(int level) { return static_cast<std::size_t>(level); }

}  // namespace

PiggyBankManager::PiggyBankManager() {
    Init();
}

PiggyBankManager::~PiggyBankManager() = default;

const PiggyBankConfig& PiggyBankManager::Config() { return PiggyBankConfig::InstanceOrDefault(); }

// The level must index both arrays, as callers use the result on either without a further check.
// They turn -1 into 0, false or no action.
int PiggyBankManager::ConfigLevel() const {
    const int level = LocalUser::Current()->PiggyLevel;
    const PiggyBankConfig& config = Config();
    if (level < 0 || Index(level) >= config.maxReward.size() || Index(level) >= config.needLevel.size()) return -1;
    return level;
}

void PiggyBankManager::Init() {
    popedTipWindow = DB::GetInt(kPopTipKey, 0) == 1;
    popedFullTipWindow = DB::GetInt(kPopFullTipKey, 0) == 1;
    // The stored counters are outside input: a level past the last bank or a negative count
    // would index past the record's arrays or pay a negative amount.
    LocalUser* user = LocalUser::Current();
    // The corrections here change the profile in memory only; the store keeps the old value until
    // one of the setters writes it.
    if (user->PiggyLevel < 0 || user->PiggyLevel >= kLevelCount) {
        GameDebug::LogError(kTag, "the stored PiggyLevel " + std::to_string(user->PiggyLevel) + " is outside 0.." +
                                      std::to_string(kLevelCount - 1) + "; read as 0");
        user->PiggyLevel = 0;
    }
    if (user->PiggyPassStage < 0) {
        GameDebug::LogError(kTag, "the stored PiggyPassStage " + std::to_string(user->PiggyPassStage) + " is negative; read as 0");
        user->PiggyPassStage = 0;
    }
    // Starts equal to the level, so no upgrade is seen until SetPiggyLevel has moved the bank.
    lastLevel = user->PiggyLevel;
}

void PiggyBankManager::DetectActive() {
    const LocalUser* user = LocalUser::Current();
    m_isActive = ModuleSwitch::InstanceOrDefault().PiggyBank.IsActive() && user->AvailabeStage >= Config().openLevel &&
                 user->PiggyLevel < kLevelCount;
}

int PiggyBankManager::CurAddCount() const {
    const int level = ConfigLevel();
    if (level < 0 || level >= kLevelCount) return 0;
    const PiggyBankConfig& config = Config();
    // Integer division drops the remainder: a capacity of 1000 over 30 stages adds 33 a win, so 30
    // wins save 990 and the 31st reaches the cap.
    const int need = config.needLevel[Index(level)];
    // A record set by hand may still hold a zero: nothing is added rather than a division by it.
    return need > 0 ? config.maxReward[Index(level)] / need : 0;
}

int PiggyBankManager::CurDiamondCount() const {
    const int level = ConfigLevel();
    if (level < 0) return 0;
    // The pass count keeps rising after the bank is full, so the product is taken in 64 bits.
    const std::int64_t saved = std::int64_t(LocalUser::Current()->PiggyPassStage) * CurAddCount();
    // With a capacity of 500 and 50 a win, 7 wins give 350, while 12 wins give 600 and are capped
    // to 500.
    return economy::ClampToInt(std::min<std::int64_t>(Config().maxReward[Index(level)], saved));
}

int PiggyBankManager::PiggyGameDiamondCount() const {
    const int level = ConfigLevel();
    if (level < 0) return 0;
    // One stage fewer than now; the lower bound of 0 covers a pass count of 0, right after a
    // purchase, where the product would be negative.
    const std::int64_t before = std::max<std::int64_t>(0, (std::int64_t(LocalUser::Current()->PiggyPassStage) - 1) * CurAddCount());
    return economy::ClampToInt(std::min<std::int64_t>(Config().maxReward[Index(level)], before));
}

float PiggyBankManager::CurProgress() const {
    const int level = ConfigLevel();
    if (level < 0) return 0.0f;
    const int capacity = Config().maxReward[Index(level)];
    // A full bank divides two equal numbers and gives exactly 1.0f, the value OnBuySuccess
    // compares with. A capacity of 0 gives 0 instead of a division by zero.
    return capacity > 0 ? static_cast<float>(CurDiamondCount()) / static_cast<float>(capacity) : 0.0f;
}

bool PiggyBankManager::Full() const {
    const int level = ConfigLevel();
    // Equality is enough because CurDiamondCount never exceeds the capacity.
    return level >= 0 && CurDiamondCount() == Config().maxReward[Index(level)];
}

// With a capacity of 500 and 50 a win, the 10th win makes Full true but leaves this false (450
// before it); from the 11th win on both are true.
bool PiggyBankManager::NeedPlayFullEffect() const {
    const int level = ConfigLevel();
    return level >= 0 && PiggyGameDiamondCount() == Config().maxReward[Index(level)];
}

// Both sides are single-precision values, as the buy threshold is shown and compared in floats.
bool PiggyBankManager::CanBuy() const { return CurProgress() >= Config().buyPercent; }

// Store and profile are written together: the store carries the count to the next start, while the
// calculations here read the profile.
void PiggyBankManager::SetPiggyPassStage(int stageNum) {
    if (stageNum < 0) stageNum = 0;
    DB::SetInt("PiggyPassStage", stageNum);
    LocalUser::Current()->PiggyPassStage = stageNum;
}

void PiggyBankManager::SetPiggyLevel(int level) {
    const int levels = static_cast<int>(Config().maxReward.size());
    // The upper bound is applied first so that an empty record, which turns the level into -1,
    // still ends at 0. With three levels in the record, a request for level 3 stays at 2.
    if (level >= levels) level = levels - 1;
    if (level < 0) level = 0;
    // Has to be read before the profile is overwritten; OnBuyComplete compares the two to tell
    // whether the bank moved up.
    lastLevel = LocalUser::Current()->PiggyLevel;
    DB::SetInt("PiggyLevel", level);
    LocalUser::Current()->PiggyLevel = level;
}

void PiggyBankManager::OnStageWin() {
    if (!m_isActive) return;
    const int pass = LocalUser::Current()->PiggyPassStage;
    // The count stops at the largest int, because one more would overflow into a negative count.
    SetPiggyPassStage(pass < INT32_MAX ? pass + 1 : pass);
    // Tested after the new stage is counted, so the win that fills the bank already arms the full
    // effect, and so does each later win until the purchase.
    if (Full()) needPlayFullEffectWhenHudShow = true;
    else needPlayAddAnimWhenHudShow = true;
}

int PiggyBankManager::CurShopItemId() const {
    const int level = LocalUser::Current()->PiggyLevel;
    // The A/B group's default is the developer switch, honoured in develop runs only.
    const DebugSwitch* debug = DebugSwitch::Instance();
    const int flagDefault = debug && debug->PiggyUserB && App::DevelopMode() ? 1 : 0;
    // Level 0 sells entry 15 and level 2 entry 17; level 1 sells entry 16, or entry 10 when the
    // flag reads 1.
    if (level == 1 && CloudFlag::GetInt("PiggyBankLV2ABTest", flagDefault) == 1) return kLevelTwoTestShopItemId;
    return level + kFirstShopItemId;
}

const ShopItemConfig::ShopItem* PiggyBankManager::CurShopItem() const { return ShopItemConfig::GetShopItem(CurShopItemId()); }

void PiggyBankManager::OnBuySuccess() {
    const int level = LocalUser::Current()->PiggyLevel;
    // Level and fill are captured before the setters below run; after them the event would
    // describe the next, empty bank.
    const std::string full = CurProgress() == 1.0f ? "full" : "notfull";
    const std::string event = "piggybank:buy:" + std::to_string(level) + ":" + full;
    GA::LogEvent(event);
    FireBaseDimension::LogEvent("piggybank_buy", {{"level", AnalyticsLog::Int(level)}, {"isfull", full}});
    GameDebug::Log("AnalyticsLog", event);
    SetPiggyLevel(level + 1);
    SetPiggyPassStage(0);
    // Activity depends on the level just changed, so it is worked out again before the HUD
    // refreshes.
    DetectActive();
    HudLink::RefreshData();
}

void PiggyBankManager::DevelopFullPiggy() {
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "DevelopFullPiggy is a developer action; refused outside develop mode");
        return;
    }
    const int level = ConfigLevel();
    if (level < 0) return;
    // Uses the setter, so the count is stored as well; the HUD animation flags are left alone
    // because OnStageWin is not involved.
    SetPiggyPassStage(Config().needLevel[Index(level)]);
}

void PiggyBankManager::PopedTipWindow(bool value) {
    popedTipWindow = value;
    DB::SetInt(kPopTipKey, value ? 1 : 0);
}

void PiggyBankManager::PopedFullTipWindow(bool value) {
    popedFullTipWindow = value;
    DB::SetInt(kPopFullTipKey, value ? 1 : 0);
}

// Asking can also write: while the bank is inactive a set flag is cleared and stored, which lets
// the window pop again at the next activation. Testing the flag first avoids a store write on
// every call.
bool PiggyBankManager::NeedPopTipWindow() {
    if (m_isActive) return !popedTipWindow;
    if (popedTipWindow) PopedTipWindow(false);
    return false;
}

// Works like NeedPopTipWindow, with "active and full" as the condition. After a purchase empties
// the bank, the next call clears the flag, so the next full bank pops again.
bool PiggyBankManager::NeedPopFullTipWindow() {
    if (m_isActive && Full()) return !popedFullTipWindow;
    if (popedFullTipWindow) PopedFullTipWindow(false);
    return false;
}

// Only the flag matching the bank's present state is set: opening a full bank does not count as
// having seen the first tip, and opening a part-filled one leaves the full tip due.
void PiggyBankManager::OnPopTipWindow() {
    if (Full()) {
        if (!popedFullTipWindow) PopedFullTipWindow(true);
    } else if (!popedTipWindow) {
        PopedTipWindow(true);
    }
}

void PiggyBankManager::BuyPiggyBank() {
    if (CurProgress() < Config().buyPercent) {
        offers::ShowToast("UIPiggyBank_Tipspop", 2.0f);
        return;
    }
    GlobalVars::PurchaseSource = "PiggyBank";
    // The amount and level are fixed in the order here; GrantPiggyBank later pays the order's
    // amount and does not recompute it from the counters.
    ShopManager::BuyPiggyBank(CurShopItemId(), CurDiamondCount(), LocalUser::Current()->PiggyLevel)
        .OnComplete(&PiggyBankManager::OnBuyComplete)
        .Start();
}

void PiggyBankManager::GrantPiggyBank(const PurchaseManager::PurchaseOrder& order) {
    // The amount is the one the order was made for: the bank cannot change while it is open.
    const std::int64_t amount = std::clamp<std::int64_t>(order.values.piggyAmount, 0, INT32_MAX);
    // Paid before the manager is looked up, so a missing manager costs the level-up but not the
    // money.
    Accept(CommonReward{ResType::Money, GameItem::ItemPreGame_Rainbow, static_cast<int>(amount), 0},
           "PiggyBank_" + order.title);
    PiggyBankManager* self = Instance();
    if (!self) {
        GameDebug::LogError(kTag, "no piggy bank to level up after order " + order.orderId);
        return;
    }
    self->OnBuySuccess();
}

void PiggyBankManager::OnBuyComplete(PurchaseManager::PurchaseOrder& order) {
    if (order.state != PurchaseManager::OrderState::Complete) {
        ShopManager::ShowPurchaseResultBox(order.state);
        return;
    }
    // The grant must precede the level comparison below, since it is the level-up that updates
    // lastLevel and PiggyLevel.
    PurchaseManager::Grant(order);
    GameRewardManager* rewards = GameRewardManager::Instance();
    if (!rewards) {
        GameDebug::LogError(kTag, "no reward builder to show the piggy bank's money");
        return;
    }
    // The upgrade notice follows the reward window only when the bank moved up a level.
    const PiggyBankManager* self = Instance();
    // On the last level of the record SetPiggyLevel clamps, both values stay equal (2 and 2 with
    // three levels), and no notice is queued.
    if (self && self->lastLevel != LocalUser::Current()->PiggyLevel) rewards->OnAllComplete([] { UIWindows::Pop("UIPiggyUpgrade"); });
    rewards->Show(UIWindowManager::WindowMode::Pop);
}

void PiggyBankManager::RegisterGrants() { PurchaseManager::RegisterGrant(ShopManager::kKindPiggyBank, &GrantPiggyBank); }

engine::OrderedJson PiggyBankManager::State() const {
    const LocalUser* user = LocalUser::Current();
    engine::OrderedJson state;
    state["active"] = m_isActive;
    state["level"] = user ? user->PiggyLevel : 0;
    state["passStage"] = user ? user->PiggyPassStage : 0;
    state["diamonds"] = CurDiamondCount();
    state["full"] = Full();
    state["canBuy"] = CanBuy();
    state["shopItemId"] = CurShopItemId();
    state["popedTipWindow"] = popedTipWindow;
    state["popedFullTipWindow"] = popedFullTipWindow;
    return state;
}
