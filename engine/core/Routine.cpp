/*
 * Runs coroutines as tasks in the scene's routine list, each started for one component. A wait
 * records in its task which coroutine is suspended and why; RunRoutines and RunEndOfFrameRoutines
 * later test that record, and ResumeTask continues the innermost coroutine. Nested routines pass
 * control among themselves, so one task covers the whole chain. A stopped task keeps its place in
 * the list, so index loops over it are not shifted.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/EndOfFrame.h"

#include "engine/core/Time.h"
#include "engine/core/detail/Scene.h"

namespace engine {

namespace detail {

void SuspendRoutine(RoutineTask* task, std::coroutine_handle<> at, RoutineWait wait, float seconds,
                    const std::function<bool()>* predicate) {
    if (!task) return;
    task->current = at;
    task->wait = wait;
    // Borrowed, not copied: for WaitUntil and WaitWhile it points into the awaiter inside the
    // suspended coroutine, so it must not be used once that coroutine goes on.
    task->predicate = predicate;
    task->suspendFrame = Time::frameCount();
    // The deadline is fixed here: a 0.5 second wait begun at game time 10.0 is ready in the first
    // pass at 10.5 or later.
    if (wait == RoutineWait::Seconds) task->until = Time::time() + seconds;
    if (wait == RoutineWait::Realtime) task->until = Time::realtimeSinceStartup() + seconds;
}

void RoutineFailed(RoutineTask* task) {
    if (task) task->failed = true;
}

bool RoutineTaskFailed(const RoutineTask* task) {
    return task && task->failed;
}

void SetRoutineCurrent(RoutineTask* task, std::coroutine_handle<> at) {
    if (task) task->current = at;
}

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(o.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    // Empty after Release, so a started root is freed by StopTask instead. A nested routine is
    // still owned by the awaited Routine object, so destroying the outer coroutine frees it too.
    if (m_handle) m_handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
    detail::RoutineTask* task = outer.promise().task;
    m_handle.promise().task = task;
    m_handle.promise().continuation = outer;
    detail::SetRoutineCurrent(task, m_handle);
    return m_handle;  // the nested routine runs now, on this thread, inside the same resume
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle done) noexcept {
    promise_type& p = done.promise();
    // After a failure the whole task stops: the outer routines are not resumed.
    if (p.continuation && !detail::RoutineTaskFailed(p.task)) {
        detail::SetRoutineCurrent(p.task, p.continuation);
        return p.continuation;
    }
    // Hands control back to the resume call in ResumeTask, which then sees the finished root or
    // the failed flag.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "an unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    const std::string owner =
        task && task->owner ? SceneAccess::Describe(task->owner) : std::string("no owner");
    LogEngineError("Routine: a routine of " + owner + " stopped: " + what);
    detail::RoutineFailed(task);
}

// May be called twice for one task: the first block runs once, so the owner's count drops once,
// while a coroutine stopped as it runs is freed by the second call, after it has suspended.
void SceneAccess::StopTask(detail::RoutineTask* task) {
    if (!task->stopped) {
        task->stopped = true;
        if (task->owner) --task->owner->m_routineCount;
        task->owner = nullptr;
        Scene::Get().routineHoles = true;
    }
    // A routine that is running stops at its next wait: ResumeTask frees it when it returns.
    if (!task->running && task->root) std::exchange(task->root, {}).destroy();
}

void SceneAccess::StopRoutines(Component* c) {
    Scene& s = Scene::Get();
    // By index: freeing a coroutine frame runs destructors, which may start other routines.
    for (std::size_t i = 0; i < s.routines.size() && c->m_routineCount > 0; ++i) {
        detail::RoutineTask* t = s.routines[i].get();
        if (t->owner == c) StopTask(t);
    }
}

void SceneAccess::ResumeTask(detail::RoutineTask* task) {
    task->running = true;
    task->wait = detail::RoutineWait::None;
    // Cleared before resuming, because the awaiter holding the predicate may be gone as soon as
    // the coroutine moves on; a new wait fills it in again.
    task->predicate = nullptr;
    task->current.resume();
    task->running = false;
    if (task->failed || task->stopped || !task->root || task->root.done()) StopTask(task);
}

void SceneAccess::RunRoutines() {
    Scene& s = Scene::Get();
    const std::int64_t frame = Time::frameCount();
    const std::size_t count = s.routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineTask* t = s.routines[i].get();
        // A task suspended in frame 7 is first considered in frame 8, even when a wait of zero
        // seconds is already over.
        if (t->stopped || t->running || t->suspendFrame >= frame) continue;
        bool ready = true;
        switch (t->wait) {
            case detail::RoutineWait::None:
            case detail::RoutineWait::Frame:
                break;
            case detail::RoutineWait::Seconds:
                ready = Time::time() >= t->until;
                break;
            case detail::RoutineWait::Realtime:
                ready = Time::realtimeSinceStartup() >= t->until;
                break;
            case detail::RoutineWait::Until:
            case detail::RoutineWait::While:
                // An empty predicate counts as ready for both kinds of wait instead of throwing
                // when called.
                if (!t->predicate || !*t->predicate) break;
                try {
                    const bool holds = (*t->predicate)();
                    ready = t->wait == detail::RoutineWait::Until ? holds : !holds;
                } catch (const std::exception& e) {
                    LogEngineError("Routine: the wait condition of a routine of " + Describe(t->owner) +
                                   " failed: " + e.what());
                    StopTask(t);
                    continue;
                } catch (...) {
                    LogEngineError("Routine: the wait condition of a routine of " + Describe(t->owner) +
                                   " failed with an unknown exception");
                    StopTask(t);
                    continue;
                }
                break;
        }
        if (ready && !t->stopped) ResumeTask(t);
    }
}

// Returned by reference because the end-of-frame pass recognises it by address; a copy would be an
// ordinary predicate that stays true and keeps a WaitWhile waiting.
const std::function<bool()>& EndOfFrameMark() {
    // Holds while asked, so the routine step leaves the routine waiting; only the pass at the end
    // of the frame, which knows the mark, resumes it.
    static const std::function<bool()> mark = [] { return true; };
    return mark;
}

void SceneAccess::RunEndOfFrameRoutines() {
    Scene& s = Scene::Get();
    // Only the routines present now: one that waits again from here waits for the next frame's
    // end, and one started here has not waited yet.
    const std::size_t count = s.routines.size();
    for (std::size_t i = 0; i < count && i < s.routines.size(); ++i) {
        detail::RoutineTask* t = s.routines[i].get();
        // suspendFrame is not compared here, so a routine that began this wait earlier in the
        // frame goes on in the same frame.
        if (t->stopped || t->running || t->wait != detail::RoutineWait::While || t->predicate != &EndOfFrameMark())
            continue;
        ResumeTask(t);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.valid() || routine.done()) {
        LogEngineError("Routine: StartCoroutine on " + SceneAccess::Describe(this) +
                       " was given an empty routine");
        return {};
    }
    if (!m_gameObject || m_dying || m_gameObject->m_dying || !m_gameObject->m_activeInHierarchy) {
        LogEngineError("Routine: cannot start a routine on " + SceneAccess::Describe(this) +
                       ": its object is inactive or destroyed");
        return {};
    }
    Scene& s = Scene::Get();
    auto task = std::make_unique<detail::RoutineTask>();
    detail::RoutineTask* raw = task.get();
    raw->id = ++s.lastRoutineId;
    raw->owner = this;
    raw->root = routine.Release();
    // Must be set before the first resume, since awaiters find their task through the promise. The
    // task's address stays the same when the list grows.
    raw->root.promise().task = raw;
    raw->current = raw->root;
    raw->suspendFrame = Time::frameCount();
    ++m_routineCount;
    s.routines.push_back(std::move(task));
    const RoutineHandle handle{raw->id};
    DispatchScope scope;
    SceneAccess::ResumeTask(raw);
    return handle;
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (!handle || m_routineCount == 0) return;
    DispatchScope scope;
    for (const auto& t : Scene::Get().routines) {
        if (t->id == handle.id) {
            // A handle from another component, or of a listed task that has ended and so has no
            // owner, is ignored. Returning at once matters too: freeing a coroutine runs
            // destructors, which may grow the list this loop walks.
            if (t->owner == this) SceneAccess::StopTask(t.get());
            return;
        }
    }
}

void Component::StopAllCoroutines() {
    DispatchScope scope;
    SceneAccess::StopRoutines(this);
}

}  // namespace engine
