#pragma once
// Pooled visual effects made from named object templates: a particle burst when a piece is
// cleared, a glow on a button, a clip-animated splash. An effect wraps one template instance
// taken from the current state's object pool; callers configure it through chained setters and
// call Play. The manager starts delayed effects on time, keeps effects placed beside their
// target in step with it, runs completion actions when due, and gives finished effects back to
// the pool (every 0.2 s it looks for effects that have finished).
//
// A missing template gives an effect without an instance: every setter is harmless, SetTarget
// logs, Play does nothing and the effect is never live. Completion actions and delayed starts
// are taken off their lists before they run; one that throws is logged and the pass goes on.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"

struct EffectCallback {
    float execTime = 0.0f;
    std::function<void()> callback;
    std::function<bool()> condition;
};

class EffectBase : public std::enable_shared_from_this<EffectBase> {
public:
    virtual ~EffectBase() = default;

    // Takes the template instance (none when the template was missing) and deactivates it.
    void InitEffect(engine::GameObject* instance);

    EffectBase& SetTarget(engine::Transform* target, bool asChild, bool keepWorldPos);
    EffectBase& SetPosition(float x, float y, float z);
    EffectBase& SetLocalPosition(float x, float y, float z);
    EffectBase& SetRotation(float x, float y, float z);
    EffectBase& SetScale(float x, float y, float z);
    EffectBase& SetAudio(std::string sound);
    EffectBase& SetDelay(float seconds);
    EffectBase& SetOffset(float x, float y, float z);
    EffectBase& OnStart(std::function<void()> action);
    EffectBase& SetSyncPosition(bool flag);
    EffectBase& SetLayer(int layer);
    // Schedules `action` at now + duration + delay + completeDely; a negative completeDely
    // raises "execTime 不能小于0!".
    EffectBase& OnComplete(std::function<void()> action, float completeDely = 0.0f,
                           std::function<bool()> condition = nullptr);
    void Play();
    void Stop(bool immediate);
    void ForceRecovery();
    bool IsForceRecovery() const { return forceRecovery; }
    void SyncPosition();

    virtual bool CanRecovery() = 0;
    virtual float GetDuration() = 0;
    virtual EffectBase& SetDuration(float seconds) = 0;
    // Runs when the manager forgets the effect.
    virtual void OnRecovery() {}

    engine::GameObject* EffectObj() const { return effectObj.get(); }
    float StartTime() const { return startTime; }
    float Delay() const { return delay; }
    bool AsChild() const { return asChild; }

protected:
    friend class EffectManager;
    virtual void InitData() = 0;
    virtual void PlayEffect() = 0;
    virtual void StopEffect(bool immediate) = 0;

    engine::Ref<engine::GameObject> effectObj;
    engine::Ref<engine::Transform> target;
    std::string audio;
    float delay = 0.0f;
    float startTime = 0.0f;
    bool asChild = false;
    engine::Vector3 offset = engine::Vector3::zero();
    bool syncPosition = true;
    std::function<void()> onStart;
    bool forceRecovery = false;
};

// An effect drawn by the particle systems and trails of its template.
class ParticleEffect : public EffectBase {
public:
    engine::ParticleSystem* Particle() const { return particle.get(); }
    bool CanRecovery() override;
    float GetDuration() override;
    EffectBase& SetDuration(float seconds) override;

protected:
    void InitData() override;
    void PlayEffect() override;
    void StopEffect(bool immediate) override;

private:
    engine::Ref<engine::ParticleSystem> particle;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    std::vector<engine::Ref<engine::TrailRenderer>> trails;
};

// An effect drawn by the clip animation on its template's root.
class AnimationEffect : public EffectBase {
public:
    bool CanRecovery() override;
    float GetDuration() override;
    EffectBase& SetDuration(float) override { return *this; }
    AnimationEffect& SetClip(const std::string& name);

protected:
    void InitData() override;
    void PlayEffect() override;
    void StopEffect(bool immediate) override;

private:
    engine::Ref<engine::Animation> m_animation;
};

class EffectManager {
public:
    static constexpr float kRecoveryInterval = 0.2f;

    // Becomes the one instance; a second one raises "重复的单例!".
    EffectManager();
    ~EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;
    // The instance; one is made at first use when the game has made none.
    static EffectManager& Instance();
    static bool HasInstance() { return s_instance != nullptr; }
    static void DestroyInstance();

    // A new effect of kind T around an instance of the named template from the current state's
    // pool. An empty name writes "Particle name is empty" and gives an effect without an object.
    template <class T>
    static std::shared_ptr<T> CreateEffect(const std::string& templateName) {
        auto effect = std::make_shared<T>();
        effect->InitEffect(TakeInstance(templateName));
        return effect;
    }
    void AddCallback(EffectCallback record) { callbacks.push_back(std::move(record)); }
    void Update();
    // Takes everything back: pending callbacks and delayed effects are dropped.
    void TakeAllBack();

    const std::map<int, std::shared_ptr<EffectBase>>& CurrentEffects() const { return currentEffects; }
    const std::vector<std::shared_ptr<EffectBase>>& DelayEffects() const { return delayEffects; }
    const std::vector<std::shared_ptr<EffectBase>>& SiblingEffects() const { return siblingEffects; }
    const std::vector<EffectCallback>& Callbacks() const { return callbacks; }

    // Raised when an effect becomes live and when it is taken back (template name).
    static inline std::function<void(const std::string& what, const std::string& name)> OnEvent;

    // ---- The short form of the board code: a record of the effect asked for at a point ----
    struct Effect {
        std::string name;
        engine::Vector3 position;
        engine::Vector3 scale{1.0f, 1.0f, 1.0f};
        std::shared_ptr<ParticleEffect> effect;
        Effect& OnComplete(std::function<void()> action);
    };
    static Effect& CreateEffect(std::string_view name, const engine::Vector3& position,
                                const engine::Vector3& scale = {1.0f, 1.0f, 1.0f});
    // Takes every live effect back (the instance's TakeAllBack).
    static void RecoveryEffect();
    static int LiveCount();
    struct Record {
        std::string name;
        engine::Vector3 position;
    };
    static const std::vector<Record>& Created() { return s_records; }
    // Drops the records and takes everything back (a fresh run).
    static void Reset();

private:
    friend class EffectBase;
    static engine::GameObject* TakeInstance(const std::string& templateName);
    void Enter(const std::shared_ptr<EffectBase>& effect);
    void TakeBack(const std::shared_ptr<EffectBase>& effect);

    std::map<int, std::shared_ptr<EffectBase>> currentEffects;
    std::vector<std::shared_ptr<EffectBase>> delayEffects;
    std::vector<std::shared_ptr<EffectBase>> siblingEffects;
    std::vector<EffectCallback> callbacks;
    std::vector<int> removeEffectIds;
    std::vector<std::shared_ptr<EffectBase>> m_taken;
    float m_lastUpdateTime = 0.0f;

    static inline EffectManager* s_instance = nullptr;
    static inline std::unique_ptr<EffectManager> s_owned;
    static inline std::vector<std::unique_ptr<Effect>> s_effects;
    static inline std::vector<Record> s_records;
};
