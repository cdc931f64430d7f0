/*
 * Turns one unscaled frame length into scaled and unscaled game time, then hands the same length
 * to the wall clock, so a time scale of 0 does not stop a running one. The wall clock's mode is
 * held in two flags: without the fixed flag UtcNow reads the system, and with both set OnFrame
 * moves the stored point. The local offset is fixed separately.
 */
#include "engine/core/Time.h"

#include <ctime>

namespace engine {

void Time::BeginFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.0f)) unscaledDelta = 0.0f;  // also catches NaN
    ++s_frameCount;
    s_unscaledDeltaTime = unscaledDelta;
    s_deltaTime = unscaledDelta * s_timeScale;
    s_unscaledTime += unscaledDelta;
    s_time += s_deltaTime;
    s_realtime += unscaledDelta;
    Clock::OnFrame(unscaledDelta);
}

void Time::Reset() {
    s_time = s_unscaledTime = s_deltaTime = s_unscaledDeltaTime = s_realtime = s_fixedTime = 0.0f;
    s_inFixedStep = false;
    s_fixedDeltaTime = 0.02f;
    s_timeScale = 1.0f;
    s_frameCount = 0;
    s_targetFrameRate = 60;
}

Clock::TimePoint Clock::UtcNow() { return s_fixed ? s_now : std::chrono::system_clock::now(); }

std::chrono::seconds Clock::LocalOffset(TimePoint at) {
    if (s_offsetFixed) return s_offset;
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

void Clock::SetUtc(TimePoint now) {
    s_fixed = true;
    s_running = false;
    s_pendingSeconds = 0.0;
    s_now = now;
}

void Clock::SetRunning(TimePoint now) {
    SetUtc(now);
    s_running = true;
}

void Clock::OnFrame(float unscaledDelta) {
    if (!IsRunning() || !(unscaledDelta > 0.0f)) return;
    // The cast truncates to whole ticks and the rest is carried over. With nanosecond ticks, a
    // float delta of 1/60 s moves the clock 16,666,667 ticks and leaves about 0.5 ns.
    s_pendingSeconds += double(unscaledDelta);
    const auto whole = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(s_pendingSeconds));
    s_now += whole;
    s_pendingSeconds -= std::chrono::duration<double>(whole).count();
}

void Clock::Advance(std::chrono::system_clock::duration by) {
    // A running clock is already fixed, so it skips this and keeps running.
    if (!s_fixed) SetUtc(std::chrono::system_clock::now());
    s_now += by;
}

void Clock::SetLocalOffset(std::chrono::seconds offset) {
    s_offsetFixed = true;
    s_offset = offset;
}

void Clock::UseSystem() {
    s_fixed = false;
    s_running = false;
    s_pendingSeconds = 0.0;
    s_offsetFixed = false;
}

}  // namespace engine
