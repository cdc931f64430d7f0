#pragma once
// The collect element event: a weekly event in one of two kinds, purple pieces (a block of one
// colour) or fly bombs, each with its own setting record and weekly window; exactly one window
// may be open at a time. Pieces collected in a won level become experience on a ladder of event
// levels, each paying its configured reward as it is reached; the double item and hard stages
// multiply what a level brings.
//
// The record of the current window is stored under "CollectElement_Data" with its fields in
// declaration order. The match controller, the HUD and the level's popups stand on floors above
// this one: the level installs `links` while it runs, and without them nothing counts as being
// in play, no popup flies and the HUD is not told.
//
// The map, the board and the level's windows call the event's state class-wide
// (CollectElementManager::IsActive(), ::m_cacheCount); those calls read the instance.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/EventSettings.h"
#include "framework/settings/records/GameEnums.h"
#include "framework/settings/records/RewardRecords.h"
#include "framework/tools/text/DotNet.h"
#include "level/LevelTypes.h"
#include "level/Position.h"

class CollectElementManager : public GameSingleton<CollectElementManager> {
public:
    static constexpr const char* kClassName = "CollectElementManager";
    static constexpr const char* TAG = "CollectElementManager";
    static constexpr const char* DB_CollectElementData = "CollectElement_Data";

    // The record of the current window.
    struct CollectElementData {
        enum class EType { CollectPurple = 0, CollectFlyBomb = 1 };
        // Start of the window, as date-time ticks of the local clock.
        std::int64_t startTime = 0;
        int type = 0;
        int currentLevel = 0;
        int currentExp = 0;
        bool hasFirstShow = false;
        int lastGetCount = 0;

        // The stored record; none for an empty or unreadable text or a type other than 0 or 1.
        static std::optional<CollectElementData> Load();
        void Save() const;
        DateTime GetStartTime() const { return DateTime{startTime}; }
    };
    using EType = CollectElementData::EType;

    // The display counter of one action cell.
    struct CountItem {
        int Num1 = 0;
        int Num2 = 0;
    };

    // A popup of collected pieces: where it starts, its "+" text and its delay in seconds.
    struct Popup {
        Position cell;
        std::string text;
        float delay = 0.0f;
    };

    // What the event asks of the level in play and of the HUD.
    struct Links {
        // The match controller's flow state is Playing or EffectTime (pieces count then).
        std::function<bool()> countingFlow;
        // The flow state is the end-of-level bonus.
        std::function<bool()> endStepRewarding;
        // The difficulty of the stage in play (1 hard, 2 very hard).
        std::function<int()> stageDifficulty;
        // Flies a popup of collected pieces from a board cell.
        std::function<void(const Popup&)> playPopup;
        std::function<void()> setDelayShowDouble;
        // The title's sequence has shown the reward: the HUD's double marker may show.
        std::function<void()> resetDelayShowDouble;
        std::function<void()> refreshHud;
    };
    static inline Links links;
    // The popups asked for in the level in play, in order (cleared when a stage starts).
    static inline std::vector<Popup> popups;

    // The event's state as the map, the HUD and the level's windows read it.
    static inline bool m_isActive = false;
    static inline bool& active = m_isActive;
    // The level's tally: pieces collected in the level being played, not yet credited.
    static inline int m_cacheCount = 0;

    CollectElementManager();
    ~CollectElementManager();

    std::optional<CollectElementData> CurrentData;
    std::map<int, CountItem> m_displayCollectMap;
    int lastShowLevel = 0;
    int lastShowExp = 0;
    int lastElementCount = 0;
    bool isShowDouble = false;

    // Setting lookups; none for a type other than 0 or 1, or while there is no record.
    static const CollectElementSetting* GetSettingByType(int type);
    const CollectElementSetting* GetCurrentSetting() const;
    int GetCurrentID() const { return CurrentData ? CurrentData->type : -1; }
    static GameElements GetElement();
    static TBlockColor GetColor();
    int GetRewardFlowMulti() const;
    int GetTotalLevel() const;
    static std::string GetElementStr();

    // The windows.
    void DetectActive();
    static bool IsActive() { return m_isActive; }
    bool CheckOpen();
    bool CheckOpen(EType kind);
    static bool IsOpenTime(EType kind);
    static bool IsThisWeek(const CollectElementData& record);
    static DateTime GetStartTime(EType kind);
    static DateTime GetEndTime(EType kind);
    std::string GetDeltaTime(bool showDay) const;
    void InitData();

    // The ladder (levels are 0-based).
    int GetCurrentLevel() const { return CurrentData ? CurrentData->currentLevel : 0; }
    int GetCurrentExp() const { return CurrentData ? CurrentData->currentExp : 0; }
    int GetCurrentTotalExp() const { return GetTotalExp(GetCurrentLevel()); }
    bool IsCurrentFinished() const { return IsFinished(GetCurrentLevel()); }
    int GetTotalExp(int level) const;
    bool IsFinished(int level) const { return level >= GetTotalLevel(); }
    const CommonRewards* GetRewards(int level) const;
    const CommonRewards* GetCurrentReward() const;
    int GetLastShowLevel() const { return lastShowLevel; }
    int GetLastShowExp() const { return lastShowExp; }
    int GetLastShowTotalExp() const { return GetTotalExp(lastShowLevel); }
    bool IsLastShowFinished() const { return IsFinished(lastShowLevel); }
    const CommonRewards* GetLastShowReward() const;
    int GetLastElementCount() const { return lastElementCount; }
    bool IsShowDouble() const { return isShowDouble; }
    bool NeedShowAnim() const;
    void SyncShowToCurrent();
    static bool HasFirstShow();
    void SetFirstShow();

    // Icons and texts.
    static std::string GetRewardsIcon(const CommonRewards& rewards);
    static std::string GetRewardIcon(const CommonReward& reward);
    static std::string GetRewardMoney(int count);
    std::string GetRewardsIcon(int level) const;
    std::string GetRewardsCount(int level) const;
    std::string GetCurrentRewardsIcon() const;
    std::string GetCurrentRewardsCount() const;
    std::string GetLastShowRewardsIcon() const;
    std::string GetLastShowRewardsCount() const;

    // In the level (class-wide, as the board and the controller call them; nothing without an
    // instance, while inactive or with the ladder finished).
    static void ListenActionPos(const Position& actionPos, GameElements element, TBlockColor color);
    static void PlayCollectElementEffect(const Position& actionPos);
    static void CollectImmediate(int x, int y, int count, GameElements element, TBlockColor color, float delay);
    static void CollectTaskTarget();
    static int GetCacheCount() { return m_cacheCount; }
    static void ResetTaskTempTarget();
    static bool IsFlyBombActive();
    static bool IsEndStepColletElement(GameElements element, TBlockColor color);
    static void AddEndStepRewardingCount(int count);
    static void PlayRewardFlowEffect(const Position& actionPos);

    // Credits pieces to the ladder.
    void AddExp(int count);
    int GetMultiple() const;

    // Develop mode only (logged and refused otherwise).
    void DevAddExp(int count);
    void DevClear();

    // The state as the tools report it: "active", "type", "currentLevel", "currentExp".
    engine::OrderedJson State() const;

private:
    // The event counts pieces now: an instance, active, a record and the ladder not finished.
    static CollectElementManager* Counting();
    bool Matches(GameElements element, TBlockColor color) const;
    void FlyPopup(const Position& cell, int count, float delay) const;
    void SetShowTo(const CollectElementData& record);
    // The stored record is clamped to its ladder (logged).
    void ClampToLadder(CollectElementData& record) const;

    // A record of a later window than this week's (the clock set back) keeps the event inactive
    // for the run.
    bool m_heldForRun = false;
};

HT_JSON_FIELDS(CollectElementManager::CollectElementData, startTime, type, currentLevel, currentExp, hasFirstShow, lastGetCount)
