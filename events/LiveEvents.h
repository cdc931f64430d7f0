#pragma once
// The live events as the level meets them: every event is inactive and the league is off.
#include <string>

#include "level/LevelTypes.h"
class CollectElementManager {
public:
    // The event's state as the quit confirmation reads it (inactive by default; tests set it).
    static inline bool active = false;
    static inline int m_cacheCount = 0;
    static inline GameElements element = GameElements::FlyBomb;
    static bool IsActive() { return active; }
    static GameElements GetElement() { return element; }
    static std::string GetElementStr() { return element == GameElements::FlyBomb ? "bomb_fly" : "item6"; }
    static void ResetTaskTempTarget() {}
    static bool IsEndStepColletElement(GameElements, TBlockColor) { return false; }
    static void AddEndStepRewardingCount(int) {}
    static bool IsFlyBombActive() { return false; }
    static void CollectTaskTarget() {}
};
class ChampionLeagueManager {
public:
    static bool IsActive() { return false; }
};

// The battle pass as the quit confirmation reads it: whether one more win reaches its next
// level, and the reward and experience of that level (inactive by default; tests set them).
class BattlePassManager {
public:
    static inline bool active = false;
    static inline bool nextWinReachesLevel = false;
    static inline std::string rewardIcon;
    static inline std::string rewardCount;
    static inline int nextLevelExp = 0;
    static bool IsActive() { return active; }
};

// Setting sail as the quit confirmation reads it (inactive by default; tests set it).
class SettingSailManager {
public:
    static inline bool active = false;
    static inline int TmpProgress = 0;
    static bool IsActive() { return active; }
};
