#pragma once
// The main-loop pump of the SDK stand-ins. A real SDK sends its queued events and reports its
// asynchronous answers from its own threads and hands the results back to the game's main loop;
// the stand-ins do the same through this pump: work posted here runs at the start of the next
// frame (a start-of-frame hook that every Post registers, so an engine reset cannot lose it), or
// at the next Run by a tool or test without a frame loop. Never inside the call that posted it.
// Main thread only.

#include <cstddef>
#include <functional>

namespace engine {

class SdkPump {
public:
    // Runs `task` at the next pump, after the tasks posted before it.
    static void Post(std::function<void()> task);
    // Runs the tasks posted so far, in order; tasks they post wait for the next pump. An
    // exception from a task is logged as one error line and the others still run.
    static void Run();
    static std::size_t PendingCount();
    // Drops the pending tasks (tests).
    static void Reset();
};

}  // namespace engine
