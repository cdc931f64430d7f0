#pragma once
// The stage race's windows: the race board (five lanes with cars, ranks, emotions and the three
// reward boxes, the name panel and the claim), the start pop-up and the help page. They read the
// race only through StageRaceManager and change it only through its reward and name calls. Their
// templates ship in the bundle "ui/ui_stagerace", which the map loads while the race is active;
// the map makes the windows once it is in, so the race's pop-ups and the HUD's button find them.
//
// The board keeps each lane's last shown rank between shows, so a rank change or a finish
// animates against what the window showed before, for the whole map visit.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "framework/settings/records/RewardRecords.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Animation;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIMergeRace final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMergeRace";
    static constexpr const char* kBundle = "ui/ui_stagerace";
    static constexpr int kLanes = 5;
    static constexpr int kBoxes = 3;
    static constexpr int kHeadCells = 44;
    static constexpr float kTipSeconds = 2.0f;

    // Makes the three windows once their templates are loaded; nothing without them.
    static UIMergeRace* Prepare();

    // The sprite of a racer's portrait: "portrait" + n for the normal kind (1 to 44, the name
    // panel's), "portrait_" + n for the social kind (1 to 62); other numbers show portrait 1.
    static std::string PortraitSprite(int type, int number);

    // One lane; lane i shows racer index i.
    class UIPlayer {
    public:
        void Bind(UIMergeRace* owner, engine::Transform* root, int index);
        void Refresh(int index);
        void RefreshOnRacing(int rank);
        void PlayFinish(int rank);
        void RefreshOnFinish(int rank);
        void RefreshOnWaiting();
        void RefreshEmoji(int rank);
        void OnClickReward();
        int GetLastRank() const { return m_lastRank; }

        // What the lane shows, for tests and the developer.
        bool CarShown() const;
        bool RankShown() const;
        bool RewardShown() const;
        bool WaitingShown() const;
        const std::string& Emoji() const { return m_emoji; }
        const std::string& RewardBoxSprite() const { return m_boxSprite; }
        float CarX() const;
        float CarTargetX() const { return m_carTarget; }
        bool FinishPlaying() const { return m_finishPlaying; }

    private:
        UIMergeRace* m_owner = nullptr;
        int m_index = 0;
        int m_lastRank = 0;
        bool m_needPlayFinish = false;
        bool m_finishPlaying = false;
        float m_carTarget = 0.0f;
        std::string m_emoji, m_boxSprite;
        engine::Ref<engine::GameObject> m_root, m_car, m_carStart, m_carEnd, m_carHide;
        engine::Ref<engine::GameObject> m_scoreBG, m_emojiBG, m_rankBG, m_levelBG, m_reward, m_waiting;
        engine::Ref<engine::Animation> m_rowAnim, m_carAnim;
        engine::Ref<engine::Image> m_head, m_emojiIcon, m_levelImage, m_rewardBox, m_rewardRank;
        engine::Ref<engine::Text> m_score, m_rankText, m_name, m_levelText, m_rewardRankText;
        engine::Tween m_carTween;
    };

    // The reward tip: the first three rewards of a box for two seconds.
    class UIRewardTip {
    public:
        void Bind(UIMergeRace* owner, engine::Transform* root);
        void Show(const std::vector<CommonReward>& rewards, engine::Transform* at);
        void Hide();
        void Tick(float dt);
        bool Shown() const;

    private:
        engine::Ref<engine::GameObject> m_root;
        std::array<engine::Ref<engine::GameObject>, 3> m_items;
        float m_showDuration = 0.0f;
    };

    // The name panel: a name and one of 44 portraits, checked before they are taken.
    class UIChangeName {
    public:
        void Bind(UIMergeRace* owner, engine::Transform* root);
        void Show();
        void Hide();
        // Returns the language key of the refusal, empty when the name was taken.
        std::string OnClickOK();
        void SetSelectIndex(int index);
        void OnScrollHeadCell(engine::Transform* cell, int index);
        bool Shown() const;
        int SelectIndex() const { return m_selectIndex; }
        engine::InputField* Input() const;

    private:
        UIMergeRace* m_owner = nullptr;
        engine::Ref<engine::GameObject> m_root;
        engine::Ref<engine::InputField> m_input;
        engine::Ref<engine::RecyclingListView> m_list;
        int m_selectIndex = 0;
    };

    void RefreshView();
    void ResetView();
    void PlayBoxesAnim(int type, std::function<void()> onComplete = {});
    void OnClickToContinue();
    void OnBackKey() override;

    const UIPlayer& Lane(int i) const { return m_players[static_cast<std::size_t>(i)]; }
    UIRewardTip& RewardTip() { return m_rewardTip; }
    UIChangeName& NamePanel() { return m_changeName; }
    int RewardRank() const { return m_rewardRank; }
    int PassRank() const { return m_passRank; }
    const std::string& BoxAnimClip() const { return m_boxAnimClip; }
    bool Shown(const std::string& child);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnUpdate() override;

private:
    friend class UIPlayer;
    std::array<UIPlayer, kLanes> m_players;
    UIRewardTip m_rewardTip;
    UIChangeName m_changeName;
    engine::Ref<engine::GameObject> m_buttonClaim, m_buttonExit, m_doubleFlag, m_boxesAnimRoot;
    std::array<engine::Ref<engine::GameObject>, kBoxes> m_boxButtons, m_boxes;
    engine::Ref<engine::Animation> m_boxesAnim;
    engine::Ref<engine::Text> m_title, m_tip, m_time, m_totalScore, m_winTimes;
    int m_rewardRank = 0;
    int m_passRank = 0;
    bool m_hasShowed = false;
    bool m_claiming = false;
    std::string m_boxAnimClip;
};

// The start pop-up of a new race: its length, the time left and the way to the board.
class UIMergeRaceTip final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMergeRaceTip";
    void RefreshView();
    void OnBackKey() override;

protected:
    void OnCreate() override;
    void OnPreShow() override { RefreshView(); }
    void OnUpdate() override;

private:
    engine::Ref<engine::Text> m_time, m_tip, m_play;
    engine::Ref<engine::GameObject> m_doubleFlag;
};

// The race's help page, over the board.
class UIMergeRaceHelp final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMergeRaceHelp";
    void OnBackKey() override;

protected:
    void OnCreate() override;
};
