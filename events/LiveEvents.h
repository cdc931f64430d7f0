#pragma once
// The live events as the game meets them: setting sail and the battle pass have their own
// managers (events/SettingSailManager.h, events/battlepass/), and the endless-rewards chain its stand-in
// (events/EndlessRewardsManager.h); every other event is inactive and the league is off. The
// start state makes each manager once, in its fixed order. Tests and a develop run's fixture set
// the stand-ins' state.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "economy/EconomyLink.h"
#include "level/LevelTypes.h"
#include "level/Position.h"
#include "framework/tools/logging/GameDebug.h"
#include "events/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/kernel/GameSingleton.h"

class CollectElementManager : public GameSingleton<CollectElementManager> {
public:
    static constexpr const char* kClassName = "CollectElementManager";
    // The event's state as the quit confirmation reads it (inactive by default; tests set it).
    static inline bool active = false;
    // The same flag under the name the map HUD reads.
    static inline bool& m_isActive = active;
    static inline GameElements element = GameElements::FlyBomb;
    static bool IsActive() { return active; }
    static GameElements GetElement() { return element; }
    static std::string GetElementStr() { return element == GameElements::FlyBomb ? "bomb_fly" : "item6"; }
    static void ResetTaskTempTarget() {}
    // The end bonus's part of the event: while it is active a bonus piece counts for it (with the
    // fly-bomb kind every plain block, with another kind the blocks of its element), the fly-bomb
    // kind makes every bonus special a fly bomb, and a counting piece's bonus flight shows the
    // event's reward popup at its cell as it lands. The popup is not drawn on this build; the
    // cells it was asked for are kept in order.
    static bool IsEndStepColletElement(GameElements e, TBlockColor) {
        if (!active) return false;
        return element == GameElements::FlyBomb ? e == GameElements::Block : e == element;
    }
    static void AddEndStepRewardingCount(int) {}
    static bool IsFlyBombActive() { return active && element == GameElements::FlyBomb; }
    static inline std::vector<Position> rewardFlowCells;
    static void PlayRewardFlowEffect(const Position& cell) { rewardFlowCells.push_back(cell); }
    static void CollectTaskTarget() {}
    static bool HasFirstShow() { return false; }
    static inline int m_cacheCount = 0;
    // The sprite names of the event's pictures of money and of a reward, which the reward window
    // shows in the collect-element mode; the event's own pictures come with the event, so these
    // are the rewards' plain icons.
    static std::string GetRewardMoney(int count);
    static std::string GetRewardIcon(const CommonReward& reward);
    // The event's state follows `active` on this build.
    void DetectActive() {}
};

class ChampionLeagueManager : public GameSingleton<ChampionLeagueManager> {
public:
    static constexpr const char* kClassName = "ChampionLeagueManager";
    // The league replaces normal stages while it runs (off by default; tests and fixtures set
    // it), and the league stage its button shows.
    static inline bool m_isActive = false;
    static inline int m_currentStage = 0;
    static bool IsActive() { return m_isActive; }
    void InitData() {}
    void DetectActive() {}
    bool NeedPopChampionTips() const { return false; }
};

class SevenDayRewardManager : public GameSingleton<SevenDayRewardManager> {
public:
    static constexpr const char* kClassName = "SevenDayRewardManager";
    // The feature is open (closed by default; tests and fixtures set it, and the map's check
    // keeps what they set).
    bool m_isActive = false;
    void DetectActive() {}
    bool NeedPop() const { return false; }
};

// One racer of the current race: its progress. Racer 0 is the player.
struct StageRaceUserData {
    int stage = 0;
};

class StageRaceManager : public GameSingleton<StageRaceManager> {
public:
    static constexpr const char* kClassName = "StageRaceManager";
    // The race runs (off by default; tests and fixtures set it, and the map's check keeps it).
    bool m_isActive = false;
    void DetectActive() {}
    // The current race's racers (none without a race), whether the automatic reward closed it,
    // and the seconds left in it. Tests and fixtures set them.
    std::vector<StageRaceUserData> m_users;
    bool m_closedByReward = false;
    long long secondsLeft = 0;
    // The race shows on the map HUD: it runs, a race exists and the automatic reward has not
    // closed it.
    bool IsShowInHUD() const { return m_isActive && !m_users.empty() && !m_closedByReward; }
    // The one-based rank of racer `index`: one more than the racers ahead of it (a racer of the
    // same progress listed earlier is ahead). 0 for a racer the race does not have.
    int GetUserRank(int index) const;
    // The racer's record; null without a current race or for a racer the race does not have.
    const StageRaceUserData* GetUserData(int index) const;
    std::string GetDeltaTime(bool showDay) const;
    // Logs the analytics event of a tap on the race button.
    void AnalyticsClick() const;
    // Advances the race robots by the hours since the last login (no race runs on this build).
    void OnTodayLogin() { ++m_todayLogins; }
    int TodayLogins() const { return m_todayLogins; }

private:
    int m_todayLogins = 0;
};

class AchievementPointManager : public GameSingleton<AchievementPointManager> {
public:
    static constexpr const char* kClassName = "AchievementPointManager";
    enum class AchievementType { PassStage = 0, WatchAdsV = 1, BattlePass = 2, Subscribe = 3, Purchase = 4, RoomFinish = 5, Dev = 6, Max = 7 };
    // Points earned per kind and not yet shown on the player card (none are earned on this
    // build; tests add some).
    std::map<AchievementType, int> waittingShowPoint;
    // The player card shows its points (off by default; tests and fixtures set it).
    bool m_isActive = false;
    // Two or more kinds have a point or more waiting.
    bool HasMultipleReasonPoint() const {
        int kinds = 0;
        for (const auto& [type, count] : waittingShowPoint) kinds += count > 0 ? 1 : 0;
        return kinds >= 2;
    }
    // The total the card is about to show.
    int uiMasterPointShowPoint = 0;
    // Sums every kind's pending points into the shown total.
    void OnPreShow() {
        long long total = 0;
        for (const auto& [type, count] : waittingShowPoint) total += count > 0 ? count : 0;
        uiMasterPointShowPoint = total > INT_MAX ? INT_MAX : static_cast<int>(total);
    }
    // The card has shown them: nothing waits any more.
    void OnShowOver() {
        for (auto& [type, count] : waittingShowPoint) count = 0;
        uiMasterPointShowPoint = 0;
    }
    void DetectActive() {}
    // A room was finished: one point of that kind waits to be shown (nothing without the
    // manager).
    static void OnRoomFinish() {
        if (AchievementPointManager* manager = Instance()) {
            int& points = manager->waittingShowPoint[AchievementType::RoomFinish];
            if (points < INT_MAX) ++points;
        }
    }
    // Today's country-point save was done.
    bool savedToday = false;
    // Adds the waiting points to the player's country record in the cloud; there is no cloud
    // record of countries on this build, so the save is only logged and counted.
    void SaveCloudObjectPerDay() {
        ++m_saves;
        savedToday = true;
        GameDebug::Log(kClassName, "SaveCloudObjectPerDay");
    }
    int Saves() const { return m_saves; }
    // The premium pass ticket was bought: its points wait to be shown (five on the card).
    void OnBuyBattlePass() {
        int& points = waittingShowPoint[AchievementType::BattlePass];
        points = points > INT_MAX - kBattlePassPoints ? INT_MAX : points + kBattlePassPoints;
    }
    static constexpr int kBattlePassPoints = 5;

private:
    int m_saves = 0;
};
