#pragma once
// Timed unlimited items: none is sold on this build. A timer can be set running (the
// developer's and the tests' way to reach the windows' infinite states); it never ends by itself.
#include <set>
#include <string>

#include "framework/settings/records/GameEnums.h"
class InfiniteItemManager {
public:
    static bool HasInfiniteItem(GameItem item) { return s_running.count(item) > 0; }
    static std::string GetInfiniteItemTimeString(GameItem item) { return HasInfiniteItem(item) ? "59:59" : "00:00:00"; }
    static void SetRunning(GameItem item, bool on) {
        if (on) s_running.insert(item);
        else s_running.erase(item);
    }
    static void Reset() { s_running.clear(); }

private:
    static inline std::set<GameItem> s_running;
};
