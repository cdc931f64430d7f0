/*
 * Runs the bar around the board during a level: the steps left, the collect targets, the booster
 * slots, the settings fan and the countdown of a time reward stage. OnCreate binds the template's
 * children by name, and OnPreShow fills them from GameLogic and its board; later changes arrive
 * through the step message, OnUpdate and direct calls such as RefreshCollectTarget. A booster tap
 * stores the choice in GameLogic's UsingItem, OnUseItem raises the mask, and SelectTarget or
 * OnClickResort spends the booster. A child missing from the template leaves a null reference,
 * which the methods have to expect.
 */
#include "ui/level/UIGameTop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "board/GameUitil.h"
#include "economy/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/time/Timer.h"
#include "level/StageData.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/GameExtensions.h"
#include "services/Analytics.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIBuyItem.h"

namespace {

constexpr const char* kTag = "UIGameTop";

// Gives 0 without a project setting. No comparison below uses 0, so that case takes the default
// layout and skin.
int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

// RefreshBoardColor appends this to its sprite names: a hard stage asks for the base name plus
// "_1", a super hard one for the base name plus "_2", and any other difficulty for the plain name.
std::string DifficultySuffix() {
    switch (GameLogic::GetStageDifficuty()) {
        case StageData::StageDifficuty::Hard: return "_1";
        case StageData::StageDifficuty::SuperHard: return "_2";
        default: return "";
    }
}

// Sets a number at once. A count still running on the text would overwrite it on its next tick,
// so the count is replaced by one that ends at this number straight away.
void SetNumber(engine::TextGraphic* text, int value) {
    if (!text) return;
    text->text = std::to_string(value);
    GameExtensions::DONumber(text, static_cast<float>(value), 1e-4f);
}

// The board mask: the child "Mask" of the board scene root, null without a board scene.
engine::Transform* BoardMask() {
    return GlobalVars::matchRoot ? AppExtensions::FindTransform(GlobalVars::matchRoot, "Mask") : nullptr;
}

// Puts a mask 100 units below the screen's centre, where the board sits. A mask that has never
// been laid out while hidden would go back to its anchored place at its first layout, so the
// place is written there too.
void PlaceOverBoard(engine::Transform* mask) {
    if (!mask) return;
    mask->localPosition = {0, -100, 0};
    if (auto* rect = dynamic_cast<engine::RectTransform*>(mask)) rect->anchoredPosition = {0, -100};
}

// False while no stage data is set, so code that got true may read GlobalVars::CurStageData
// without another null check, as OnUpdate does.
bool IsTimeRewardStage() {
    return GlobalVars::CurStageData && GlobalVars::CurStageData->Type == StageData::StageType::TimeReward;
}

}  // namespace

// ---- Level-wide switches ------------------------------------------------------------------------

UIGameTop* UIGameTop::Current() {
    // Looks the bar up by class name and does not ask for it to be made. Null covers a missing
    // manager, a missing window and a window of another type.
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return nullptr;
    return dynamic_cast<UIGameTop*>(manager->TryGetWindow(kClassName));
}

void UIGameTop::SetShown(bool on) {
    // The request is recorded before the manager is looked up, so the member holds the last wanted
    // state even when nothing can be displayed. Hiding acts only on a bar that exists, so a
    // request to hide does not make one first.
    shown = on;
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return;
    if (on) {
        // The bar is made on first use from its template; a game without the template (a bare
        // test scene) plays on without one.
        if (!Current() && !LevelWindowSupport::HasTemplate(kClassName)) return;
        UIWindowManager::Show<UIGameTop>();
    } else if (Current()) {
        UIWindowManager::Hide<UIGameTop>();
    }
}

// Starts the timed stage at once and reports whether a GameLogic was there to take the call.
// OnClickStart differs: it closes the start panel and waits a second first.
bool UIGameTop::PressStart() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic) return false;
    logic->StartRewardGame();
    return true;
}

// ---- Creation -------------------------------------------------------------------------------

engine::Transform* UIGameTop::Child(const char* name) {
    engine::Transform* root = transform();
    engine::Transform* found = root ? AppExtensions::FindTransform(root, name) : nullptr;
    // m_missing remembers the names already reported, so a child asked for repeatedly is logged
    // once per window. The caller gets null each time and must cope with it.
    if (!found && std::find(m_missing.begin(), m_missing.end(), name) == m_missing.end()) {
        m_missing.emplace_back(name);
        GameDebug::LogError(kTag, std::string("the template has no child ") + name);
    }
    return found;
}

template <class T>
T* UIGameTop::ChildComponent(const char* name) {
    engine::Transform* t = Child(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Both overloads ignore null, which lets the refresh methods pass optional children straight in.
// The component version switches the whole game object, not just the component.
void UIGameTop::Activate(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

void UIGameTop::Activate(engine::Component* component, bool on) {
    if (component) component->gameObject()->SetActive(on);
}

// The references bound here serve all later refreshes, so a change to the template's child names
// has to be matched here. Order matters inside: the step and target boards must be bound before
// their stars are looked up, and each button before its click handler is added.
void UIGameTop::OnCreate() {
    m_mask = Child("Mask");
    m_maskY = dynamic_cast<engine::RectTransform*>(Child("Mask_Y"));
    m_maskX = dynamic_cast<engine::RectTransform*>(Child("Mask_X"));
    m_maskLeft = dynamic_cast<engine::RectTransform*>(Child("MaskLeft"));
    m_maskRight = dynamic_cast<engine::RectTransform*>(Child("MaskRight"));
    m_normalBoard = Child("NormalBoard");
    m_frontObjs = Child("FrontObjs");
    m_maskSetting = Child("Mask_Setting");
    m_settingBoard = Child("SettingBoard");
    m_settingBtn = dynamic_cast<engine::RectTransform*>(Child("SettingBtn"));
    m_quitBtn = dynamic_cast<engine::RectTransform*>(Child("QuitBtn"));
    m_musicBtn = dynamic_cast<engine::RectTransform*>(Child("MusicBtn"));
    m_soundBtn = dynamic_cast<engine::RectTransform*>(Child("SoundBtn"));
    m_stepNum = ChildComponent<engine::Text>("StepNum");
    // The pulse is an Animation on the step number's own object. It may be absent, so its users
    // test it separately from the text.
    if (m_stepNum) m_stepPulse = m_stepNum->gameObject()->GetComponent<engine::Animation>();
    m_goldTrans = Child("GoldTrans");
    m_goldText = ChildComponent<engine::Text>("GoldText");
    m_verticalList = Child("VerticalList");
    if (engine::Transform* t = Child("ResortItemBtn")) m_resortItemBtn = t->gameObject();
    m_rewardBoard = Child("RewardBoard");
    m_durationNum = ChildComponent<engine::Text>("DurationNum");
    m_rewardText = ChildComponent<engine::Text>("RewardText");
    m_rewardIcon = Child("RewardIcon");
    m_timeSlider = ChildComponent<engine::Image>("ImageTimeSlider");
    m_timeLine = Child("ImageTimeLine");
    m_startTimeStageBoard = Child("StartTimeStageBoard");
    if (engine::Transform* t = Child("ImageInfo")) m_imageInfo = t->gameObject();
    m_boosterIcon = ChildComponent<engine::Image>("ImageBoosterIcon");
    m_boosterName = ChildComponent<engine::Text>("TextBoosterName");
    m_boosterDes = ChildComponent<engine::Text>("TextBoosterDes");
    m_targetBoard = ChildComponent<engine::Image>("TargetBoard");
    m_stepBg = ChildComponent<engine::Image>("StepBg");
    m_boardTop = ChildComponent<engine::Image>("BoardTop");
    m_boosterContent = ChildComponent<engine::Image>("BoosterContent");
    m_boardBottom = Child("BoardBottom");

    for (int i = 0; i < kSlotCount; ++i) {
        // Template names count from 1 and the arrays from 0: "CollectTarget1", "InGameItem1" and
        // "Shadow1" all belong to index 0. A slot whose child is missing keeps a null icon or
        // button, and the refresh loops skip it on that sign.
        const std::string n = std::to_string(i + 1);
        CollectSlot& c = m_collects[static_cast<std::size_t>(i)];
        if (engine::Transform* t = Child(("CollectTarget" + n).c_str())) {
            c.icon = t->gameObject()->GetComponent<engine::Image>();
            if (engine::Transform* num = AppExtensions::FindTransform(t, "CollectNum"))
                c.count = num->gameObject()->GetComponent<engine::Text>();
            if (engine::Transform* tick = AppExtensions::FindTransform(t, "CollectFinish")) c.finish = tick->gameObject();
        }
        BoosterSlot& b = m_boosters[static_cast<std::size_t>(i)];
        if (engine::Transform* t = Child(("InGameItem" + n).c_str())) {
            b.button = t->gameObject()->GetComponent<engine::Button>();
            if (engine::Transform* x = AppExtensions::FindTransform(t, "Icon")) b.icon = x->gameObject()->GetComponent<engine::Image>();
            if (engine::Transform* x = AppExtensions::FindTransform(t, "Lock")) b.lock = x->gameObject();
            if (engine::Transform* x = AppExtensions::FindTransform(t, "ItemCount"))
                b.count = x->gameObject()->GetComponent<engine::Text>();
            if (engine::Transform* x = AppExtensions::FindTransform(t, "ImageCountBG"))
                b.countBg = x->gameObject()->GetComponent<engine::Image>();
        }
        b.shadow = ChildComponent<engine::Image>(("Shadow" + n).c_str());
        // The index is captured by value, so each button keeps its own slot after the loop has
        // moved on. Passing false for force leaves the time stage check in OnClickBooster active
        // for real taps.
        if (b.button) AddClickEvent(b.button.get(), [this, i] { OnClickBooster(i, false); });
    }
    const char* maskNames[] = {"MaskUp", "MaskBottom", "MaskLeft", "MaskRight"};
    // The four pieces around the hole share one handler, so a tap on any of them cancels the
    // booster in use.
    for (std::size_t i = 0; i < m_maskButtons.size(); ++i) {
        m_maskButtons[i] = ChildComponent<engine::Button>(maskNames[i]);
        if (m_maskButtons[i]) AddClickEvent(m_maskButtons[i].get(), [this] { OnClickMask(); });
    }
    // The two stars of the step board and of the target board.
    const auto stars = [this](engine::Image* board, std::array<engine::Ref<engine::Image>, 2>& out) {
        for (int k = 0; k < 2; ++k) {
            engine::Transform* t = board ? AppExtensions::FindTransform(board->transform(), "Star" + std::to_string(k + 1)) : nullptr;
            out[static_cast<std::size_t>(k)] = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
        }
    };
    stars(m_stepBg.get(), m_moveStars);
    stars(m_targetBoard.get(), m_targetStars);

    if (m_settingBtn) AddClickEvent(m_settingBtn->gameObject()->GetComponent<engine::Button>(), [this] { OnClickSetting(); });
    if (m_quitBtn) AddClickEvent(m_quitBtn->gameObject()->GetComponent<engine::Button>(), [this] { OnClickQuit(); });
    if (m_musicBtn) AddClickEvent(m_musicBtn->gameObject()->GetComponent<engine::Button>(), [this] { OnClickMusic(); });
    if (m_soundBtn) AddClickEvent(m_soundBtn->gameObject()->GetComponent<engine::Button>(), [this] { OnClickSound(); });
    if (m_maskSetting)
        AddClickEvent(m_maskSetting->gameObject()->GetComponent<engine::Button>(), [this] { HideSetting(); });
    if (engine::Button* start = ChildComponent<engine::Button>("StartBtn")) AddClickEvent(start, [this] { OnClickStart(); });
    if (m_resortItemBtn)
        AddClickEvent(m_resortItemBtn->GetComponent<engine::Button>(), [this] { OnClickResort(); });

    MessageCenter::AddListener(MessageName::ON_STEPS_CHANGE,
                               MessageCenter::MessageNoParam(this, "UIGameTop.OnStepChange", [this] { OnStepChange(); }));
    // Tells OnDestroy and the destructor that there is a listener to remove; a window that never
    // got through OnCreate has none.
    m_subscribed = true;
    Activate(m_resortItemBtn.get(), false);
    Activate(m_imageInfo.get(), false);
}

UIGameTop::~UIGameTop() {
    // Covers a window that goes away without OnDestroy having run. The listener is described by
    // owner and name with an empty function, so those two must stay the same as in OnCreate.
    if (m_subscribed)
        MessageCenter::RemoveListener(MessageName::ON_STEPS_CHANGE,
                                      MessageCenter::MessageNoParam(this, "UIGameTop.OnStepChange", {}));
}

void UIGameTop::OnDestroy() {
    if (m_subscribed)
        MessageCenter::RemoveListener(MessageName::ON_STEPS_CHANGE,
                                      MessageCenter::MessageNoParam(this, "UIGameTop.OnStepChange", {}));
    // Cleared so that the destructor does not remove the listener a second time.
    m_subscribed = false;
    m_tween.Kill();
    // The lifted booster button lives outside its slot as a separate object, so a bar destroyed
    // while a booster is in use has to remove it as well.
    if (m_boosterCopy) engine::Object::Destroy(m_boosterCopy.get());
}

// ---- Showing --------------------------------------------------------------------------------

void UIGameTop::OnPreShow() {
    RefreshGameInfo();
    RefreshBtn();
    RefreshItem();
    RefreshBoardColor();
    GameLogic* logic = GameLogic::Instance();
    // The start panel belongs only to a time reward stage that has not begun; showing the bar
    // again after the start must not bring it back.
    const bool startPanel = IsTimeRewardStage() && logic && !logic->IsStartTimeReward;
    if (m_startTimeStageBoard) m_startTimeStageBoard->gameObject()->SetActive(startPanel);
    // The masks start hidden whatever state the last showing left them in. ShowMask and
    // ShowSettingMask switch them on when needed.
    if (m_mask) m_mask->gameObject()->SetActive(false);
    if (m_maskSetting) m_maskSetting->gameObject()->SetActive(false);
}

void UIGameTop::OnShowOver() {
    // The bar is put at its resting place first, since the next line stores the step number's
    // world position and would otherwise record a place that is shifted along with the bar.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) rect->anchoredPosition = {0, 0};
    if (m_stepNum) StepTransformPos = m_stepNum->transform()->position();
}

void UIGameTop::RefreshGameInfo() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || !logic->Available()) return;
    GameArea& area = logic->Board();
    // While m_lockStepNum is set the shown number is left alone, here and in OnStepChange,
    // although the board's leftSteps may already differ.
    if (!m_lockStepNum) SetNumber(m_stepNum.get(), area.leftSteps);
    // Returns the left side from the coin display to the targets. It has to come before the stage
    // type is applied below, which decides whether the target list is visible at all.
    SwitchCoinAndTarget(false);
    for (int i = 0; i < kSlotCount; ++i) {
        const StageData::CollectItem& item = area.CollectTargets[static_cast<std::size_t>(i)];
        CollectSlot& slot = m_collects[static_cast<std::size_t>(i)];
        if (!slot.icon) continue;
        // An unused target hides its whole slot. The slot is switched on again further down, so
        // one hidden in an earlier stage comes back when the next stage fills it.
        if (item.target == GameElements::None) {
            slot.icon->gameObject()->SetActive(false);
            continue;
        }
        slot.icon->gameObject()->SetActive(true);
        AppExtensions::SetSprite(slot.icon.get(), GameUitil::GetCollectIcon(item.target, item.color));
        const bool finished = logic->CollectItemIsFinished(i);
        // Number and tick exclude each other: a finished target shows only the tick, an open one
        // only the number.
        Activate(slot.count.get(), !finished);
        Activate(slot.finish.get(), finished);
        // Shows what is still to be collected: a target of 30 with 12 collected gives 18.
        // Collecting more than needed would give a negative number, so it stops at 0.
        if (!finished) SetNumber(slot.count.get(), std::max(0, item.targetNum - item.currentNum));
    }
    const bool timeStage = IsTimeRewardStage();
    // A time reward stage swaps the target list, the step number and the normal board for the
    // reward board. Both directions are set each time, because the same bar serves stages of
    // either kind.
    if (m_verticalList) m_verticalList->gameObject()->SetActive(!timeStage);
    Activate(m_stepNum.get(), !timeStage);
    if (m_normalBoard) m_normalBoard->gameObject()->SetActive(!timeStage);
    if (m_rewardBoard) m_rewardBoard->gameObject()->SetActive(timeStage);
    if (timeStage) {
        if (m_durationNum) m_durationNum->text = GetStageDurationStr();
        if (m_rewardText) m_rewardText->text = std::to_string(logic->GetStageRewardCoin());
        if (m_timeSlider) m_timeSlider->fillAmount = 1.0f;
        if (m_timeLine) m_timeLine->SetLocalEulerAngles({0, 0, 90});
    }
    // Ends a low-step pulse left over from earlier play. Stopping it may leave the number at some
    // in-between size, so the scale is put back as well.
    if (m_stepPulse) m_stepPulse->Stop();
    if (m_stepNum) m_stepNum->transform()->localScale = engine::Vector3::one();
}

std::string UIGameTop::GetStageDurationStr() const {
    GameLogic* logic = GameLogic::Instance();
    // Without a GameLogic, or once the time has run below zero, the text is "0". The cast cuts off
    // the fraction, so 9.8 seconds reads "9".
    const float seconds = logic ? std::max(0.0f, logic->GetTimeStageDuration()) : 0.0f;
    return std::to_string(static_cast<int>(seconds));
}

void UIGameTop::OnUpdate() {
    GameLogic* logic = GameLogic::Instance();
    // Only a time reward stage needs work per frame; the step number and targets of other stages
    // change on events.
    if (!logic || !logic->Available() || !IsTimeRewardStage()) return;
    const float duration = static_cast<float>(GlobalVars::CurStageData->StageDuration);
    // A zero duration (refused by the stage check, but a bar must never divide by it) draws empty.
    const float fill = duration > 0.0f ? std::clamp(logic->GetTimeStageDuration() / duration, 0.0f, 1.0f) : 0.0f;
    if (m_durationNum) m_durationNum->text = GetStageDurationStr();
    if (m_timeSlider) m_timeSlider->fillAmount = fill;
    const int code = ProjectCode();
    // In these two projects the line on the time bar is turned a further quarter circle.
    const float extra = (code == 109 || code == 1092) ? 90.0f : 0.0f;
    // The line follows the end of the filled part. With 45 of 60 seconds the fill is 0.75 and the
    // angle 270 degrees, or 360 with the extra quarter.
    if (m_timeLine) m_timeLine->SetLocalEulerAngles({0, 0, 360.0f * fill + extra});
}

// ---- Steps and targets ----------------------------------------------------------------------

void UIGameTop::OnStepChange() {
    if (m_lockStepNum || !m_stepNum) return;
    GameLogic* logic = GameLogic::Instance();
    if (!logic || !logic->Available()) return;
    const int left = logic->Board().leftSteps;
    // Only the last five steps get an animation on the number; above that the text just changes.
    // Within them the pulse runs only while the game is in its playing state, otherwise a single
    // animation plays and the scale is restored.
    if (left <= 5) {
        if (logic->GetGameFlow() == TGameFlow::EGameState_Playing) {
            // The pulse stops while the counter takes the step, and starts again from its
            // first frame once the step's animation has ended.
            if (m_stepPulse) m_stepPulse->Stop();
            m_stepNum->transform()->localScale = engine::Vector3::one();
            // The callback holds its own Ref and tests it, because the animation may end after the
            // number has been destroyed.
            engine::Ref<engine::Animation> pulse = m_stepPulse;
            AgileManager::Mode2("StepNum_Minus", m_stepNum->gameObject())
                .OnAllComplete([pulse] {
                    if (pulse) pulse->Play();
                })
                .Play();
        } else {
            engine::Ref<engine::Transform> t = m_stepNum->transform();
            AgileManager::Mode2("StepNum_Minus1", m_stepNum->gameObject())
                .OnAllComplete([t] {
                    if (t) t->localScale = engine::Vector3::one();
                })
                .Play();
        }
    }
    // A local that hides the member of the same name. It is the number now on screen, which may be
    // a value halfway through a running count.
    int shown = left;
    try {
        shown = std::stoi(m_stepNum->text);
    } catch (const std::exception&) {
        // Text that is no number, or is too large for an int, counts as already correct: the
        // difference becomes 0 and the number is set directly.
        shown = left;
    }
    const int diff = std::abs(shown - left);
    // Larger jumps count up or down at a tenth of a second per step: from 10 to 15 takes 0.5
    // seconds. A change of one step is set at once.
    if (diff >= 2) GameExtensions::DONumber(m_stepNum.get(), static_cast<float>(left), 0.1f * static_cast<float>(diff));
    else SetNumber(m_stepNum.get(), left);
}

void UIGameTop::RefreshCollectTarget(int index, bool isAddCollect) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || !logic->Available() || index < 0 || index >= kSlotCount) return;
    // A reference, since the counters raised below belong to the board and not to a copy. The
    // index is checked above, so a bad one changes nothing.
    StageData::CollectItem& item = logic->Board().CollectTargets[static_cast<std::size_t>(index)];
    CollectSlot& slot = m_collects[static_cast<std::size_t>(index)];
    if (isAddCollect) {
        GameAudioManager::PlaySound("sound_collect");
        ++item.temp_currentNum;
    } else {
        // The other case raises the target instead of the collected amount, so the number still to
        // collect grows by one and no collect sound plays.
        ++item.temp_targetNum;
    }
    // Asked after the counters have changed, so that the result covers this very piece. Both
    // branches set tick and number, because a raised target can make a finished slot open again.
    if (logic->CollectItemIsFinished(index)) {
        Activate(slot.count.get(), false);
        Activate(slot.finish.get(), true);
        GameAudioManager::PlaySound("sound_collect_finished");
    } else {
        Activate(slot.finish.get(), false);
        Activate(slot.count.get(), true);
        // Counts to the difference of the temp_ counters, whereas RefreshGameInfo uses targetNum
        // and currentNum. With a temp_ target of 20 and 7 collected the text runs to 13 in 0.3
        // seconds.
        if (slot.count)
            GameExtensions::DONumber(slot.count.get(), static_cast<float>(std::max(0, item.temp_targetNum - item.temp_currentNum)), 0.3f);
    }
}

engine::Vector3 UIGameTop::GetCollectPosition(int index) const {
    engine::Transform* t = GetCollectTrans(index);
    // A bad index or a slot without an icon gives the zero vector, which a caller cannot tell from
    // a real position there. GetCollectTrans gives null in the same case.
    return t ? t->position() : engine::Vector3::zero();
}

engine::Transform* UIGameTop::GetCollectTrans(int index) const {
    if (index < 0 || index >= kSlotCount) return nullptr;
    const engine::Image* icon = m_collects[static_cast<std::size_t>(index)].icon.get();
    return icon ? icon->transform() : nullptr;
}

engine::Vector3 UIGameTop::GetRewardPosition() const {
    return m_rewardIcon ? m_rewardIcon->position() : engine::Vector3::zero();
}

engine::Transform* UIGameTop::GetCoinTrans() const { return m_goldTrans.get(); }

void UIGameTop::RefreshRewardCount() {
    GameLogic* logic = GameLogic::Instance();
    if (logic && m_rewardText) m_rewardText->text = std::to_string(logic->GetStageRewardCoin());
}

void UIGameTop::SwitchCoinAndTarget(bool showCoin) {
    // Both sides go back to full size first, so that an animation cut short earlier does not leave
    // one of them shrunk.
    if (m_verticalList) m_verticalList->localScale = engine::Vector3::one();
    if (m_goldTrans) m_goldTrans->localScale = engine::Vector3::one();
    if (showCoin) {
        GameLogic* logic = GameLogic::Instance();
        if (m_goldText && logic) m_goldText->text = std::to_string(logic->GetFinishRewardCoin());
        // The coin object is switched on before its animation starts, as the other branch leaves
        // it inactive. The target list is not switched off here; only its hiding animation is
        // played.
        if (m_goldTrans) m_goldTrans->gameObject()->SetActive(true);
        AgileManager::Mode2("UIGameLeft_HideTarget", m_verticalList ? m_verticalList->gameObject() : nullptr).Play();
        AgileManager::Mode2("UIGameLeft_ShowCoin", m_goldTrans ? m_goldTrans->gameObject() : nullptr).Play();
    } else {
        AgileManager::Mode2("UIGameLeft_ShowTarget", m_verticalList ? m_verticalList->gameObject() : nullptr).Play();
        if (m_goldTrans) m_goldTrans->gameObject()->SetActive(false);
    }
}

void UIGameTop::OnGetMoney() {
    GameLogic* logic = GameLogic::Instance();
    // Changes the number alone. The coin display becomes visible through SwitchCoinAndTarget,
    // which reads the same value when it opens.
    if (m_goldText && logic) m_goldText->text = std::to_string(logic->GetFinishRewardCoin());
}

void UIGameTop::PlayTimeEndEffect(const std::function<void()>& action) {
    // The action runs at once, before this call returns, so the caller must be ready for its
    // effects by then. An empty function is skipped.
    if (action) action();
}

// ---- Boosters -------------------------------------------------------------------------------

bool UIGameTop::SlotInRecord(int index) const {
    const HollowtopSettingData* s = HollowtopSettingData::Instance();
    static const HollowtopSettingData fallback;
    const HollowtopSettingData& setting = s ? *s : fallback;
    // The index must fit both arrays, since a slot needs an item and an unlock stage. With four
    // boosters but three stages, index 3 counts as missing.
    return index >= 0 && index < static_cast<int>(setting.InGameBoosters.size()) &&
           index < static_cast<int>(setting.InGameBoosterLevel.size());
}

GameItem UIGameTop::SlotItem(int index) const {
    if (!SlotInRecord(index)) return GameItem::None;
    return HollowtopSettingData::Instance()->InGameBoosters[static_cast<std::size_t>(index)];
}

bool UIGameTop::SlotLocked(int index) const {
    if (!SlotInRecord(index)) return true;
    const LocalUser* user = LocalUser::Current();
    // Without a user the player counts as being at stage 1. The comparison is strict, so a booster
    // with unlock stage 5 opens as soon as stage 5 is available.
    return (user ? user->AvailabeStage : 1) < HollowtopSettingData::Instance()->InGameBoosterLevel[static_cast<std::size_t>(index)];
}

void UIGameTop::RefreshItem() {
    for (int i = 0; i < kSlotCount; ++i) {
        BoosterSlot& b = m_boosters[static_cast<std::size_t>(i)];
        if (!b.button) continue;
        // A slot beyond the record's arrays (a short remote record) hides.
        if (!SlotInRecord(i)) {
            if (!m_loggedShortRecord) {
                m_loggedShortRecord = true;
                GameDebug::LogError(kTag, "HollowtopSettingData holds fewer than four in-level boosters with unlock stages; slot " +
                                              std::to_string(i + 1) + " and later hide");
            }
            b.button->gameObject()->SetActive(false);
            Activate(b.shadow.get(), false);
            continue;
        }
        // Switched on again explicitly, so that a slot hidden by an earlier short record returns
        // once the record covers it.
        b.button->gameObject()->SetActive(true);
        Activate(b.shadow.get(), true);
        const GameItem item = SlotItem(i);
        const bool locked = SlotLocked(i);
        Activate(b.lock.get(), locked);
        Activate(b.icon.get(), !locked);
        Activate(b.countBg.get(), !locked);
        if (b.icon) AppExtensions::SetSprite(b.icon.get(), GameUitil::GetPurchasedItemImg(item));
        const int count = GameUserItemManager::GetItemCount(item);
        // With none owned the badge turns into a plus and the number below is hidden. A tap on
        // such a slot leads to the purchase window.
        if (b.countBg) AppExtensions::SetSprite(b.countBg.get(), count > 0 ? "g_item_number_bg" : "g_plus");
        if (b.count) {
            // A locked slot hides its number even when the player already owns some of that
            // booster.
            b.count->gameObject()->SetActive(count > 0 && !locked);
            b.count->text = std::to_string(count);
        }
    }
}

void UIGameTop::OnClickBooster(int index, bool force) {
    GameLogic* logic = GameLogic::Instance();
    if (!logic || index < 0 || index >= kSlotCount) return;
    // In a time reward stage taps count only after the start and while the clock is in play. The
    // purchase callback passes force, because the player has already paid and the booster should
    // start regardless.
    if (IsTimeRewardStage() && !force && !(logic->IsStartTimeReward && logic->IsTimeRewardPlaying)) return;
    // Stored before the checks that follow, as OnUseItem uses it to find the button to copy.
    currentIndex = index;
    // While a booster is in use, a tap on any slot cancels it and does not switch to the other
    // one. Nothing has been spent at this point.
    if (logic->UsingItem != GameItem::None || m_isUsingItem) {
        OnUseItem(false);
        return;
    }
    if (!SlotInRecord(index)) return;
    if (SlotLocked(index)) {
        LevelWindowSupport::ShowTips(LocalizationManager::GetLocalizationStr("Tip_BoosterLocked"), 2.0f);
        return;
    }
    const GameItem item = SlotItem(index);
    if (GameUserItemManager::GetItemCount(item) > 0) {
        // Arms SelectTarget for one use. UsingItem has to be set before OnUseItem, which reads the
        // icon, name and description from it. The count is lowered only when the booster takes
        // effect.
        m_isItemUsed = false;
        logic->UsingItem = item;
        OnUseItem(true);
        return;
    }
    // The callback runs after a completed purchase. It refreshes the counts and repeats the tap,
    // which now finds the item owned and starts it without a second tap by the player.
    UIBuyItem::ShowBuyItem(item, [this, index] {
        RefreshItem();
        OnClickBooster(index, true);
    });
}

void UIGameTop::OnUseItem(bool isUsing) {
    GameLogic* logic = GameLogic::Instance();
    if (isUsing) {
        // A repeated start changes nothing, so there is one lifted copy and one mask at a time.
        if (m_isUsingItem) return;
        m_isUsingItem = true;
        const GameItem item = logic ? logic->UsingItem : GameItem::None;
        const std::string name = LevelWindowSupport::ItemName(item);
        Activate(m_imageInfo.get(), true);
        if (m_boosterIcon) AppExtensions::SetSprite(m_boosterIcon.get(), GameUitil::GetPurchasedItemImgBig(item));
        if (m_boosterName) m_boosterName->text = LocalizationManager::GetLocalizationStr(name);
        if (m_boosterDes) m_boosterDes->text = LocalizationManager::GetLocalizationStr("Des_" + name);
        // Only the shuffle needs a confirm button; the other boosters wait for a cell on the
        // board, which arrives through SelectTarget.
        Activate(m_resortItemBtn.get(), item == GameItem::ItemInGame_Resort);
        // The clicked button is lifted above the mask as a copy that cannot be pressed.
        const BoosterSlot& b = m_boosters[static_cast<std::size_t>(std::clamp(currentIndex, 0, kSlotCount - 1))];
        if (b.button && m_frontObjs) {
            engine::GameObject* copy = engine::GameObject::Instantiate(b.button->gameObject(), m_frontObjs.get());
            if (copy) {
                // The copy has a different parent from the original, so its world position is
                // copied to make it cover the original button exactly.
                copy->transform()->SetPosition(b.button->transform()->position());
                if (engine::Transform* shadow = AppExtensions::FindTransform(copy->transform(), "Shadow"))
                    shadow->gameObject()->SetActive(false);
                if (auto* button = copy->GetComponent<engine::Button>()) button->interactable = false;
                m_boosterCopy = copy;
            }
        }
        ShowMask(false);
        if (logic && logic->GetGameMode() == GameMode::League)
            VerovArozizizAnalytics::Track_champion_progress(GlobalVars::CurStageNum, "UseItem", name);
    } else {
        // Ending twice does no harm: the second call returns here and does not play the hiding
        // animation again.
        if (!m_isUsingItem) return;
        m_isUsingItem = false;
        Activate(m_imageInfo.get(), false);
        Activate(m_resortItemBtn.get(), false);
        // After this the chosen booster is forgotten. Callers that still need to know it must read
        // UsingItem before they call OnUseItem(false), as SelectTarget does.
        if (logic) logic->UsingItem = GameItem::None;
        if (m_boosterCopy) engine::Object::Destroy(m_boosterCopy.get());
        m_boosterCopy = nullptr;
        HideMask({});
    }
    // Tells the game logic that the bar is in the foreground while a booster is chosen, and
    // releases it when the use ends. The early returns above leave the flag as it is.
    if (logic) logic->HasPopUI = m_isUsingItem;
}

void UIGameTop::SelectTarget(int x, int y) {
    GameLogic* logic = GameLogic::Instance();
    // After a booster has worked, further cells are ignored until OnClickBooster arms the next
    // use.
    if (!logic || m_isItemUsed) return;
    logic->ClearHelpPoint();
    const GameItem item = logic->UsingItem;
    bool applied = false;
    switch (item) {
        case GameItem::ItemInGame_Hammer:
            applied = logic->HammerEat(x, y);
            if (applied) GameAudioManager::PlaySound("sound_usehammer");
            break;
        case GameItem::ItemInGame_EatLineHor:
            applied = logic->InGameBoosterLineHorEat(x, y);
            if (applied) GameAudioManager::PlaySound("sound_useeatlinehor");
            break;
        case GameItem::ItemInGame_EatLineVer:
            applied = logic->InGameBoosterLineVerEat(x, y);
            if (applied) GameAudioManager::PlaySound("sound_useeatlinever");
            break;
        // Covers no booster as well as the shuffle, which is confirmed by its own button; a tap on
        // a cell leaves the current use open.
        default: return;
    }
    // The use ends whether or not the cell accepted the booster. The item was copied above because
    // this call resets UsingItem.
    OnUseItem(false);
    // A cell that refused the booster costs nothing: the count is lowered only below, after the
    // effect has been applied.
    if (!applied) return;
    m_isItemUsed = true;
    GameUserItemManager::UseItem(item, 1, "InGame");
    RefreshItem();
}

void UIGameTop::OnClickResort() {
    GameLogic* logic = GameLogic::Instance();
    // A press counts only while the shuffle is the chosen booster. OnUseItem(false) at the end
    // resets UsingItem, so a further press stops here.
    if (!logic || logic->UsingItem != GameItem::ItemInGame_Resort) return;
    logic->PlayBigResortEffect();
    logic->PlayAutoResortEffect();
    Activate(m_resortItemBtn.get(), false);
    GameUserItemManager::UseItem(GameItem::ItemInGame_Resort, 1, "InGame");
    RefreshItem();
    OnUseItem(false);
}

void UIGameTop::OnClickMask() {
    GameLogic* logic = GameLogic::Instance();
    if (logic && logic->UsingItem != GameItem::None) OnUseItem(false);
}

void UIGameTop::OnClickStart() {
    if (m_startTimeStageBoard) m_startTimeStageBoard->gameObject()->SetActive(false);
    // The start follows one second after the panel closes. GameLogic is looked up when the delay
    // ends, not captured now, since the level may be gone by then.
    Timer::AddDelayFunc(1.0f, [] {
        if (GameLogic* logic = GameLogic::Instance()) logic->StartRewardGame();
    });
}

// ---- Masks ----------------------------------------------------------------------------------

void UIGameTop::ShowMask(bool full) {
    // The layout comes first because it switches the mask off whenever it has to lay it out anew.
    // Called after the activation below, it would hide the mask again.
    UIAreaMask();
    engine::Transform* board = BoardMask();
    // A full mask dims the board as well, so the board mask goes above the board's pieces;
    // otherwise it goes below them and only dims the background inside the hole.
    engine::Transform* canvasHolder = board ? board->parent() : nullptr;
    if (auto* canvas = canvasHolder ? canvasHolder->gameObject()->GetComponent<engine::Canvas>() : nullptr)
        canvas->sortingOrder = full ? 100 : -6;
    if (board) AgileManager::Mode2("Dialog_MaskShow", board->gameObject()).Play();
    if (m_mask) m_mask->gameObject()->SetActive(true);
    AgileManager::Mode2("Dialog_MaskShow", m_mask ? m_mask->gameObject() : nullptr).Play();
}

void UIGameTop::HideMask(std::function<void()> callBack) {
    // The callback keeps its own Ref, so it can test whether the mask still exists when the
    // animation ends.
    engine::Ref<engine::Transform> mask = m_mask;
    AgileManager::Mode2("Dialog_MaskHide", mask ? mask->gameObject() : nullptr)
        .OnAllComplete([mask, callBack = std::move(callBack)] {
            // The caller's function runs first, while the mask object is still active; the mask is
            // switched off after it.
            if (callBack) callBack();
            if (mask) mask->gameObject()->SetActive(false);
        })
        .Play();
    if (engine::Transform* board = BoardMask()) AgileManager::Mode2("Dialog_MaskHide", board->gameObject()).Play();
}

void UIGameTop::UIAreaMask() {
    GameLogic* logic = GameLogic::Instance();
    const bool resort = logic && logic->UsingItem == GameItem::ItemInGame_Resort;
    // The layout depends on the stage and on whether the shuffle is in use, so it is repeated only
    // when one of them changes. Another change that affects the hole, such as a different screen
    // shape within a stage, would have to be added to this test.
    if (GlobalVars::CurStageNum == lastStage && resort == lastFullMask) return;
    lastStage = GlobalVars::CurStageNum;
    lastFullMask = resort;
    ++m_layoutCount;
    engine::Transform* board = BoardMask();
    if (m_mask) m_mask->gameObject()->SetActive(false);
    PlaceOverBoard(m_mask.get());
    PlaceOverBoard(board);
    // The shuffle acts on the whole board, so nothing is left open: every size is 0.
    float w = 0.0f, h = 0.0f;
    if (!resort) {
        int cols = BoardGeometry::BlockAreaWidth;
        int rows = BoardGeometry::BlockAreaHeight;
        // A screen narrower than the design shows the board with a cell's margin around it.
        const ScreenAdaption* screen = ScreenAdaption::Instance();
        if (screen && screen->Aspect > 0.0f && screen->Aspect < screen->DefaultAspect) {
            // One more column and row in total leaves half a cell on each side: a board 9 cells
            // wide gets a hole 10 cells wide.
            ++cols;
            ++rows;
        }
        w = BoardGeometry::BLOCKWIDTH * static_cast<float>(cols);
        h = BoardGeometry::BLOCKHEIGHT * static_cast<float>(rows);
    }
    // "Mask_Y" and "Mask_X" sit at the mask's centre; shrunk by the hole's size, their edges
    // turn to the hole's edges, where the upper and lower pieces and the side pieces start. The
    // side pieces are as high as the hole.
    if (m_maskY) m_maskY->sizeDelta = {0, -h};
    if (m_maskX) m_maskX->sizeDelta = {-w, 0};
    for (engine::RectTransform* side : {m_maskLeft.get(), m_maskRight.get()})
        if (side) side->sizeDelta = {side->sizeDelta.x, h};
    // The board's own mask takes the opposite part: it covers just the hole, while the pieces
    // above cover what lies around it.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(board)) rect->sizeDelta = {w, h};
}

// ---- Settings fan ---------------------------------------------------------------------------

void UIGameTop::OnClickSetting() {
    if (m_showSetting) {
        HideSetting();
        return;
    }
    GameLogic* logic = GameLogic::Instance();
    // A finished stage does not open the fan any more, but an open one can still be folded by the
    // check above.
    if (logic && logic->IsStageFinish()) return;
    ShowSetting();
}

void UIGameTop::ShowSetting() {
    // Set at once, while HideSetting clears it only after its mask has faded. A tap on the button
    // during the fade therefore does not open the fan.
    m_showSetting = true;
    // The fan and its button move under the front objects for as long as the fan is open.
    // HideSetting returns both with ResetMemoryParent, so the two calls have to stay paired.
    if (m_settingBoard && m_frontObjs) AppExtensions::SetMemoryParent(m_settingBoard.get(), m_frontObjs.get());
    if (m_settingBtn && m_frontObjs) AppExtensions::SetMemoryParent(m_settingBtn.get(), m_frontObjs.get());
    const bool variant1132 = ProjectCode() == 1132;
    const std::array<engine::RectTransform*, 3> buttons = {m_musicBtn.get(), m_soundBtn.get(), m_quitBtn.get()};
    // Times and heights go by position with the buttons: music arrives first at its height after
    // 0.15 seconds, quit last after 0.25. All three start together.
    const std::array<float, 3> times = {0.15f, 0.2f, 0.25f};
    const std::array<float, 3> ys = variant1132 ? std::array<float, 3>{-135, -252, -374} : std::array<float, 3>{-30, -190, -350};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::RectTransform* b = buttons[i];
        if (!b) continue;
        engine::Tweens::Scale(b, 1.0f, times[i]).SetEase(engine::Ease::InSine);
        // The tween reads and writes through a Ref, so a button destroyed on the way is skipped.
        // Only the height is driven; x is read afresh on each step and kept.
        engine::Ref<engine::RectTransform> ref = b;
        engine::Tweens::To([ref] { return ref ? ref->anchoredPosition.y : 0.0f; },
                           [ref](float y) {
                               if (ref) ref->anchoredPosition = {ref->anchoredPosition.x, y};
                           },
                           ys[i], times[i])
            .SetEase(engine::Ease::InSine);
    }
    // The 1132 layout leaves the settings button itself unchanged. HideSetting has the same
    // condition, so growth and turn are undone exactly where they were applied.
    if (!variant1132 && m_settingBtn) {
        engine::Tweens::Scale(m_settingBtn.get(), 1.0f, 0.25f).SetEase(engine::Ease::InSine);
        engine::Tweens::LocalRotate(m_settingBtn.get(), {0, 0, 360}, 0.25f, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::InSine);
    }
    ShowSettingMask();
}

void UIGameTop::HideSetting() {
    const bool variant1132 = ProjectCode() == 1132;
    const std::array<engine::RectTransform*, 3> buttons = {m_musicBtn.get(), m_soundBtn.get(), m_quitBtn.get()};
    const std::array<float, 3> times = {0.15f, 0.2f, 0.25f};
    // All three buttons fold to one shared height, so a single value replaces the three used for
    // opening. The times are those of ShowSetting.
    const float y = variant1132 ? -16.0f : 130.0f;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::RectTransform* b = buttons[i];
        if (!b) continue;
        engine::Tweens::Scale(b, 0.5f, times[i]).SetEase(engine::Ease::InSine);
        engine::Ref<engine::RectTransform> ref = b;
        engine::Tweens::To([ref] { return ref ? ref->anchoredPosition.y : 0.0f; },
                           [ref](float v) {
                               if (ref) ref->anchoredPosition = {ref->anchoredPosition.x, v};
                           },
                           y, times[i])
            .SetEase(engine::Ease::InSine);
    }
    if (!variant1132 && m_settingBtn) {
        // Goes back to the size the button has while the fan is closed and turns the other way
        // round.
        engine::Tweens::Scale(m_settingBtn.get(), 0.61f, 0.25f).SetEase(engine::Ease::InSine);
        engine::Tweens::LocalRotate(m_settingBtn.get(), {0, 0, -360}, 0.25f, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::InSine);
    }
    // The parents are restored only after the mask has faded, so that the buttons stay among the
    // front objects while they fold. Clearing m_showSetting here lets the next tap open the fan
    // again.
    HideSettingMask([this] {
        m_showSetting = false;
        if (m_settingBtn) AppExtensions::ResetMemoryParent(m_settingBtn.get());
        if (m_settingBoard) AppExtensions::ResetMemoryParent(m_settingBoard.get());
    });
}

void UIGameTop::ShowSettingMask() {
    if (m_maskSetting) m_maskSetting->gameObject()->SetActive(true);
    AgileManager::Mode2("Dialog_MaskShow", m_maskSetting ? m_maskSetting->gameObject() : nullptr).Play();
}

void UIGameTop::HideSettingMask(std::function<void()> callBack) {
    engine::Ref<engine::Transform> mask = m_maskSetting;
    AgileManager::Mode2("Dialog_MaskHide", mask ? mask->gameObject() : nullptr)
        .OnAllComplete([mask, callBack = std::move(callBack)] {
            // As in HideMask, the function runs before the mask is switched off, so the fan is
            // already back in its old place when the mask object goes inactive.
            if (callBack) callBack();
            if (mask) mask->gameObject()->SetActive(false);
        })
        .Play();
}

void UIGameTop::OnClickQuit() {
    GameLogic* logic = GameLogic::Instance();
    // The give-up window is offered only while the stage is still undecided. The fan folds in
    // either case, so a press after the end just closes it.
    if (logic && !logic->IsStageFinish()) LevelWindowSupport::PopGiveUp();
    HideSetting();
}

void UIGameTop::OnClickMusic() {
    // The state lives in App, not in the bar. Each press flips it and RefreshBtn then reads it
    // back, so the icon shows what App reports.
    if (App::OpenMusic()) {
        App::SetOpenMusic(false);
        GA::LogEvent("Music:Action:Close");
    } else {
        App::SetOpenMusic(true);
        GA::LogEvent("Music:Action:Open");
    }
    RefreshBtn();
}

void UIGameTop::OnClickSound() {
    if (App::OpenSFX()) {
        // Unlike the music switch, this one also writes the choice to DB here, as 0 for off and 1
        // for on. Both places have to change together.
        DB::SetInt("SoundOpen", 0);
        App::SetOpenSFX(false);
        GA::LogEvent("Sound:Action:Close");
    } else {
        DB::SetInt("SoundOpen", 1);
        App::SetOpenSFX(true);
        GA::LogEvent("Sound:Action:Open");
    }
    RefreshBtn();
}

void UIGameTop::RefreshBtn() {
    if (m_soundBtn)
        AppExtensions::SetSprite(m_soundBtn->gameObject()->GetComponent<engine::Image>(),
                                 App::OpenSFX() ? "g_btn_sound_on" : "g_btn_sound_off");
    if (m_musicBtn)
        AppExtensions::SetSprite(m_musicBtn->gameObject()->GetComponent<engine::Image>(),
                                 App::OpenMusic() ? "g_btn_music_on" : "g_btn_music_off");
}

// ---- Skin and bottom bar --------------------------------------------------------------------

void UIGameTop::RefreshBoardColor() {
    // The suffix comes from the current stage's difficulty, so this has to run again for each
    // stage; OnPreShow does that. Every base name used here needs a sprite for each of the three
    // forms.
    const std::string suffix = DifficultySuffix();
    AppExtensions::SetSprite(m_boardTop.get(), topImgStr + suffix);
    AppExtensions::SetSprite(m_boosterContent.get(), bottomImgStr + suffix);
    for (auto& star : m_moveStars) AppExtensions::SetSprite(star.get(), starShortStr + suffix);
    for (auto& star : m_targetStars) AppExtensions::SetSprite(star.get(), starLongStr + suffix);
    for (BoosterSlot& b : m_boosters) AppExtensions::SetSprite(b.shadow.get(), shadowStr + suffix);
    const int code = ProjectCode();
    // In these two projects the target board, the step board and the settings button change with
    // the difficulty too; elsewhere they keep the sprite of the template.
    if (code == 109 || code == 1092) {
        AppExtensions::SetSprite(m_targetBoard.get(), topInsideImgStr + suffix);
        AppExtensions::SetSprite(m_stepBg.get(), topInsideImgStr + suffix);
        if (m_settingBtn)
            AppExtensions::SetSprite(m_settingBtn->gameObject()->GetComponent<engine::Image>(), "c_setting_btn" + suffix);
    }
}

void UIGameTop::PlayShowBottom() {
    // Both bottom bar moves share m_tween. Ending the old one first keeps two moves from pulling
    // the bar in opposite directions, and the new one starts from wherever the bar is now.
    m_tween.Kill();
    if (m_boardBottom) m_tween = engine::Tweens::LocalMove(m_boardBottom.get(), {0, 0, 0}, 0.3f).SetEase(engine::Ease::OutFlash);
}

void UIGameTop::PlayHideBottom() {
    m_tween.Kill();
    if (m_boardBottom)
        m_tween = engine::Tweens::LocalMove(m_boardBottom.get(), {0, -300, 0}, 0.3f).SetEase(engine::Ease::InFlash);
}
