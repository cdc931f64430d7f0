/*
 * Keeps a main-thread list of timed notifications and passes the due ones to one worker thread,
 * which makes the blocking libnotify calls. Update, run by a frame hook, first takes in the
 * worker's answers, then marks due entries as handed and queues copies of them. An answer finds
 * its entry by id, and the entry is then erased, moved to its next time or put back for a retry.
 * The mutex guards just the shared block; the list itself belongs to the main thread. Scheduling
 * does nothing until Start has succeeded.
 */
#include "engine/sdk/DesktopNotifications.h"

#include <gio/gio.h>
#include <libnotify/notify.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/SdkLog.h"

namespace engine {

namespace {

constexpr const char* kService = "DesktopNotifications";
constexpr const char* kBusName = "org.freedesktop.Notifications";

struct Entry {
    std::uint64_t id = 0;
    std::string title;
    std::string text;
    std::int64_t due = 0;
    // Seconds between showings; zero means the entry is erased once it has been shown.
    std::int64_t repeat = 0;
    // Handed to the worker and not answered yet.
    bool handed = false;
    // Taken from the steady clock, so the wait for an answer is measured in real time even when
    // SetClock has replaced the schedule's clock.
    std::chrono::steady_clock::time_point handedAt;
    bool toldSilent = false;
};

// What the worker thread shares with the main thread.
struct Shared {
    // Guards the other members. The worker releases it before calling libnotify, so a slow service
    // cannot hold up Update on this lock.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Entry> toShow;
    // Answers: id and whether it was shown.
    std::vector<std::pair<std::uint64_t, bool>> answers;
    bool stop = false;
};

struct State {
    bool asked = false;
    bool active = false;
    std::vector<Entry> schedule;
    std::uint64_t nextId = 1;
    std::function<std::int64_t()> clock;
    int answerLimitMs = 5000;
    FrameHookId hook = 0;
    std::shared_ptr<Shared> shared;
    // Must be joined or detached before the static State is destroyed, because destroying a
    // joinable std::thread calls std::terminate. Shutdown does this through StopWorker.
    std::thread worker;
};

State& S() {
    static State state;
    return state;
}

std::int64_t Now() {
    State& s = S();
    if (s.clock) return s.clock();
    // The engine's wall clock, so that a run whose clock is fixed or moved on (a develop script's
    // "advance", a tool started at a chosen time) brings its notifications due on that clock.
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::UtcNow().time_since_epoch()).count();
}

// Whether a notification service owns its name on the session bus, asked with a short limit.
bool ServiceOnBus() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        Log::Write(LogLevel::Info, std::string("DesktopNotifications: no session bus (") +
                                       (error ? error->message : "unknown") + "); notifications stay in the game");
        if (error) g_error_free(error);
        return false;
    }
    // Asks the bus daemon itself rather than the notification service. A call that fails or runs
    // past its 1000 ms limit leaves `owned` false, so it counts as no service.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kBusName),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    bool owned = false;
    if (reply) {
        gboolean has = FALSE;
        g_variant_get(reply, "(b)", &has);
        owned = has != FALSE;
        g_variant_unref(reply);
    } else if (error) {
        g_error_free(error);
    }
    g_object_unref(bus);
    return owned;
}

// Takes the shared_ptr by value so that a detached worker keeps the mutex and queues alive after
// StopWorker has dropped the main thread's reference.
void WorkerLoop(std::shared_ptr<Shared> shared) {
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stop || !shared->toShow.empty(); });
            // Stop is tested before the queue, so entries still waiting at shutdown are not shown.
            if (shared->stop) break;
            entry = std::move(shared->toShow.front());
            shared->toShow.pop_front();
        }
        // libnotify is set up for each notification: its connection to the service follows the
        // service's current owner only while a main loop runs, which this thread has not, so a
        // service restarted since the last one is found afresh.
        notify_init("Hollowtop");
        NotifyNotification* notification = notify_notification_new(entry.title.c_str(), entry.text.c_str(), nullptr);
        GError* error = nullptr;
        // Blocks until the service replies or the call fails, which is why it runs here and
        // without the lock.
        const bool shown = notify_notification_show(notification, &error) != FALSE;
        if (error) g_error_free(error);
        g_object_unref(notification);
        notify_uninit();
        std::lock_guard lock(shared->mutex);
        shared->answers.emplace_back(entry.id, shown);
    }
}

// Removes the earlier hook id before adding a new one, so repeated calls from Schedule do not make
// Update run several times a frame.
void InstallHook() {
    State& s = S();
    if (s.hook != 0) Engine::RemoveFrameHook(s.hook);
    s.hook = Engine::AddFrameHook(FramePhase::FrameStart, [] { DesktopNotifications::Update(); });
}

// Tells the worker to end, then joins it only if no entry is handed. An entry counts as handed
// until Update has read its answer, so a worker that has already finished showing may also be
// detached. The schedule must still be filled at this point, since the handed flags are read from
// it.
void StopWorker() {
    State& s = S();
    if (!s.shared) return;
    bool busy = false;
    {
        std::lock_guard lock(s.shared->mutex);
        s.shared->stop = true;
        s.shared->toShow.clear();
        for (const Entry& e : s.schedule) busy = busy || e.handed;
    }
    s.shared->wake.notify_all();
    // A worker still waiting on a silent service is let go rather than waited for.
    if (s.worker.joinable()) {
        if (busy) s.worker.detach();
        else s.worker.join();
    }
    s.shared.reset();
}

}  // namespace

// The first call settles the answer: a failure is remembered as well, and later calls return
// `active` without asking the bus. After Shutdown that means false until Reset clears `asked`.
bool DesktopNotifications::Start() {
    State& s = S();
    if (s.asked) return s.active;
    s.asked = true;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    if (!ServiceOnBus()) return false;
    s.active = true;
    s.shared = std::make_shared<Shared>();
    s.worker = std::thread(WorkerLoop, s.shared);
    InstallHook();
    SdkLog::Write(kService, "start");
    return true;
}

bool DesktopNotifications::Active() { return S().active; }

void DesktopNotifications::Schedule(std::string title, std::string text, std::int64_t delaySeconds,
                                    std::int64_t repeatSeconds) {
    State& s = S();
    if (!s.active) return;
    Entry e;
    e.id = s.nextId++;
    e.title = std::move(title);
    e.text = std::move(text);
    // A negative delay counts as zero. With the clock at 1000, a delay of -5 gives due 1000, and
    // the next Update hands the entry over because due is no longer ahead of the clock.
    e.due = Now() + std::max<std::int64_t>(delaySeconds, 0);
    e.repeat = std::max<std::int64_t>(repeatSeconds, 0);
    s.schedule.push_back(std::move(e));
    // An engine reset drops the hooks; scheduling puts ours back.
    InstallHook();
    SdkLog::Write(kService, "schedule in " + std::to_string(delaySeconds) + " s");
}

void DesktopNotifications::CancelAll() {
    State& s = S();
    if (!s.active) return;
    // Entries already with the worker stay, so that their answers still find them in the schedule.
    std::erase_if(s.schedule, [](const Entry& e) { return !e.handed; });
    SdkLog::Write(kService, "cancel all");
}

// Answers are read before the due scan, so an entry answered since the last frame has its new due
// time or is gone when the scan reaches it.
void DesktopNotifications::Update() {
    State& s = S();
    if (!s.active || !s.shared) return;
    std::vector<std::pair<std::uint64_t, bool>> answers;
    {
        std::lock_guard lock(s.shared->mutex);
        answers.swap(s.shared->answers);
    }
    for (const auto& [id, shown] : answers) {
        for (auto it = s.schedule.begin(); it != s.schedule.end(); ++it) {
            if (it->id != id) continue;
            it->handed = false;
            SdkLog::Write(kService, shown ? "shown" : "show failed");
            if (!shown) {
                Log::Write(LogLevel::Error, "DesktopNotifications: the notification service refused a notification; "
                                            "it stays scheduled");
                // A refused entry, repeating or not, is tried again 60 seconds from now instead of
                // on the next frame.
                it->due = Now() + 60;
            } else if (it->repeat > 0) {
                it->due += it->repeat;
                // Times missed while waiting are skipped rather than shown in a burst. With due
                // 100 and repeat 60, an answer at 105 gives 160; an answer at 170 also gives 160
                // first, which has passed, so due becomes 230.
                if (it->due <= Now()) it->due = Now() + it->repeat;
            } else {
                s.schedule.erase(it);
            }
            break;
        }
    }
    const std::int64_t now = Now();
    const auto clockNow = std::chrono::steady_clock::now();
    std::vector<Entry> due;
    for (Entry& e : s.schedule) {
        if (e.handed) {
            // Logged once per hand-over. The entry stays handed, so it is not sent twice and a
            // late answer is still accepted.
            if (!e.toldSilent && clockNow - e.handedAt > std::chrono::milliseconds(s.answerLimitMs)) {
                e.toldSilent = true;
                Log::Write(LogLevel::Info, "DesktopNotifications: the notification service has not answered in " +
                                               std::to_string(s.answerLimitMs / 1000.0).substr(0, 4) +
                                               " s; the notification stays in the list");
                SdkLog::Write(kService, "no answer");
            }
            continue;
        }
        if (e.due > now) continue;
        e.handed = true;
        e.handedAt = clockNow;
        e.toldSilent = false;
        // Queues a copy; the original stays in the schedule until its answer arrives.
        due.push_back(e);
    }
    if (due.empty()) return;
    {
        std::lock_guard lock(s.shared->mutex);
        for (Entry& e : due) {
            SdkLog::Write(kService, "show");
            s.shared->toShow.push_back(std::move(e));
        }
    }
    s.shared->wake.notify_one();
}

// Includes entries handed to the worker and not yet answered.
std::size_t DesktopNotifications::PendingCount() { return S().schedule.size(); }

void DesktopNotifications::Shutdown() {
    State& s = S();
    if (!s.active) return;
    if (!s.schedule.empty()) {
        Log::Write(LogLevel::Info, "DesktopNotifications: " + std::to_string(s.schedule.size()) +
                                       " notification(s) still scheduled are dropped at quit");
        SdkLog::Write(kService, "dropped " + std::to_string(s.schedule.size()) + " at quit");
    }
    // Has to come before the schedule is cleared, because StopWorker looks there for handed
    // entries to choose between joining and detaching.
    StopWorker();
    s.schedule.clear();
    if (s.hook != 0) Engine::RemoveFrameHook(s.hook);
    s.hook = 0;
    s.active = false;
}

void DesktopNotifications::SetClock(std::function<std::int64_t()> clock) { S().clock = std::move(clock); }

void DesktopNotifications::SetAnswerLimitMs(int milliseconds) { S().answerLimitMs = milliseconds; }

void DesktopNotifications::Reset() {
    Shutdown();
    State& s = S();
    s.asked = false;
    s.clock = {};
    s.answerLimitMs = 5000;
}

}  // namespace engine
