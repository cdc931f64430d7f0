#pragma once
// The engine's web request service: the pump that delivers finished requests and their progress
// on the main loop, and the shutdown that ends them all.
//
// Pump runs once per frame at the start of the frame loop's step (a start-of-frame hook that
// every Send registers), and may also be called directly by a tool or test without a frame loop. Every
// WebRequest callback runs inside Pump, on the thread calling it. The network thread is started by the first
// request that needs it; Shutdown stops it and joins it, and a later request starts it again.

#include <chrono>
#include <cstddef>

namespace engine {

class WebRequests {
public:
    // Delivers progress changes (OnProgress) and then finished requests (OnComplete), in the
    // order they finished. An exception thrown by a callback is caught and logged as one error
    // line, and the other deliveries go on.
    static void Pump();
    // Blocks until a finished request waits for the pump, or the time has run out; false then.
    // For tools and tests that have no frame loop.
    static bool WaitForResult(std::chrono::milliseconds timeout);
    // Requests sent and not yet delivered.
    static std::size_t ActiveCount();
    // Ends every request not yet delivered as Aborted, without callbacks, stops and joins the
    // network thread and releases libcurl. Called at quit; safe to call more than once.
    static void Shutdown();
};

}  // namespace engine
