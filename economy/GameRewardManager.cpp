/*
 * Collects granted rewards into one pending haul, then shows that haul and clears it. The append
 * calls change the player's balances through their owners and add to the haul, while the option
 * calls only set fields. A presentation copies the haul into a record, and its ending passes
 * through Finished, the reset. The endings differ in order: EndPresentation resets first and then
 * runs the completion, while EndEmpty and EndAfterPresentation run the completion first. The free
 * functions at the end turn reward records into append calls, icon names and count texts; the
 * weighted-table functions keep no state.
 */
#include "economy/GameRewardManager.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "board/GameUitil.h"
#include "economy/CommonWindowLink.h"
#include "economy/GameUserItemManager.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "economy/RewardWindowLink.h"
#include "economy/Saturate.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "player/LocalUser.h"

namespace {

constexpr const char* kTag = "GameRewardManager";
// The reward window's class name, under which the window manager registers it.
constexpr const char* kRewardWindow = "UINewItem";

// An empty text counts as blank, since the loop finds nothing to refuse. The cast matters: isspace
// is undefined for a negative char, and the non-ASCII bytes of UTF-8 text are negative where char
// is signed.
bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Only logs. The callers carry on after it, so a missing source costs a log line and not the
// reward.
void CheckSource(std::string_view source) {
    if (IsBlank(source)) GameDebug::LogError(kTag, "没有设置奖励来源!");
}

// Guards the index into m_items, which has kItemSlots entries. Without it an item number read from
// data could write outside the vector.
bool IsCatalogueItem(GameItem item) {
    const int i = static_cast<int>(item);
    return i >= 0 && i < GameRewardManager::kItemSlots;
}

}  // namespace

GameRewardManager::GameRewardManager() : m_items(kItemSlots, 0) {}

// ---- Granting -----------------------------------------------------------------------------

GameRewardManager& GameRewardManager::AppendCoins(int count, std::string_view source) {
    CheckSource(source);
    // The haul and the balance are separate: m_coins saturates for display, while LocalUser gets
    // the count itself. With no current user only the haul grows.
    m_coins = economy::SaturatingAdd(m_coins, count);
    if (LocalUser* user = LocalUser::Current()) user->AddCoin(count, source, false);
    m_flow = RewardFlow::HasSavedToLocal;
    return *this;
}

GameRewardManager& GameRewardManager::AppendMoney(int count, std::string_view sources) {
    CheckSource(sources);
    m_moneys = economy::SaturatingAdd(m_moneys, count);
    if (LocalUser* user = LocalUser::Current()) user->AddMoney(count, sources);
    m_flow = RewardFlow::HasSavedToLocal;
    return *this;
}

GameRewardManager& GameRewardManager::AppendItem(GameItem item, int count, int timelimit, std::string_view source) {
    CheckSource(source);
    // The check comes before anything changes, so a refused item leaves the haul and the flow
    // state as they were.
    if (!IsCatalogueItem(item)) {
        GameDebug::LogError(kTag, "AppendItem: item " + std::to_string(static_cast<int>(item)) +
                                      " is not in the catalogue; nothing granted");
        return *this;
    }
    int& pending = m_items[static_cast<std::size_t>(item)];
    // The slot of an infinite item holds minutes, not pieces: appending limits of 30 and then 60
    // leaves 90 in it, and count is ignored. Other items add their count to the slot.
    if (GameUitil::IsInfiniteItem(item)) {
        pending = economy::SaturatingAdd(pending, timelimit);
        InfiniteItemManager::StartInfiniteItem(item, timelimit, source);
    } else {
        pending = economy::SaturatingAdd(pending, count);
        if (item == GameItem::Item_AddOneHeart) {
            // One heart per counted item, so the window's "x3" is what the player gets.
            if (count > 0) HeartManager::AddHeart(count, "RewardCode", false);
        } else {
            GameUserItemManager::AddItem(item, count, timelimit, source);
        }
    }
    m_flow = RewardFlow::HasSavedToLocal;
    return *this;
}

bool GameRewardManager::HasReward() const {
    // Amounts below 1 do not count here either. With -5 coins, no money and one hammer pending,
    // the loop still finds the hammer and the answer is true.
    if (m_coins >= 1 || m_moneys >= 1) return true;
    // Only what a window could lay out counts: a negative entry shows nothing.
    for (int n : m_items) {
        if (n > 0) return true;
    }
    return false;
}

// ---- Options ------------------------------------------------------------------------------

GameRewardManager& GameRewardManager::BoxId(int boxId) {
    // Zero and negative ids are ignored, so an id set earlier stays in place.
    if (boxId > 0) m_boxId = boxId;
    return *this;
}

GameRewardManager& GameRewardManager::BoxType(int type) {
    m_boxType = type;
    return *this;
}

GameRewardManager& GameRewardManager::FlyBox(engine::Transform* fromBox) {
    m_flyBox = fromBox;
    return *this;
}

GameRewardManager& GameRewardManager::SetTitle(RewardTitle titleId) {
    m_titleId = titleId;
    return *this;
}

GameRewardManager& GameRewardManager::DisableFly() {
    m_disableFly = true;
    return *this;
}

GameRewardManager& GameRewardManager::RefreshResources(bool refreshRes) {
    m_refreshRes = refreshRes;
    return *this;
}

GameRewardManager& GameRewardManager::RewardAgile(std::string agileName) {
    m_rewardAgile = std::move(agileName);
    return *this;
}

GameRewardManager& GameRewardManager::OnAllComplete(std::function<void()> action) {
    // The builder is shared, so a second callback would silently replace one that another feature
    // still waits for. Finished clears the stored callback, after which a new one may be set.
    if (m_onComplete) throw std::logic_error("不要在OnAllComplete中继续调用OnAllComplete!");
    m_onComplete = std::move(action);
    return *this;
}

// ---- Presentations ------------------------------------------------------------------------

void GameRewardManager::Record(Presentation::Kind kind, UIWindowManager::WindowMode mode) {
    // Copies the haul as it stands now. This has to run before any ending, because Finished zeroes
    // the same fields. The callback and the box transform are not part of the record.
    Presentation p;
    p.kind = kind;
    p.mode = mode;
    p.coins = m_coins;
    p.moneys = m_moneys;
    p.items = m_items;
    p.boxId = m_boxId;
    p.boxType = m_boxType;
    p.titleId = m_titleId;
    p.disableFly = m_disableFly;
    p.refreshRes = m_refreshRes;
    m_presentations.push_back(std::move(p));
}

void GameRewardManager::EndEmpty(const std::string& error) {
    GameDebug::LogError(kTag, error);
    // The callback runs while it is still stored, so a callback that sets another one throws,
    // and what it appends is cleared by the reset that follows.
    if (m_onComplete) {
        // The call goes through a copy: if the callback itself leads to Finished, the stored
        // function is destroyed while the copy is still running.
        const std::function<void()> callback = m_onComplete;
        callback();
    }
    m_flow = RewardFlow::Success;
    Finished();
}

void GameRewardManager::Show(UIWindowManager::WindowMode mode) {
    if (!HasReward()) {
        // The names are read before ClosePop, since the window may no longer exist after it.
        // "Empty" stands in when there is no window manager, no pop-up or no window it was opened
        // from.
        UIWindowManager::UIWindow* current = UIWindowManager::Instance() ? UIWindowManager::CurrentPop() : nullptr;
        const std::string currentName = current ? current->Name() : "Empty";
        const std::string fromName = current && current->PopFrom ? current->PopFrom->Name() : "Empty";
        if (current && mode == UIWindowManager::WindowMode::Pop) UIWindowManager::ClosePop();
        EndEmpty("Empty reward! CurrentPop " + currentName + " PopFrom " + fromName);
        return;
    }
    // Show(int) casts any number to a mode, so an unlisted value can arrive here. It becomes Pop
    // before Record runs, which keeps the recorded mode equal to the one put in the request.
    if (mode != UIWindowManager::WindowMode::Pop && mode != UIWindowManager::WindowMode::PopSub &&
        mode != UIWindowManager::WindowMode::Normal) {
        GameDebug::LogError(kTag, "Show: window mode " + std::to_string(static_cast<int>(mode)) + " is not Pop, PopSub or Normal; shown as Pop");
        mode = UIWindowManager::WindowMode::Pop;
    }
    Record(Presentation::Kind::Window, mode);
    // The state's reward window shows the haul; it resets the builder and runs the callback when
    // its presentation ends.
    RewardWindowLink::Request request;
    // The request takes copies, so the builder still holds the haul and the callback until the
    // reset. Only the box transform is passed as a pointer.
    request.flyBox = m_flyBox;
    request.boxId = m_boxId;
    request.boxType = m_boxType;
    request.title = m_titleId;
    request.coins = m_coins;
    request.moneys = m_moneys;
    request.items = m_items;
    request.onComplete = m_onComplete;
    request.refreshRes = m_refreshRes;
    request.disableFly = m_disableFly;
    request.mode = mode;
    if (RewardWindowLink::Present(std::move(request))) {
        m_flow = RewardFlow::PlayAnimation;
        m_presenting = true;
        return;
    }
    // Without a reward window the presentation is only recorded. Popped, it replaces the current
    // pop-up without stacking it, as the window would.
    if (mode == UIWindowManager::WindowMode::Pop && UIWindowManager::Instance() && UIWindowManager::CurrentPop())
        UIWindowManager::ClosePop();
    m_flow = RewardFlow::PlayAnimation;
    m_presenting = true;
    // Ending here runs the completion inside Show, so the caller's callback has already run, on a
    // reset builder, by the time Show returns.
    if (!holdPresentations) EndPresentation();
}

void GameRewardManager::EndPresentation() {
    // The flag makes a second call do nothing, so one presentation cannot run its callback twice.
    if (!m_presenting) return;
    m_presenting = false;
    // As the reward window does: the builder resets first, so the callback may start a new flow.
    std::function<void()> callback = std::move(m_onComplete);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_onComplete = nullptr;
    m_flow = RewardFlow::Success;
    Finished();
    if (callback) callback();
}

// Ending of the idle and diamond presentations. The callback runs before the reset, so it can
// still read the haul. In return, what it appends is granted but wiped from the pending haul, and
// setting another OnAllComplete inside it throws.
void GameRewardManager::EndAfterPresentation() {
    if (m_onComplete) {
        const std::function<void()> callback = m_onComplete;
        callback();
    }
    m_flow = RewardFlow::Success;
    Finished();
}

void GameRewardManager::ShowByIdleAnim(engine::GameObject* rewardObj, bool witchEffect) {
    if (!HasReward()) {
        EndEmpty("Empty reward!");
        return;
    }
    Record(Presentation::Kind::IdleAnim, UIWindowManager::WindowMode::None);
    m_flow = RewardFlow::PlayAnimation;
    // The animation plays on a fresh copy of the shown object, so the object itself stays as its
    // window left it; the copy goes back to the pool hidden when the animation ends.
    engine::GameObject* copy =
        rewardObj ? AgileManager::Pool().CreateObject(rewardObj, SceneObjectPool::CacheLevel::NoCache) : nullptr;
    // A null copy covers both a missing object and a failed copy. The early ending still runs the
    // callback, so a flow that waits for it goes on.
    if (!copy) {
        GameDebug::LogError(kTag, rewardObj ? "ShowByIdleAnim: the reward object could not be copied; the presentation ends at once"
                                            : "ShowByIdleAnim: no reward object; the presentation ends at once");
        EndAfterPresentation();
        return;
    }
    const engine::Ref<engine::GameObject> played(copy);
    AgileManager::Mode2(kIdleAnim, copy)
        .OnAllComplete([this, played] {
            // A copy made without caching has no queue to go back to: the pool destroys it.
            if (engine::GameObject* c = played.get()) AgileManager::Pool().BackToPool(c, SceneObjectPool::BackPoolMode::Hide);
            // The builder lives for the whole run; a test that dropped it gets no call back.
            if (Instance() == this) EndAfterPresentation();
        })
        .Play();
    if (witchEffect) {
        auto effect = EffectManager::CreateEffect<ParticleEffect>(kIdleEffect);
        effect->SetTarget(copy->transform(), false, false).SetDelay(0.6f).SetScale(100.0f, 100.0f, 1.0f);
        effect->Play();
    }
}

UIWindowManager::UIWindow* GameRewardManager::GetRewardWindow() {
    // The answer is null both without a window manager and when no window of that name is found,
    // so callers must test it.
    UIWindowManager* windows = UIWindowManager::Instance();
    return windows ? windows->TryGetWindow(kRewardWindow) : nullptr;
}

void GameRewardManager::ShowByDiamondToPanel(engine::Transform* panelParent, engine::Transform* from) {
    if (!HasReward()) {
        EndEmpty("Empty reward!");
        return;
    }
    // Money is required even when other rewards are pending: a haul of 50 coins and no money
    // passes HasReward but ends as empty. The coins were granted when they were appended, so only
    // their display is dropped.
    if (m_moneys <= 0) {
        EndEmpty("Empty diamond reward!");
        return;
    }
    Record(Presentation::Kind::DiamondToPanel, UIWindowManager::WindowMode::None);
    m_flow = RewardFlow::PlayAnimation;
    CommonWindowLink::PlayDiamondToPanel(panelParent, from, [this] {
        // m_moneys is read when the animation ends, not when it starts. The message must go out
        // before EndAfterPresentation, whose reset sets the amount to 0.
        MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {m_moneys});
        EndAfterPresentation();
    });
}

// Touches no balance and keeps m_presentations, which is a history and not part of the pending
// haul. m_items is refilled instead of cleared, so it keeps the kItemSlots entries that AppendItem
// indexes.
void GameRewardManager::Finished() {
    m_flow = RewardFlow::Success;
    m_coins = 0;
    m_moneys = 0;
    m_items.assign(kItemSlots, 0);
    m_disableFly = false;
    m_boxId = -1;
    m_flyBox = nullptr;
    m_titleId = RewardTitle::Default;
    m_boxType = 0;
    m_refreshRes = true;
    m_rewardAgile = "Reward_Jump";
    m_onComplete = nullptr;
    m_presenting = false;
}

// ---- Weighted tables ----------------------------------------------------------------------

int GameRewardManager::PickIndex(const std::vector<RandomCommonReward>& list, long long r) {
    // Walks the running sum: weights 10, 0, 30 and 60 give 10, 10, 40 and 100. A draw of 9 picks
    // entry 0 and a draw of 10 picks entry 2; entry 1 cannot win because the sum does not rise
    // there. When no sum passes r, as with all weights 0, the answer is 0, which is a valid index
    // only for a list that is not empty.
    long long bound = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        bound += list[i].weight > 0 ? list[i].weight : 0;
        if (r < bound) return static_cast<int>(i);
    }
    return 0;
}

const std::vector<CommonReward>* GameRewardManager::GetRandomReward(const std::vector<RandomCommonReward>& list,
                                                                   int& rewardIndex) {
    // The index is set to 0 even for an empty list, so the null return is what tells the caller
    // that nothing was picked. The returned pointer aims into the caller's list and must not
    // outlive it.
    rewardIndex = 0;
    if (list.empty()) return nullptr;
    long long total = 0;
    for (const RandomCommonReward& e : list) total += e.weight > 0 ? e.weight : 0;
    long long r = 0;
    // The cast to int is made only while the total fits. With a total of 0 nothing is drawn, r
    // stays 0 and PickIndex falls back to entry 0.
    if (total > 0 && total <= INT_MAX) {
        r = engine::Random::Range(0, static_cast<int>(total));
    } else if (total > 0) {
        // A sum past the 32-bit range: two 32-bit draws make one 64-bit draw, reduced to [0, total).
        const std::uint64_t draw = (static_cast<std::uint64_t>(engine::Random::NextUInt()) << 32) | engine::Random::NextUInt();
        r = static_cast<long long>(draw % static_cast<std::uint64_t>(total));
    }
    rewardIndex = PickIndex(list, r);
    return &list[static_cast<std::size_t>(rewardIndex)].rewards;
}

const std::vector<CommonReward>* GameRewardManager::GetRandomReward(const std::vector<RandomCommonReward>& list) {
    int index = 0;
    return GetRandomReward(list, index);
}

std::vector<float> GameRewardManager::GetExpectCount(const std::vector<RandomCommonReward>& list, int randomCount) {
    long long total = 0;
    for (const RandomCommonReward& e : list) total += e.weight > 0 ? e.weight : 0;
    std::vector<float> out;
    out.reserve(list.size());
    for (const RandomCommonReward& e : list) {
        // Weights 1 and 3 with a randomCount of 8 give 2.0 and 6.0. A table whose weights are all
        // 0 or less gives zeros instead of a division by 0.
        const double w = e.weight > 0 ? e.weight : 0;
        out.push_back(total > 0 ? static_cast<float>(w / static_cast<double>(total) * randomCount) : 0.0f);
    }
    return out;
}

// ---- Reward records -----------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so an observer can be set from another file's
// static initialiser whatever the order of initialisation.
std::function<void(const CommonReward&, std::string_view)>& AcceptObserver() {
    static std::function<void(const CommonReward&, std::string_view)> observer;
    return observer;
}
}  // namespace

void SetAcceptObserver(std::function<void(const CommonReward&, std::string_view)> observer) {
    AcceptObserver() = std::move(observer);
}

void Accept(const CommonReward& reward, std::string_view sources) {
    GameRewardManager* builder = GameRewardManager::Instance();
    if (!builder) {
        GameDebug::LogError(kTag, "Accept: no reward builder exists; the reward from \"" + std::string(sources) + "\" is not granted");
        return;
    }
    // The observer sees the record before the grant, and so also sees one that the builder then
    // refuses, such as an item outside the catalogue.
    if (const auto& observer = AcceptObserver()) observer(reward, sources);
    switch (reward.type) {
        case ResType::Coin: builder->AppendCoins(reward.count, sources); break;
        case ResType::Money:
            builder->AppendMoney(reward.count, sources);
            LocalUser::RefreshAddMoney(0);
            break;
        case ResType::Item:
            // An infinite item is measured by its time, so the 1 passed as its count has no
            // effect. Other items pass a limit of 0, which makes GameUserItemManager::AddItem put
            // them on a normal stack instead of making a timed entry.
            if (GameUitil::IsInfiniteItem(reward.gameItem)) builder->AppendItem(reward.gameItem, 1, reward.timeLimit, sources);
            else builder->AppendItem(reward.gameItem, reward.count, 0, sources);
            break;
        default: break;
    }
}

void Accept(const CommonRewards& rewards, std::string_view sources) {
    // A bundle without a positive iconId leaves an earlier box id in place. Of two boxes accepted
    // before one presentation, the later id is kept.
    for (const CommonReward& r : rewards.commonReward) Accept(r, sources);
    if (rewards.iconId > 0) {
        if (GameRewardManager* builder = GameRewardManager::Instance()) builder->m_boxId = rewards.iconId;
    }
}

std::string GetIconStr(const CommonReward& reward, bool isShop) {
    switch (reward.type) {
        case ResType::Coin: return "c_coin_2";
        case ResType::Money: return "c_item_gems";
        case ResType::Item:
            if (GameUitil::IsInfiniteItem(reward.gameItem))
                return isShop ? GameUitil::GetInfiniteItemImgStrShop(reward.gameItem) : GameUitil::GetInfiniteItemImgStr(reward.gameItem);
            return GameUitil::GetPurchasedItemImg(reward.gameItem);
        default: return "";
    }
}

std::string GetIconStr(const CommonRewards& rewards) {
    if (rewards.iconId >= 1) return "c_gift_" + std::to_string(rewards.iconId);
    return rewards.commonReward.empty() ? std::string() : GetIconStr(rewards.commonReward.front(), false);
}

std::string GetCountStr(const CommonReward& reward) {
    if (!GameUitil::IsInfiniteItem(reward.gameItem)) return "x" + std::to_string(reward.count);
    // Minutes split into whole hours and a rest: 135 gives 2 and 15, so "2h15min". A zero part is
    // left out, so 120 reads "2h".
    const int hours = reward.timeLimit / 60;
    const int minutes = reward.timeLimit % 60;
    std::string text;
    if (hours != 0) text += std::to_string(hours) + "h";
    if (minutes != 0) text += std::to_string(minutes) + "min";
    return text;
}

std::string GetCountStr(const CommonRewards& rewards) {
    // Matches GetIconStr: where the box picture stands for the bundle there is no count, otherwise
    // both texts describe the first record.
    if (rewards.iconId >= 1) return "";
    return rewards.commonReward.empty() ? std::string() : GetCountStr(rewards.commonReward.front());
}
