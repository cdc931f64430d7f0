#pragma once
// The item inventory on the preference store. The start state makes the manager; the item
// counts are read and changed through the class.

#include <string_view>

#include "framework/settings/records/GameEnums.h"
#include "services/GameSingleton.h"

class GameUserItemManager : public GameSingleton<GameUserItemManager> {
public:
    static constexpr const char* kClassName = "GameUserItemManager";
    static int GetItemCount(GameItem item);
    static void AddItem(GameItem item, int count, int, std::string_view source);
    static bool UseItem(GameItem item);
    static int GetTotalItemCount();
    // Per-frame tick (no timed items on this build).
    void Update() {}
};
