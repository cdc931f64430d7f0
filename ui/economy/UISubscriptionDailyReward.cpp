/*
 * Plays the gift box sequence of the daily subscription reward and pays it out. Each show resets
 * the window, starts the icon's glow and flies the box in; the end of that flight enables the
 * button. A press runs OpenBox and then PayReward on a timed animation, with two flags guarding
 * the payment: pressed says that a press has happened in this show, and paidThisPress that its
 * payment step has run. The window's events stay locked from the press until the not-due branch,
 * the hide or the next show unlocks them.
 */
#include "ui/economy/UISubscriptionDailyReward.h"

#include "economy/GameRewardManager.h"
#include "economy/offers/SubscribeManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"

namespace {

constexpr const char* kGlowEffect = "Effect_VIPGlow";
constexpr const char* kOpenEffect = "Effect_TreasureOpen";
constexpr const char* kFlyAgile = "SubscribeRewardFly";
constexpr const char* kOpenAgile = "SubscribeRewardOpen";
constexpr const char* kFlyClip = "UISubscriptionDR_BoxFly";
constexpr const char* kIdleClip = "UISubscriptionDR_BoxIdle";
// The builder's stored animation name for the reward window.
constexpr const char* kRewardAgile = "SubscribeGetReward";

}  // namespace

void UISubscriptionDailyReward::OnCreate() {
    buttonGetReward = GetChildComponent<engine::Button>("ButtonGetReward");
    if (buttonGetReward) AddClickEvent(buttonGetReward.get(), [this] { OnClickGetReward(); });
    imageRewardBox = GetChildComponent<engine::Image>("ImageRewardBox");
    if (imageRewardBox) boxClips = imageRewardBox->gameObject()->GetComponent<engine::Animation>();
    boxTarget = AppExtensions::FindTransform(transform(), "BoxTarget");
    if (!boxTarget) LogError("the window has no \"BoxTarget\"");
    imageIcon = AppExtensions::FindTransform(transform(), "ImageIcon");
    if (!imageIcon) LogError("the window has no \"ImageIcon\"");
}

void UISubscriptionDailyReward::OnPreShow() {
    pressed = false;
    paidThisPress = false;
    UnLockEvent();
    if (imageRewardBox) {
        // An earlier opening leaves the empty-box sprite on the image, so the full box is put back
        // before each show.
        AppExtensions::SetSprite(imageRewardBox.get(), kBoxSprite);
        imageRewardBox->gameObject()->SetActive(false);
    }
    if (buttonGetReward) buttonGetReward->interactable = false;
    if (imageIcon && EffectManager::HasInstance()) {
        glow = EffectManager::CreateEffect<AnimationEffect>(kGlowEffect);
        if (glow->EffectObj()) {
            glow->SetTarget(imageIcon.get(), true, false).SetScale(100.0f, 100.0f, 0.0f);
            glow->Play();
        }
    }
    // With no box there is no flight whose end could enable the button, so it is enabled right
    // away.
    if (!imageRewardBox) {
        if (buttonGetReward) buttonGetReward->interactable = true;
        return;
    }
    engine::GameObject* box = imageRewardBox->gameObject();
    // A missing icon or target falls back to the box's own position, so that end of the flight is
    // where the box already stands.
    const engine::Vector3 from = imageIcon ? imageIcon->position() : box->transform()->position();
    const engine::Vector3 to = boxTarget ? boxTarget->position() : box->transform()->position();
    // The box shows when the flight starts; a flight that cannot play completes at once, so the
    // completion shows it too and the button never stays disabled.
    AgileManager::Mode2(kFlyAgile, box)
        .OnStart([this] {
            if (imageRewardBox) imageRewardBox->gameObject()->SetActive(true);
            PlayClip(kFlyClip);
        })
        .MoveFromTo(from, to)
        .Delay(kFlyDelay)
        .OnAllComplete([this] {
            if (imageRewardBox) imageRewardBox->gameObject()->SetActive(true);
            if (buttonGetReward) buttonGetReward->interactable = true;
            PlayClip(kIdleClip);
        })
        .Play();
}

void UISubscriptionDailyReward::OnHideOver() {
    if (glow) glow->Stop(true);
    glow.reset();
    // A paid press has left the events locked; this is where they are released.
    UnLockEvent();
}

void UISubscriptionDailyReward::PlayClip(const char* clip) {
    if (boxClips && !boxClips->Play(clip)) LogError(std::string("the box has no clip \"") + clip + "\"");
}

void UISubscriptionDailyReward::OnClickGetReward() {
    // One press opens the box: the window takes no more presses until it shows again.
    if (pressed) return;
    pressed = true;
    LockEvent();
    if (buttonGetReward) buttonGetReward->interactable = false;
    engine::GameObject* box = imageRewardBox ? imageRewardBox->gameObject() : nullptr;
    // Without a box there is no object to animate, so the two steps run at once, in the same
    // order.
    if (!box) {
        OpenBox();
        PayReward();
        return;
    }
    // The payment also runs at the end, so an opening that cannot play still pays and closes.
    AgileManager::Mode2(kOpenAgile, box)
        .TimeAction(kOpenTime, [this](engine::GameObject*) { OpenBox(); })
        .TimeAction(kPayTime, [this](engine::GameObject*) { PayReward(); })
        .OnAllComplete([this] { PayReward(); })
        .Play();
}

void UISubscriptionDailyReward::OpenBox() {
    if (!imageRewardBox) return;
    if (EffectManager::HasInstance()) {
        auto burst = EffectManager::CreateEffect<ParticleEffect>(kOpenEffect);
        if (burst->EffectObj()) burst->SetTarget(imageRewardBox->transform(), true, false).SetScale(100.0f, 100.0f, 0.0f).Play();
    }
    AppExtensions::SetSprite(imageRewardBox.get(), kBoxEmptySprite);
}

// Runs twice in a normal opening, at 0.79 and again at the end of the animation. The flag is set
// before the due check, so after a reward that was not due the second call cannot close another
// pop-up.
void UISubscriptionDailyReward::PayReward() {
    if (!pressed || paidThisPress) return;
    paidThisPress = true;
    SubscribeManager* subscription = SubscribeManager::Instance();
    GameRewardManager* rewards = GameRewardManager::Instance();
    // Paid only while today's reward is still due: a reward already paid today shows nothing
    // and the box closes.
    if (!subscription || !subscription->NeedSendDailyReward() || !rewards) {
        Log("the daily reward is not due; nothing is paid");
        UnLockEvent();
        UIWindowManager::ClosePop();
        return;
    }
    // The reward manager was checked above, before the day's reward is sent, so nothing is sent
    // without a manager to show it.
    subscription->SendDailyReward();
    rewards->RewardAgile(kRewardAgile).Show(UIWindowManager::WindowMode::Pop);
}
