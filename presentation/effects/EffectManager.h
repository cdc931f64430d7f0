#pragma once
// Pooled visual effects made from named object templates. An effect wraps one template instance
// taken from the current state's object pool; callers configure it through chained setters and
// call Play.
//
// This holds what the animation system needs of effects: a particle effect made from its
// template, placed at or under a target, scaled, put on a layer and played at once.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"


class EffectBase {
public:
    virtual ~EffectBase() = default;

    // Takes the template instance (none when the template was missing) and deactivates it.
    void InitEffect(engine::GameObject* instance);

    // Places the instance on the target: as its child (keeping or not its world placement) or at
    // its world position; the offset is added to the placement.
    EffectBase& SetTarget(engine::Transform* target, bool asChild, bool keepWorldPos);
    EffectBase& SetScale(float x, float y, float z);
    EffectBase& SetDelay(float seconds);
    EffectBase& SetOffset(float x, float y, float z);
    EffectBase& SetLayer(int layer);
    // Activates the instance and starts it.
    virtual void Play();
    // Stops the effect; `immediate` clears what it shows at once.
    void Stop(bool immediate);

    engine::GameObject* EffectObj() const { return effectObj.get(); }
    float Delay() const { return delay; }

protected:
    virtual void InitData() {}
    virtual void PlayEffect() {}
    virtual void StopEffect(bool /*immediate*/) {}

    engine::Ref<engine::GameObject> effectObj;
    engine::Ref<engine::Transform> target;
    float delay = 0.0f;
    bool asChild = false;
    engine::Vector3 offset = engine::Vector3::zero();
};

// An effect drawn by the particle systems of its template.
class ParticleEffect : public EffectBase {
public:
    engine::ParticleSystem* Particle() const;

protected:
    void InitData() override;
    void PlayEffect() override;
    void StopEffect(bool immediate) override;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
};

class EffectManager {
public:
    // A new effect of kind T around an instance of the named template from the current state's
    // pool. A blank name or a missing template gives an effect without an object, which plays
    // nothing.
    template <class T>
    static std::shared_ptr<T> CreateEffect(const std::string& templateName) {
        auto effect = std::make_shared<T>();
        effect->InitEffect(TakeInstance(templateName));
        return effect;
    }

private:
    static engine::GameObject* TakeInstance(const std::string& templateName);
};
