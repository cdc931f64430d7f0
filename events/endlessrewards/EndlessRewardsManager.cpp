/*
 * Runs a weekly event in which the player claims rewards along a chain that slides forward one
 * step per claim. DetectActive works out the window, resets the stored chain when a new window
 * begins and queues the pop-up. ClaimRewards pays a step directly, after an ad or through a
 * purchase order, and AddNewRewardItem then drops the front step and appends the next.
 * m_rewardConfig holds the positions and m_rewards the steps at them; the two must change
 * together, index for index. Only the positions are stored, so the steps are looked up again in
 * the settings at each load.
 */
#include "events/endlessrewards/EndlessRewardsManager.h"

#include <algorithm>
#include <cctype>

#include "economy/offers/OfferRewards.h"
#include "economy/offers/OnceMark.h"
#include "economy/purchase/ShopManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "player/PopQueueLink.h"
#include "presentation/windows/UIWindowManager.h"
#include "services/AdsAdapter.h"
#include "services/FireBaseDimension.h"
#include "services/GA.h"
#include "services/WrenfoldPlugin.h"

namespace {

DateTime Now() { return GlobalVars::TimeNow(); }

// Seconds past the calendar's ends would leave it; the clocks' own range is far inside.
constexpr long long kMaxSeconds = 100LL * 365 * 24 * 3600;
long long Clamp(long long seconds) { return std::clamp(seconds, -kMaxSeconds, kMaxSeconds); }

const char* ClaimTypeName(EndlessRewardsSettingData::ClaimType type) {
    switch (type) {
        case EndlessRewardsSettingData::ClaimType::Free: return "Free";
        case EndlessRewardsSettingData::ClaimType::Ads: return "Ads";
        case EndlessRewardsSettingData::ClaimType::Purchase: return "Purchase";
    }
    return "?";
}

bool EndlessSwitchOn() {
    const ModuleSwitch* switches = ModuleSwitch::Instance();
    return switches && switches->EndlessReward.IsActive();
}

// Zero outside develop mode. A positive value opens the event in DetectActive and also forces the
// config type in GetActiveRewardData.
int DebugOpenEndless() {
    const DebugSwitch* debug = DebugSwitch::Instance();
    return App::DevelopMode() && debug ? debug->OpenEndless : 0;
}

void LogBoth(const std::string& name) {
    GA::LogEvent(name);
    FireBaseDimension::LogEvent(name);
}

void PopChainWindow() {
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindowManager::UIWindow* window = manager ? manager->TryGetWindow("UIEndlessRewards") : nullptr;
    if (!window) {
        GameDebug::LogError(EndlessRewardsManager::kClassName, "the window UIEndlessRewards is not on this build; its pop-up is skipped");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(window);
}

}  // namespace

// The grant handler is registered before anything is loaded and whatever the module switch says,
// so a paid order of this kind finds its handler even while the event is switched off.
EndlessRewardsManager::EndlessRewardsManager() {
    RegisterGrants();
    Init();
}

void EndlessRewardsManager::RegisterGrants() {
    PurchaseManager::RegisterGrant(ShopManager::kKindEndlessReward, &EndlessRewardsManager::GrantEndlessOrder);
}

void EndlessRewardsManager::Init() {
    if (const EndlessRewardsSettingData* setting = EndlessRewardsSettingData::Instance()) settingData = *setting;
    if (!EndlessSwitchOn()) return;
    // The stored ticks are clamped because a damaged value could lie outside what a DateTime can
    // hold.
    m_lastAdsDate = DateTime::FromTicks(std::clamp<std::int64_t>(DB::GetLong(KEY_ADS_DATE, 0), 0, DateTime::MaxTicks));
    LoadData();
}

// ---- Stored values ----------------------------------------------------------------------------

void EndlessRewardsManager::IsFirstOpen(bool value) {
    // The setters here write the member and its key together. LoadData reads most of these values
    // back from the store, so a member changed alone would be lost at the next load.
    m_isFirstOpen = value;
    DB::SetInt(KEY_FIRST_OPEN, value ? 1 : 0);
}

void EndlessRewardsManager::LastEndDate(std::int64_t ticks) {
    m_lastEndDate = ticks;
    DB::SetLong(KEY_LAST_END_DATE, ticks);
}

void EndlessRewardsManager::ConfigType(int value) {
    m_configType = value;
    DB::SetInt(KEY_CONFIG_TYPE, value);
}

void EndlessRewardsManager::LastAdsDate(DateTime value) {
    m_lastAdsDate = value;
    DB::SetLong(KEY_ADS_DATE, value.Ticks);
}

// ---- The chain --------------------------------------------------------------------------------

const EndlessRewardsManager::RewardData& EndlessRewardsManager::GetActiveRewardData() {
    // A forced value is stored like a chosen one, so it outlasts the debug switch until the type
    // is reset to 0.
    if (const int forced = DebugOpenEndless(); forced > 0) ConfigType(forced);
    // Type 0 means not chosen yet. A player who has paid, or who is in the first window, gets 2,
    // the purchase lists; otherwise 1, the ads lists. So someone who has never paid sees type 2 in
    // the first window and type 1 in the next. The choice is stored and stays until a new window
    // sets 0 again.
    if (m_configType == 0) ConfigType(PurchaseManager::TotalPurchase() > 0.0f || m_isFirstOpen ? 2 : 1);
    return m_configType == 1 ? settingData.adsData : settingData.purchaseData;
}

// Both lists are needed: a fresh chain starts in the normal list and runs on into the loop list,
// which then repeats.
bool EndlessRewardsManager::ChainUsable(const RewardData& data) const {
    return !data.normalRewards.empty() && !data.loopRewards.empty();
}

// Group 1 is the normal list and any other group the loop list. Null for an index outside the
// list; otherwise the pointer reaches into `data` and lasts no longer than its lists stay
// unchanged.
const EndlessRewardsManager::RewardItem* EndlessRewardsManager::StepAt(const RewardData& data, RewardConfig position) const {
    const std::vector<RewardItem>& list = position.group == 1 ? data.normalRewards : data.loopRewards;
    if (position.index < 0 || static_cast<std::size_t>(position.index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(position.index)];
}

// Writes the positions in chain order, for example
// {"target":[{"group":1,"index":0},{"group":1,"index":1}]}. LoadData relies on this shape and
// order.
void EndlessRewardsManager::StoreChain() const {
    engine::OrderedJson target = engine::OrderedJson::array();
    for (const RewardConfig& p : m_rewardConfig) target.push_back({{"group", p.group}, {"index", p.index}});
    engine::OrderedJson json = engine::OrderedJson::object();
    json["target"] = std::move(target);
    DB::SetString(KEY_REWARDS, json.dump());
}

void EndlessRewardsManager::SetDefaultChain(int group) {
    const RewardData& data = GetActiveRewardData();
    const std::vector<RewardItem>& list = group == 1 ? data.normalRewards : data.loopRewards;
    m_rewardConfig.clear();
    m_rewards.clear();
    // A list shorter than m_rewardListCount gives a shorter chain: with a count of three and two
    // steps in the list, the chain holds two.
    for (int i = 0; i < m_rewardListCount && static_cast<std::size_t>(i) < list.size(); ++i) {
        m_rewardConfig.push_back({group, i});
        m_rewards.push_back(list[static_cast<std::size_t>(i)]);
    }
    StoreChain();
}

void EndlessRewardsManager::LoadData() {
    m_isFirstOpen = DB::GetInt(KEY_FIRST_OPEN, 1) == 1;
    m_lastEndDate = DB::GetLong(KEY_LAST_END_DATE, 0);
    m_configType = DB::GetInt(KEY_CONFIG_TYPE, 0);
    if (m_configType < 0 || m_configType > 2) {
        GameDebug::LogError(kClassName, "stored \"" + std::string(KEY_CONFIG_TYPE) + "\" " + std::to_string(m_configType) +
                                            " is not 0, 1 or 2; the chain is chosen again");
        m_configType = 0;
    }
    // Each load arms the pop-up again; NeedPop disarms it, so it is queued at most once per load.
    m_needPop = true;
    const RewardData& data = GetActiveRewardData();
    m_rewardConfig.clear();
    m_rewards.clear();
    if (!ChainUsable(data)) return;
    const std::string stored = DB::GetString(KEY_REWARDS);
    // An absent key reads as blank too, since all_of is true for an empty text, so a new window
    // begins at the first normal step.
    if (std::all_of(stored.begin(), stored.end(), [](unsigned char c) { return std::isspace(c) != 0; })) {
        SetDefaultChain(1);
        return;
    }
    // A position outside its list (the record changed) or a text that does not read rebuilds the
    // chain from the loop list's start.
    std::string why;
    const auto json = engine::ParseJson(stored, &why);
    const engine::Json* target = json && json->is_object() && json->contains("target") ? &(*json)["target"] : nullptr;
    bool ok = target && target->is_array();
    if (ok) {
        for (const engine::Json& entry : *target) {
            RewardConfig p;
            if (!entry.is_object() || !entry.contains("group") || !entry.contains("index") ||
                !entry["group"].is_number_integer() || !entry["index"].is_number_integer()) {
                ok = false;
                break;
            }
            // Groups other than 1 are folded to 2, the same split StepAt makes, so positions in
            // memory carry only 1 or 2.
            p.group = entry["group"].get<int>() == 1 ? 1 : 2;
            p.index = entry["index"].get<int>();
            const RewardItem* step = StepAt(data, p);
            if (!step) {
                ok = false;
                break;
            }
            m_rewardConfig.push_back(p);
            m_rewards.push_back(*step);
        }
    }
    // Steps read before the bad entry may already be in both lists; SetDefaultChain clears them
    // before it fills the chain again. An empty array counts as unreadable as well.
    if (!ok || m_rewardConfig.empty()) {
        GameDebug::LogError(kClassName, "the stored chain \"" + std::string(KEY_REWARDS) + "\" names no step of the lists (" +
                                            (why.empty() ? stored.substr(0, 80) : why) + "); it is rebuilt from the loop list");
        SetDefaultChain(2);
    }
}

void EndlessRewardsManager::AddNewRewardItem() {
    if (m_rewardConfig.empty()) return;
    // The last position is copied before the erase, because in a chain of one step it is the very
    // element being removed.
    const RewardConfig last = m_rewardConfig.back();
    m_rewardConfig.erase(m_rewardConfig.begin());
    m_rewards.erase(m_rewards.begin());
    const RewardData& data = GetActiveRewardData();
    const int next = last.index + 1;
    // Past the end of either list the chain goes to the loop list's start. With five normal steps,
    // a chain ending at {1, 4} gets {2, 0}; with three loop steps, {2, 2} is also followed by {2,
    // 0}.
    RewardConfig p{2, 0};
    if (last.group == 1 && static_cast<std::size_t>(next) < data.normalRewards.size()) p = {1, next};
    else if (last.group != 1 && static_cast<std::size_t>(next) < data.loopRewards.size()) p = {2, next};
    // If the loop list has no first step, nothing is appended and the chain is simply one step
    // shorter.
    if (const RewardItem* step = StepAt(data, p)) {
        m_rewardConfig.push_back(p);
        m_rewards.push_back(*step);
    }
    StoreChain();
}

// ---- The window -------------------------------------------------------------------------------

bool EndlessRewardsManager::NeedPop() {
    if (!m_isActive || !m_needPop) return false;
    // Asking uses up the answer, so call this only where the pop-up is really going to be queued.
    m_needPop = false;
    DB::SetInt(KEY_POP_DAY, Now().Day());
    return true;
}

// Recomputes the state from scratch: m_isActive is cleared first, so every early return below
// leaves the event inactive unless it sets the flag itself.
void EndlessRewardsManager::DetectActive() {
    m_isActive = false;
    // A develop run's fixture window stands for the switch, the level and the weekday.
    if (!m_fixtureWindow && !EndlessSwitchOn()) return;
    if (DebugOpenEndless() > 0) {
        m_isActive = true;
        return;
    }
    const DateTime now = Now();
    DateTime start;
    if (m_fixtureWindow) {
        start = m_fixtureStart;
        m_endDate = m_fixtureEnd;
    } else {
        const LocalUser* user = LocalUser::Current();
        if (!user || user->AvailabeStage < settingData.openLevel) return;
        if (const std::string error = settingData.ShapeError(); !error.empty()) return;
        // Weekdays 1 to 7 with Sunday 7; the latest opening weekday at or before today.
        const int today = now.DayOfWeek() == DayOfWeek::Sunday ? 7 : static_cast<int>(now.DayOfWeek());
        const int week = static_cast<int>(settingData.openWeek) == 0 ? 7 : static_cast<int>(settingData.openWeek);
        // A weekday still ahead is moved back a week. On a Wednesday (3), an opening day of Friday
        // (5) gives 2, then -5, last Friday; an opening day of Monday (1) gives -2, this Monday.
        int d = week - today;
        if (week > today) d -= 7;
        start = now.Date().AddDays(d);
        // The duration is in hours from midnight of the opening day.
        m_endDate = start.AddHours(settingData.duration);
    }
    // From here on m_endDate describes a computed window, and GrantEndlessOrder compares orders
    // with it instead of with the stored end.
    m_windowDetected = true;
    // A chain of a later window (the clock set back) is kept as it is; the event waits for the
    // clock to come forward, in a later run.
    if (m_laterWindow || (m_lastEndDate != 0 && m_lastEndDate > m_endDate.Ticks)) {
        if (!m_laterWindow)
            GameDebug::LogError(kClassName, "the stored chain belongs to a window ending after this one (the clock was set back); "
                                            "it is kept and the event is inactive for this run");
        m_laterWindow = true;
        return;
    }
    // Both ends count as open. Once the window is closed the stored chain is deleted, but the
    // stored end date stays, so the next window is still recognised as a different one.
    if (now.Ticks < start.Ticks || now.Ticks > m_endDate.Ticks) {
        if (DB::HasKey(KEY_REWARDS)) DB::DeleteKey(KEY_REWARDS);
        return;
    }
    // The end date identifies the window, so this block runs once for each new one. LoadData must
    // come last: it reads the first-open mark, end date and type back from the store and builds
    // the new chain from them.
    if (m_lastEndDate != m_endDate.Ticks) {
        // A stored end of 0 means no window has been seen yet, so the first-open mark survives the
        // first window and falls at the second.
        if (m_lastEndDate != 0) IsFirstOpen(false);
        LastEndDate(m_endDate.Ticks);
        DB::DeleteKey(KEY_REWARDS);
        ConfigType(0);
        LoadData();
    }
    m_isActive = true;
    if (NeedPop()) PopQueueLink::AddHighPop("UIEndlessReward", 10, [] { PopChainWindow(); });
}

void EndlessRewardsManager::Update() {
    // Detection runs again only when an open window has passed its end; an inactive event is not
    // reopened from here.
    if (m_isActive && Now().Ticks > m_endDate.Ticks) DetectActive();
}

std::string EndlessRewardsManager::GetCdStr() const {
    const std::int64_t left = m_endDate.Ticks - Now().Ticks;
    return AppExtensions::GetCountdownStr({left > 0 ? left : 0});
}

std::string EndlessRewardsManager::GetAdsCountDown() const {
    // A last ad later than now (the clock set back) counts as now.
    const DateTime now = Now();
    const DateTime last = m_lastAdsDate.Ticks > now.Ticks ? now : m_lastAdsDate;
    // With an interval of 30 minutes and the last ad 10 minutes ago, 20 minutes are left. Once the
    // interval has passed the text is empty, which tells the caller that no wait is left.
    const std::int64_t left = last.AddMinutes(settingData.adsInterval).Ticks - now.Ticks;
    if (left < 0) return {};
    return AppExtensions::GetCountdownStr({left});
}

// ---- Claiming ---------------------------------------------------------------------------------

void EndlessRewardsManager::GrantStep(const std::vector<CommonReward>& rewards, bool byAd) {
    // The rewards and the chain's move are handed over together, so a step that has been paid does
    // not stay at the front to be claimed again. For an ad step the day's ad count and the time of
    // the ad belong to the same mark.
    offers::GrantWithMark(
        kClassName, [&rewards] { offers::AcceptRewards(rewards, kSource); },
        [this, byAd] {
            if (byAd) {
                LocalUser::AdsCountToday(LocalUser::AdsCountToday() + 1);
                LastAdsDate(Now());
            }
            AddNewRewardItem();
        });
}

// `onComplete` may be empty. It is not called for an index outside the chain or for a purchase
// asked for while another is running.
void EndlessRewardsManager::ClaimRewards(int index, std::function<void(PurchaseManager::OrderState)> onComplete) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_rewards.size()) {
        GameDebug::LogError(kClassName, "no chain step " + std::to_string(index) + " to claim; the chain holds " +
                                            std::to_string(m_rewards.size()));
        return;
    }
    // A copy, not a reference: the grant erases from m_rewards while the rewards are still in use,
    // and the ad and purchase answers come after this call has returned.
    const RewardItem item = m_rewards[static_cast<std::size_t>(index)];
    switch (item.type) {
        case ClaimType::Free:
            GrantStep(item.rewards, false);
            if (onComplete) onComplete(PurchaseManager::OrderState::Complete);
            break;
        case ClaimType::Ads:
            WrenfoldPlugin::Ads().ShowAds(item.adsPoint, [item, onComplete] {
                // The ad answers later: the manager is asked for again.
                EndlessRewardsManager* self = Instance();
                if (!self) return;
                ++self->m_adsWatched;
                self->GrantStep(item.rewards, true);
                if (onComplete) onComplete(PurchaseManager::OrderState::Complete);
                LogBoth("EndlessAds:" + item.adsPoint);
            });
            break;
        case ClaimType::Purchase: {
            // One order at a time. The flag is lowered in the order's completion handler, whatever
            // state the order ended in.
            if (m_isBuying) return;
            m_isBuying = true;
            PurchaseManager::PurchasePrepare prepare = ShopManager::BuyEndlessReward(item.purchaseCode, item.rewards, kSource);
            // The order carries the window and the position it buys, so its grant can tell
            // whether the chain still stands there.
            PurchaseManager::GrantValues& values = prepare.Order().values;
            values.endlessEndTicks = m_endDate.Ticks;
            // Group 0 and index -1 stand for no position; no chain entry ever has them, so such an
            // order pays out without moving the chain.
            values.endlessGroup = m_rewardConfig.empty() ? 0 : m_rewardConfig[static_cast<std::size_t>(index)].group;
            values.endlessIndex = m_rewardConfig.empty() ? -1 : m_rewardConfig[static_cast<std::size_t>(index)].index;
            prepare
                .OnComplete([onComplete](PurchaseManager::PurchaseOrder& order) {
                    // Lowered before the grant and the callback, so `onComplete` can already start
                    // another purchase.
                    if (EndlessRewardsManager* self = Instance()) self->m_isBuying = false;
                    switch (order.state) {
                        case PurchaseManager::OrderState::Complete:
                            PurchaseManager::Grant(order);
                            LogBoth("Endless:" + order.title);
                            break;
                        case PurchaseManager::OrderState::Cancel:
                        case PurchaseManager::OrderState::Error: ShopManager::ShowPurchaseResultBox(order.state); break;
                        default: break;
                    }
                    if (onComplete) onComplete(order.state);
                })
                .Start();
            break;
        }
    }
}

// What was bought is paid first and unconditionally; only the chain's move depends on the checks
// below. This holds without a manager too, when there is no chain to move.
void EndlessRewardsManager::GrantEndlessOrder(const PurchaseManager::PurchaseOrder& order) {
    offers::AcceptRewards(order.gives, kSource);
    EndlessRewardsManager* manager = Instance();
    if (!manager) return;
    const PurchaseManager::GrantValues& v = order.values;
    // An order recovered at start is granted before the first detection: the chain in the store
    // is then that of its stored window.
    const std::int64_t windowEnd = manager->m_windowDetected ? manager->m_endDate.Ticks : manager->m_lastEndDate;
    const bool sameWindow = v.endlessEndTicks == windowEnd;
    // An order bought at {1, 3} moves the chain only while {1, 3} is still its front. If the front
    // is already {1, 4}, the step has been passed, and moving again would skip one the player
    // never claimed.
    const bool startsThere = !manager->m_rewardConfig.empty() &&
                             manager->m_rewardConfig.front() == RewardConfig{v.endlessGroup, v.endlessIndex};
    if (!sameWindow || !startsThere) {
        GameDebug::Log(kClassName, "order " + order.orderId + " granted; the chain " +
                                       (sameWindow ? "no longer starts with its step" : "is of another window") +
                                       ", so it stays where it is");
        return;
    }
    manager->AddNewRewardItem();
}

// Pays nothing itself: it moves the chain on while the event is active and logs the order in
// either case.
void EndlessRewardsManager::Supplement(const PurchaseManager::PurchaseOrder& order) {
    if (m_isActive) AddNewRewardItem();
    LogBoth("Endless:" + order.title);
}

void EndlessRewardsManager::ResetData() {
    // The last ad is set to tick 0, far enough back for the wait between ads to be over.
    LastAdsDate(DateTime::FromTicks(0));
    for (const char* key : {KEY_REWARDS, KEY_POP_DAY, KEY_FIRST_OPEN, KEY_LAST_END_DATE, KEY_CONFIG_TYPE}) DB::DeleteKey(key);
    // With the keys gone the load falls back to its defaults: first open, no window seen and type
    // 0. The chain is therefore chosen and built anew, and the next detection treats its window as
    // the first.
    LoadData();
}

// ---- Develop fixture --------------------------------------------------------------------------

void EndlessRewardsManager::SetFixtureChain(std::vector<RewardItem> steps) {
    // All four lists get the same steps, so the fixture shows whichever config type is in force
    // and also after the chain wraps. Only the manager's settingData is changed, and stored
    // positions that still fit the new lists are kept.
    settingData.purchaseData.normalRewards = steps;
    settingData.purchaseData.loopRewards = steps;
    settingData.adsData.normalRewards = steps;
    settingData.adsData.loopRewards = std::move(steps);
    LoadData();
}

// Opens a window from now for `seconds` and detects at once. A negative value puts the end before
// the start, so the window counts as already over.
void EndlessRewardsManager::SetSecondsLeft(long long seconds) {
    m_fixtureWindow = true;
    m_fixtureStart = Now();
    m_fixtureEnd = Now().AddSeconds(double(Clamp(seconds)));
    DetectActive();
}

// A negative value gives a time ahead of now, which GetAdsCountDown treats as an ad watched just
// now.
void EndlessRewardsManager::SetLastAdsSecondsAgo(long long seconds) { LastAdsDate(Now().AddSeconds(-double(Clamp(seconds)))); }

engine::OrderedJson EndlessRewardsManager::State() const {
    engine::OrderedJson state = engine::OrderedJson::object();
    state["active"] = m_isActive;
    state["endDate"] = m_endDate.Ticks;
    state["configType"] = m_configType;
    engine::OrderedJson chain = engine::OrderedJson::array();
    for (std::size_t i = 0; i < m_rewards.size(); ++i) {
        const RewardItem& step = m_rewards[i];
        engine::OrderedJson rewards = engine::OrderedJson::array();
        for (const CommonReward& r : step.rewards) {
            rewards.push_back({{"type", static_cast<int>(r.type)},
                               {"gameItem", static_cast<int>(r.gameItem)},
                               {"count", r.count},
                               {"timeLimit", r.timeLimit}});
        }
        engine::OrderedJson entry = {{"type", ClaimTypeName(step.type)},
                                     {"purchaseCode", step.purchaseCode},
                                     {"adsPoint", step.adsPoint},
                                     {"rewards", rewards}};
        if (i < m_rewardConfig.size()) {
            entry["group"] = m_rewardConfig[i].group;
            entry["index"] = m_rewardConfig[i].index;
        }
        chain.push_back(std::move(entry));
    }
    state["chain"] = chain;
    state["countdown"] = GetCdStr();
    state["adsCountDown"] = GetAdsCountDown();
    state["adsWatched"] = m_adsWatched;
    state["buying"] = m_isBuying;
    return state;
}
