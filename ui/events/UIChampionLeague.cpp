/*
 * Runs the champion league's main window, its help page and its invitation. The main window shows
 * the stage, the round and the progress towards three reward boxes; once it is fully shown it
 * plays the opening of the boxes that are due, and each finished animation may lead to a payment.
 * A pressed box is either claimed or explained in a small panel. Progress and reward states are
 * read from the league manager each time, and the openers pop the windows through the current
 * state.
 */
#include "ui/events/UIChampionLeague.h"

#include <string>

#include "board/GameUitil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindows.h"
#include "services/Analytics.h"
#include "ui/level/UIStage.h"

namespace {

// OnShowOver starts this clip and OnPreHide stops it by the same name.
constexpr const char* kTwinkleClip = "Ani_TwinkleStar";

// Creates a window once: one already loaded is kept, so a repeated call does no harm. A missing
// template is logged and the window is left out.
template <class T>
void Made() {
    if (UIWindowManager::HasLoad<T>()) return;
    if (!GameBundleManager::GetTemplate(T::kClassName)) {
        GameDebug::LogError(T::kClassName, "the template is not loaded; the map has no such window");
        return;
    }
    UIWindowManager::Create<T>();
}

// Pops the window through the current state's windows.
template <class T>
void PopOnState() {
    App* app = App::Instance();
    ::State* state = app ? app->CurentState() : nullptr;
    // The window set belongs to the state, so it is looked up at each call. A pointer kept from an
    // earlier state could be stale by the time a button is pressed.
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (!companions || !UIWindowManager::Instance()) {
        GameDebug::LogError(T::kClassName, "no current state with windows; the window is not opened");
        return;
    }
    companions->UI.Pop<UIWindowManager, T>();
}

// Accepts null, so callers can pass parts the template may lack.
void ShowObj(engine::Transform* t, bool on) {
    if (t && t->gameObject()) t->gameObject()->SetActive(on);
}
template <class C>
void ShowObj(const engine::Ref<C>& c, bool on) {
    if (c) ShowObj(c->transform(), on);
}

ChampionLeagueManager* League() { return ChampionLeagueManager::Instance(); }

// The round length: the last personal reward's round stage (the configuration is refused at
// detection when it is 0, so a 0 here reads as 1 to keep the view from dividing by it).
int RoundLength() {
    // With pass levels of 3, 6 and 10 the length is 10. This relies on the last reward having the
    // highest stage.
    const auto& rewards = ChampionLeagueManager::Config().personalRewards;
    const int length = rewards.empty() ? 0 : rewards.back().passLevel;
    return length > 0 ? length : 1;
}

}  // namespace

// ---- UIChampionLeague ----------------------------------------------------------------------

UIChampionLeague* UIChampionLeague::Prepare() {
    // Needs the window manager first. The help and tips windows are made before the main one, and
    // the openers let other code pop the two windows by class name. Returns null when the main
    // window could not be made.
    if (!UIWindowManager::Instance()) return nullptr;
    Made<UIChampionHelp>();
    Made<UIChampionTips>();
    Made<UIChampionLeague>();
    UIWindows::RegisterOpener(kClassName, [] { PopOnState<UIChampionLeague>(); });
    UIWindows::RegisterOpener(UIChampionTips::kClassName, [] { PopOnState<UIChampionTips>(); });
    return UIWindowManager::HasLoad<UIChampionLeague>() ? UIWindowManager::Get<UIChampionLeague>() : nullptr;
}

void UIChampionLeague::OnCreate() {
    m_sliderReward = GetChildComponent<engine::Slider>("Slider");
    m_textStage = GetChildComponent<engine::Text>("TextStage");
    m_textRound = GetChildComponent<engine::Text>("TextRound");
    m_panelRewardInfo = AppExtensions::FindTransform(transform(), "PanelRewardInfo");
    m_buttonCloseTip = GetChildComponent<engine::Button>("CloseTipBtn");
    if (engine::Text* title = GetChildComponent<engine::Text>("TextTitle")) title->text = LocalizationManager::GetLocalizationStr("UI_Champion_Title");
    if (!m_sliderReward) LogError("the template has no slider \"Slider\"");
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ButtonPlay", [this] { OnClickPlay(); });
    AddClickEvent("ButtonHelp", [] {
        // Opens the help as a sub-window over this one, and only if its template could be loaded.
        if (UIWindowManager::HasLoad<UIChampionHelp>()) UIWindowManager::PopSub<UIChampionHelp>();
    });
    AddClickEvent("CloseTipBtn", [this] { CloseRewardInfo(); });
    // Names in the template count from 1 and the arrays from 0: \"ImageRewardBox1\" is box 0. The
    // same object gives the image that the opening animation plays on and the button that takes
    // the click.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const auto k = static_cast<std::size_t>(i);
        m_rewardBars[k] = GetChildComponent<engine::Image>("ImageRewardBox" + n);
        m_rewardItems[k] = GetChildComponent<engine::Image>("RewardItem" + n);
        m_itemAdd[k] = GetChildComponent<engine::Image>("ImageAdd" + n);
        m_itemCountTexts[k] = GetChildComponent<engine::Text>("TextItemCount" + n);
        if (engine::Button* box = GetChildComponent<engine::Button>("ImageRewardBox" + n))
            AddClickEvent(box, [this, i] { OnClickBox(i); });
        else
            LogError("the template has no box button \"ImageRewardBox" + n + "\"");
    }
}

float UIChampionLeague::SliderValue() const { return m_sliderReward ? m_sliderReward->value() : 0.0f; }

// Without a manager the view falls back to stage 1 with an empty bar. It also hides the close
// button of the reward panel, which belongs to an open panel only.
void UIChampionLeague::RefreshView() {
    ShowObj(m_buttonCloseTip, false);
    const ChampionLeagueManager* league = League();
    const int stage = league ? league->CurrentStage() : 1;
    const int round = league ? league->PersonalRoundStage() : 0;
    const int length = RoundLength();
    if (m_textStage)
        m_textStage->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_Champion_playbutton"), std::to_string(stage));
    // Sets the bar without raising the slider's change event. The casts keep the fraction: 4 of 10
    // gives 0.4, where integer division would give 0.
    if (m_sliderReward) m_sliderReward->SetValueWithoutNotify(static_cast<float>(round) / static_cast<float>(length));
    // Rounds count from 1. With a length of 10, stage 10 gives 0.9 + 1, cut to round 1, and stage
    // 11 gives 1 + 1, round 2.
    const int roundNumber = static_cast<int>(static_cast<float>(stage - 1) / static_cast<float>(length) + 1.0f);
    if (m_textRound) m_textRound->text = LocalizationManager::GetLocalizationStr("UI_Round") + std::to_string(roundNumber);
}

// Resets the panel and the lock count, so nothing left from an earlier show blocks the boxes, then
// asks the manager whether boxes are due. The answer waits in showRewardAnimation until the window
// is fully shown.
void UIChampionLeague::OnPreShow() {
    RefreshView();
    ShowObj(m_panelRewardInfo.get(), false);
    m_isRewardInfoActive = false;
    m_locked = 0;
    ChampionLeagueManager* league = League();
    if (!league) return;
    league->SetPopDay();
    showRewardAnimation = league->NeedSendPersonalRewards(rewardIndexs);
}

void UIChampionLeague::OnShowOver() {
    if (!showRewardAnimation) return;
    // Cleared before the animations start, so one answer from the manager is played only once.
    showRewardAnimation = false;
    for (int i = 0; i < 3; ++i) {
        // Only entries of 1 are boxes to open; the others stay as they are.
        if (rewardIndexs[static_cast<std::size_t>(i)] != 1) continue;
        engine::Image* box = m_rewardBars[static_cast<std::size_t>(i)].get();
        // Counts one lock per animation, taken before Play so that even an immediate completion
        // finds its lock to release.
        ++m_locked;
        AgileManager::Mode2("OpenPersonalBox", box ? box->gameObject() : nullptr).OnAllComplete([this, i] { OnBoxOpened(i); }).Play();
    }
}

void UIChampionLeague::OnBoxOpened(int i) {
    // A show resets the count to 0, so an animation that ends after that must not push it below
    // zero.
    if (m_locked > 0) --m_locked;
    ChampionLeagueManager* league = League();
    if (!league) return;
    // The last box is paid as soon as it has opened. The first two are not paid singly here; a
    // press in OnClickBox claims them while their state is 1.
    if (i == 2) league->GetPersonalRewards(2, false);
    // A player who has left the league (new stages came) is paid everything due at once, and
    // the league starts over.
    const LocalUser* user = LocalUser::Current();
    if (!user || !user->FinishAllStage) league->GetPersonalRewards(-1, true);
}

void UIChampionLeague::OnPreHide() { UIWindow::OnPreHide(); }

void UIChampionLeague::OnBackKey() { UIWindowManager::ClosePop(); }

void UIChampionLeague::OnClickPlay() {
    ChampionLeagueManager* league = League();
    // The stage window opens only when ResetStage agrees; otherwise the press does nothing.
    if (!league || !league->ResetStage()) return;
    UIStage::PopStageInfo(false);
}

// Refuses an index outside the three boxes, which also guards the array reads below, and any press
// while input is locked.
void UIChampionLeague::OnClickBox(int i) {
    if (i < 0 || i > 2 || InputLocked()) return;
    ChampionLeagueManager* league = League();
    if (!league) return;
    const int state = league->hadPersonalRewards[static_cast<std::size_t>(i)];
    // With the panel open a press never claims: a box of state 0 takes the panel over, and other
    // states are ignored. With it closed, state 1 claims and any other state opens the panel.
    if (m_isRewardInfoActive) {
        if (state == 0) ShowRewardInfo(i);
        return;
    }
    if (state == 1) league->GetPersonalRewards(i, false);
    else ShowRewardInfo(i);
}

// Places the panel at the box, grows it from nothing in 0.2 seconds with a slight overshoot, then
// fills its three slots from the configured reward.
void UIChampionLeague::ShowRewardInfo(int i) {
    engine::Transform* panel = m_panelRewardInfo.get();
    if (!panel) return;
    m_rewardIndex = i;
    m_isRewardInfoActive = true;
    ShowObj(panel, true);
    panel->localPosition = m_rewardInfoPanelPos1[static_cast<std::size_t>(i)];
    // The tween runs from the current scale, so it has to be zero first for the panel to grow.
    panel->localScale = engine::Vector3::zero();
    engine::Tweens::Scale(panel, 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
    ShowObj(m_buttonCloseTip, true);
    ShowObj(m_itemAdd[0], false);
    const auto& rewards = ChampionLeagueManager::Config().personalRewards;
    if (static_cast<std::size_t>(i) >= rewards.size()) return;
    const auto& reward = rewards[static_cast<std::size_t>(i)];
    int firstFree = -1;
    for (int k = 0; k < 3; ++k) {
        const auto slot = static_cast<std::size_t>(k);
        // Slots are used in order and the rest hidden. With two rewards, slots 0 and 1 are filled
        // and firstFree becomes 2.
        const bool used = slot < reward.Rewards.size();
        ShowObj(m_rewardItems[slot], used);
        ShowObj(m_itemCountTexts[slot], used);
        if (!used) {
            if (firstFree < 0) firstFree = k;
            continue;
        }
        const CommonReward& item = reward.Rewards[slot];
        if (engine::Image* icon = m_rewardItems[slot].get())
            AppExtensions::SetSprite(icon, item.type == ResType::Money ? std::string("c_item_gems") : GameUitil::GetPurchasedItemImg(item.gameItem));
        if (engine::Text* count = m_itemCountTexts[slot].get()) count->text = "x" + std::to_string(item.count);
    }
    // The points take the first free slot; with none free they are not shown.
    if (reward.MasterPoint >= 1 && firstFree >= 0) {
        const auto slot = static_cast<std::size_t>(firstFree);
        ShowObj(m_rewardItems[slot], true);
        ShowObj(m_itemCountTexts[slot], true);
        if (engine::Image* icon = m_rewardItems[slot].get()) AppExtensions::SetSprite(icon, "points");
        if (engine::Text* count = m_itemCountTexts[slot].get()) count->text = "x" + std::to_string(reward.MasterPoint);
    }
}

// Shrinks the panel and hides it when the tween ends. The active flag stays set until then, so a
// press on a box during those 0.2 seconds can't claim it.
void UIChampionLeague::CloseRewardInfo() {
    if (!m_isRewardInfoActive) return;
    ShowObj(m_buttonCloseTip, false);
    // The completion callback keeps its own copy of this handle, so it doesn't depend on the
    // member later on.
    engine::Ref<engine::Transform> panel = m_panelRewardInfo;
    if (!panel) {
        m_isRewardInfoActive = false;
        return;
    }
    // Starts the shrink from full size, even if the panel was still growing.
    panel->localScale = engine::Vector3::one();
    engine::Tweens::Scale(panel.get(), 0.0f, 0.2f).SetEase(engine::Ease::InBack).OnComplete([this, panel] {
        ShowObj(panel.get(), false);
        m_isRewardInfoActive = false;
    });
}

// ---- UIChampionHelp ------------------------------------------------------------------------

void UIChampionHelp::OnCreate() {
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    if (engine::Text* help = GetChildComponent<engine::Text>("TextHelp")) help->text = LocalizationManager::GetLocalizationStr("UI_Champion_Help");
}

void UIChampionHelp::OnBackKey() { UIWindowManager::ClosePop(); }

// ---- UIChampionTips ------------------------------------------------------------------------

void UIChampionTips::OnCreate() {
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    AddClickEvent("ButtonPlay", [] {
        // Closes the invitation before popping the league, so ClosePop acts on this window and not
        // on the one just opened.
        UIWindowManager::ClosePop();
        PopOnState<UIChampionLeague>();
    });
    if (engine::Text* tips = GetChildComponent<engine::Text>("TextTips")) tips->text = LocalizationManager::GetLocalizationStr("UI_Champion_Tips");
    // The animation sits on the window's root. It may be missing, and the show and hide steps test
    // for it.
    m_animation = transform()->GetComponent<engine::Animation>();
    engine::Transform* effect = AppExtensions::FindTransform(transform(), "Effect_UIChamp");
    m_effect = effect ? effect->gameObject() : nullptr;
    if (!m_effect) LogError("the template has no \"Effect_UIChamp\"");
}

void UIChampionTips::OnPreShow() {
    // Keeps the effect hidden while the window comes in, whatever state the template or an earlier
    // show left it in.
    if (m_effect) m_effect->SetActive(false);
    FireBaseDimension::LogEvent("Champion_pop");
    GA::LogEvent("Champion_pop");
}

void UIChampionTips::OnShowOver() {
    // The clip starts only after the show has finished, so the two don't run at the same time.
    if (m_animation) AnimationExtensions::CustomPlay(m_animation.get(), kTwinkleClip)->Start();
}

// Undoes what the show started: the clip is stopped and the effect hidden before the window goes,
// so neither carries on through the hide.
void UIChampionTips::OnPreHide() {
    if (m_animation) m_animation->Stop(kTwinkleClip);
    if (m_effect) m_effect->SetActive(false);
}

void UIChampionTips::OnBackKey() { UIWindowManager::ClosePop(); }
