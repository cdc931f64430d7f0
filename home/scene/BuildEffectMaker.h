#pragma once
// The build smoke of a furniture object: one or more puffs of the effect "Effect_RoomBuild",
// each sized to the furniture's shape and placed on a part of it, then moved to the room's
// effect layer so it draws above every furniture.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

class BuildEffectMaker : public engine::Component {
public:
    static constexpr const char* kClassName = "BuildEffectMaker";
    static constexpr const char* kEffectName = "Effect_RoomBuild";
    // The emitter whose shape is stretched less across and more along.
    static constexpr const char* kSmokeB = "SmokeB";

    // One puff.
    struct BuildEffect {
        // The object the puff sits on; empty or the maker's own name: the maker's object.
        std::string parent;
        // The shape size of the puff's emitters.
        engine::Vector2 size{1.0f, 1.0f};
        float scale = 1.0f;
        // The puff's local position under its parent.
        engine::Vector2 offset{0.0f, 0.0f};

        // Sizes every emitter of the effect object and below it, inactive ones included.
        void Refresh(engine::GameObject* particleObj) const;
        // One emitter: an enabled shape becomes (a * scale.x, b * scale.y, 0) times shapeTime,
        // (a, b) being (1.2, 1.2) for "SmokeB" and (1.0, 1.5) for any other; a disabled shape
        // stays as it is.
        static void SetShapeScale(engine::ParticleSystem* system, engine::Vector2 scale);
    };

    std::vector<BuildEffect> effectList;
    // A multiplier on every emitter's shape scale.
    static inline float shapeTime = 1.0f;

    // Plays every puff of the list, in list order.
    void PlayEffect();
};
