/*
 * Forwards the handle's calls to the shared TweenState and makes them do nothing when the handle
 * is empty. Calls that change timing or flow, such as loops, pause and kill, also test IsNested,
 * because the sequence has fixed the child's length and drives it itself. Eases, callbacks and the
 * alive test can still be set on nested tweens. Setters return a copy of the handle to the same
 * state, so a chain configures one tween.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Ref.h"

namespace engine {

Tween Tween::SetDelay(float seconds) {
    // A nested tween's place in its sequence is fixed when it is added.
    if (m_state && !m_state->started && !IsNested()) {
        m_state->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) {
    if (m_state && !IsNested()) {
        // Any negative count is stored as -1, so -5 also means endless.
        m_state->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        m_state->loopType = type;
    }
    return *this;
}

Tween Tween::SetEase(Ease ease) {
    if (m_state) {
        m_state->ease = ease;
        // Progress prefers a curve over the ease, so a curve left in place would hide the new
        // ease.
        m_state->curve.reset();
    }
    return *this;
}

Tween Tween::SetEase(const AnimationCurve& curve) {
    if (m_state) {
        // Takes its own copy, so the caller's curve may change or go away afterwards.
        m_state->curve = std::make_shared<const AnimationCurve>(curve);
    }
    return *this;
}

Tween Tween::SetAlive(std::function<bool()> alive) {
    if (m_state) {
        m_state->alive = std::move(alive);
    }
    return *this;
}

Tween Tween::SetLink(Object* target) {
    if (m_state && target != nullptr) {
        // One shared handle: the callback is copied around, the handle is made once.
        const auto ref = std::make_shared<const Ref<Object>>(target);
        // Takes the place of any earlier alive test, including the one a transform tween was made
        // with.
        m_state->alive = [ref] { return ref->get() != nullptr; };
    }
    return *this;
}

Tween Tween::OnStart(std::function<void()> callback) {
    if (m_state) {
        m_state->onStart = std::move(callback);
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) {
    if (m_state) {
        m_state->onComplete = std::move(callback);
    }
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) {
    if (m_state) {
        m_state->onUpdate = std::move(callback);
    }
    return *this;
}

Tween Tween::Pause() {
    if (m_state && !IsNested()) {
        m_state->paused = true;
    }
    return *this;
}

Tween Tween::Play() {
    if (m_state && !IsNested()) {
        m_state->paused = false;
    }
    return *this;
}

void Tween::Complete() {
    if (m_state && !IsNested()) {
        // The handle's own reference keeps the state alive through the callbacks.
        const auto keep = m_state;
        keep->CompleteNow();
    }
}

void Tween::Kill(bool complete) {
    if (m_state && !IsNested()) {
        const auto keep = m_state;
        keep->Kill(complete);
    }
}

bool Tween::IsActive() const {
    if (!m_state || m_state->killed) {
        return false;
    }
    // A child also counts as ended once its sequence is killed.
    const auto* parent = m_state->parent;
    return parent == nullptr || !parent->killed;
}

bool Tween::IsComplete() const { return m_state && m_state->completed; }

bool Tween::IsPlaying() const { return IsActive() && !m_state->paused; }

bool Tween::IsStarted() const { return m_state && m_state->started; }

float Tween::Duration() const { return m_state ? m_state->PlayDuration() : 0.0f; }

float Tween::Elapsed() const { return m_state ? m_state->elapsed : 0.0f; }

}  // namespace engine
