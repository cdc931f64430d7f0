#pragma once
// The driver of every running tween. Once installed it advances all tweens once a frame by the
// frame's scaled delta time, from the engine's frame loop; tests may call Update directly.
//
// One frame's pass advances the tweens that existed when the pass began, in the order they were
// made. Callbacks run inside the pass and may start, complete or kill any tween: a tween made by a
// callback first moves in the next pass, and a killed tween is dropped after the pass.

#include <cstddef>
#include <memory>

#include "engine/tween/TweenState.h"

namespace engine {

class TweenManager {
public:
    // Hooks the manager into the engine's frame loop (after Update, with the scaled delta). The
    // first tween made installs it; call it again after Engine::Reset, which drops every hook.
    static void Install();
    // Room for this many tweens and sequences without reallocation; the lists still grow beyond.
    static void SetCapacity(int tweens, int sequences);

    // Advances every tween by `deltaTime` seconds. A call from inside a tween callback is ignored.
    static void Update(float deltaTime);

    // Ends every tween; with `complete` each is completed first (callbacks run).
    static void KillAll(bool complete = false);
    // Top-level tweens and sequences that have not ended.
    static std::size_t ActiveCount();

    // Hands a new tween to the manager (the factory functions do this).
    static void Add(std::shared_ptr<tween_detail::TweenState> tween);
};

}  // namespace engine
