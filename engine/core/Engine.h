#pragma once
// The frame loop. A back end (a window, a headless runner, a test) calls Step once per frame with
// the real length of the frame, and Pause/Focus/Quit when the application's state changes.
//
// One Step, in order:
//   1. Time::BeginFrame(unscaledDelta), then FramePhase::FrameStart hooks (input, finished web
//      requests).
//   2. Start for every enabled component that has not started yet.
//   3. Fixed steps: game time accumulates and every whole Time::fixedDeltaTime runs
//      FixedUpdate on all components, at most maxFixedStepsPerFrame() times per frame (time
//      beyond that is dropped so a slow frame cannot snowball). Time::deltaTime() reads the fixed
//      step while they run.
//   4. FramePhase::BeforeUpdate hooks, Update, resumed routines, FramePhase::AfterUpdate hooks.
//   5. LateUpdate, FramePhase::AfterLateUpdate hooks, FramePhase::Render hooks.
//   6. Deferred destruction (Object::Destroy), then FramePhase::EndOfFrame hooks.
// Components are visited in the order they were first awoken. Objects created, destroyed,
// activated or reparented while a pass runs never invalidate it: new components join at the next
// pass, destroyed ones are skipped.

#include <cstdint>
#include <functional>
#include <span>

namespace engine {

class Transform;

enum class FramePhase { FrameStart, BeforeUpdate, AfterUpdate, AfterLateUpdate, Render, EndOfFrame };

// Id of a registered frame hook; 0 is never used.
using FrameHookId = std::uint64_t;

class Engine {
public:
    static void Step(float unscaledDelta);
    // The clocks of one frame of a run that has no scene to update (a rules simulation, a
    // benchmark, a test): every Time clock moves exactly as Step moves it (the frame clocks and
    // the frame count, then the fixed-step clock by its whole steps), and nothing else runs. Returns
    // the frame's scaled delta, which the run hands on to the game's own clocks.
    static float HeadlessFrame(float unscaledDelta);

    // Application notifications. Each reaches components only when the state changes (a second
    // Pause(true) in a row is ignored). Quit is sent once per run.
    static void Pause(bool paused);
    static void Focus(bool focused);
    static void Quit();
    static bool IsPaused();
    static bool IsFocused();
    static bool IsQuitting();

    // Game code asks the program to end, as closing the window does: the frame that asks runs
    // to its end, then the program's loop stops and the application's quit is sent (Quit). The
    // request stays set until Reset; asking again changes nothing.
    static void RequestQuit();
    static bool QuitRequested();

    // Registers a function that the loop calls at a fixed point of every frame. Within a phase,
    // lower `order` runs first, then earlier registration. A hook added while its phase runs is
    // first called in the next frame. An exception from a hook is logged and the frame goes on.
    static FrameHookId AddFrameHook(FramePhase phase, std::function<void()> hook, int order = 0);
    // False when no such hook is registered.
    static bool RemoveFrameHook(FrameHookId id);

    // Upper bound of fixed steps in one frame (at least 1; 8 at start).
    static int maxFixedStepsPerFrame();
    static void SetMaxFixedStepsPerFrame(int steps);

    // The scene roots in sibling order. The span is invalidated by any change to the roots.
    static std::span<Transform* const> rootTransforms();
    // Number of live scene objects (destroyed ones no longer count).
    static int objectCount();

    // Destroys every object at once (with their hooks), stops every routine, removes every frame
    // hook and restores the clocks, the notification state and the engine's random generator, so
    // each test starts from an empty scene. Instance ids keep counting.
    static void Reset();
};

}  // namespace engine
