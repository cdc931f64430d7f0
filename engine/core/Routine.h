#pragma once
// Resumable routines: C++20 coroutines run by the frame loop on behalf of a component.
//
//   engine::Routine Blink(SpriteThing* s) {
//       for (int i = 0; i < 3; ++i) {
//           s->Toggle();
//           co_await engine::WaitForSeconds{0.5f};
//       }
//   }
//   component->StartCoroutine(Blink(sprite));
//
// A routine is lazy: nothing runs until Component::StartCoroutine, which runs it at once up to its
// first wait. Waiting routines resume in the frame loop's routine step (after Update, before
// LateUpdate), never earlier than the frame after they suspended:
//   co_await NextFrame{}                  the next frame
//   co_await WaitForSeconds{s}            once scaled game time has moved on by s seconds
//   co_await WaitForSecondsRealtime{s}    once real (unscaled) time has moved on by s seconds
//   co_await WaitUntil{predicate}         the first frame the predicate is true
//   co_await WaitWhile{predicate}         the first frame the predicate is false
//   co_await OtherRoutine(...)            runs the nested routine at once; resumes when it ends
// Await WaitUntil and WaitWhile as named locals (WaitUntil done{pred}; co_await done;) whenever the
// predicate captures anything that owns memory (a shared_ptr, a string): GCC 12 destroys an awaited
// temporary twice, which frees those captures twice.
// A routine stops when it returns, when it is stopped through its component, or when the
// component's scene object is deactivated or destroyed (switching the component itself off with
// SetEnabled(false) leaves its routines running). An exception that leaves a routine is
// logged and stops the whole routine (nested ones included).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct RoutineTask;
enum class RoutineWait { None, Frame, Seconds, Realtime, Until, While };
// Records what the innermost suspended coroutine of a task waits for.
void SuspendRoutine(RoutineTask* task, std::coroutine_handle<> at, RoutineWait wait, float seconds,
                    const std::function<bool()>* predicate);
void RoutineFailed(RoutineTask* task);
bool RoutineTaskFailed(const RoutineTask* task);
void SetRoutineCurrent(RoutineTask* task, std::coroutine_handle<> at);
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle done) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False for a moved-from or default-made routine.
    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }

    // Awaiting a routine from another routine nests it: it starts at once, and the outer routine
    // goes on when it has ended. Awaiting an empty or finished routine goes on at once.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle outer) noexcept;
    void await_resume() const noexcept {}

    // The frame loop takes the coroutine over when it starts the routine.
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

// Handle of a started routine, for Component::StopCoroutine. Zero means none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::Frame, 0.0f, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::Seconds, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::Realtime, seconds, nullptr);
    }
    void await_resume() const noexcept {}
};

// The predicate is kept inside the awaiting coroutine while it waits and is asked once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::Until, 0.0f, &predicate);
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::SuspendRoutine(h.promise().task, h, detail::RoutineWait::While, 0.0f, &predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
