#pragma once
// The game's own clocks, its queue of delayed and condition-driven calls, and a millisecond
// stopwatch on the game clock.
//
// The clocks never move by themselves: once per frame Tick adds the engine's scaled frame delta
// to both of them (s_currentGameTime and s_deltaGameTime first, then s_currentTime and
// s_deltaTime) and then calls Update, which works off the queue once. The game application's
// frame and every headless run (simulator, tests, benchmarks, tools) go through Tick alike.
//
// A timed call is due in the first pass in which s_currentTime is strictly past its due time,
// so a positive delay never runs in the pass that queued it. A condition-driven call runs when
// its condition first returns true in a pass. Calls queued during a pass are visited in that
// same pass; ClearDelayTask drops every call without running it. Actions and conditions are not
// guarded: an exception ends the pass and reaches the caller of Update. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// One queued call. A timed call has a due time and no condition; a condition-driven call has a
// condition (and startTime 0); a pure poll has a condition and no action.
struct DelayAction {
    float startTime = 0.0f;
    std::function<bool()> condition;
    std::function<void()> action;
};

class Timer {
public:
    // The clock of timed calls and the game clock, in seconds, and the last frame's length on
    // each. Advanced by Tick only; ResetClocks sets them back to 0.
    static inline float s_currentTime = 0.0f;
    static inline float s_currentGameTime = 0.0f;
    static inline float s_deltaTime = 0.0f;
    static inline float s_deltaGameTime = 0.0f;

    static constexpr int TickerSlots = 100;

    static float GetGameTimeSinceStartUp() { return s_currentGameTime; }
    // s_currentTime, but 0.2 while that clock has not moved at all yet.
    static float GetSysTimeSinceStartUp() { return s_currentTime == 0.0f ? 0.2f : s_currentTime; }
    // The game clock in whole milliseconds, truncated toward zero.
    static std::int64_t millisecondNow();

    // A delay of exactly 0 runs the action at once, inside this call; any other delay queues
    // the action for s_currentTime + time (a negative delay is due in the next pass).
    static void AddDelayFunc(float time, std::function<void()> action);
    // Queues the action until the condition returns true in a pass.
    static void AddDelayFunc(std::function<bool()> condition, std::function<void()> action);
    // Evaluates the condition once per pass until it returns true, then drops it.
    static void AddIntervalFunc(std::function<bool()> condition);
    // Drops every queued call without running it; inside a pass it also ends the pass.
    static void ClearDelayTask();
    // One pass over the queue.
    static void Update();
    // One frame: both clocks advance by `deltaTime` (the engine's scaled frame delta, seconds),
    // each frame length is stored, then one pass over the queue. A delta that is negative or not
    // a number moves no clock (the pass still runs), so a bad frame cannot run time backwards.
    static void Tick(float deltaTime);
    // Both clocks and both frame lengths back to 0, as at program start (a fresh headless run).
    // The queue is left alone: ClearDelayTask drops it.
    static void ResetClocks();

    // A small profiler: StartTicker(i) notes the system's millisecond tick count in slot i, and
    // LogTick(i, str) writes the milliseconds since then to the information log and restarts
    // the slot. Slots are 0 to 99; another slot is refused with an error line.
    static void StartTicker(int i);
    static void LogTick(int i, std::string_view str);

    // The stopwatch. A new one is stopped.
    Timer() = default;
    void Play() { m_startTime = millisecondNow(); }
    void Stop() { m_startTime = -1; }
    // True while stopped.
    bool GetState() const { return m_startTime == -1; }
    // Milliseconds of game clock since Play (callers test GetState first).
    std::int64_t GetTime() const { return millisecondNow() - m_startTime; }
    // Makes the elapsed time val milliseconds longer.
    void Adjust(std::int64_t val) { m_startTime -= val; }

private:
    // Entries are shared so that an action may clear or grow the queue while it runs.
    struct Entry {
        DelayAction call;
        bool done = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    static EntryList& Queue();
    static void Push(DelayAction call);
    static std::int64_t SystemTickCount();

    static inline std::array<std::int64_t, TickerSlots> ticker{};
    static inline bool s_inPass = false;
    // Counts ClearDelayTask calls, so that a pass notices that it was cleared and ends.
    static inline std::uint64_t s_clears = 0;

    std::int64_t m_startTime = -1;
};
