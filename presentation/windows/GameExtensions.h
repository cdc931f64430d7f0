#pragma once
// Text-control extensions of the game.

#include <functional>

#include "engine/ui/Text.h"

class GameExtensions {
public:
    // Counts the number shown in `target` to `number` over `duration` seconds, then runs
    // onComplete (see NumberEffect).
    static void DONumber(engine::TextGraphic* target, float number, float duration,
                         std::function<void()> onComplete = {});
};
