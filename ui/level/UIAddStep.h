#pragma once
// The offer to continue a level that ran out of steps: buy more steps with diamonds (the price
// rising with each paid purchase in the level), take steps for a rewarded ad (twice per level at
// most, on later stages only), or spin the step wheel for an ad or for diamonds. It lists the
// targets still open; closing it loses the level for good.
//
// Open records the pop and shows the window when a window manager holds it. Buy and Decline are
// the tools' and headless runs' presses: they act on the window when it is up and on the match
// controller directly when only the record is.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "framework/settings/records/MatchConfig.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Image;
class Text;
class Transform;
}  // namespace engine

class UIAddStep final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIAddStep";
    enum class AddStepType { AUser = 0, BUser = 1, CUser = 2 };
    struct CollectTargetItem {
        engine::Ref<engine::Transform> trans;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Image> img;
    };
    static constexpr int m_eachGameAdsAddStep = 2;
    static constexpr int kGroupCount = 5;

    // Step packs taken for ads in this level; the match controller resets it with the level.
    static inline int m_AdsAddStepCount = 0;
    static void ClearDataEachGame() { m_AdsAddStepCount = 0; }

    // The offer of the current state's window manager; null when it holds none.
    static UIAddStep* Current();
    static void Open();
    // The player buys `steps` steps, with money or by an ad (tools and headless runs).
    static bool Buy(int steps, bool byAds);
    // The player closes the offer: the loss is final.
    static bool Decline();

    // The offer shown after `paidPurchases` paid purchases: clamped to the last of `offers`
    // entries; -1 when there are none.
    static int OfferIndex(int paidPurchases, int offers);
    // The steps of the next ad: the entry at the ads taken, clamped to the last; 0 when the table
    // is empty.
    static int AdSteps(const std::vector<int>& stepCount, int adsTaken);
    // Whether the ad button may show at all (before asking the ad service).
    static bool AdButtonAllowed(int adsTaken, int curStageNum, int projectCode, bool earlyBuyer);
    // The badge sprite of the ad button.
    static std::string AdBadge(int adsTaken) { return "g_addstepdraw_bg00" + std::to_string(m_eachGameAdsAddStep - adsTaken); }

    // World position of "Add5StepBtn": the added-steps flights start there.
    engine::Vector3 AddStepBtnPos() const;
    const AddStepConfig& CurrentConfig() const { return currentConfig; }
    int CurrentStepCount() const { return m_CurrentStepCount; }
    AddStepType CurAddStepType() const { return m_curAddStepType; }
    // Recomputes the layout group of the ad-button test, as the window's creation does.
    AddStepType RefreshAddStepType();
    // The layout of a group of the ad-button test; A for a group without one (logged).
    static AddStepType LayoutOfGroup(int group);

    void AddStep();
    void AddStepByVideo();
    void DrawStepByVideo();
    void OnClose();
    // Toggles between the offer and a look at the board.
    void SetColor(float alpha);
    void OnMoneyChange();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnHideOver() override;

private:
    void Skin();
    void RefreshTargets();
    void RefreshStepBtns();
    void RefreshAddStep();
    void ShowBoardMask();
    void HideBoardMask(bool withAnim);

    AddStepConfig currentConfig;
    bool m_hasConfig = false;
    AddStepType m_curAddStepType = AddStepType::AUser;
    // Where the template puts the step button (the B layout moves it up from there).
    engine::Vector2 m_add5StepBtnPos;
    int m_CurrentStepCount = 0;
    bool m_useMoney = false;
    std::array<CollectTargetItem, 4> collectTargetItems;
    engine::Ref<engine::Transform> m_tipReturn;
    engine::Ref<engine::Transform> m_buttonMask;
    engine::Ref<engine::Transform> m_effect;
    engine::Ref<engine::Text> m_diamondText;
};
