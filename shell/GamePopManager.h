#pragma once
// The after-game pop list: up to 15 windows by slot order, popped first filled slot first.

#include <array>
#include <string>
#include <string_view>

class GamePopManager {
public:
    static constexpr int kSlots = 15;
    static void SetPopWindowOnGameEnd(std::string_view window, int order);
    // Pops the first filled slot (and empties it); false when the list is empty.
    static bool PopFirst();
    static void ClearWindow();
    static const std::array<std::string, kSlots>& Slots() { return s_slots; }

private:
    static inline std::array<std::string, kSlots> s_slots;
};
