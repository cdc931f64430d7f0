#pragma once
// Infinite items: unlimited use of a pre-game booster, unlimited hearts, or doubled pass points,
// for a span of time. Each one is a named countdown of the countdown store on the local clock, so
// the time left survives restarts with the other countdowns; an item is active exactly while its
// countdown runs. A grant adds minutes to the time left.
//
// A pre-game booster and its infinite item share one countdown; every item outside the first
// four rows of GetKey (Item_CollectDouble among them) maps to the countdown with the empty name.

#include <string>
#include <string_view>

#include "framework/settings/records/GameEnums.h"

class InfiniteItemManager {
public:
    InfiniteItemManager() = delete;

    static std::string GetKey(GameItem item);
    static bool HasInfiniteItem(GameItem item);
    // Grants lastMinute minutes: the countdown restarts at lastMinute x 60 seconds plus the whole
    // seconds it still had (saturating). A negative grant is refused.
    static void StartInfiniteItem(GameItem item, int lastMinute, std::string_view source);
    static std::string GetInfiniteItemTimeString(GameItem item);
    static void StatisticsInfiniteItem(GameItem item);
};
