#pragma once
// The economy as the level meets it: the heart taken at entry and given back after a win, the
// item inventory on the preference store, and the infinite boosters (none run).

#include <string_view>

#include "framework/settings/records/GameEnums.h"

class HeartManager {
public:
    static inline int hearts = 5;
    static inline bool tookOnEntry = false;
    // Takes one heart as the level is entered (none when there is none to take).
    static void TakeHeartOnEntry();
    // Gives back the heart that the entry took, if it took one.
    static void ExitStageRecoverHeart();
};

class GameUserItemManager {
public:
    static int GetItemCount(GameItem item);
    static void AddItem(GameItem item, int count, int, std::string_view source);
    static bool UseItem(GameItem item);
    static int GetTotalItemCount();
};

// The shop window as the level meets it: a time-reward stage's clock stops while it is up.
class UIShop {
public:
    // The shop is about to show.
    static void Show();
    // The shop has hidden.
    static void Hide();
    static bool Shown() { return s_shown; }
    static void Reset() { s_shown = false; }

private:
    static inline bool s_shown = false;
};

class InfiniteItemManager {
public:
    static bool HasInfiniteItem(GameItem) { return false; }
};
