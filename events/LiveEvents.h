#pragma once
// The live events as the level meets them: every event is inactive and the league is off.
#include "level/LevelTypes.h"
class CollectElementManager {
public:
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
