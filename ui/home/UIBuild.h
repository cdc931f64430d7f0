#pragma once
// The build mode of the map room. It lays a build icon over every furniture place of the room on
// screen, lets the player pay coins for an offered furniture, pick one of its variants, change the
// variant of a furniture already built, and shows the reached room's progress and its rewards.
//
// Paying runs the global flow "Build_Flow" (the coins fly, the camera zooms in, the furniture
// grows in, the bar fills); changing a variant runs "Change_Flow". Both are high-priority
// contexts of the application's global flow manager and outlive the window: a purchase that
// finishes the room shows the room's rewards (the reward window replaces this one), replays the
// finished room and, after the last room, pops the all-rooms-finished window.
//
// Every step of the flows goes on even when the content lacks a piece: a furniture object
// without sprite renderers fills the bar at once, a grow animation that never calls back is
// settled by the room scene, a bundle already queued for loading is waited for by its loaded
// state, and a purchase that costs nothing flies no coins.
//
// The window is a pop window of the map, made once per map state from the template "UIBuild";
// each showing starts in Preview.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

struct CommonReward;
struct FurnitureData;
class FlowManager;
class UIResPanel;

class UIBuild final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBuild";
    static constexpr const char* kBuildFlow = "Build_Flow";
    static constexpr const char* kChangeFlow = "Change_Flow";
    static constexpr float kProgressWidth = 215.5983f;
    static constexpr float kProgressHeight = 66.0f;
    static constexpr int kIconCount = 30;
    static constexpr int kItemCount = 3;
    static constexpr int kRewardCount = 8;

    enum class BuildState { None = 0, Preview = 1, Build = 2, BuildSelect = 3, Select = 4 };

    // One icon over a furniture place.
    struct BuildIcon {
        enum class BuildIconState { Build = 0, Select = 1, Lock = 2 };
        engine::Ref<engine::Transform> trans;
        engine::Ref<engine::Button> btn;
        engine::Ref<engine::Image> img;
        engine::Ref<engine::GameObject> flag;
        engine::Ref<engine::Text> cost;
        engine::Ref<engine::GameObject> effect;
        engine::Ref<engine::GameObject> effectCircle;
        const FurnitureData* furData = nullptr;
        BuildIconState state = BuildIconState::Lock;

        void SetValue(BuildIconState iconState, const FurnitureData* furnitureData);
    };

    // One variant button of the selector.
    struct FurnitureItem {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> bg;
        engine::Ref<engine::Image> icon;

        void Show(const std::string& viewResName, int variantId, int currentId);
        void Hide();
    };

    // One reward slot of the reward tip.
    struct RewardItem {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Image> imageIcon;
        engine::Ref<engine::Text> textCount;
        engine::Ref<engine::GameObject> addFlag;

        void Refresh(const CommonReward* reward, bool showAddFlag);
    };

    // Makes the window (and the resource bar it uses) with the current window manager once its
    // templates are loaded, so the HUD and the after-level pop-up find it by name.
    static void Prepare();
    // The plus sign after reward slot i (0-based) of `count` rewards: after every reward but the
    // last one, the fourth and the eighth.
    static bool ShowAddFlag(int i, int count);
    // The global flow manager the flows run on (the application's); null without one.
    static FlowManager* Flows();

    void ChangeState(BuildState state);
    void BackState();
    void ShowSelecter(std::function<void()> finish);
    void SetLayer(engine::Transform* trans, int layer);
    void RefreshAllBuildIcon();
    void RefreshProgress();
    void RefreshFurnitureItems();
    void OnClickIcon(BuildIcon& iconObj);
    void OnClickItem(int index);
    void OnClickSelect();
    void OnClickCancle();
    void PlayUnlockEffect(bool finishRoom);
    void PlayChangeEffect();
    void PlayRewardEffect(std::function<void()> finish);
    void ProgressDoWidth(float toPercent, float time, std::function<void()> finish);
    void ShowAreaRewards();
    void HideAreaRewards();
    void SetTopActive(engine::Transform* trans, bool active);
    void SetBottomActive(engine::Transform* trans, bool active);
    void SetActiveWithAlpha(engine::Transform* trans, bool active);
    void OnBackKey() override;

    // Read by tests and tools.
    BuildState CurState() const { return m_curState; }
    bool IsUnlock() const { return m_isUnlock; }
    bool BlockHUD() const { return m_blockHUD; }
    int SelectId() const { return selectId; }
    int CurrentId() const { return currentId; }
    const FurnitureData* InHand() const { return furnitureData; }
    std::array<BuildIcon, kIconCount>& Icons() { return buildIcons; }
    const std::array<RewardItem, kRewardCount>& Rewards() const { return rewardItems; }
    // The icon named "build_flag" + furniture id; null when none shows.
    BuildIcon* IconOf(int furnitureId);
    engine::Image* ProgressImage() const { return m_progress.get(); }
    engine::Text* ProgressText() const { return m_progressText.get(); }
    engine::Transform* TipBoard() const { return m_tipBoard.get(); }
    engine::Transform* SelectorBoard() const { return selectorBoard.get(); }
    engine::Transform* IconsBoard() const { return m_iconsBoard.get(); }
    UIResPanel* ResPanel() const { return uiResPanel; }
    bool ProgressRunning() const { return m_startDoWidth; }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;

private:
    // A flow step of this window: it runs the step while the window lives, and only continues
    // the flow when the window is gone (the map state that made it was left).
    std::function<void()> Step(void (UIBuild::*step)());
    // Plays the board's show or hide animation; a hide deactivates the board when it ends.
    void PlayBoard(engine::Transform* trans, bool active, const char* showAgile, const char* hideAgile);
    // The reached room's index, and whether the room on screen is the reached one.
    static int ReachedRoom();
    static bool ViewingReachedRoom();
    // The recorded variant's view of the furniture in hand in the reached room.
    std::string RecordedViewName() const;
    // Continues the running flow of the global flow manager.
    static void GoToNextFlow();
    // The icon steps of the build flow.
    void StepFlyCoin();
    void StepReward();
    void StepBuildEffect();
    void StepBuildEndEffect();
    void StepNotFinish();
    void StepPreFinish();
    void StepFinish();
    void StepPopFinishAllRoom();
    void SetBar(float value);
    float BarValue() const;

    BuildState m_curState = BuildState::None;
    bool m_isUnlock = false;
    const FurnitureData* furnitureData = nullptr;
    int currentId = -1;
    int selectId = -1;
    int selectIndex = -1;
    std::function<void()> onFinish;
    bool m_blockHUD = false;
    std::vector<int> m_canBuildInt;
    engine::Vector3 m_coinToPos = engine::Vector3::zero();
    int m_cost = 0;

    bool m_startDoWidth = false;
    float m_startTime = 0.0f;
    float m_duration = 0.0f;
    float m_fromWidth = 0.0f;
    float m_toWidth = 0.0f;
    std::function<void()> m_onDoWidthFinish;
    float m_progressWidth = kProgressWidth;

    std::array<engine::Ref<engine::Transform>, 3> m_sortItem;
    std::array<BuildIcon, kIconCount> buildIcons;
    std::array<FurnitureItem, kItemCount> furnitureItems;
    std::array<RewardItem, kRewardCount> rewardItems;
    UIResPanel* uiResPanel = nullptr;

    engine::Ref<engine::Transform> selectorBoard;
    engine::Ref<engine::Transform> m_progressBoard;
    engine::Ref<engine::Image> m_progress;
    engine::Ref<engine::Text> m_progressText;
    engine::Ref<engine::GameObject> m_package;
    engine::Ref<engine::GameObject> m_head;
    engine::Ref<engine::Transform> m_tipBoard;
    engine::Ref<engine::Transform> m_tipContent;
    engine::Ref<engine::Text> m_textRewardTip;
    engine::Ref<engine::GameObject> m_taskBtn;
    engine::Ref<engine::Transform> areaBoard;
    engine::Ref<engine::Transform> m_iconsBoard;
    engine::Ref<engine::Transform> m_topInfoParent;
    // Lives as long as the window; the flows hold a weak copy.
    std::shared_ptr<UIBuild*> m_self = std::make_shared<UIBuild*>(this);
};
