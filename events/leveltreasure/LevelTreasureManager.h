#pragma once
// The level treasure: a weekly stage-count event. From its first to its last weekday every stage
// the player passes counts, and passing the configured numbers of stages earns up to three
// treasures. A treasure earned and not taken before the window ended is handed out at the next
// detection after it, and the window flags that it should be shown.
//
// The window's end is the named countdown "LevelTreasureTime" on the local clock; while it runs
// the window's counters stand ("LevelPassCount", "CollectedRewardLevel"). A treasure's rewards and
// the level that marks it handed out are written in one batch, so a kill between them neither
// repeats nor drops it.
//
// Nothing in play makes this manager: the developer's pop of its window does, and tests do.

#include "engine/json/Json.h"
#include "framework/tools/text/DotNet.h"

class LevelTreasureManager {
public:
    static constexpr const char* kClassName = "LevelTreasureManager";
    static constexpr const char* LEVEL_PASS_COUNT = "LevelPassCount";
    static constexpr const char* COLLECTED_REWARD_LEVEL = "CollectedRewardLevel";
    static constexpr const char* LEVELTREASURE_TIME = "LevelTreasureTime";
    static constexpr const char* kRewardSource = "LevelTreasure";
    static constexpr int kLevels = 3;
    // Stages that must be left above the reached one for a window to open.
    static constexpr int kStagesLeft = 30;

    bool m_isActive = false;
    // A treasure was handed out after its window ended and should be shown.
    bool needPopUI = false;
    DayOfWeek firstDay = DayOfWeek::Monday;
    DayOfWeek lastDay = DayOfWeek::Wednesday;

    // The first manager made becomes the instance.
    LevelTreasureManager();
    ~LevelTreasureManager();
    LevelTreasureManager(const LevelTreasureManager&) = delete;
    LevelTreasureManager& operator=(const LevelTreasureManager&) = delete;
    static LevelTreasureManager* Instance() { return s_instance; }

    // Hands out what an ended window left, then opens or keeps the window when today lies in it,
    // the reached stage is at least the open stage with 30 stages left above it, and not every
    // treasure was taken.
    void DetectActive();
    bool IsActive() const { return m_isActive; }
    void CheckLastActive();
    // A new window unless one runs: counters cleared and the countdown to the end of lastDay.
    void StartActive();

    bool CanGetReward(int level) const;
    // Hands out treasure `level` (1 to 3); nothing outside that range or without the treasures.
    void GetTreasure(int level);
    bool CollectedAll() const { return GotRewardLevel() == kLevels; }
    bool CollectedLevel(int level) const { return level <= GotRewardLevel(); }

    // The treasures reached: the first whose stage count is above the passed count.
    int CurrentLevel() const;
    int PassedCount() const;
    void PassedCount(int value);
    int GotRewardLevel() const;
    void GotRewardLevel(int value);
    void AddPassCount(int count);

    // "active", "passed", "collected", for tools' reports.
    engine::OrderedJson State() const;

private:
    static inline LevelTreasureManager* s_instance = nullptr;
    // The unusable record is logged once per manager, also from the const questions.
    mutable bool m_configErrorLogged = false;
};
