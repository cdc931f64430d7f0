/*
 * Presents a chain of reward steps on six fixed items and carries a claim of the first one through
 * to the moved-up chain. OnCreate binds the template, RefreshView puts the manager's steps on the
 * items, and OnUpdate keeps the event clock and ad cool-downs current. A claim passes through
 * OnClickClaim, the manager, OnClaimComplete, PlayChainMove and OnChainMoved in that order. The
 * items keep their places in the array and are filled again with new contents after a claim, so
 * what one step leaves on an item must be reset for the next.
 */
#include "ui/economy/UIEndlessRewards.h"

#include <exception>
#include <utility>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/Utf8Text.h"
#include "framework/tools/time/Timer.h"
#include "player/LocalUser.h"
#include "presentation/effects/AnimationExtensions.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "ui/common/UIGameTips.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

using ClaimType = EndlessRewardsManager::ClaimType;

constexpr const char* kClipClick = "Endless_Button_click";
constexpr const char* kClipClaim = "Endless_ClaimRewards";
constexpr const char* kClipAddNew = "Endless_AddNew";
constexpr const char* kClipIdle = "UIEndlessRewards_Idle";
// This is a localization key for the label of an unavailable ad step, not an animation clip like
// the names above.
constexpr const char* kOutOfAds = "Endless_Button_Outof";
constexpr float kTipSeconds = 2.0f;

template <class T>
T* Child(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->GetComponent<T>() : nullptr;
}

engine::GameObject* ChildObject(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

bool NeedWatchAds() {
    const LocalUser* user = LocalUser::Current();
    return !user || user->IsNeedWatchAds();
}

EndlessRewardsManager* Manager() { return EndlessRewardsManager::Instance(); }

// Callers take a blank string to mean that no cool-down is running, and a missing manager gives
// the same answer.
std::string AdsCountDown() {
    const EndlessRewardsManager* manager = Manager();
    return manager ? manager->GetAdsCountDown() : std::string();
}

}  // namespace

void UIEndlessRewards::UIReward::Show(const CommonReward& reward) {
    SetShown(m_transform ? m_transform->gameObject() : nullptr, true);
    const std::string icon = GetIconStr(reward, false);
    if (m_imageIcon) {
        AppExtensions::SetSprite(m_imageIcon.get(), icon);
        // The scale is written for every icon, because a slot that held gems at 1.4 may hold
        // another reward at 1.0 after the chain moves.
        const float scale = icon == "c_item_gems" ? 1.4f : 1.0f;
        m_imageIcon->transform()->localScale = {scale, scale, scale};
    }
    SetText(m_textCount.get(), GetCountStr(reward));
    SetShown(m_imageInfinite.get(), GameUitil::IsInfiniteItem(reward.gameItem));
}

void UIEndlessRewards::UIReward::Hide() { SetShown(m_transform ? m_transform->gameObject() : nullptr, false); }

// Reads the slot's own active flag, not that of its parents. Show and Hide set it, so
// OnClaimComplete can use it to tell which slots hold a reward.
bool UIEndlessRewards::UIReward::Shown() const { return m_transform && m_transform->gameObject()->activeSelf(); }

// Puts one chain step on this item. The step is copied into m_rewardItem before the claim area is
// set up, because ShowAdsReady reads the copy, as do Update and OnClickClaim later.
void UIEndlessRewards::UIItem::Refresh(const EndlessRewardsManager::RewardItem& rewardItem, int index, bool refreshLockState) {
    // 1.
    m_refreshedAds = false;
    m_index = index;
    m_rewardItem = rewardItem;
    // 2.
    if (m_imageBg) AppExtensions::SetSprite(m_imageBg.get(), index == 0 ? "endlessgift_bg1_bg" : "endlessgift_bg1_bg2");
    SetShown(m_imgCheck.get(), false);
    // 3. Fewer rewards stand a little further apart.
    const std::size_t count = rewardItem.rewards.size();
    if (m_layoutGroup) m_layoutGroup->spacing = count < 3 ? -10.0f : -20.0f;
    // 4. At most three rewards are shown.
    for (std::size_t k = 0; k < m_rewards.size(); ++k) {
        if (count > k) m_rewards[k].Show(rewardItem.rewards[k]);
        else m_rewards[k].Hide();
    }
    // 5.
    switch (rewardItem.type) {
        // Bought and free steps share the claim button and the price text. Both cases turn the ad
        // icon off and the price on, since the item may have shown an ad step before.
        case ClaimType::Purchase: {
            SetShown(m_buttonCountDown.get(), false);
            SetShown(m_buttonClaim.get(), true);
            SetShown(m_imageAds.get(), false);
            SetShown(m_textPrice.get(), true);
            const PurchaseManager* purchase = PurchaseManager::Instance();
            SetText(m_textPrice.get(), purchase ? purchase->GetStorePurchaseString(rewardItem.purchaseCode) : std::string());
            break;
        }
        case ClaimType::Free:
            SetShown(m_buttonCountDown.get(), false);
            SetShown(m_buttonClaim.get(), true);
            SetShown(m_imageAds.get(), false);
            SetShown(m_textPrice.get(), true);
            SetText(m_textPrice.get(), LocalizationManager::GetLocalizationStr("UI_Free"));
            break;
        case ClaimType::Ads: {
            // m_refreshedAds records that the ready state has been drawn, so Update leaves it
            // alone. During a cool-down it stays false, which lets Update redraw the step when the
            // time runs out.
            const std::string countDown = AdsCountDown();
            if (utf8::IsBlank(countDown)) {
                WrenfoldPlugin::Ads().TrackLogicPoint(rewardItem.adsPoint);
                ShowAdsReady();
                m_refreshedAds = true;
            } else {
                ShowAdsCountDown(countDown);
            }
            break;
        }
    }
    // 6.
    if (index == 0 && m_animation) AnimationExtensions::ResetAnimation(m_animation.get(), kClipClick);
    // 7.
    if (refreshLockState) SetLocked(index != 0);
}

void UIEndlessRewards::UIItem::ShowAdsReady() {
    // Both conditions must hold for the claim button to appear. Otherwise the count-down button
    // carries a label in place of the clock, and a click on it still reaches OnClickClaim, which
    // answers with a tip.
    if (WrenfoldPlugin::Ads().IsActive(m_rewardItem.adsPoint) && NeedWatchAds()) {
        SetShown(m_buttonCountDown.get(), false);
        SetShown(m_buttonClaim.get(), true);
        SetShown(m_imageAds.get(), true);
        SetShown(m_textPrice.get(), false);
    } else {
        SetShown(m_buttonClaim.get(), false);
        SetShown(m_buttonCountDown.get(), true);
        SetShown(m_textCountDown.get(), false);
        SetShown(m_textAdsDisable.get(), true);
        SetText(m_textAdsDisable.get(), LocalizationManager::GetLocalizationStr(kOutOfAds));
    }
}

void UIEndlessRewards::UIItem::ShowAdsCountDown(const std::string& countDown) {
    SetShown(m_buttonClaim.get(), false);
    SetShown(m_buttonCountDown.get(), true);
    // The clock is for a user who is to watch ads; any other user gets the out-of-ads label. One
    // of the two texts is turned on and the other off.
    if (NeedWatchAds()) {
        SetShown(m_textAdsDisable.get(), false);
        SetShown(m_textCountDown.get(), true);
        SetText(m_textCountDown.get(), countDown);
    } else {
        SetShown(m_textAdsDisable.get(), true);
        SetText(m_textAdsDisable.get(), LocalizationManager::GetLocalizationStr(kOutOfAds));
        SetShown(m_textCountDown.get(), false);
    }
}

void UIEndlessRewards::UIItem::Update() {
    // A running cool-down is redrawn on every call, but its end is handled once: the first blank
    // count-down sets m_refreshedAds and draws the ready state, and later calls return early.
    // Refresh clears the flag.
    if (m_rewardItem.type != ClaimType::Ads) return;
    const std::string countDown = AdsCountDown();
    if (utf8::IsBlank(countDown)) {
        // A step refreshed during a cool-down turns claimable by itself once it ends.
        if (m_refreshedAds) return;
        m_refreshedAds = true;
        ShowAdsReady();
    } else {
        ShowAdsCountDown(countDown);
    }
}

// The lock is a picture only. OnClickClaim refuses a step by its index and does not ask Locked.
void UIEndlessRewards::UIItem::SetLocked(bool locked) { SetShown(m_imageLocked.get(), locked); }

bool UIEndlessRewards::UIItem::Locked() const { return m_imageLocked && m_imageLocked->activeSelf(); }

UIEndlessRewards* UIEndlessRewards::Prepare() {
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle) || !LevelWindowSupport::HasTemplate(kClassName))
        return nullptr;
    return UIWindowManager::Create<UIEndlessRewards>();
}

void UIEndlessRewards::OnCreate() {
    m_buttonMask = GetChildComponent<engine::Button>("ButtonMask");
    m_buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    m_textCd = GetChildComponent<engine::Text>("TextCd");
    m_animation = transform()->GetComponent<engine::Animation>();
    if (!m_animation) m_animation = transform()->gameObject()->AddComponent<engine::Animation>();
    for (engine::Button* button : {m_buttonMask.get(), m_buttonClose.get()}) {
        if (button) AddClickEvent(button, [] { UIWindowManager::ClosePop(); }, "");
    }
    if (!m_buttonMask || !m_buttonClose || !m_textCd) LogError("the template lacks \"ButtonMask\", \"ButtonClose\" or \"TextCd\"");

    engine::Transform* panel = AppExtensions::FindTransform(transform(), "PanelItem");
    if (!panel) LogError("the template has no \"PanelItem\"");
    std::string missing;
    // Gaps are gathered in `missing` and logged as one message after the loop, for example " Item3
    // Item5/Reward2". An item without a root keeps a null m_transform, and RefreshView and
    // OnUpdate pass over it.
    for (int i = 0; i < kStepCount; ++i) {
        UIItem& item = m_items[static_cast<std::size_t>(i)];
        item.m_window = this;
        item.m_index = i;
        const std::string name = "Item" + std::to_string(i + 1);
        engine::Transform* root = panel ? AppExtensions::FindTransform(panel, name) : nullptr;
        if (!root) {
            missing += " " + name;
            continue;
        }
        item.m_transform = root;
        item.m_imageBg = Child<engine::Image>(root, "ImageBg");
        for (int k = 0; k < kRewardSlots; ++k) {
            UIReward& slot = item.m_rewards[static_cast<std::size_t>(k)];
            engine::Transform* slotRoot = AppExtensions::FindTransform(root, "Reward" + std::to_string(k + 1));
            if (!slotRoot) {
                missing += " " + name + "/Reward" + std::to_string(k + 1);
                continue;
            }
            slot.m_transform = slotRoot;
            slot.m_imageIcon = Child<engine::Image>(slotRoot, "ImageIcon");
            slot.m_textCount = Child<engine::Text>(slotRoot, "TextCount");
            slot.m_imageInfinite = ChildObject(slotRoot, "ImageInfinite");
        }
        item.m_buttonClaim = Child<engine::Button>(root, "ButtonClaim");
        item.m_textPrice = Child<engine::Text>(root, "TextPrice");
        item.m_imageLocked = ChildObject(root, "ImageLocked");
        item.m_imageAds = ChildObject(root, "ImageAds");
        item.m_layoutGroup = Child<engine::HorizontalLayoutGroup>(root, "Layout");
        item.m_buttonCountDown = Child<engine::Button>(root, "ButtonCountDown");
        // Both texts are searched under the count-down button, so hiding it hides them too.
        // Without the button the parent is null and Child returns null for each.
        engine::Transform* countDown = item.m_buttonCountDown ? item.m_buttonCountDown->transform() : nullptr;
        item.m_textCountDown = Child<engine::Text>(countDown, "TextCountDown");
        item.m_textAdsDisable = Child<engine::Text>(countDown, "TextAdsDisable");
        item.m_imgCheck = ChildObject(root, "Image_Check");
        item.m_lockEffect = Child<engine::ParticleSystem>(root, "UIEffect_Endless_Unlock");
        if (item.m_lockEffect) item.m_lockEffect->Stop();
        item.m_animation = root->GetComponent<engine::Animation>();
        if (!item.m_animation) item.m_animation = root->gameObject()->AddComponent<engine::Animation>();
        if (!item.m_buttonClaim || !item.m_buttonCountDown || !item.m_textPrice || !item.m_imageLocked)
            missing += " " + name + "'s claim area";
        // Both buttons share one handler, so a click during a cool-down gets a tip. `i` is the
        // item's place, which stays fixed while the contents shift, so the claimable step is at
        // place 0 after every move.
        for (engine::Button* button : {item.m_buttonClaim.get(), item.m_buttonCountDown.get()}) {
            if (button) AddClickEvent(button, [this, i] { OnClickClaim(i); }, "");
        }
    }
    if (!missing.empty()) LogError("the template lacks" + missing);
}

void UIEndlessRewards::OnPreShow() {
    UIWindow::OnPreShow();
    RefreshView(true);
}

void UIEndlessRewards::OnUpdate() {
    UIWindow::OnUpdate();
    if (const EndlessRewardsManager* manager = Manager()) SetText(m_textCd.get(), manager->GetCdStr());
    for (UIItem& item : m_items)
        if (item.m_transform && item.m_transform->gameObject()->activeSelf()) item.Update();
}

void UIEndlessRewards::RefreshView(bool refreshLockState) {
    const EndlessRewardsManager* manager = Manager();
    // Without a manager the size is 0, so `present` is false throughout and the null pointer is
    // not used. With four steps, items 0 to 3 are refreshed and 4 and 5 hidden.
    const std::size_t size = manager ? manager->m_rewards.size() : 0;
    if (size < static_cast<std::size_t>(kStepCount) && !m_loggedShortChain) {
        m_loggedShortChain = true;
        LogError("the endless chain holds " + std::to_string(size) + " steps, not " + std::to_string(kStepCount) +
                 "; the missing steps are hidden");
    }
    for (int i = 0; i < kStepCount; ++i) {
        UIItem& item = m_items[static_cast<std::size_t>(i)];
        if (!item.m_transform) continue;
        const bool present = static_cast<std::size_t>(i) < size;
        item.m_transform->gameObject()->SetActive(present);
        if (present) item.Refresh(manager->m_rewards[static_cast<std::size_t>(i)], i, refreshLockState);
    }
}

void UIEndlessRewards::ShowTip(const std::string& key) {
    try {
        UIWindowManager::Create<UIGameTips>()->ShowLocalizationTips(key, kTipSeconds);
    } catch (const std::exception& e) {
        LogError(e);
    }
}

void UIEndlessRewards::OnClickClaim(int index) {
    EndlessRewardsManager* manager = Manager();
    if (!manager) return;
    // 1. Only the first step can be claimed.
    if (index != 0) {
        ShowTip("UI_EndlessRewards_CantClaim");
        return;
    }
    const UIItem& first = m_items[0];
    // An ad answers later, perhaps after the window has gone.
    auto complete = [this, alive = std::weak_ptr<int>(m_alive)](PurchaseManager::OrderState state) {
        if (alive.lock()) OnClaimComplete(state);
    };
    // 2.
    if (first.m_rewardItem.type != ClaimType::Ads) {
        manager->ClaimRewards(0, complete);
        return;
    }
    // 3.
    if (!utf8::IsBlank(manager->GetAdsCountDown())) {
        ShowTip("UI_WatchVideo_CD_2");
        return;
    }
    // The order of the tests picks the tip: a running cool-down first, then a user with no ads to
    // watch, then an inactive placement. The claim goes to the manager only when none of them
    // applies.
    if (!NeedWatchAds()) {
        ShowTip("UI_WatchVideo_Outof");
    } else if (!WrenfoldPlugin::Ads().IsActive(first.m_rewardItem.adsPoint)) {
        ShowTip("UI_WatchVideo_Disable");
    } else {
        manager->ClaimRewards(0, complete);
    }
}

// Runs when the manager answers a claim. An order that did not complete returns before LockEvent,
// so clicks stay as they were. A completed one locks them, and the matching UnLockEvent is in
// OnChainMoved, which every path from here must reach.
void UIEndlessRewards::OnClaimComplete(PurchaseManager::OrderState state) {
    // 1.
    if (state != PurchaseManager::OrderState::Complete) return;
    // 2.
    LockEvent();
    UIItem& first = m_items[0];
    // 3. Each shown slot plays its reward out; a step without a slot has no presentation whose
    // end would move the chain on, so the chain moves at once.
    int played = 0;
    if (first.m_animation) AnimationExtensions::CustomPlay(first.m_animation.get(), kClipClick)->Start();
    GameRewardManager* rewards = GameRewardManager::Instance();
    for (UIReward& slot : first.m_rewards) {
        if (!slot.Shown()) continue;
        if (rewards) {
            // Registered once, with the first played slot and before its animation starts, so that
            // several rewards still move the chain a single time.
            if (played == 0) rewards->OnAllComplete([this] { PlayChainMove(); });
            rewards->ShowByIdleAnim(slot.m_transform->gameObject(), true);
        }
        slot.Hide();
        ++played;
    }
    // Covers the cases where no callback was registered. Two shown slots and a reward manager
    // leave the move to the callback; no shown slot, or no reward manager, starts it here.
    if (played == 0 || !rewards) PlayChainMove();
}

void UIEndlessRewards::PlayChainMove() {
    // 4.
    if (!m_animation) {
        OnChainMoved();
        return;
    }
    AnimationExtensions::CustomPlay(m_animation.get(), kClipClaim)->OnComplete([this] { OnChainMoved(); }).Start();
}

// Refills the items after the move. The refresh leaves the lock marks alone: the later items keep
// theirs from OnPreShow, and the first is locked and then unlocked below.
void UIEndlessRewards::OnChainMoved() {
    // 5.
    RefreshView(false);
    UIItem& first = m_items[0];
    first.SetLocked(true);
    Timer::AddDelayFunc(kUnlockDelay, [this, alive = std::weak_ptr<int>(m_alive)] {
        // The test comes before any use of `this`, and the item is fetched again after it, because
        // `first` refers into the window.
        if (!alive.lock()) return;
        UIItem& item = m_items[0];
        item.SetLocked(false);
        if (item.m_lockEffect) item.m_lockEffect->Play();
    });
    // With no clip there is no end callback to wait for, so the lock from OnClaimComplete is
    // released here.
    if (!m_animation) {
        UnLockEvent();
        return;
    }
    // Takes back what the claim clip did to the window, in the same call that filled the items
    // anew, before the clip for the joining step starts.
    AnimationExtensions::ResetAnimation(m_animation.get(), kClipClaim);
    // 6.
    AnimationExtensions::CustomPlay(m_animation.get(), kClipAddNew)
        ->OnComplete([this] {
            // Clicks return when the clip for the new step has ended, and the idle clip takes over
            // from there.
            UnLockEvent();
            AnimationExtensions::CustomPlay(m_animation.get(), kClipIdle)->Start();
        })
        .Start();
}

void UIEndlessRewards::OnBackKey() { UIWindowManager::ClosePop(); }
