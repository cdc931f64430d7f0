#pragma once
// Setting sail: a win-streak event. Each stage won in a row raises the streak by one, up to 3; the
// next stage starts with the free items the setting record gives for the streak reached, and a
// stage lost for good ends the streak. The event has no time window: it runs while its module
// switch is on and the player has reached its open stage.
//
// The streak lives twice: in memory as `TmpProgress`, which the windows show and the level in
// play keeps, and in the store under "SettingSailProgress". The store is written 0 as a stage
// starts and the streak again when it is won, so a stage left without a result (the game closed
// or killed mid-level) starts the next run at 0.
//
// The windows of the level read the event's state through the class-wide fields below, so they
// need no instance (tests set them directly).

#include <string>
#include <vector>

#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/GameEnums.h"
#include "framework/settings/records/RewardRecords.h"

class SettingSailManager {
public:
    static constexpr const char* kClassName = "SettingSailManager";
    static constexpr const char* kProgressKey = "SettingSailProgress";
    static constexpr const char* kPopTipKey = "SettingSail_PopTip";
    // "boat_rank" + N marks that the streak-level event of level N went out since the last new
    // login day.
    static constexpr const char* kRankKey = "boat_rank";
    static constexpr int kMaxProgress = 3;

    // Result of the last DetectActive.
    static inline bool m_isActive = false;
    // The name the older windows and their tests use for the same flag.
    static inline bool& active = m_isActive;
    // The streak as the game shows and uses it, 0 to 3; it survives a level in memory.
    static inline int TmpProgress = 0;
    // The streak the last lost stage ended, for the retry's stage window (0 once shown).
    static inline int loseProgress = 0;
    // The last won stage raised the stored streak: the win window plays its effect and clears it.
    static inline bool needPlayWinEffect = false;

    // The configuration, taken from the setting record on first use.
    std::vector<SettingSailSetting::SettingSailConfig> m_rewards;
    // The information window has been shown while active (mirrors "SettingSail_PopTip"). Asking
    // whether the window is due may drop it, so the const question can.
    mutable bool popedTipWindow = false;

    // The first manager made becomes the instance; each one loads its state.
    SettingSailManager();
    ~SettingSailManager();
    SettingSailManager(const SettingSailManager&) = delete;
    SettingSailManager& operator=(const SettingSailManager&) = delete;
    static SettingSailManager* Instance() { return s_instance; }

    static bool IsActive() { return m_isActive; }
    // Active while the module switch is on and the reached stage is at least the open stage.
    void DetectActive();
    // Reads the stored streak and the tip flag; the win effect starts cleared.
    void Init();

    // The stored streak ("SettingSailProgress"), kept within 0 to 3 as it is read.
    int Progress() const;
    void Progress(int value);
    int GetProgress() const { return TmpProgress; }

    // The rewards configured for the stored streak; empty when no entry matches.
    std::vector<CommonReward> GetReward();

    // A stage starts: the stored streak is 0 until the stage is won.
    void OnGameStart();
    // A normal stage won (true) or really lost (false).
    void OnGameEnd(bool win);
    // One more win: the stored streak and TmpProgress each rise up to 3.
    void AddProgress();
    void ClearProgress();
    // A new login day: each streak-level event may go out once again.
    void ClearData();
    // Reports one reward used at a stage start.
    static void StatisticsItem(GameItem item);

    bool PopedTipWindow() const { return popedTipWindow; }
    void PopedTipWindow(bool value) const;
    // While active: the information window is due until it was shown. While inactive: never,
    // and the shown flag is dropped so the window pops again when the event is next active.
    bool NeedPopTipWindow() const;
    void OnPopTipWindow();

private:
    static inline SettingSailManager* s_instance = nullptr;
};
