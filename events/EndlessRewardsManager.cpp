/*
 * Runs a chain of rewards claimed for free, by watching an ad or by buying, where a claimed step
 * goes to the end so the chain never runs out. ClaimRewards picks the route by the step's type:
 * free and ad steps end in GrantStep, while a completed purchase goes to PurchaseManager::Grant,
 * for which GrantEndlessOrder is registered. Both give the rewards first and then call MoveOn. Ads
 * and purchases answer later, so their callbacks fetch the manager again through Instance() and
 * allow for its absence. Update must run regularly for the active flag to drop at the end time.
 */
#include "events/EndlessRewardsManager.h"

#include <algorithm>

#include "economy/offers/OfferRewards.h"
#include "economy/purchase/ShopManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/GlobalVars.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

namespace {

DateTime Now() { return GlobalVars::TimeNow(); }

// Seconds past the calendar's ends would leave it; the clocks' own range is far inside.
constexpr long long kMaxSeconds = 100LL * 365 * 24 * 3600;

// Limits both directions alike, so the result can be negated: the cap is 3,153,600,000 seconds,
// too large for a 32-bit integer.
long long Clamp(long long seconds) { return std::clamp(seconds, -kMaxSeconds, kMaxSeconds); }

const char* ClaimTypeName(EndlessRewardsSettingData::ClaimType type) {
    switch (type) {
        case EndlessRewardsSettingData::ClaimType::Free: return "Free";
        case EndlessRewardsSettingData::ClaimType::Ads: return "Ads";
        case EndlessRewardsSettingData::ClaimType::Purchase: return "Purchase";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

}  // namespace

EndlessRewardsManager::EndlessRewardsManager() {
    // With the end at the present moment, the countdown stands at zero until SetSecondsLeft is
    // called.
    m_endTime = Now();
    RegisterGrants();
}

void EndlessRewardsManager::RegisterGrants() {
    PurchaseManager::RegisterGrant(ShopManager::kKindEndlessReward, &EndlessRewardsManager::GrantEndlessOrder);
}

// Works one way only: it clears the flag once the end time is reached, and a later end time does
// not set it again here.
void EndlessRewardsManager::DetectActive() {
    if (m_isActive && Now().Ticks >= m_endTime.Ticks) m_isActive = false;
}

void EndlessRewardsManager::Update() { DetectActive(); }

void EndlessRewardsManager::SetSecondsLeft(long long seconds) { m_endTime = Now().AddSeconds(double(Clamp(seconds))); }

// The sign is turned round because the argument counts backwards: 60 means an ad one minute ago,
// which with an adsInterval of 5 leaves four minutes in GetAdsCountDown.
void EndlessRewardsManager::SetLastAdsSecondsAgo(long long seconds) {
    m_lastAdsTime = Now().AddSeconds(-double(Clamp(seconds)));
}

std::string EndlessRewardsManager::GetCdStr() const {
    const std::int64_t left = m_endTime.Ticks - Now().Ticks;
    return AppExtensions::GetCountdownStr({left > 0 ? left : 0});
}

std::string EndlessRewardsManager::GetAdsCountDown() const {
    // Zero ticks stand for no ad watched yet, so there is no wait to show.
    if (m_lastAdsTime.Ticks == 0) return {};
    const std::int64_t left = m_lastAdsTime.AddMinutes(settingData.adsInterval).Ticks - Now().Ticks;
    if (left < 0) return {};
    return AppExtensions::GetCountdownStr({left});
}

void EndlessRewardsManager::ClaimRewards(int index, std::function<void(PurchaseManager::OrderState)> onComplete) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_rewards.size()) {
        GameDebug::LogError(kClassName, "no chain step " + std::to_string(index) + " to claim; the chain holds " +
                                            std::to_string(m_rewards.size()));
        return;
    }
    // A copy, so the rewards given are those of the step as claimed, however the chain is
    // reordered before the ad or the shop answers.
    const RewardItem item = m_rewards[static_cast<std::size_t>(index)];
    switch (item.type) {
        case ClaimType::Free:
            GrantStep(index, item.rewards);
            if (onComplete) onComplete(PurchaseManager::OrderState::Complete);
            break;
        case ClaimType::Ads:
            WrenfoldPlugin::Ads().ShowAds(item.adsPoint, [index, item, onComplete] {
                // The ad answers later: the manager is asked for again, and the chain may have
                // moved meanwhile, so a step that is no longer an ad step there moves the first.
                EndlessRewardsManager* self = Instance();
                if (!self) return;
                ++self->m_adsWatched;
                int at = index;
                if (static_cast<std::size_t>(at) >= self->m_rewards.size() ||
                    self->m_rewards[static_cast<std::size_t>(at)].type != ClaimType::Ads)
                    at = 0;
                // The rewards stay those of the claimed step even when the first step is the one
                // moved.
                self->GrantStep(at, item.rewards);
                if (onComplete) onComplete(PurchaseManager::OrderState::Complete);
                self->m_lastAdsTime = Now();
            });
            break;
        case ClaimType::Purchase:
            // One purchase at a time: a second claim during a running one returns without calling
            // onComplete.
            if (m_isBuying) return;
            m_isBuying = true;
            ShopManager::BuyEndlessReward(item.purchaseCode, item.rewards, kSource)
                .OnComplete([onComplete](PurchaseManager::PurchaseOrder& order) {
                    // Cleared for every outcome and before onComplete, so that callback can
                    // already start another purchase.
                    if (EndlessRewardsManager* self = Instance()) self->m_isBuying = false;
                    switch (order.state) {
                        case PurchaseManager::OrderState::Complete: PurchaseManager::Grant(order); break;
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

// Works from the order alone, so the rewards are given even when no manager exists; only the
// chain's move needs one. With steps Free, Purchase 7, Ads, Purchase 7 and the title "7", index 1
// moves.
void EndlessRewardsManager::GrantEndlessOrder(const PurchaseManager::PurchaseOrder& order) {
    offers::AcceptRewards(order.gives, kSource);
    EndlessRewardsManager* manager = Instance();
    if (!manager) return;
    // The bought step is the first purchase step of the order's code; a chain without it moves
    // on by its first step.
    const int code = ParseInt(order.title).value_or(0);
    int at = 0;
    for (std::size_t i = 0; i < manager->m_rewards.size(); ++i) {
        const RewardItem& step = manager->m_rewards[i];
        if (step.type == ClaimType::Purchase && step.purchaseCode == code) {
            at = static_cast<int>(i);
            break;
        }
    }
    manager->MoveOn(at);
}

void EndlessRewardsManager::GrantStep(int index, const std::vector<CommonReward>& rewards) {
    offers::AcceptRewards(rewards, kSource);
    MoveOn(index);
}

void EndlessRewardsManager::MoveOn(int index) {
    // The chain moves up past the claimed step, which joins again at the end.
    if (index < 0 || static_cast<std::size_t>(index) >= m_rewards.size()) return;
    // Taken out before the erase, which shifts the later steps down over this slot. Claiming index
    // 1 of A B C D leaves A C D B.
    RewardItem step = std::move(m_rewards[static_cast<std::size_t>(index)]);
    m_rewards.erase(m_rewards.begin() + index);
    m_rewards.push_back(std::move(step));
}

// Builds a snapshot without changing anything: the active flag is as the last DetectActive left
// it, while both countdowns are worked out from the current time. Steps appear in their present
// chain order, so a position in "chain" is the index ClaimRewards takes.
engine::OrderedJson EndlessRewardsManager::State() const {
    engine::OrderedJson state = engine::OrderedJson::object();
    state["active"] = m_isActive;
    engine::OrderedJson chain = engine::OrderedJson::array();
    for (const RewardItem& step : m_rewards) {
        engine::OrderedJson rewards = engine::OrderedJson::array();
        for (const CommonReward& r : step.rewards) {
            rewards.push_back({{"type", static_cast<int>(r.type)},
                               {"gameItem", static_cast<int>(r.gameItem)},
                               {"count", r.count},
                               {"timeLimit", r.timeLimit}});
        }
        chain.push_back({{"type", ClaimTypeName(step.type)},
                         {"purchaseCode", step.purchaseCode},
                         {"adsPoint", step.adsPoint},
                         {"rewards", rewards}});
    }
    state["chain"] = chain;
    state["countdown"] = GetCdStr();
    state["adsCountDown"] = GetAdsCountDown();
    state["adsWatched"] = m_adsWatched;
    state["buying"] = m_isBuying;
    return state;
}
