#pragma once
// Internals of the tween library: the state behind a Tween handle. Game code uses Tween.h,
// Sequence.h and Tweens.h; this header is shared by the library's own sources and its tests.
//
// Timing model. A tween waits `delay` seconds of play time, then starts: it captures its start
// values and runs its start callback. It then runs `loops` cycles of `duration` seconds (-1 loops
// is endless). A cycle maps its elapsed fraction through the ease to a progress fraction and
// renders it; a yoyo tween runs its odd cycles backwards. Reaching the end renders the final value,
// runs the completion callback once and kills the tween. A killed tween never runs again.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace tween_detail {

class SequenceState;

class TweenState {
public:
    virtual ~TweenState() = default;

    // Settings.
    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve;  // replaces the ease when set
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Whether the tween's target still exists; empty means there is no target to lose.
    std::function<bool()> alive;

    // State.
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool completed = false;
    SequenceState* parent = nullptr;  // set while the tween is nested in a sequence
    float delayElapsed = 0.0f;
    float elapsed = 0.0f;  // play time after the delay, over all cycles

    bool IsAlive() const { return !alive || alive(); }
    bool IsEndless() const { return loops < 0; }
    // Play time of all cycles; endless tweens report one cycle.
    float PlayDuration() const;
    // The progress fraction for the elapsed fraction of a cycle.
    float Progress(float fraction) const;

    // Top-level play: one frame of `dt` seconds.
    void Advance(float dt);
    // Runs the rest at once: start (when still waiting), final value, completion, kill.
    void CompleteNow();
    void Kill(bool complete);

    // Nested play, driven by the parent sequence: t is the time since the tween's place in the
    // sequence began (its own delay included).
    void NestedGoto(float t);
    // Back to the start value for a restarting parent (only once the tween has started).
    void NestedRewind();

protected:
    // Captures start values; called once, when the tween starts.
    virtual void Capture() {}
    // Shows the tween at `fraction` (0 to 1) of cycle `cycle`.
    virtual void Render(int cycle, float fraction) = 0;
    // Kills nested tweens along with their sequence.
    virtual void OnKilled() {}

    void Start();
    void RenderAtTime(float time);
    void Goto(float time);
    void Finish();
    static void Run(const std::function<void()>& callback);
};

// A tween of one value: capture reads the start, apply writes the value for a progress fraction
// (which the back and elastic eases and custom curves may take outside [0, 1]).
class Tweener final : public TweenState {
public:
    std::function<void()> capture;
    std::function<void(float progress)> apply;

protected:
    void Capture() override;
    void Render(int cycle, float fraction) override;
};

class SequenceState final : public TweenState {
public:
    SequenceState() { ease = Ease::Linear; }

    // Both refuse (with an error line) a tween that is empty, killed, started or already nested,
    // and anything once the sequence has started.
    bool Append(const std::shared_ptr<TweenState>& tween);
    bool Join(const std::shared_ptr<TweenState>& tween);

    const std::vector<std::shared_ptr<TweenState>>& Children() const { return m_children; }

protected:
    void Render(int cycle, float fraction) override;
    void OnKilled() override;

private:
    struct Item {
        float start = 0.0f;
        float end = 0.0f;
    };
    bool Insert(const std::shared_ptr<TweenState>& tween, float at);
    void MoveCursor(float target);
    void Rewind();

    std::vector<std::shared_ptr<TweenState>> m_children;
    std::vector<Item> m_items;
    float m_lastStart = 0.0f;
    float m_cursor = 0.0f;
    int m_renderedCycle = 0;
};

}  // namespace tween_detail
}  // namespace engine
