#pragma once
// WaitForEndOfFrame: a routine's wait for the end of the current frame.
//
//   co_await engine::WaitForEndOfFrame{};
//
// The routine goes on at the end of this frame: after it was drawn and after the
// FramePhase::EndOfFrame hooks (so a screen capture asked for in this frame is written by then).
// Awaited from the end of a frame, it goes on at the end of the next one. The frame loop's
// routine step leaves such a routine alone (its wait holds while the frame runs); the pass that
// follows the end-of-frame hooks resumes it.

#include <functional>

#include "engine/core/Routine.h"

namespace engine {

// The mark by which the end-of-frame pass knows a routine that waits for it.
const std::function<bool()>& EndOfFrameMark();

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::While, 0.0f, &EndOfFrameMark());
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
