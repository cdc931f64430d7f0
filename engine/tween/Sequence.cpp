/*
 * Forwards Append and Join to the shared state, and does nothing on an empty handle.
 */
#include "engine/tween/Sequence.h"

namespace engine {

Sequence::Sequence(std::shared_ptr<tween_detail::SequenceState> state) : Tween(std::move(state)) {}

// The downcast relies on m_state holding the SequenceState that the constructor takes.
tween_detail::SequenceState* Sequence::sequence() const {
    return static_cast<tween_detail::SequenceState*>(m_state.get());
}

Sequence Sequence::Append(const Tween& tween) {
    if (m_state) {
        sequence()->Append(tween.state());
    }
    return *this;
}

Sequence Sequence::Join(const Tween& tween) {
    if (m_state) {
        sequence()->Join(tween.state());
    }
    return *this;
}

}  // namespace engine
