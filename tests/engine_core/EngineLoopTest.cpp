// The frame loop itself: fixed steps, application notifications, frame hooks and Reset.

#include <stdexcept>

#include "CoreTestSupport.h"

using engine::Engine;
using engine::FramePhase;
using engine::GameObject;
using engine::Time;

namespace coretest {
namespace {

// Drives the engine's static loop through hand-picked frame lengths and checks which steps,
// notices and hooks follow. Probes append each hook they receive to a shared trace, which Take
// returns and empties, so a test calls it before the part it wants to check. Frame hooks write to
// local lists or counters instead. Engine and clock state is global, so the fixture resets it
// around every test, and tests that compare several runs reset it between them too.
class EngineLoopTest : public CoreTest {};

// Each row lists frame lengths and the fixed steps expected in each. With scale 0.5, a 0.25 s
// frame adds 0.125 s of game time, so a 0.25 s step falls due on the second frame and the third
// leaves half a step over: 0, 1, 0. In the bounded row, 10 s would owe 80 steps of 0.125 s but 8
// run. The two 0.0625 s frames after it give 0 and 1, which shows that no backlog was carried
// over.
TEST_F(EngineLoopTest, FixedStepsFollowGameTimeWithABoundPerFrame) {
    const struct {
        const char* name;
        float fixed;
        float scale;
        std::vector<float> frames;
        std::vector<int> stepsPerFrame;
    } cases[] = {
        {"one step per frame", 0.25f, 1, {0.25f, 0.25f}, {1, 1}},
        {"several steps in a long frame", 0.125f, 1, {0.5f}, {4}},
        {"short frames accumulate", 0.25f, 1, {0.125f, 0.125f, 0.125f, 0.125f}, {0, 1, 0, 1}},
        {"scaled time", 0.25f, 0.5f, {0.25f, 0.25f, 0.25f}, {0, 1, 0}},
        {"paused time", 0.25f, 0, {1, 1}, {0, 0}},
        {"bounded, and the excess is dropped", 0.125f, 1, {10, 0.0625f, 0.0625f}, {8, 0, 1}},
        {"a negative frame counts as none", 0.25f, 1, {-1, 0.25f}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Game time left over from one row would shift the next row's steps. Reset also puts the
        // time scale back to 1, so the scale has to be set after it.
        Engine::Reset();
        Time::SetFixedDeltaTime(c.fixed);
        Time::SetTimeScale(c.scale);
        Probe* p = GameObject::Create("go")->AddComponent<Probe>();
        std::vector<int> steps;
        for (float dt : c.frames) {
            const int before = p->fixedUpdates;
            Engine::Step(dt);
            steps.push_back(p->fixedUpdates - before);
        }
        EXPECT_EQ(steps, c.stepsPerFrame);
    }
}

TEST_F(EngineLoopTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    Time::SetFixedDeltaTime(0.125f);
    // The value -1 can't come from either hook here, so a hook that never ran fails the checks
    // below.
    float inFixed = -1, inUpdate = -1;
    Probe* p = GameObject::Create("go")->AddComponent<Probe>();
    p->onFixedUpdate = [&inFixed](Probe&) { inFixed = Time::deltaTime(); };
    p->onUpdate = [&inUpdate](Probe&) { inUpdate = Time::deltaTime(); };
    Engine::Step(0.25f);
    EXPECT_EQ(inFixed, 0.125f);
    EXPECT_EQ(inUpdate, 0.25f);
    // The 0.25 s frame held two steps of 0.125 s.
    EXPECT_EQ(Time::fixedTime(), 0.25f);
    // A bound of zero is raised to one.
    Engine::SetMaxFixedStepsPerFrame(0);
    EXPECT_EQ(Engine::maxFixedStepsPerFrame(), 1);
}

TEST_F(EngineLoopTest, PauseFocusAndQuitReachEnabledComponentsOnActiveObjects) {
    GameObject::Create("on")->AddComponent<Probe>("on");
    GameObject::Create("disabled")->AddComponent<Probe>("disabled")->SetEnabled(false);
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Probe>("inactive");
    off->SetActive(false);
    // Drops the hooks recorded while the objects were built, leaving only the notices below.
    Take();

    Engine::Pause(true);
    Engine::Pause(true);  // no change, no second notice
    EXPECT_TRUE(Engine::IsPaused());
    Engine::Pause(false);
    Engine::Focus(false);
    Engine::Focus(true);
    Engine::Focus(true);
    Engine::Quit();
    Engine::Quit();
    EXPECT_TRUE(Engine::IsQuitting());
    EXPECT_EQ(Take(), (Lines{"on.Pause(1)", "on.Pause(0)", "on.Focus(0)", "on.Focus(1)", "on.Quit"}));

    Engine::Reset();
    EXPECT_FALSE(Engine::IsPaused());
    EXPECT_TRUE(Engine::IsFocused());
    EXPECT_FALSE(Engine::IsQuitting());
}

TEST_F(EngineLoopTest, FrameHooksRunByOrderThenRegistration) {
    std::vector<std::string> calls;
    // Hooks added without an order run between -10 and 10, and equal orders keep their order of
    // registration.
    Engine::AddFrameHook(
        FramePhase::Render, [&] { calls.push_back("render-late"); }, 10);
    Engine::AddFrameHook(FramePhase::Render, [&] { calls.push_back("render-a"); });
    Engine::AddFrameHook(FramePhase::Render, [&] { calls.push_back("render-b"); });
    Engine::AddFrameHook(
        FramePhase::Render, [&] { calls.push_back("render-first"); }, -10);
    const auto gone = Engine::AddFrameHook(FramePhase::Render, [&] { calls.push_back("removed"); });
    EXPECT_TRUE(Engine::RemoveFrameHook(gone));
    EXPECT_FALSE(Engine::RemoveFrameHook(gone));
    EXPECT_EQ(Engine::AddFrameHook(FramePhase::Render, nullptr), 0u);
    Engine::Step(0.25f);
    EXPECT_EQ(calls, (Lines{"render-first", "render-a", "render-b", "render-late"}));
}

TEST_F(EngineLoopTest, HooksMayAddAndRemoveHooksWhileTheirPhaseRuns) {
    std::vector<std::string> calls;
    // Captured by reference, because the first hook is registered before this id is known.
    engine::FrameHookId second = 0;
    Engine::AddFrameHook(FramePhase::AfterUpdate, [&] {
        calls.push_back("first");
        // The list is never cleared, so this holds in the first frame only.
        if (calls.size() == 1) {
            Engine::RemoveFrameHook(second);
            Engine::AddFrameHook(FramePhase::AfterUpdate, [&] { calls.push_back("added"); });
        }
    });
    second = Engine::AddFrameHook(FramePhase::AfterUpdate, [&] { calls.push_back("second"); });
    Engine::AddFrameHook(FramePhase::AfterUpdate, [] { throw std::runtime_error("hook broke"); });
    Engine::Step(0.25f);
    Engine::Step(0.25f);
    // In frame one, "second" is removed before its turn and "added" waits for the next frame. In
    // frame two, "added" still runs although the hook registered before it throws. Each throw is
    // logged as one error, hence two.
    EXPECT_EQ(calls, (Lines{"first", "first", "added"}));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(EngineLoopTest, AHeadlessFrameMovesEveryClockAsAFrameDoesAndRunsNothing) {
    struct Clocks {
        float time, unscaled, delta, realtime, fixed;
        std::int64_t frames;
        // Compares the floats exactly, so both kinds of frame must arrive at identical values, not
        // merely close ones.
        bool operator==(const Clocks&) const = default;
    };
    auto read = [] {
        return Clocks{Time::time(), Time::unscaledTime(), Time::deltaTime(), Time::realtimeSinceStartup(),
                      Time::fixedTime(), Time::frameCount()};
    };
    // Covers a negative frame and a long one: 3 s at scale 0.5 owes 12 fixed steps, more than the
    // bound lets through, so the fixed clocks must agree on the dropped time as well.
    const std::vector<float> frames = {0.1f, 0.25f, -1.0f, 3.0f, 0.0625f};
    std::vector<Clocks> stepped, headless;
    std::vector<float> returned;
    for (int pass = 0; pass < 2; ++pass) {
        Engine::Reset();
        Time::SetTimeScale(0.5f);
        Time::SetFixedDeltaTime(0.125f);
        for (float dt : frames) {
            if (pass == 0) {
                Engine::Step(dt);
                stepped.push_back(read());
            } else {
                returned.push_back(Engine::HeadlessFrame(dt));
                headless.push_back(read());
            }
        }
    }
    EXPECT_EQ(headless, stepped);
    // The return value is the scaled frame length, 0.1 * 0.5 = 0.05 for instance, and a negative
    // frame gives 0.
    EXPECT_EQ(returned, (std::vector<float>{0.05f, 0.125f, 0.0f, 1.5f, 0.03125f}));

    // Components, routines and hooks belong to a frame with a scene, not to a headless one.
    int hookCalls = 0;
    Engine::AddFrameHook(FramePhase::FrameStart, [&hookCalls] { ++hookCalls; });
    Probe* p = GameObject::Create("go")->AddComponent<Probe>();
    Engine::HeadlessFrame(0.5f);
    EXPECT_EQ(hookCalls, 0);
    EXPECT_EQ(p->updates, 0);
    EXPECT_EQ(p->fixedUpdates, 0);
}

TEST_F(EngineLoopTest, ResetEmptiesTheSceneAndRestoresTheClocks) {
    GameObject* root = GameObject::Create("root");
    GameObject::Create("child", root->transform())->AddComponent<Probe>("c");
    int hookCalls = 0;
    Engine::AddFrameHook(FramePhase::FrameStart, [&hookCalls] { ++hookCalls; });
    Time::SetTimeScale(3);
    Engine::Step(0.25f);
    Take();
    Engine::Reset();
    // The probe sits on the child, so its hooks show that Reset tears down whole hierarchies and
    // disables a component before destroying it.
    EXPECT_EQ(Take(), (Lines{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(Engine::objectCount(), 0);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Engine::Step(0.25f);
    // The one call came from the frame before Reset, which dropped the hook.
    EXPECT_EQ(hookCalls, 1);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// The program's loop: step headless frames until a quit is asked for, then send the quit.
int RunHeadless(int maxFrames) {
    int frames = 0;
    while (frames < maxFrames) {
        Engine::Step(0.25f);
        ++frames;
        // Checked after the step, so the asking frame always completes and a request made before
        // the loop still costs one frame.
        if (Engine::QuitRequested()) break;
    }
    // Also reached when maxFrames runs out without a request.
    Engine::Quit();
    return frames;
}

TEST_F(EngineLoopTest, AQuitRequestEndsTheLoopAfterTheFrameThatAsked) {
    auto* first = GameObject::Create("first")->AddComponent<Probe>("a");
    GameObject::Create("second")->AddComponent<Probe>("b");
    first->onUpdate = [](Probe& p) {
        // Probe raises its counter before running the action, so 3 means the third frame.
        if (p.updates == 3) {
            Engine::RequestQuit();
            Engine::RequestQuit();  // a second ask changes nothing
        }
    };
    EXPECT_FALSE(Engine::QuitRequested());

    EXPECT_EQ(RunHeadless(100), 3);
    const Lines trace = Take();
    // The third frame ran to its end: the later component's Update and both LateUpdates.
    ASSERT_GE(trace.size(), 8u);
    // Six hooks of the third frame plus two quit notices. The size check above keeps the iterator
    // in range.
    const Lines tail(trace.end() - 8, trace.end());
    EXPECT_EQ(tail, (Lines{"a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                           "a.Quit", "b.Quit"}));
    EXPECT_TRUE(Engine::IsQuitting());
    // Sending the quit leaves the request set; Reset clears it.
    EXPECT_TRUE(Engine::QuitRequested());

    Engine::Reset();
    EXPECT_FALSE(Engine::QuitRequested());
}

TEST_F(EngineLoopTest, AQuitRequestedBetweenFramesEndsTheLoopAfterOneMore) {
    GameObject::Create("only")->AddComponent<Probe>("a");
    Engine::RequestQuit();
    EXPECT_EQ(RunHeadless(100), 1);
    EXPECT_EQ(Take().back(), "a.Quit");
}

}  // namespace
}  // namespace coretest
