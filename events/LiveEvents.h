#pragma once
// The live events as the game meets them: setting sail has its own manager
// (events/SettingSailManager.h), and the endless-rewards chain its stand-in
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
#include "events/SettingSailManager.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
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

// The player's pass record: its period, whether the period's ticket is bought, the points and
// level reached, and per level which of its two rewards were taken. A new record stands at level
// 1 with nothing taken.
struct BattlePassData {
    enum class RewardFlow { GetNone = 0, GetFree = 1, GetPaid = 2, GetAll = 3 };
    static constexpr int kLevels = 30;
    int id = 0;
    bool paid = false;
    int exp = 0;
    int level = 1;
    std::vector<RewardFlow> getRewards = std::vector<RewardFlow>(kLevels, RewardFlow::GetNone);

    // Whether the reward of level `lv` on the free track (or the paid one) can be taken: the paid
    // track only when the ticket is bought or `exceptPaid` says to ignore that, the reward not
    // taken yet and the level reached. A level outside the record has nothing to take.
    bool IsCanCollectReward(int lv, bool freeReward, bool exceptPaid) const;
};

class BattlePassManager : public GameSingleton<BattlePassManager> {
public:
    static constexpr const char* kClassName = "BattlePassManager";
    // The ticket's shop entries: the plain one, and the one of the purchase test for players who
    // spent 4.99 or more.
    static constexpr int kTicketShopItemId = 18;
    static constexpr int kTestTicketShopItemId = 9;
    // The hearts' maximum counts a paid pass; the economy asks through its link, whose answer
    // reads the instance.
    BattlePassManager() {
        EconomyLink::InstallIsPaidPassUser([] {
            const BattlePassManager* pass = Instance();
            return pass && pass->IsPaidUser();
        });
    }
    // The pass runs (inactive by default; tests and fixtures set it). `active` is the same flag
    // under the name the level windows' tests know.
    static inline bool m_isActive = false;
    static inline bool& active = m_isActive;
    // The pass as the quit confirmation reads it: whether one more win reaches its next level,
    // and the reward and experience of that level (tests set them).
    static inline bool nextWinReachesLevel = false;
    static inline std::string rewardIcon;
    static inline std::string rewardCount;
    static inline int nextLevelExp = 0;
    static bool IsActive() { return m_isActive; }
    // Pass points the last level gained that the map HUD has not flown in yet (it sets them back
    // to 0), and a level-up the HUD has not shown yet (it clears it). Tests and fixtures set them.
    static inline int lastAddExp = 0;
    static inline bool LevelUp = false;
    // Seconds left in the pass period (tests and fixtures set them), and their countdown text.
    static inline long long secondsLeft = 0;
    static std::string GetDeltaTime(bool showDay);
    void InitData() { m_init = true; }
    bool Initialised() const { return m_init; }
    BattlePassData CurrentData;
    // The current period's ticket is bought (the pass is not sold on this build; tests and
    // fixtures set it). `m_paidUser` is the same mark as CurrentData.paid.
    bool& m_paidUser = CurrentData.paid;
    bool IsPaidUser() const { return CurrentData.paid; }
    // The ticket's shop entry: 18, or 9 when the player has spent 4.99 or more and the remote
    // flag "BattlePassPurchaseABTest" is not 0; null when the catalogue lacks it.
    static int GetShopItemId();
    static const ShopItemConfig::ShopItem* GetShopItem();
    bool NeedPopTipWindow() const { return false; }
    bool IfWinCanLevelUp() const { return false; }
    void DetectActive() {}
    // Grants the uncollected rewards of an ended season: no season has ended on this build.
    void TryGetLosedReward() {}

private:
    bool m_init = false;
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

private:
    int m_saves = 0;
};
