#pragma once
// The live events as the game meets them: setting sail, achievement points, collect element, the
// stage race and the champion league have their own managers (events/settingsail/,
// events/achievement/, events/collectelement/, events/stagerace/, events/championleague/), and so
// has the endless-rewards chain (events/endlessrewards/); every other event is inactive. The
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
#include "events/achievement/AchievementPointManager.h"
#include "events/championleague/ChampionLeagueManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/kernel/GameSingleton.h"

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

class SevenDayRewardManager : public GameSingleton<SevenDayRewardManager> {
public:
    static constexpr const char* kClassName = "SevenDayRewardManager";
    // The feature is open (closed by default; tests and fixtures set it, and the map's check
    // keeps what they set).
    bool m_isActive = false;
    void DetectActive() {}
    bool NeedPop() const { return false; }
};
