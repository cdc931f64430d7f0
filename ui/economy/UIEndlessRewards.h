#pragma once
// The endless-rewards window: the event's chain as a column of six reward steps, of which only
// the first can be claimed. A step is free, paid for by watching an ad, or bought. Claiming the
// first step grants its rewards through the event's manager, plays them out of their icons, and
// the chain moves up by one with an animation while a new step joins at the end; clicks stay
// locked from a successful claim until that animation has ended. The window only presents and
// forwards: the chain, the clocks and the granting belong to EndlessRewardsManager.
//
// Its template sits in "ui/ui_common"; the map makes the window once the event's bundle
// "ui/ui_endlessreward" is in, so its map pop-up and the HUD button find it by name.

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "presentation/windows/UIWindowManager.h"


class UIEndlessRewards final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIEndlessRewards";
    // The event's own bundle; the window is made once it is loaded.
    static constexpr const char* kBundle = "ui/ui_endlessreward";
    static constexpr int kStepCount = 6;
    static constexpr int kRewardSlots = 3;
    // The delay before the new first step unlocks after the chain has moved.
    static constexpr float kUnlockDelay = 0.5f;

    // One reward slot of a step.
    struct UIReward {
        engine::Ref<engine::Transform> m_transform;
        engine::Ref<engine::Image> m_imageIcon;
        engine::Ref<engine::Text> m_textCount;
        engine::Ref<engine::GameObject> m_imageInfinite;

        void Show(const CommonReward& reward);
        void Hide();
        bool Shown() const;
    };

    // One step of the chain.
    struct UIItem {
        UIEndlessRewards* m_window = nullptr;
        engine::Ref<engine::Transform> m_transform;
        engine::Ref<engine::Image> m_imageBg;
        std::array<UIReward, kRewardSlots> m_rewards;
        engine::Ref<engine::Button> m_buttonClaim;
        engine::Ref<engine::Text> m_textPrice;
        engine::Ref<engine::GameObject> m_imageLocked;
        engine::Ref<engine::GameObject> m_imageAds;
        engine::Ref<engine::HorizontalLayoutGroup> m_layoutGroup;
        engine::Ref<engine::Button> m_buttonCountDown;
        engine::Ref<engine::Text> m_textCountDown;
        engine::Ref<engine::Text> m_textAdsDisable;
        engine::Ref<engine::GameObject> m_imgCheck;
        engine::Ref<engine::ParticleSystem> m_lockEffect;
        engine::Ref<engine::Animation> m_animation;
        int m_index = 0;
        EndlessRewardsManager::RewardItem m_rewardItem;
        bool m_refreshedAds = false;

        void Refresh(const EndlessRewardsManager::RewardItem& rewardItem, int index, bool refreshLockState);
        void Update();
        void SetLocked(bool locked);
        bool Locked() const;

    private:
        // The claim area of an ad step without a cool-down: claimable when the placement may
        // show and the player is to watch ads, else the "out of ads" label.
        void ShowAdsReady();
        // The claim area of an ad step while its cool-down runs.
        void ShowAdsCountDown(const std::string& countDown);
    };

    // Registers the window with the current window manager once the event's bundle and the
    // template are loaded, so the map's pop-up and the HUD button find it by name; nothing before.
    static UIEndlessRewards* Prepare();

    // Shows the manager's chain on the six steps; with `refreshLockState` every step but the
    // first is marked locked. A chain shorter than six hides the steps it lacks.
    void RefreshView(bool refreshLockState);
    void OnClickClaim(int index);

    UIItem& Item(int index) { return m_items[static_cast<std::size_t>(index)]; }

    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;

private:
    void ShowTip(const std::string& key);
    // The sequence after a granted claim, in its steps.
    void OnClaimComplete(PurchaseManager::OrderState state);
    void PlayChainMove();
    void OnChainMoved();

    engine::Ref<engine::Button> m_buttonMask;
    engine::Ref<engine::Button> m_buttonClose;
    engine::Ref<engine::Text> m_textCd;
    engine::Ref<engine::Animation> m_animation;
    std::array<UIItem, kStepCount> m_items;
    bool m_loggedShortChain = false;
    // Held by the window alone; late callbacks (an ad's answer, the unlock delay) hold a weak copy.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
