/*
 * Simulates particles and draws them, and records and draws trails. Update passes the scaled frame
 * time to Simulate, which ages and moves the live particles, drops the expired ones, and then,
 * only while playing, emits new ones through Spawn. The renderer finds the system on its own
 * object and reads that particle list. Trails share none of this state: LateUpdate maintains a
 * list of timed world points, which Draw joins into quads.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {
constexpr int kParticleLimit = 10000;
constexpr float kTwoPi = 6.28318530718f;

float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void ParticleSystem::Awake() {
    // Seeded from the instance id: distinct per system, the same from run to run.
    m_rng = 0x9E3779B9u ^ (static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u);
    // Xorshift can never leave zero, so a zero seed would make every random number 0.
    if (m_rng == 0) m_rng = 1;
    if (gameObject() && !gameObject()->GetComponent<ParticleSystemRenderer>())
        gameObject()->AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::OnEnable() {
    // Child systems are left out here because each one starts itself according to its own
    // playOnAwake.
    if (main.playOnAwake) Play(false);
}

float ParticleSystem::Rand01() {
    // xorshift32
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but never reaches 1.
    return static_cast<float>(m_rng >> 8) / 16777216.0f;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren || !gameObject()) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(false);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->m_state == State::Playing) continue;
        // Only a stopped system rewinds. A paused one resumes with its cycle time, remaining
        // delay, emission carry and next burst intact.
        if (ps->m_state == State::Stopped) {
            ps->m_time = 0.0f;
            ps->m_emitCarry = 0.0f;
            ps->m_nextBurst = 0;
            ps->m_delayLeft = std::max(0.0f, Finite(ps->main.startDelay));
        }
        ps->m_state = State::Playing;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // Particles left alive here keep moving and ageing, since Simulate returns early only for
        // a paused system.
        ps->m_state = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->m_particles.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->m_particles.clear();
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        if (ps->m_state == State::Playing) ps->m_state = State::Paused;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem* ps) { return !ps->m_particles.empty() || ps->isEmitting(); };
    if (alive(this)) return true;
    if (!withChildren || !gameObject()) return false;
    for (const ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(false))
        if (alive(ps)) return true;
    return false;
}

// Works in any play state and even with the emission module off; a negative count emits nothing.
void ParticleSystem::Emit(int count) { Spawn(std::clamp(count, 0, kParticleLimit)); }

void ParticleSystem::Spawn(int count) {
    const int cap = std::clamp(main.maxParticles, 0, kParticleLimit);
    const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    // Local particles are stored around zero and follow the object when drawn; world particles
    // start at its current position and then stay independent of it.
    const Vector3 origin = world && transform() ? transform()->position() : Vector3::zero();
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < cap; ++i) {
        Particle p{};
        const float angle = Rand01() * kTwoPi;
        Vector2 dir{std::cos(angle), std::sin(angle)};
        Vector2 pos;
        if (shape.enabled) {
            // The square root spreads particles evenly over the disc. Half the radius holds a
            // quarter of the area, and a random value of 0.25 gives exactly half the radius.
            const float r = Finite(shape.radius) * std::sqrt(Rand01());
            pos = {dir.x * r * Finite(shape.scale.x, 1.0f), dir.y * r * Finite(shape.scale.y, 1.0f)};
        } else {
            // Without a shape, particles leave the centre straight up, though the angle has
            // already used a random number.
            dir = {0.0f, 1.0f};
        }
        // A constant range still draws a random number, so turning a constant into a range does
        // not shift the sequence for later values.
        auto pick = [this](const MinMaxValue& v) { return Finite(v.min) + (Finite(v.max) - Finite(v.min)) * Rand01(); };
        p.position = {origin.x + pos.x, origin.y + pos.y};
        p.velocity = dir * pick(main.startSpeed);
        p.lifetime = std::max(0.0f, pick(main.startLifetime));
        p.size = std::max(0.0f, pick(main.startSize));
        p.color = main.startColor;
        p.age = 0.0f;
        // Particles without a lifetime are dropped but still count towards the requested number.
        if (p.lifetime > 0.0f) m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f) || !std::isfinite(dt) || m_state == State::Paused) return;
    // Age and move the live particles.
    const float gravity = Finite(main.gravityModifier) * 9.81f;
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity changes before position, so the new speed already counts in this step.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (m_state != State::Playing) return;
    if (m_delayLeft > 0.0f) {
        m_delayLeft -= dt;
        if (m_delayLeft > 0.0f) return;
        // Only the time beyond the delay goes to emission: with 0.01 s of delay left and a 0.016 s
        // step, 0.006 s remains.
        dt = -m_delayLeft;
        m_delayLeft = 0.0f;
    }
    // The lower bound keeps a cycle from having no length, which would leave the loop below
    // without progress.
    const float duration = std::max(1e-3f, Finite(main.duration, 5.0f));
    // A step that crosses the end of a looping cycle is split: at 4.9 s of a 5 s cycle, 0.3 s
    // becomes 0.1 s, a wrap to zero, then 0.2 s.
    float remaining = dt;
    // Emission runs cycle by cycle so that bursts of every loop fire; the bound keeps a huge step cheap.
    for (int guard = 0; remaining > 0.0f && guard < 64; ++guard) {
        const float step = main.loop ? std::min(remaining, duration - m_time) : std::min(remaining, duration - m_time);
        if (step <= 0.0f && !main.loop) break;
        const float t0 = m_time, t1 = m_time + std::max(step, 0.0f);
        if (emission.enabled) {
            // The carry keeps fractions of a particle between frames. At 10 per second and 60
            // frames per second each frame adds about 0.167, so one particle appears roughly every
            // sixth frame.
            m_emitCarry += std::max(0.0f, Finite(emission.rateOverTime)) * std::max(step, 0.0f);
            const int n = static_cast<int>(std::min(m_emitCarry, static_cast<float>(kParticleLimit)));
            m_emitCarry -= static_cast<float>(n);
            Spawn(n);
            // Both ends of the interval count, so a burst at time 0 fires. Advancing the index
            // stops a burst exactly at t1 from firing again when the next step starts there.
            while (m_nextBurst < emission.bursts.size() && emission.bursts[m_nextBurst].time <= t1) {
                if (emission.bursts[m_nextBurst].time >= t0) Spawn(std::clamp(emission.bursts[m_nextBurst].count, 0, kParticleLimit));
                ++m_nextBurst;
            }
        }
        m_time = t1;
        remaining -= std::max(step, 0.0f);
        if (m_time >= duration) {
            if (!main.loop) {
                m_time = duration;
                break;
            }
            m_time = 0.0f;
            m_nextBurst = 0;
        }
    }
    // A finished one-shot system stops playing when its last particle has gone.
    if (!main.loop && m_time >= duration && m_particles.empty()) m_state = State::Stopped;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

bool ParticleSystemRenderer::IsDrawable() const {
    if (!enabled()) return false;
    const auto* ps = GetComponent<ParticleSystem>();
    return ps && ps->particleCount() > 0;
}

void ParticleSystemRenderer::Draw(RenderContext& ctx) {
    const auto* ps = GetComponent<ParticleSystem>();
    if (!ps || !ctx.raster) return;
    const bool world = ps->main.simulationSpace == ParticleSystemSimulationSpace::World;
    // World-space particles already hold world positions, so applying the object's map as well
    // would move them twice.
    const Affine2D toPixel = world ? ctx.view : ctx.ObjectToPixel();
    for (const ParticleSystem::Particle& p : ps->particles()) {
        const float h = p.size * 0.5f;
        if (ps->sprite && ps->sprite->texture()) {
            SpriteQuad q{p.position.x - h, p.position.y - h, p.position.x + h, p.position.y + h};
            DrawSpriteQuad(*ctx.raster, *ps->sprite, q, toPixel, TintOf(p.color), MaskTest::None);
        } else {
            // Maps the unit square with y flipped: a particle of size 2 at the origin runs from
            // (-1, 1) to (1, -1).
            const Affine2D quad{p.size, 0.0f, 0.0f, -p.size, p.position.x - h, p.position.y + h};
            ctx.raster->FillQuad(toPixel * quad, TintOf(p.color));
        }
    }
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    const float life = std::max(0.0f, Finite(time));
    // Old points expire before the emitting check, so a trail that stopped emitting still fades
    // away.
    std::erase_if(m_points, [&](const Point& p) { return now - p.time > life; });
    if (!emitting || !transform()) return;
    const Vector3 pos = transform()->position();
    const Vector2 here{pos.x, pos.y};
    const float minDist = std::max(0.0f, Finite(minVertexDistance));
    if (m_points.empty() || Vector2::Distance(m_points.back().position, here) >= minDist) {
        // Bounded: a trail never keeps more than a few thousand points.
        if (m_points.size() >= 4096) m_points.erase(m_points.begin());
        m_points.push_back({here, now});
    } else {
        m_points.back() = {here, now};
    }
}

void TrailRenderer::Draw(RenderContext& ctx) {
    if (!ctx.raster || m_points.size() < 2) return;
    const float n = static_cast<float>(m_points.size() - 1);
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        // Index 0 is the tail (oldest); the newest point, at the object, gets the start values (t = 1).
        const float t = (static_cast<float>(i) + 0.5f) / n;
        const float width = Finite(endWidth) + (Finite(startWidth) - Finite(endWidth)) * t;
        const Color c = Color::LerpUnclamped(endColor, startColor, t);
        const Vector2 a = m_points[i].position, b = m_points[i + 1].position;
        const Vector2 d = b - a;
        const float len = d.magnitude();
        // Skipping zero-length segments also protects the division by len below.
        if (len <= 0.0f || width <= 0.0f) continue;
        // The segment direction turned by 90 degrees and scaled to the full width; starting the
        // quad half a normal back centres it on the line.
        const Vector2 normal{-d.y / len * width, d.x / len * width};
        // Unit square: x along the segment, y across it.
        const Affine2D quad{d.x, d.y, normal.x, normal.y, a.x - normal.x * 0.5f, a.y - normal.y * 0.5f};
        ctx.raster->FillQuad(ctx.view * quad, TintOf(c));
    }
}

}  // namespace engine
