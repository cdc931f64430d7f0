#pragma once
// Timed unlimited boosters: none runs on this build.
#include "framework/settings/records/GameEnums.h"
class InfiniteItemManager {
public:
    static bool HasInfiniteItem(GameItem) { return false; }
};
