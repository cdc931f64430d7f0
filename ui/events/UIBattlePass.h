#pragma once
// The battle pass windows of the bundle "ui/ui_battlepass".
//
// UIBattlePass: the time left, the level and its experience bar, and a scrolling list of the 30
// levels, one row each with a free and a premium reward cell. A cell claims its reward through
// the pass manager when it can; otherwise it explains itself in a tip (reached or not, taken,
// premium only) or lists a gift box's contents. After a won stage that raised the level, the show
// plays the level-up run: the bar fills level by level from where it stood, the list scrolls to
// the new level and the newly reached rows unlock; the window takes no input until it ends.
//
// Rows are labelled by their index: the row of index i holds the rewards of level i + 1, and the
// current-position marker sits on the row whose index is the shown level.
//
// UIBattlePassInfo: the help page. UIBattlePassEnd: the notice that an ended pass's rewards were
// granted; its button shows them in the reward window.

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

struct BattlePassData;
struct CommonRewards;


class UIBattlePass final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBattlePass";
    static constexpr const char* kBundle = "ui/ui_battlepass";
    static constexpr float kRowHeight = 380.0f;
    static constexpr int kRows = 30;
    // Each bar segment of the level-up run, the scroll to the new level, and the marker's hide
    // and show take this long.
    static constexpr float kSegmentSeconds = 0.5f;
    static constexpr float kScrollSeconds = 0.5f;
    static constexpr float kLineSeconds = 0.3f;

    // Makes the three windows once the bundle is loaded, so the map's pop-ups and the HUD's pass
    // button find them; nothing without the bundle.
    static void Prepare();

    // The next show plays the level-up run.
    void SetLevelUpEffect() { m_needPlayEffect = true; }
    bool LevelUpEffectDue() const { return m_needPlayEffect; }
    // Shows that played the level-up run.
    int LevelUpShows() const { return m_levelUpShows; }
    bool Animating() const { return m_phase != Phase::None; }

    // The list's y for a shown level: where the level-up run starts, else level 1 at the top,
    // else the shown level's row, a little lower when a reward waits to be taken.
    static float ListPosition(int shownLevel, bool effectDue, int collectable);
    // The rewards of the record that can be taken now, both tracks.
    static int CollectableCount(const BattlePassData& data);

    // A row's cell was pressed (level 1 to 30).
    void OnClickFree(int lv);
    void OnClickPaid(int lv);

    // What the last tip said: the text key, or "reward" for the reward list; empty when none
    // showed since the window was shown.
    const std::string& LastTip() const { return m_lastTip; }
    int LockShakes() const { return m_lockShakes; }
    engine::RectTransform* Content() const { return m_content.get(); }

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;
    void OnBackKey() override;

private:
    enum class Phase { None, Bar, LineHide, Scroll, LineShow };
    struct Segment {
        int level = 1;
        int from = 0;
        int to = 0;
        int total = 0;
        bool last = false;
    };
    struct Cell {
        engine::Ref<engine::GameObject> root, rewardImg, collectBtn, collect, collectedIcon, mask, lock, glow;
        engine::Ref<engine::Text> count;
    };
    struct Row {
        engine::Ref<engine::GameObject> root, line, selectedBg;
        engine::Ref<engine::Image> level, progress;
        Cell free, paid;
    };

    int ShownLevel() const;
    int ShownExp() const;
    void RefreshTop(int level, int exp);
    void RefreshListPosition();
    void RefreshRows();
    void RefreshGlows();
    void BuildRows();
    void Claim(int lv, bool freeTrack);
    void ShowTextTip(const Cell& cell, bool freeTrack, const std::string& key);
    void ShowRewardTip(const Cell& cell, bool freeTrack, const CommonRewards& rewards);
    engine::Transform* PlaceTip(engine::Transform* root, const Cell& cell, bool freeTrack);
    void HideTips();
    void StartLevelUp();
    void StartSegment();
    void EndLevelUp();
    void PlayOn(const char* agile, engine::GameObject* target);

    engine::Ref<engine::Text> m_timeText, m_lvText, m_expText, m_id;
    engine::Ref<engine::Image> m_progressImg;
    engine::Ref<engine::GameObject> m_purchaseBtn, m_purchasedImg, effectTrans, m_glow;
    engine::Ref<engine::RectTransform> m_content;
    engine::Ref<engine::ScrollRect> m_scroll;
    float m_scrollHeight = 0.0f;
    engine::Ref<engine::GameObject> m_rowTemplate;
    std::vector<Row> rewardObjs;
    std::array<engine::Ref<engine::GameObject>, kRows> boardEffects;
    engine::Ref<engine::GameObject> TipsRoot, TipsReward, TipsAdd, TipsTextRoot;
    bool m_needPlayEffect = false;
    int m_levelUpShows = 0;
    std::string m_lastTip;
    int m_lockShakes = 0;

    // The level-up run.
    Phase m_phase = Phase::None;
    std::vector<Segment> m_segments;
    std::size_t m_segment = 0;
    float m_phaseTime = 0.0f;
    int m_fromLevel = 1;
    int m_toLevel = 1;
    float m_scrollFrom = 0.0f;
};

class UIBattlePassInfo final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBattlePassInfo";

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    bool m_blinking = false;
};

class UIBattlePassEnd final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIBattlePassEnd";
    // Shows the granted rewards in the reward window, which replaces this one.
    void Collect();

protected:
    void OnCreate() override;
    void OnBackKey() override;
};
