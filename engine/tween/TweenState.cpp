/*
 * Runs the life of a tween: delay, start, cycles, completion and kill. A top-level tween moves by
 * Advance, which adds the frame's time and goes through Goto to RenderAtTime, where play time
 * becomes a cycle and a fraction for the virtual Render. A sequence renders by moving a cursor
 * over its timeline and calling NestedGoto on its children, so a child's time is set and not added
 * up. User callbacks run in between and may kill, pause or complete the tween, which is why the
 * flags are tested again on the way.
 */
#include "engine/tween/TweenState.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::tween_detail {

float TweenState::PlayDuration() const { return IsEndless() ? duration : duration * static_cast<float>(loops); }

float TweenState::Progress(float fraction) const {
    return curve ? curve->Evaluate(fraction) : EvaluateEase(ease, fraction);
}

void TweenState::Run(const std::function<void()>& callback) {
    if (!callback) {
        return;
    }
    // A copy, so that a callback which replaces or clears its own slot keeps running safely.
    const std::function<void()> call = callback;
    try {
        call();
    } catch (const std::exception& e) {
        Log::Write(LogLevel::Error, std::string("Tween callback failed: ") + e.what());
    } catch (...) {
        Log::Write(LogLevel::Error, "Tween callback failed with an unknown exception");
    }
}

void TweenState::Start() {
    // Set before the callback, so an onStart that completes the tween does not start it a second
    // time.
    started = true;
    Capture();
    Run(onStart);
}

void TweenState::RenderAtTime(float time) {
    if (duration <= 0.0f) {
        // Nothing to interpolate: the tween sits at its end.
        Render(IsEndless() ? 0 : loops - 1, 1.0f);
        return;
    }
    // The exact end needs its own case: with duration 2 and 3 loops, time 6 would otherwise give
    // cycle 3 at fraction 0, the start of a fourth cycle.
    if (!IsEndless() && time >= PlayDuration()) {
        Render(loops - 1, 1.0f);
        return;
    }
    // With duration 2, time 5 gives cycle 2 and fraction (5 - 4) / 2 = 0.5.
    const float cycles = std::floor(time / duration);
    const int cycle = static_cast<int>(cycles);
    Render(cycle, (time - cycles * duration) / duration);
}

void TweenState::Goto(float time) {
    const bool end = !IsEndless() && time >= PlayDuration();
    elapsed = end ? PlayDuration() : time;
    RenderAtTime(elapsed);
    Run(onUpdate);
    // The update callback may have killed the tween, and then onComplete must not run.
    if (end && !killed) {
        Finish();
    }
}

void TweenState::Finish() {
    if (completed) {
        return;
    }
    // Set before the callback, so calling Complete from inside onComplete does nothing.
    completed = true;
    Run(onComplete);
    if (parent == nullptr) {
        Kill(false);
    }
}

void TweenState::Advance(float dt) {
    if (killed || paused) {
        return;
    }
    if (!IsAlive()) {
        // The target is gone: stop without running anything more.
        Kill(false);
        return;
    }
    // Written as a negated test so that NaN, like a negative step, becomes 0.
    if (!(dt > 0.0f)) {
        dt = 0.0f;
    }
    if (!started) {
        if (delayElapsed < delay) {
            delayElapsed += dt;
            if (delayElapsed < delay) {
                return;
            }
            // The part of the frame after the delay counts as play time.
            dt = delayElapsed - delay;
        }
        Start();
        // If onStart paused the tween, it stays started at elapsed 0 and goes on from there after
        // Play.
        if (killed || paused) {
            return;
        }
    }
    Goto(elapsed + dt);
}

void TweenState::CompleteNow() {
    if (killed || completed) {
        return;
    }
    if (!IsAlive()) {
        Kill(false);
        return;
    }
    if (!started) {
        Start();
        if (killed || completed) {
            return;
        }
    }
    if (IsEndless()) {
        // An endless tween ends where its current cycle ends.
        const int cycle = duration > 0.0f ? static_cast<int>(std::floor(elapsed / duration)) : 0;
        Render(cycle, 1.0f);
        Run(onUpdate);
        if (!killed) {
            Finish();
        }
        return;
    }
    Goto(PlayDuration());
}

void TweenState::Kill(bool complete) {
    if (killed) {
        return;
    }
    if (complete) {
        CompleteNow();
        // Finish has normally killed a top-level tween by now, and returning keeps OnKilled from
        // running twice. When called from inside onComplete, CompleteNow does nothing and the kill
        // goes on below.
        if (killed) {
            return;
        }
    }
    killed = true;
    OnKilled();
}

void TweenState::NestedGoto(float t) {
    if (killed) {
        return;
    }
    if (!IsAlive()) {
        Kill(false);
        return;
    }
    const float inner = t - delay;
    // The cursor stands before the child's delay has passed. A child that had started is being
    // played backwards and shows its start value; one that had not is left alone.
    if (inner < 0.0f) {
        if (started) {
            RenderAtTime(0.0f);
            Run(onUpdate);
        }
        return;
    }
    if (!started) {
        Start();
        if (killed) {
            return;
        }
    }
    const float full = PlayDuration();
    const bool end = inner >= full;
    elapsed = end ? full : inner;
    RenderAtTime(elapsed);
    Run(onUpdate);
    // The child is marked completed but not killed, since a looping sequence plays it again. The
    // flag holds back onComplete until MoveCursor or NestedRewind clears it.
    if (end && !completed && !killed) {
        completed = true;
        Run(onComplete);
    }
}

void TweenState::NestedRewind() {
    if (killed || !started) {
        return;
    }
    // `started` stays true, so the start values captured in the first cycle are reused and onStart
    // does not run again.
    elapsed = 0.0f;
    completed = false;
    if (!IsAlive()) {
        Kill(false);
        return;
    }
    RenderAtTime(0.0f);
}

void Tweener::Capture() {
    if (capture) {
        capture();
    }
}

void Tweener::Render(int cycle, float fraction) {
    // The fraction is flipped before easing: a quarter into cycle 1 is eased as 0.75, so the way
    // back mirrors the way out.
    const bool backwards = loopType == LoopType::Yoyo && (cycle % 2) != 0;
    if (apply) {
        apply(Progress(backwards ? 1.0f - fraction : fraction));
    }
}

// Appends at the current end of the timeline, while Join reuses the start of the last added tween.
// A of 1 s, B of 2 s joined, then C appended: A and B start at 0, C at 2.
bool SequenceState::Append(const std::shared_ptr<TweenState>& tween) { return Insert(tween, duration); }

bool SequenceState::Join(const std::shared_ptr<TweenState>& tween) { return Insert(tween, m_lastStart); }

bool SequenceState::Insert(const std::shared_ptr<TweenState>& tween, float at) {
    const char* problem = nullptr;
    // The null test comes first because the later ones read the tween.
    if (!tween) {
        problem = "an empty tween";
    } else if (tween.get() == this) {
        problem = "the sequence itself";
    } else if (tween->killed) {
        problem = "a killed tween";
    } else if (tween->parent != nullptr) {
        problem = "a tween that is already in a sequence";
    } else if (tween->started) {
        problem = "a tween that has already started";
    } else if (started || killed) {
        problem = "a tween to a sequence that has already started";
    }
    if (problem != nullptr) {
        Log::Write(LogLevel::Error, std::string("Sequence: cannot add ") + problem);
        return false;
    }
    if (tween->IsEndless()) {
        // An endless child would never let the sequence end; it plays one cycle instead.
        Log::Write(LogLevel::Error, "Sequence: an endless tween plays one cycle inside a sequence");
        tween->loops = 1;
    }
    // From here the manager skips the child and later prunes it from its list; m_children keeps it
    // alive.
    tween->parent = this;
    tween->paused = false;
    const float length = tween->delay + tween->PlayDuration();
    m_children.push_back(tween);
    m_items.push_back(Item{at, at + length});
    m_lastStart = at;
    // The longest child sets the length, so joining a shorter one does not shrink the sequence.
    duration = std::max(duration, at + length);
    return true;
}

void SequenceState::Render(int cycle, float fraction) {
    const bool backwards = loopType == LoopType::Yoyo && (cycle % 2) != 0;
    // The sequence's own ease bends its whole timeline: a linear 0.25 of 4 seconds puts the cursor
    // at 1.
    const float target = Progress(backwards ? 1.0f - fraction : fraction) * duration;
    if (cycle != m_renderedCycle && loopType == LoopType::Restart) {
        // A new cycle: the old one ends first, then every child goes back to its start.
        MoveCursor(duration);
        Rewind();
    }
    m_renderedCycle = cycle;
    MoveCursor(target);
}

void SequenceState::MoveCursor(float target) {
    // Equality counts as forward, so a first render at time 0 still starts the children placed
    // there.
    if (target >= m_cursor) {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            const auto child = m_children[i];  // callbacks may not drop it mid-call
            const Item item = m_items[i];
            // Skips children not reached yet and those that finished before the cursor.
            if (item.start > target || (child->completed && item.end <= m_cursor)) {
                continue;
            }
            child->NestedGoto(target - item.start);
        }
    } else {
        // Goes from last to first, so when several children write the same value, the earliest one
        // writes last and its start value stays.
        for (std::size_t i = m_children.size(); i-- > 0;) {
            const auto child = m_children[i];
            const Item item = m_items[i];
            if (item.start > m_cursor || item.end < target) {
                continue;
            }
            if (target < item.end) {
                // Moving back into the child makes its end reachable again.
                child->completed = false;
            }
            child->NestedGoto(target - item.start);
        }
    }
    m_cursor = target;
}

void SequenceState::Rewind() {
    for (std::size_t i = m_children.size(); i-- > 0;) {
        const auto child = m_children[i];
        child->NestedRewind();
    }
    m_cursor = 0.0f;
}

// Ends the children with the sequence by setting the flag directly, so their completion callbacks
// do not run.
void SequenceState::OnKilled() {
    for (const auto& child : m_children) {
        child->killed = true;
    }
}

}  // namespace engine::tween_detail
