#pragma once
// Counting the number shown in a text control up (or down) to a target over a duration.
//
// One count runs per text control, keyed by its instance id; starting again on the same control
// restarts from the value shown at that moment. While counting the text shows the value reached,
// truncated to an integer; at the end it shows the target in the general float format and the
// completion callback runs once. OnUpdate, the tick of every running count, is run once per frame
// by the game's per-frame hook.

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class NumberEffect {
public:
    struct NumberItem {
        engine::Ref<engine::TextGraphic> text;
        float oldValue = 0.0f;
        float targetValue = 0.0f;
        float currentValue = 0.0f;
        float duration = 0.0f;
        float t = 0.0f;
        std::function<void()> onComplete;
        // Counts the restarts, so a completion callback that restarts its own count keeps it.
        int generation = 0;

        void Init(engine::TextGraphic* control, float target, float seconds, std::function<void()> done);
        // One frame of the count; true once the target has been shown.
        bool Tick(float deltaTime);
    };

    // Starts or restarts a count. A duration of 0 or less shows the target at once, without
    // running onComplete.
    static void DONumber(engine::TextGraphic* text, float target, float duration,
                         std::function<void()> onComplete = {});
    static void OnUpdate();

    static std::size_t RunningCount() { return showingItems.size(); }
    static void ResetForTests();

private:
    static inline std::map<int, NumberItem> showingItems;
    static inline std::vector<int> finishedIds;
};
