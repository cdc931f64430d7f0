#pragma once
// The engine's clocks. Game code reads time only from here (or from the framework clock built on
// it), never from the system clock, so tests and headless runs can set every clock.
//
// Frame clocks (scaled and unscaled time since start, the frame delta) are advanced by the frame
// loop once per frame. Wall clocks (UTC now and the local offset) read the system clock unless a
// test has fixed them.

#include <chrono>
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled game time in seconds at the start of the current frame.
    static float time() { return s_time; }
    // Unscaled time in seconds at the start of the current frame.
    static float unscaledTime() { return s_unscaledTime; }
    // Scaled and unscaled length of the current frame. While the frame loop runs fixed steps,
    // deltaTime is the fixed step length.
    static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    // Fixed physics step length (scaled).
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static void SetFixedDeltaTime(float step) { s_fixedDeltaTime = step > 0.0f ? step : s_fixedDeltaTime; }
    // Scaled time at the start of the current fixed step (advanced by the frame loop's fixed steps).
    static float fixedTime() { return s_fixedTime; }
    static bool inFixedTimeStep() { return s_inFixedStep; }
    static float timeScale() { return s_timeScale; }
    static void SetTimeScale(float scale) { s_timeScale = scale >= 0.0f ? scale : 0.0f; }
    // Real seconds since start; advances with the frame loop's unscaled delta, like unscaledTime,
    // but may also be moved by a test between frames.
    static float realtimeSinceStartup() { return s_realtime; }
    static std::int64_t frameCount() { return s_frameCount; }
    // Target frame rate that the back end paces to (the game asks for 60).
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps > 0 ? fps : s_targetFrameRate; }

    // Called by the frame loop at the start of each frame with the unscaled length of the frame.
    static void BeginFrame(float unscaledDelta);
    // Called by the frame loop around each fixed step.
    static void BeginFixedStep() { s_inFixedStep = true; }
    static void EndFixedStep() {
        s_inFixedStep = false;
        s_fixedTime += s_fixedDeltaTime;
    }
    // Back to the state at program start (tests).
    static void Reset();
    // Moves the real-time clock only (tests).
    static void AdvanceRealtime(float seconds) { s_realtime += seconds; }

private:
    static inline float s_time = 0.0f;
    static inline float s_unscaledTime = 0.0f;
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_timeScale = 1.0f;
    static inline float s_realtime = 0.0f;
    static inline float s_fixedTime = 0.0f;
    static inline bool s_inFixedStep = false;
    static inline std::int64_t s_frameCount = 0;
    static inline int s_targetFrameRate = 60;
};

// Wall clocks. UtcNow is the system clock unless fixed or running from a start point; the local
// offset is the system's time zone offset unless fixed. Local time is UTC plus that offset.
//
// Three modes: the system clock; fixed (tests: it moves only through SetUtc and Advance); and
// running (developer runs and tools that start the game at a chosen time: it starts at the given
// point and then moves on with every frame's unscaled time, so a window run advances in real time
// and a headless run 1/60 s a frame; Advance moves it on as well).
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    // Seconds east of UTC of the local time zone at the given moment.
    static std::chrono::seconds LocalOffset(TimePoint at);
    static std::chrono::seconds LocalOffset() { return LocalOffset(UtcNow()); }

    // Tests: fix the UTC clock (it then moves only through SetUtc/Advance) and the offset.
    static void SetUtc(TimePoint now);
    static void Advance(std::chrono::system_clock::duration by);
    static void SetLocalOffset(std::chrono::seconds offset);
    // Starts the running clock at `now`; from then on each frame's unscaled length moves it on.
    static void SetRunning(TimePoint now);
    static bool IsRunning() { return s_fixed && s_running; }
    // Called by the frame loop with each frame's unscaled length; moves only a running clock.
    static void OnFrame(float unscaledDelta);
    // Back to the system clock and time zone.
    static void UseSystem();
    static bool IsFixed() { return s_fixed; }

private:
    static inline bool s_fixed = false;
    static inline TimePoint s_now{};
    static inline bool s_running = false;
    // The running clock's frame time not yet whole nanoseconds, so 1/60 s frames add up exactly.
    static inline double s_pendingSeconds = 0.0;
    static inline bool s_offsetFixed = false;
    static inline std::chrono::seconds s_offset{0};
};

}  // namespace engine
