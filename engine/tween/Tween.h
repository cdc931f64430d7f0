#pragma once
// Tween handles. A Tween is a cheap, copyable handle to one running tween (or sequence); the tween
// library keeps the tween itself and drives it once a frame. Every setter returns the handle, so
// settings chain: Tweens::LocalMove(t, to, 0.3f).SetEase(Ease::OutFlash).OnComplete(done).
//
// A handle stays valid after its tween has ended: IsActive() then reports false and every other
// call does nothing. An empty (default-constructed) handle behaves the same way.
//
// Tweens inside a sequence are driven by the sequence: their own Pause, Play, Complete and Kill are
// ignored (the sequence's are used instead), but their settings and callbacks still apply.

#include <functional>
#include <memory>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenState.h"

namespace engine {

class Object;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<tween_detail::TweenState> state) : m_state(std::move(state)) {}

    // Seconds of play time before the tween starts; ignored once it has started.
    Tween SetDelay(float seconds);
    // Number of cycles (-1 for endless; 0 counts as 1) and how each cycle after the first runs.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween SetEase(Ease ease);
    // Eases by a curve of keys: the elapsed fraction of a cycle is the curve's time.
    Tween SetEase(const AnimationCurve& curve);
    // Stops the tween quietly as soon as `alive` returns false (its target is gone).
    Tween SetAlive(std::function<bool()> alive);
    // Stops the tween quietly once `target` (a game object or a component) is destroyed; for
    // getter and setter tweens whose values belong to an object. Null leaves the tween unlinked.
    Tween SetLink(Object* target);

    // Runs once, when the tween starts after its delay.
    Tween OnStart(std::function<void()> callback);
    // Runs once, when the tween reaches its end or is completed.
    Tween OnComplete(std::function<void()> callback);
    // Runs every time the tween shows a new value.
    Tween OnUpdate(std::function<void()> callback);

    Tween Pause();
    Tween Play();
    // Jumps to the end: the final value is shown, OnComplete runs (once) and the tween ends.
    void Complete();
    // Ends the tween; with `complete` it first completes it as Complete() does.
    void Kill(bool complete = false);

    // The tween exists and has not ended (a tween waiting for its delay or paused is active).
    bool IsActive() const;
    // The tween reached its end or was completed.
    bool IsComplete() const;
    // Active, not paused.
    bool IsPlaying() const;
    bool IsStarted() const;
    // Play time of all cycles in seconds (one cycle for endless tweens), without the delay.
    float Duration() const;
    // Play time so far, without the delay.
    float Elapsed() const;

    bool IsNested() const { return m_state && m_state->parent != nullptr; }
    bool IsEmpty() const { return !m_state; }
    const std::shared_ptr<tween_detail::TweenState>& state() const { return m_state; }

    friend bool operator==(const Tween& a, const Tween& b) { return a.m_state == b.m_state; }

protected:
    std::shared_ptr<tween_detail::TweenState> m_state;
};

}  // namespace engine
