#pragma once
// Board and screen effects as the match controller uses them, without drawing: an effect is
// made from its template name at a point, lives until it is recovered, and its completion
// callback runs when its animation ends (at once when its template has no animation data).
// Every effect asked for is written to a list that tests read.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class EffectManager {
public:
    struct Effect : std::enable_shared_from_this<Effect> {
        std::string name;
        engine::Vector3 position;
        engine::Vector3 scale{1.0f, 1.0f, 1.0f};
        bool live = true;
        // Runs once when the effect's animation ends; set before the frame's update.
        Effect& OnComplete(std::function<void()> action);
    };

    // Makes an effect from its template; the returned handle stays valid until Reset.
    static Effect& CreateEffect(std::string_view name, const engine::Vector3& position,
                                const engine::Vector3& scale = {1.0f, 1.0f, 1.0f});
    // Returns every live effect to its pool.
    static void RecoveryEffect();
    static int LiveCount();

    struct Record {
        std::string name;
        engine::Vector3 position;
    };
    static const std::vector<Record>& Created() { return s_records; }
    static void Reset();

private:
    static inline std::vector<std::shared_ptr<Effect>> s_effects;
    static inline std::vector<Record> s_records;
};
