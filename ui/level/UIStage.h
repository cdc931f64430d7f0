#pragma once
// The pre-level window, the gate of every level. From the map it makes the reached stage the
// current one, shows its number, a skin and a reward ring for its difficulty, its targets and
// three pre-game booster slots, and starts the level in a new game state, taking a heart. After a
// real loss the game state's copy is the retry window: it shows which targets were reached, may
// offer a rewarded ad that adds boosters and steps, and restarts the level in place.
//
// The static entry points are the callers' (the map's start button, the match controller, the
// tools): each records the pop in the window record and pops the real window when a window
// manager holds its template. One window object lives per state, so what it keeps between shows
// (the kept selections, the loss count whose upgrade animation ran) starts fresh in each state.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "framework/settings/records/FeatureSettings.h"
#include "level/StageData.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIStage final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIStage";
    static constexpr int kSlotCount = 3;
    static constexpr int kCollectCount = 4;
    static constexpr int kMaxAdsIcons = 4;

    // One pre-game booster slot.
    class PregameItemObj {
    public:
        GameItem m_gameItem = GameItem::None;
        int itemIndex = 0;
        bool selected = false;

        void Bind(UIStage* owner, engine::Transform* root, GameItem item, int index);
        // Whether the record gives this slot a booster and an unlock stage.
        bool InRecord() const { return m_inRecord; }
        bool Locked() const;
        void OnSelect();
        void OnUnSelect(bool skipRecommed);
        void OnClickSelect();
        // Selects the slot when the recommendation key is set, the player owns the booster and
        // no infinite timer runs for it.
        void RecommedSelect();
        void Refresh();
        void UpdateTime();
        engine::Transform* Root() const { return m_root.get(); }

    private:
        UIStage* m_owner = nullptr;
        bool m_inRecord = false;
        engine::Ref<engine::Transform> m_root;
        engine::Ref<engine::Image> m_background;
        engine::Ref<engine::Image> m_item;
        engine::Ref<engine::Transform> m_countBg;
        engine::Ref<engine::Text> m_count;
        engine::Ref<engine::Transform> m_check;
        engine::Ref<engine::Transform> m_add;
        engine::Ref<engine::Transform> m_lock;
        // The booster's picture under the lock of a locked slot.
        engine::Ref<engine::Image> m_lockItem;
        engine::Ref<engine::Transform> m_infinite;
        engine::Ref<engine::Text> m_time;
    };

    // One reward ring (normal, hard or super hard).
    class RingObj {
    public:
        StageData::StageDifficuty difficuty = StageData::StageDifficuty::Normal;
        void Bind(engine::Transform* root, StageData::StageDifficuty d);
        void Refresh();
        void Update();
        void ShowInfo(bool on);
        engine::Transform* Root() const { return m_root.get(); }

    private:
        engine::Ref<engine::Transform> m_root;
        engine::Ref<engine::Transform> m_diamond;
        engine::Ref<engine::Text> m_diamondCount;
        engine::Ref<engine::Text> m_rewardBonus;
        engine::Ref<engine::Transform> m_double;
        engine::Ref<engine::Text> m_doubleTime;
        engine::Ref<engine::Transform> m_infoBoard;
        engine::Ref<engine::Transform> m_closeInfo;
        engine::Ref<engine::Text> m_tips;
        engine::Ref<engine::Text> m_element;
        engine::Ref<engine::Text> m_battlePass;
    };

    // One target cell.
    class CollectObj {
    public:
        void Bind(engine::Transform* root);
        void Hide();
        // Retry form: the reached or missed mark.
        void Refresh(bool collectFinish, const std::string& iconStr);
        // Start form: the target number.
        void Refresh(int count, const std::string& iconStr);
        engine::Transform* Root() const { return m_root.get(); }

    private:
        engine::Ref<engine::Transform> m_root;
        engine::Ref<engine::Image> m_icon;
        engine::Ref<engine::Transform> m_finish;
        engine::Ref<engine::Transform> m_unfinish;
        engine::Ref<engine::Text> m_count;
    };

    // ---- Entry points -------------------------------------------------------------------------
    // Pops the window as the current pop-up (nothing when it is already showing).
    static void PopStageInfo(bool isRetry);
    // Shows the window as a sub pop-up over the current one.
    static void PopSubStageInfo(bool isRetry);
    static void SetRecommedBooster(int index, bool open);
    static bool UsingRecommedBooster(int index);
    // The tools' retry after a loss, without a window: the controller plays the stage again.
    static bool Retry();

    // ---- Rules of the retry offer, shared with the tests --------------------------------------
    // "ItemHelp" + n for n up to 7, "ItemHelp8" from 8 on.
    static std::string RetryAdsPlacement(int loseCount);
    // The icons a reward shows: its items, plus one for its steps; at most four (`capped` tells
    // whether the reward held more).
    static int RetryRewardIconCount(const RetryAdsRewardConfig::RetryAdsRewardItem& reward, bool* capped = nullptr);
    static bool SameRetryReward(const RetryAdsRewardConfig::RetryAdsRewardItem& a,
                                const RetryAdsRewardConfig::RetryAdsRewardItem& b);
    // The stage the windows show and play; kept here so it outlives the state that loaded it.
    static const StageData* LoadCurrentStage(int stage);

    bool IsRetry() const { return isRetry; }
    void SaveSelectBoosters();
    // The booster of a slot has been bought from it: the slot is selected.
    void SelectAfterPurchase(int index);
    void StartGame();
    void OnClickAds();
    void RefreshDifficutyColor(int difficuty);
    void OnBackKey() override;
    // The close buttons: "CloseBtn" (hideLevel false) and "CloseBtn1" (true).
    void OnClickClose(bool hideLevel);
    // The info button: the setting-sail window as a sub pop-up, when this build holds it (the
    // press is logged and ignored otherwise).
    static constexpr const char* kSettingSailWindow = "UISettingSail";
    void ShowSettingSail();

    const std::string& AdsUnitId() const { return m_adsUnitId; }
    int PlayedUpgradeTime() const { return m_playedUpgradeTime; }
    // How many times the upgrade animation of the offer has run in this window's life.
    int UpgradeAnimationCount() const { return m_upgradePlays; }
    const PregameItemObj& Slot(int i) const { return pregameItemObjs[static_cast<std::size_t>(i)]; }
    PregameItemObj& Slot(int i) { return pregameItemObjs[static_cast<std::size_t>(i)]; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;

private:
    static bool WindowAvailable();
    static UIStage* Acquire();
    void ChooseStage();
    void RefreshMiddleBoard();
    void RefreshTargets(bool retryForm);
    void RefreshBottomButtons();
    void ShowRetryOffer(int loseCount);
    // Lays out a reward's icons in group "Type" + c below `groups`; the icon count.
    int LayoutReward(const RetryAdsRewardConfig::RetryAdsRewardItem& reward,
                     const std::array<engine::Ref<engine::Transform>, kMaxAdsIcons>& groups);
    void PlayUpgradeAnimation(const RetryAdsRewardConfig::RetryAdsRewardItem& previous);
    void RefreshItemsAtShow();
    void RefreshSettingSailBottom(int level);
    void RetryInPlace();
    void BackToMap();
    void SetActive(std::string_view child, bool on);
    void SetText(std::string_view child, const std::string& value);

    bool isRetry = false;
    std::array<PregameItemObj, kSlotCount> pregameItemObjs;
    std::array<bool, kSlotCount> m_keepItem{};
    std::array<CollectObj, kCollectCount> collectObj;
    RingObj m_ringN;
    RingObj m_ringH;
    RingObj m_ringVH;
    std::array<engine::Ref<engine::Transform>, kMaxAdsIcons> adsContains;
    std::array<engine::Ref<engine::Transform>, kMaxAdsIcons> adsContainsForFade;
    std::array<std::string, 3> ad_stageInserts{"GameFaileInsert1", "GameFaileInsert2", "GameFaileInsert3"};
    std::string m_adsUnitId;
    int m_playedUpgradeTime = 0;
    int m_upgradePlays = 0;
    float progressDownTotalTime = 0.0f;
    float progressDownTime = 0.0f;
    int progressStartLevel = 0;
    // A press of a close button on a retry goes back to the map once the window has hidden.
    bool m_toMapAfterHide = false;

    engine::Ref<engine::Animation> m_adsClip;
    engine::Ref<engine::Image> m_sailProgress;
};
