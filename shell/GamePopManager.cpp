#include "shell/GamePopManager.h"

#include "framework/tools/logging/GameDebug.h"
#include "ui/level/LevelWindows.h"

void GamePopManager::SetPopWindowOnGameEnd(std::string_view window, int order) {
    if (order < 0 || order >= kSlots) {
        GameDebug::LogError("GamePopManager", "pop slot " + std::to_string(order) + " out of range");
        return;
    }
    s_slots[static_cast<std::size_t>(order)] = std::string(window);
}

bool GamePopManager::PopFirst() {
    for (int i = 0; i < kSlots; ++i) {
        std::string& slot = s_slots[static_cast<std::size_t>(i)];
        if (slot.empty()) continue;
        UIWindows::Pop(slot, i);
        slot.clear();
        return true;
    }
    return false;
}

void GamePopManager::ClearWindow() { s_slots.fill(std::string()); }
