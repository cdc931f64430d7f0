#pragma once
// ParticleSystem emits simple sprite particles; ParticleSystemRenderer (added with it) draws them.
//
// A system plays for `duration` seconds (looping or once) on scaled time, emitting `rateOverTime`
// particles per second plus its bursts from its shape (a circle of `radius`, stretched by the
// shape's scale; the centre when the shape is off), each living `startLifetime` seconds and moving
// at `startSpeed` world units per second away from the centre. Stopping either lets the live
// particles run out or clears them at once. Play, Stop and Clear reach the systems of the child
// objects too unless told otherwise. Random numbers come from the system's own generator, so
// particles never disturb the engine's global random sequence.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemSimulationSpace { Local, World };

// A value that is constant or drawn between two constants.
struct MinMaxValue {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxValue() = default;
    MinMaxValue(float constant) : min(constant), max(constant) {}  // NOLINT: a constant converts
    MinMaxValue(float lo, float hi) : min(lo), max(hi) {}
    float constant() const { return max; }
};

class ParticleSystem final : public Component {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxValue startLifetime{5.0f};
        MinMaxValue startSpeed{5.0f};
        MinMaxValue startSize{1.0f};
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    };
    struct Burst {
        float time = 0.0f;
        int count = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        float radius = 1.0f;
        Vector3 scale = Vector3::one();
    };
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    // The picture of one particle; null draws a square of the particle's colour.
    std::shared_ptr<Sprite> sprite;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    // Emits particles at once (bounded by maxParticles).
    void Emit(int count);

    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }
    bool isStopped() const { return m_state == State::Stopped && m_particles.empty(); }
    bool isEmitting() const { return m_state == State::Playing && (main.loop || m_time < main.duration); }
    // Live particles, or particles still to come, in this system (and its children).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return m_time; }
    const std::vector<Particle>& particles() const { return m_particles; }

    // Advances the simulation by seconds (the frame loop does this each frame with scaled time).
    void Simulate(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren);
    float Rand01();
    void Spawn(int count);

    State m_state = State::Stopped;
    float m_time = 0.0f;
    float m_delayLeft = 0.0f;
    float m_emitCarry = 0.0f;
    std::size_t m_nextBurst = 0;
    std::uint32_t m_rng = 0x9E3779B9u;
    std::vector<Particle> m_particles;
};

class ParticleSystemRenderer final : public Renderer {
public:
    bool IsDrawable() const override;
    void Draw(RenderContext& context) override;
};

// TrailRenderer leaves a fading ribbon behind its moving object: the positions of the last `time`
// seconds (at least minVertexDistance apart) joined by segments whose width and colour run from
// the start values at the object to the end values at the tail.
class TrailRenderer final : public Renderer {
public:
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Forgets every recorded position.
    void Clear() { m_points.clear(); }
    int positionCount() const { return static_cast<int>(m_points.size()); }

    bool IsDrawable() const override { return enabled() && m_points.size() >= 2; }
    void Draw(RenderContext& context) override;

protected:
    void OnEnable() override { m_points.clear(); }
    void LateUpdate() override;

private:
    struct Point {
        Vector2 position;
        float time;
    };
    std::vector<Point> m_points;
};

}  // namespace engine
