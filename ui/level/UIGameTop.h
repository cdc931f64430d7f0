#pragma once
// The heads-up window of the level in play: steps left, up to four collection targets with their
// remaining counts, the finish reward while the end bonus runs, the clock and reward of a
// time-reward stage, the four in-level booster buttons with their counts and locks, booster-use
// mode (a mask over everything but the board, the booster's description, the tapped cell gets
// the booster), the settings fan (quit, music, sound) and the bottom bar's show and hide tweens.
//
// One bar lives in the game state's window manager; the match controller and the board reach it
// through the top bar's link (match/GameTopLink.h), which the level windows fill in with calls on
// Current(), null while no bar was made (the windowless runs of the tests and tools). The step
// counter's lock is the level's and works without a bar, so the controller can freeze and
// release it either way.

#include <array>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/settings/records/GameEnums.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Image;
class Text;
class TextGraphic;
class Button;
class Transform;
class GameObject;
}  // namespace engine

class UIGameTop final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIGameTop";
    static constexpr int kSlotCount = 4;

    UIGameTop() = default;
    // A bar dropped without its destroy hook (its manager went away first) still leaves the bus.
    ~UIGameTop() override;

    // The bar of the current state's window manager; null when there is none.
    static UIGameTop* Current();

    // ---- Level-wide switches (valid without a bar) --------------------------------------------
    // While true the step counter ignores step changes and refreshes.
    static inline bool m_lockStepNum = false;
    // Whether the level's bar is meant to be up (set by the match controller).
    static inline bool shown = false;
    static void LockStepNum() { m_lockStepNum = true; }
    static void UnlockStepNum() { m_lockStepNum = false; }
    // Shows the bar as the level starts, or hides it as the level ends, when a window manager
    // is there to hold it.
    static void SetShown(bool on);
    // The time-reward start without a bar: the level's clock starts at once.
    static bool PressStart();

    // ---- Operations the match controller and the board call ----------------------------------
    void RefreshGameInfo();
    void RefreshCollectTarget(int index, bool isAddCollect);
    engine::Vector3 GetCollectPosition(int index) const;
    engine::Transform* GetCollectTrans(int index) const;
    engine::Vector3 GetRewardPosition() const;
    void RefreshRewardCount();
    void SwitchCoinAndTarget(bool showCoin);
    void OnGetMoney();
    void OnUseItem(bool isUsing);
    void SelectTarget(int x, int y);
    void PlayShowBottom();
    void PlayHideBottom();
    void PlayTimeEndEffect(const std::function<void()>& action);
    void PlayStepEffect() {}
    engine::Transform* GetCoinTrans() const;
    void PlayLowMovesAgile() {}

    // ---- What the window shows, for tools and tests -----------------------------------------
    bool IsUsingItem() const { return m_isUsingItem; }
    bool IsItemUsed() const { return m_isItemUsed; }
    bool IsSettingShown() const { return m_showSetting; }
    int CurrentIndex() const { return currentIndex; }
    int LayoutCount() const { return m_layoutCount; }
    engine::Vector3 StepTransformPos;

    // Button presses as the player makes them (the same actions the buttons are wired to).
    void OnClickBooster(int index, bool force);
    void OnClickSetting();
    void OnClickQuit();
    void OnClickMusic();
    void OnClickSound();
    void OnClickStart();
    void OnClickResort();
    void OnClickMask();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    struct CollectSlot {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::GameObject> finish;
    };
    struct BoosterSlot {
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::GameObject> lock;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Image> countBg;
        engine::Ref<engine::Image> shadow;
    };

    void RefreshBtn();
    void RefreshItem();
    void RefreshBoardColor();
    void ShowSetting();
    void HideSetting();
    void ShowSettingMask();
    void HideSettingMask(std::function<void()> callBack);
    void ShowMask(bool full);
    void HideMask(std::function<void()> callBack);
    void UIAreaMask();
    void OnStepChange();
    std::string GetStageDurationStr() const;
    // The slot's booster and unlock stage; GameItem::None (logged once) beyond the record.
    GameItem SlotItem(int index) const;
    bool SlotLocked(int index) const;
    bool SlotInRecord(int index) const;
    // A named child below the window, found once at creation; a missing one is logged once.
    engine::Transform* Child(const char* name);
    template <class T>
    T* ChildComponent(const char* name);
    static void Activate(engine::GameObject* object, bool on);
    static void Activate(engine::Component* component, bool on);

    bool m_isUsingItem = false;
    bool m_isItemUsed = false;
    int currentIndex = 0;
    bool m_showSetting = false;
    int lastStage = -1;
    bool lastFullMask = false;
    int m_layoutCount = 0;
    engine::Tween m_tween;
    bool m_subscribed = false;
    bool m_loggedShortRecord = false;

    std::string topImgStr = "g_banner1";
    std::string topInsideImgStr = "g_board4";
    std::string bottomImgStr = "g_board6";
    std::string starShortStr = "g_board_decorate";
    std::string starLongStr = "g_board_decorate1";
    std::string shadowStr = "g_board6_shadow";

    std::array<CollectSlot, kSlotCount> m_collects;
    std::array<BoosterSlot, kSlotCount> m_boosters;
    std::array<engine::Ref<engine::Button>, 4> m_maskButtons;
    std::array<engine::Ref<engine::Image>, 2> m_moveStars;
    std::array<engine::Ref<engine::Image>, 2> m_targetStars;

    engine::Ref<engine::Transform> m_mask;
    engine::Ref<engine::RectTransform> m_maskY;
    engine::Ref<engine::RectTransform> m_maskX;
    engine::Ref<engine::RectTransform> m_maskLeft;
    engine::Ref<engine::RectTransform> m_maskRight;
    engine::Ref<engine::Transform> m_normalBoard;
    engine::Ref<engine::Transform> m_frontObjs;
    engine::Ref<engine::Transform> m_maskSetting;
    engine::Ref<engine::Transform> m_settingBoard;
    engine::Ref<engine::RectTransform> m_settingBtn;
    engine::Ref<engine::RectTransform> m_quitBtn;
    engine::Ref<engine::RectTransform> m_musicBtn;
    engine::Ref<engine::RectTransform> m_soundBtn;
    engine::Ref<engine::Text> m_stepNum;
    engine::Ref<engine::Animation> m_stepPulse;
    engine::Ref<engine::Transform> m_goldTrans;
    engine::Ref<engine::Text> m_goldText;
    engine::Ref<engine::Transform> m_verticalList;
    engine::Ref<engine::GameObject> m_resortItemBtn;
    engine::Ref<engine::Transform> m_rewardBoard;
    engine::Ref<engine::Text> m_durationNum;
    engine::Ref<engine::Text> m_rewardText;
    engine::Ref<engine::Transform> m_rewardIcon;
    engine::Ref<engine::Image> m_timeSlider;
    engine::Ref<engine::Transform> m_timeLine;
    engine::Ref<engine::Transform> m_startTimeStageBoard;
    engine::Ref<engine::GameObject> m_imageInfo;
    engine::Ref<engine::Image> m_boosterIcon;
    engine::Ref<engine::Text> m_boosterName;
    engine::Ref<engine::Text> m_boosterDes;
    engine::Ref<engine::Image> m_targetBoard;
    engine::Ref<engine::Image> m_stepBg;
    engine::Ref<engine::Image> m_boardTop;
    engine::Ref<engine::Image> m_boosterContent;
    engine::Ref<engine::Transform> m_boardBottom;
    engine::Ref<engine::GameObject> m_boosterCopy;
    std::vector<std::string> m_missing;
};
