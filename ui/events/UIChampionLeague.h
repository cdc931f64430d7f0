#pragma once
// The champion league's windows: the league window (league level, round progress, the three
// personal reward boxes, play and help), its help window, and the start pop-up that leads to it.
// All three live in "ui/ui_hud", which the map always loads; the map makes them while the league
// runs, so its pop-ups find them and the HUD's league button opens the league window by name.

#include <array>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UIChampionLeague final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIChampionLeague";
    // Makes the three league windows and registers the league window and the tips pop-up with
    // the window openers; null without a window manager or the template.
    static UIChampionLeague* Prepare();

    // Where the reward information panel stands for box 0, 1 and 2.
    const std::array<engine::Vector3, 3> m_rewardInfoPanelPos1{
        engine::Vector3{230, 104, 0}, engine::Vector3{230, 238, 0}, engine::Vector3{230, 382, 0}};
    // The box states reported when the window was last shown.
    std::array<int, 3> rewardIndexs{0, 0, 0};
    int m_rewardIndex = 0;
    bool m_isRewardInfoActive = false;
    bool showRewardAnimation = false;

    // What the window shows, for tests and tools.
    float SliderValue() const;
    bool InputLocked() const { return m_locked > 0; }
    // A tap on box `i` (0 to 2).
    void OnClickBox(int i);
    void OnClickPlay();
    void CloseRewardInfo();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnBackKey() override;

private:
    void RefreshView();
    void ShowRewardInfo(int i);
    void OnBoxOpened(int i);

    engine::Ref<engine::Slider> m_sliderReward;
    engine::Ref<engine::Text> m_textStage;
    engine::Ref<engine::Text> m_textRound;
    engine::Ref<engine::Transform> m_panelRewardInfo;
    engine::Ref<engine::Button> m_buttonCloseTip;
    std::array<engine::Ref<engine::Image>, 3> m_rewardBars;
    std::array<engine::Ref<engine::Image>, 3> m_rewardItems;
    std::array<engine::Ref<engine::Image>, 3> m_itemAdd;
    std::array<engine::Ref<engine::Text>, 3> m_itemCountTexts;
    int m_locked = 0;
};

class UIChampionHelp final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIChampionHelp";

protected:
    void OnCreate() override;
    void OnBackKey() override;
};

class UIChampionTips final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIChampionTips";

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnBackKey() override;

private:
    engine::Ref<engine::Animation> m_animation;
    engine::Ref<engine::GameObject> m_effect;
};
