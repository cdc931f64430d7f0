#pragma once
// The windows that open one after another when a level ends, held in 15 fixed slots so their
// order does not depend on who asked first: the lowest filled slot opens first. Slots hold the
// windows' registry names.

#include <array>
#include <string>
#include <string_view>

#include "presentation/windows/UIWindowManager.h"

class GamePopManager {
public:
    static constexpr int kSlots = 15;

    // Puts the window into the first empty slot at `order` or above; false (and nothing placed)
    // when it already holds a slot, when `order` is outside 0..14 or when every slot from
    // `order` up is filled (the last two logged with the slot index reached). A null window or a
    // blank name is refused with a log.
    static bool SetPopWindowOnGameEnd(const UIWindowManager::UIWindow* window, int order);
    static bool SetPopWindowOnGameEnd(std::string_view window, int order);
    static bool HasWindow(const UIWindowManager::UIWindow* window);
    static bool HasWindow(std::string_view window);
    static bool NeedPopWindowOnGameEnd();
    // Empties the lowest filled slot and opens its window as a pop-up; nothing when all are empty.
    static void PopWindowOnGameEnd();
    // The same, answering whether a window was opened.
    static bool PopFirst();
    // Empties the lowest slot holding the window; false for null or when no slot holds it.
    static bool RemoveWindow(const UIWindowManager::UIWindow* window);
    static bool RemoveWindow(std::string_view window);
    static void ClearWindow();
    static const std::array<std::string, kSlots>& Slots() { return s_slots; }

private:
    static inline std::array<std::string, kSlots> s_slots;
};

// Installs the queue's operations in its link (player/PopQueueLink.h), where the match
// controller reaches them. Idempotent; the shell runs it at start.
void InstallGamePopQueueLink();
