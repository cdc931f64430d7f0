#pragma once
// The weekly battle pass: the period and its end are fixed at start from the local clock; every
// won stage adds experience that raises the pass level from 1 to 30; each level has a free and a
// premium reward, the premium track opening with the ticket; the unclaimed rewards of an ended
// pass are granted on the next map load.
//
// Exactly once: a claim and its claim state, and the settling of an ended pass and the drop of
// its kept record, are each written in one store batch (offers::GrantWithMark). The ticket is a
// purchase of the journal's kind "BattlePass": its grant runs from the pending order (which
// carries the period id), live or at the next start. An ended pass's record and its reward lists
// are kept under keys of their own, one pair per ended period, until they are settled, so no run
// in between (the pass inactive, a quit before the map) loses them.
//
// The class-wide members (`m_isActive`, `lastAddExp`, `LevelUp`, `IsActive`, `GetShopItem`) are
// read by the HUD, the shop and the level windows without an instance at hand.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/EconomyLink.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/json/Json.h"
#include "events/battlepass/BattlePassData.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/text/DotNet.h"

// What the pass asks of the level in play, which stands floors above it. The shell installs it at
// start (InstallModelLinks); without it no level is in play.
class BattlePassLink {
public:
    BattlePassLink() = delete;
    // GameLogic::GetStageDifficuty of the level in play; -1 without one.
    static int StageDifficulty() { return s_stageDifficulty ? s_stageDifficulty() : -1; }
    static void Install(int (*stageDifficulty)()) { s_stageDifficulty = stageDifficulty; }

private:
    static inline int (*s_stageDifficulty)() = nullptr;
};

class BattlePassManager : public GameSingleton<BattlePassManager> {
public:
    static constexpr const char* kClassName = "BattlePassManager";
    static constexpr const char* kTag = "BattlePassManager";
    // The ticket's shop entries: the plain one, and the one of the purchase test for players who
    // spent 4.99 or more.
    static constexpr int kTicketShopItemId = 18;
    static constexpr int kTestTicketShopItemId = 9;
    static constexpr int kLevelBuySteps = 5;
    static constexpr const char* kFreeSource = "BattlePass";
    static constexpr const char* kPaidSource = "BattlePass_VIP";
    // Storage keys.
    static constexpr const char* kLocalConfigKey = "BattlePassLocalConfig";
    static constexpr const char* kPopTipKey = "BattlePass_PopTip";
    static constexpr const char* kAnalyticsKey = "BPAnalytics";
    static constexpr const char* kFixWeekKey = "FixNewBattlePassWeekID";
    static constexpr const char* kLongerIdKey = "LongerBattlePassID";
    static constexpr const char* kFinishKey = "LogBattlePassFinish";
    // The ended passes waiting to be settled: their ids, and per id the record and reward lists.
    static constexpr const char* kEndedIdsKey = "BattlePassEndedIds";
    static constexpr const char* kEndedDataKey = "BattlePassEndedData";
    static constexpr const char* kEndedConfigKey = "BattlePassEndedConfig";

    BattlePassManager();
    ~BattlePassManager();

    // ---- class-wide state ----
    // The result of the last DetectActive. `active` is the same flag under the level windows' name.
    static inline bool m_isActive = false;
    static inline bool& active = m_isActive;
    static bool IsActive() { return m_isActive; }
    // Experience of the last won stage that the HUD has not flown in yet, and a level-up it has
    // not shown yet.
    static inline int lastAddExp = 0;
    static inline bool LevelUp = false;
    // The ticket's shop entry: 18, or 9 when the player has spent 4.99 or more and the remote
    // flag "BattlePassPurchaseABTest" is not 0; null when the catalogue lacks it.
    static int GetShopItemId();
    static const ShopItemConfig::ShopItem* GetShopItem();

    // ---- start and activity ----
    void InitData();
    bool Initialised() const { return m_inited; }
    void InitConfig();
    void InitUserData();
    void DetectActive();
    int GetCurrentID() const { return Config ? Config->id : -1; }
    DateTime EndTime() const { return endTime; }
    // The time left until the period's end (zero once passed); empty without a config.
    std::string GetDeltaTime(bool showDay) const;

    // ---- experience ----
    int GetScore() const;
    void OnGameWin();
    bool FinishPass() const { return CurrentData.level >= BattlePassData::kLevels; }
    bool IfWinCanLevelUp() const;
    // The level table in use; null when there is none.
    const BattlePassData::Table* CurrentTable() const;
    int GetNextLevelExp(int level = 0) const { return CurrentData.GetNextLevelExp(CurrentTable(), level); }

    // ---- rewards ----
    const CommonRewards* GetRewardByLv(int level, bool freeReward) const {
        return Config ? Config->InvokeReward(level, freeReward) : nullptr;
    }
    // Claims one reward; the set granted, or null when nothing was.
    const CommonRewards* AcceptReward(int level, bool freeReward);
    bool IsPaidUser() const { return CurrentData.paid; }
    void BuyTicket(std::function<void()> onComplete);
    // The grant of a ticket order, live or recovered at start.
    static void GrantTicket(const PurchaseManager::PurchaseOrder& order);
    void TryGetLosedReward();
    // The ended periods whose records wait to be settled.
    std::vector<int> EndedIds() const;
    std::optional<BattlePassConfig> GetLocalConfig() const;
    void RefreshLocalConfig() const;

    // ---- the tip pop-up ----
    // Clears the stored mark while the pass is inactive, so the pop-up comes again when it returns.
    bool NeedPopTipWindow() const;
    void OnPopTipWindow();
    bool PopedTipWindow() const { return popedTipWindow; }

    // ---- developer changes (develop mode only) ----
    void DevAddLevel(int level);
    void DevClearExp();

    // The stored record, after the cloud merged into it.
    void SetCurrentData(const BattlePassData& data);
    // The pass as the tools report it.
    engine::OrderedJson State() const;

    std::optional<BattlePassConfig> Config;
    BattlePassData CurrentData;
    std::optional<BattlePassData> OldData;
    BattlePassExpConfig ExpConfigs;
    // `m_paidUser` is the same mark as CurrentData.paid.
    bool& m_paidUser = CurrentData.paid;
    bool needGetReward = false;
    bool m_FixOldDataID = false;
    int tmp_exp = 0;
    int tmp_level = 1;
    // The stored record belongs to a later period than the clock's: the clock was set back. It
    // is kept as it is and the pass stays inactive for the run.
    bool m_clockBehind = false;

private:
    void OnFinishPass();
    void KeepEndedPass(const BattlePassData& old);
    void SettleEnded(int id);
    void OnBuyComplete(PurchaseManager::PurchaseOrder& order, const std::function<void()>& onComplete);

    DateTime endTime{};
    bool m_inited = false;
    mutable bool popedTipWindow = false;
    bool m_expValid = false;
    // A ticket grant runs from a live purchase (not a recovered order).
    bool m_liveGrant = false;
};
