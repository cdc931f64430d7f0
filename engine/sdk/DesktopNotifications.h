#pragma once
// Local notifications handed to the desktop's notification service.
//
// What it does: `Start` chooses this back end only when DBUS_SESSION_BUS_ADDRESS is set and the
// session bus has an owner of "org.freedesktop.Notifications" (asked once, with a one-second
// limit). The schedule stays in the running program; each frame the notifications that are due
// on the local clock are handed, through libnotify, to a worker thread that shows them, so a slow
// or silent service never holds a frame. A notification the service has not answered within five
// seconds is logged once and stays in the list; it leaves the list when shown (a repeating one
// moves on to its next time). `Shutdown` drops what is still scheduled, in one line.
//
// What it does not do: a desktop shows only what it is handed while the program runs, so nothing
// is shown after the game has quit; icons and actions are not passed on.
//
// Its SdkLog service is "DesktopNotifications": "start", "schedule in N s", "show", "shown",
// "show failed", "no answer", "cancel all", "dropped N at quit". Titles and texts are not logged.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class DesktopNotifications {
public:
    // Chooses the back end; false (and no bus tried) without a session bus address, or when no
    // notification service owns its name on the bus. Asked once a run.
    static bool Start();
    static bool Active();

    static void Schedule(std::string title, std::string text, std::int64_t delaySeconds, std::int64_t repeatSeconds);
    static void CancelAll();
    // Hands the due notifications to the worker and notes services that do not answer; run at the
    // start of each frame once `Start` has chosen this back end.
    static void Update();
    static std::size_t PendingCount();
    // Drops what is still scheduled (one line) and lets the worker go.
    static void Shutdown();

    // Seconds on the local clock (the engine's wall clock by default); tests set their own.
    static void SetClock(std::function<std::int64_t()> clock);
    // How long a handed-over notification may wait for the service's answer (5 s; tests shorten).
    static void SetAnswerLimitMs(int milliseconds);
    // Tests: forget the choice so that `Start` asks the bus again.
    static void Reset();
};

}  // namespace engine
