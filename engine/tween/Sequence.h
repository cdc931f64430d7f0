#pragma once
// A sequence plays tweens on one timeline: Append places a tween after everything added so far,
// Join places it at the same start as the tween added last. The sequence is itself a tween with
// its own delay, loops, callbacks, pause and kill; its ease defaults to linear.

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<tween_detail::SequenceState> state);

    // A tween that is empty, ended, started or already in a sequence is refused with an error line,
    // and so is any tween once the sequence has started; the sequence is returned either way.
    Sequence Append(const Tween& tween);
    Sequence Join(const Tween& tween);

private:
    tween_detail::SequenceState* sequence() const;
};

}  // namespace engine
