#pragma once
// The collect element event's windows, from the bundle "ui/ui_collectelement".
//
// UICollectElementTitle: the event's bar on the map HUD (the collected piece, the next reward,
// the progress and the time left), drawn from the values the title last showed. After a won
// level it plays the progress the level brought as named steps of the HUD's open flow: the
// pieces gather and fly into the bar, the bar fills, each completed level hands out its reward
// and the next reward comes up. Tapping it opens the board.
//
// UICollectElementBoard: the whole ladder, one row per event level (the last level at the top),
// the completed levels ticked, a tip bubble per reward, and a button to the rules.
//
// UICollectElementHelp: the rules, popped once per event record by the map's pop-up queue; its
// start button opens the stage window.
//
// None of them changes the ladder: everything comes from the event's manager. Both the board and
// the rules window have two skins, one for the projects 109 and 1092 and one for the others.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/windows/UIWindowManager.h"

struct CommonRewards;

// The names the title's sequence plays: pooled object, Agile animations, clips and effects.
namespace collect_title {
inline constexpr const char* kTarget = "Collect_NormalTarget";
inline constexpr const char* kAgileShow = "GetTargetShow";
inline constexpr const char* kAgileDouble = "CollectShowDouble";
inline constexpr const char* kAgileGoTo = "TargetGoTo";
inline constexpr const char* kAgileRewardFly = "TargetGoTo1";
inline constexpr const char* kAgileShowReward = "CollectElement_ShowReward";
inline constexpr const char* kAgileRewardDisappear = "CollectElement_RewardDisappear";
inline constexpr const char* kAgileShowReward2 = "CollectElement_ShowReward2";
inline constexpr const char* kLandTrigger = "ItemFly_Icon";
inline constexpr const char* kClipShowMask = "CollectElement_ShowMask";
inline constexpr const char* kClipHideMask = "CollectElement_HideMask";
inline constexpr const char* kClipTargetShow = "AniCollectElementShow";
inline constexpr const char* kClipTargetGoTo = "AniCollectElementGoTo";
inline constexpr const char* kEffectDoubled = "Effect_CollectElement_Item";
inline constexpr const char* kEffectLanded = "UIEffect_CollectTarget_s";
inline constexpr const char* kEffectRewardDown = "Effect_CollectElement_RewardDown";
inline constexpr const char* kEffectRewardShow = "UIEffect_CollectElement_RewardShow";
}  // namespace collect_title


class UICollectElementTitle final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UICollectElementTitle";
    // The bar and the sequence's fills take this long.
    static constexpr float kFillSeconds = 0.5f;

    // Fills the bar from the values the title shows.
    void PreShow();
    // Queues the progress sequence into the open global flow and calls `onFinished` at its end;
    // with nothing to show, calls it at once and queues nothing.
    void ShowEffect(std::function<void()> onFinished);
    // The steps ShowEffect queued last, by name (tools and tests).
    const std::vector<std::string>& QueuedSteps() const { return m_queued; }
    // Counts the bar's text from `from` to `to` of `total` and moves the fill, then calls back.
    void ShowExpChange(int from, int to, int total, std::function<void()> onProgressComplete);
    // Opens the reward window over what the manager already granted (one set, or several summed).
    static void ShowNewItemUI(const std::vector<const CommonRewards*>& list, std::function<void()> onFinished);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;

private:
    void Queue(const std::string& name, std::function<void()> action);
    void SetReward(const std::string& icon, const std::string& count);
    // The steps' actions; each ends its step (GoToNextFlow) when its animation is done, and at
    // once, logged, when the animation or its object is missing.
    void PlayCollectShow(int count, bool doubled);
    void PlayCollectDouble();
    void PlayGoToTarget();
    void PlayGetReward(const CommonRewards* rewards);
    void PlayNewReward(const CommonRewards* rewards);
    void PlayGetRewardSimply(const CommonRewards* rewards);
    void PlayNewRewardSimply(const CommonRewards* rewards);
    void PlayRootClip(const char* clip);
    void FinishFill();

    engine::Ref<engine::Image> m_GameElement, m_Reward, m_Progress;
    engine::Ref<engine::Text> m_RewardCount, m_ProgressTxt, m_TextTime;
    engine::Ref<engine::GameObject> m_Root;
    engine::Ref<engine::Animation> anim;
    std::vector<std::string> m_queued;
    // The gathered pieces between "CollectShow" and "CollectGoToTarget": the pooled object and
    // the held flight that carries it (builders live for the run, so the pointer stays valid).
    engine::Ref<engine::GameObject> m_target;
    AgileManager::Mode1Agile* m_held = nullptr;
    // The running fill.
    bool m_filling = false;
    float m_fillTime = 0.0f;
    int m_fillFrom = 0, m_fillTo = 0, m_fillTotal = 0;
    // The running fill's end, shared with the clock that ends it too; run once.
    std::shared_ptr<std::function<void()>> m_onFilled;
};

class UICollectElementBoard final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UICollectElementBoard";
    static constexpr float kRowHeight = 250.0f;

    // The content's y for the current level: the level's row near the top of the view.
    static float ContentY(int currentLevel) { return -kRowHeight * static_cast<float>(currentLevel) - 600.0f; }

    void InitReward();
    void OnClickTips(int level, engine::Transform* trans);
    // Which bubble the last tap showed: "box", "double", the text key, or empty for none.
    const std::string& LastTip() const { return m_lastTip; }
    engine::RectTransform* Content() const { return m_content.get(); }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnUpdate() override;
    void OnHideOver() override;
    void OnBackKey() override;

private:
    void ShowTips_Box(const CommonRewards& rewards, engine::Transform* trans);
    void ShowTips_Double(engine::Transform* trans);
    void ShowTips_Text(engine::Transform* trans, const std::string& key);
    engine::Transform* PlaceBubble(engine::GameObject* bubble, engine::Transform* trans);
    void AddRewardAndPlus(engine::Transform* root, const CommonRewards& rewards, std::size_t from, std::size_t to);

    engine::Ref<engine::RectTransform> m_content;
    engine::Ref<engine::ScrollRect> m_scroll;
    engine::Ref<engine::GameObject> m_rowTemplate, m_levelRoot;
    engine::Ref<engine::GameObject> TipsRoot, TipsReward, TipsAdd, TipsTextRoot, TipsDoubleRoot;
    engine::Ref<engine::Text> m_TextTime;
    std::vector<engine::Ref<engine::GameObject>> rewardObjs;
    std::string m_lastTip;
};

class UICollectElementHelp final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UICollectElementHelp";
    static constexpr const char* kBundle = "ui/ui_collectelement";

    // Makes the board and the rules window once the bundle is loaded, so the map's pop-up finds
    // the rules window; nothing without the bundle.
    static void Prepare();
    // The rules text's key and its "{0}" value for the current record.
    static std::string RuleText();

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnUpdate() override;
    void OnBackKey() override;

private:
    engine::Ref<engine::Text> m_TextTime;
};

// The head row the board and the rules window share: the piece, the current reward and the bar.
void FillCollectElementHead(UIWindowManager::UIWindow& window);
// The skin pieces of the board and the rules window by kind and project, as (child, sprite).
std::vector<std::pair<std::string, std::string>> CollectElementSkin(bool flyBomb, bool project109, bool helpWindow);
