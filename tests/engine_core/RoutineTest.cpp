// Resumable routines: frame and time waits, conditions, nesting, and when they stop.

#include <stdexcept>

#include "CoreTestSupport.h"
#include "engine/core/Routine.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Object;
using engine::Routine;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::WaitWhile;

namespace coretest {
namespace {

// Records "<label>@<frame>" at a step of a routine.
void At(const std::string& label);

// Gives each test a fresh object with one Probe on it. The Probe and the routines write to the
// same trace, so a single list of lines shows how routine steps fall between the component's own
// callbacks.
class RoutineTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        go = GameObject::Create("host");
        host = go->AddComponent<Probe>("host");
        // Drops the lines written while the host was created; the tests compare whole traces and
        // would otherwise see them.
        Take();
    }
    GameObject* go = nullptr;
    Probe* host = nullptr;
};

// Writes n+1 lines over n frames: Frames(2) started in frame 0 gives r0@0, r1@1, end@2. With n = 0
// it would write the end line without ever waiting.
Routine Frames(int n) {
    for (int i = 0; i < n; ++i) {
        Trace().push_back("r" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
    }
    Trace().push_back("end@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, StartsAtOnceAndResumesOncePerFrameBetweenUpdateAndLateUpdate) {
    // StartCoroutine runs the body up to its first co_await before returning, so r0 carries frame
    // 0 although no frame has been stepped yet.
    host->StartCoroutine(Frames(2));
    EXPECT_EQ(Take(), (Lines{"r0@0"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"host.Start", "host.FixedUpdate", "host.Update", "r1@1", "host.LateUpdate"}));
    Step();
    EXPECT_EQ(Take(), (Lines{"host.FixedUpdate", "host.Update", "end@2", "host.LateUpdate"}));
}

TEST_F(RoutineTest, ARoutineStartedDuringUpdateFirstResumesNextFrame) {
    // The guard on updates keeps the second frame from starting another routine. The body's first
    // part runs inside Update of frame 1, and although routines resume after Update, this one is
    // left alone until frame 2; otherwise the last line would be end@1.
    host->onUpdate = [](Probe& self) {
        if (self.updates == 1) self.StartCoroutine(Frames(1));
    };
    Step();
    Step();
    Lines resumes;
    // Only routine lines contain '@', so this leaves out what the Probe wrote.
    for (const auto& line : Take())
        if (line.find('@') != std::string::npos) resumes.push_back(line);
    EXPECT_EQ(resumes, (Lines{"r0@1", "end@2"}));
}

Routine Wait(engine::Component*, float seconds, bool realtime) {
    Trace().push_back("begin@" + std::to_string(Time::frameCount()));
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    Trace().push_back("done@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, SecondsFollowTheTimeScaleAndRealtimeDoesNot) {
    host->ClearActions();
    // At scale 0.5 a frame adds just 0.125 s of scaled time, so 0.5 s takes 4 frames instead of 2.
    // A realtime wait takes 2 frames at scale 1, 0.5 or even 0. Zero and negative waits still give
    // up the current frame and end in frame 1.
    const struct {
        float scale;
        float seconds;
        bool realtime;
        const char* doneAt;  // frames of 0.25 s
    } cases[] = {
        {1.0f, 0.5f, false, "done@2"},  {0.5f, 0.5f, false, "done@4"}, {0.5f, 0.5f, true, "done@2"},
        {0.0f, 0.5f, true, "done@2"},   {1.0f, 0.0f, false, "done@1"},  // never within the frame it started
                                                                        // in
        {1.0f, -1.0f, false, "done@1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.seconds) + (c.realtime ? " real" : ""));
        // doneAt is counted from frame 0, so the frame counter has to restart for each case.
        Time::Reset();
        Time::SetTimeScale(c.scale);
        host->StartCoroutine(Wait(host, c.seconds, c.realtime));
        // Six frames are more than the longest wait of 4, and the exact comparison below also
        // catches a routine that finishes twice.
        Step(6);
        Lines done;
        for (const auto& line : Take())
            if (line.starts_with("done")) done.push_back(line);
        EXPECT_EQ(done, Lines{c.doneAt});
    }
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileAskEachFrame) {
    bool open = false;
    int asked = 0;
    // The lambda captures nothing and takes pointers as parameters: parameters are copied into the
    // coroutine's frame, while captures would stay in the lambda object and dangle if that went
    // away first.
    auto r = [](bool* open, int* asked) -> Routine {
        co_await WaitUntil{[=] {
            ++*asked;
            return *open;
        }};
        At("until");
        co_await WaitWhile{[=] { return *open; }};
        At("while");
    };
    host->StartCoroutine(r(&open, &asked));
    Step(3);
    // Three frames, three questions: starting the routine does not ask the condition by itself.
    EXPECT_EQ(asked, 3);
    // open is true for frame 4 only. WaitUntil ends there, WaitWhile begins to wait in that same
    // frame and ends in frame 5, where open is false again.
    open = true;
    Step();
    open = false;
    Step();
    Lines resumes;
    for (const auto& line : Take())
        if (line.find('@') != std::string::npos) resumes.push_back(line);
    EXPECT_EQ(resumes, (Lines{"until@4", "while@5"}));
}

void At(const std::string& label) {
    Trace().push_back(label + "@" + std::to_string(Time::frameCount()));
}

// With frames = 0 there is no co_await at all, so begin and end fall in the same frame.
Routine Inner(int frames) {
    At("inner-begin");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    At("inner-end");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCaller) {
    auto outer = []() -> Routine {
        At("outer-begin");
        co_await Inner(2);
        At("outer-after-inner");
        co_await Inner(0);
        At("outer-end");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(Take(), (Lines{"outer-begin@0", "inner-begin@0"}));
    // Inner(2) ends in frame 2 and the caller goes on in that very frame, through the whole of
    // Inner(0) to its own end. Nesting costs no extra frame on entry or return; the third step
    // shows that nothing follows.
    Step(3);
    Lines resumes;
    for (const auto& line : Take())
        if (line.find('@') != std::string::npos) resumes.push_back(line);
    EXPECT_EQ(resumes,
              (Lines{"inner-end@2", "outer-after-inner@2", "inner-begin@2", "inner-end@2", "outer-end@2"}));
}

// Counts frames that are alive: a stopped routine's frame (locals included) must be freed.
struct Alive {
    int* count;
    explicit Alive(int* c) : count(c) { ++*count; }
    ~Alive() { --*count; }
};

// The loop never ends, so guard is released only when the coroutine's frame is destroyed. steps
// counts the start and each resume: 3 after two frames.
Routine Forever(int* alive, int* steps) {
    Alive guard(alive);
    while (true) {
        ++*steps;
        co_await NextFrame{};
    }
}

// Holds a guard of its own besides the one in Forever, so alive is 2 while both run, and reaches 0
// only if stopping frees the whole chain and not just the innermost routine.
Routine NestedForever(int* alive, int* steps) {
    Alive guard(alive);
    co_await Forever(alive, steps);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
    const struct {
        const char* name;
        std::function<void(GameObject*, Probe*, engine::RoutineHandle)> stop;
        int lastFrames = 0;  // frames it still runs: a deferred destroy lets the frame finish
    } cases[] = {
        {"destroyed", [](GameObject* g, Probe*, engine::RoutineHandle) { Object::Destroy(g); }, 1},
        {"destroyed at once",
         [](GameObject* g, Probe*, engine::RoutineHandle) { Object::DestroyImmediate(g); }},
        {"component destroyed", [](GameObject*, Probe* p, engine::RoutineHandle) { Object::Destroy(p); }, 1},
        {"deactivated", [](GameObject* g, Probe*, engine::RoutineHandle) { g->SetActive(false); }},
        {"parent deactivated",
         [](GameObject* g, Probe*, engine::RoutineHandle) {
             // g keeps its own active flag here; its routine must stop because the object is no
             // longer active in the hierarchy.
             g->transform()->parent()->gameObject()->SetActive(false);
         }},
        {"StopCoroutine", [](GameObject*, Probe* p, engine::RoutineHandle h) { p->StopCoroutine(h); }},
        {"StopAllCoroutines", [](GameObject*, Probe* p, engine::RoutineHandle) { p->StopAllCoroutines(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = GameObject::Create("parent");
        GameObject* g = GameObject::Create("g", parent->transform());
        Probe* p = g->AddComponent<Probe>("p");
        int alive = 0, steps = 0;
        const engine::RoutineHandle h = p->StartCoroutine(NestedForever(&alive, &steps));
        EXPECT_TRUE(h);
        Step(2);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(alive, 2);
        c.stop(g, p, h);
        // Runs longer than the one frame a deferred destroy allows, so a routine that was not
        // stopped would push steps to 6.
        Step(3);
        EXPECT_EQ(steps, 3 + c.lastFrames);
        EXPECT_EQ(alive, 0);
        // Goes through the parent because in some cases g is already destroyed, while in the
        // others it is still there and would carry on into the next case.
        Object::DestroyImmediate(parent);
    }
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutinesRunning) {
    int alive = 0, steps = 0;
    host->StartCoroutine(Forever(&alive, &steps));
    // Only the component's enabled flag changes; the object stays active, and that is what the
    // routines depend on. The start and two resumes make 3 steps.
    host->SetEnabled(false);
    Step(2);
    EXPECT_EQ(steps, 3);
    host->StopAllCoroutines();  // it points at this test's locals
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndOthers) {
    int alive = 0, steps = 0;
    const auto other = host->StartCoroutine(Forever(&alive, &steps));
    auto self = [](Probe* p, engine::RoutineHandle other) -> Routine {
        co_await NextFrame{};
        p->StopCoroutine(other);
        p->StopAllCoroutines();  // stops this one at its next wait
        // Still runs, in frame 1: C++ does not allow a coroutine to be destroyed while it is
        // executing, so stopping itself takes effect at the next co_await, which never returns.
        At("after-stop");
        co_await NextFrame{};
        At("never");
    };
    host->StartCoroutine(self(host, other));
    Step(3);
    EXPECT_EQ(alive, 0);
    Lines resumes;
    for (const auto& line : Take())
        if (line.find('@') != std::string::npos) resumes.push_back(line);
    EXPECT_EQ(resumes, (Lines{"after-stop@1"}));
}

TEST_F(RoutineTest, AnExceptionStopsOnlyItsRoutine) {
    int alive = 0, steps = 0;
    host->StartCoroutine(Forever(&alive, &steps));
    auto failing = [](int* alive) -> Routine {
        Alive guard(alive);
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    };
    auto nested = [](int* alive) -> Routine {
        Alive guard(alive);
        // The exception leaves this inner routine through the co_await of the outer one, which
        // does not catch it. Both guards are released, "outer-resumed" is never written, and one
        // error is logged for the pair.
        co_await [](int* a) -> Routine {
            Alive inner(a);
            co_await NextFrame{};
            throw std::runtime_error("nested broke");
        }(alive);
        At("outer-resumed");
    };
    host->StartCoroutine(failing(&alive));
    host->StartCoroutine(nested(&alive));
    // One guard each in Forever and failing, two in nested.
    EXPECT_EQ(alive, 4);
    Step(2);
    EXPECT_EQ(alive, 1);  // only Forever is left
    // The start plus both frames: Forever was also resumed in the frame in which the other two
    // threw.
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("routine broke"), std::string::npos);
    EXPECT_NE(errors[1].find("nested broke"), std::string::npos);
    for (const auto& line : Take()) EXPECT_EQ(line.find("outer-resumed"), std::string::npos);
    host->StopAllCoroutines();
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    go->SetActive(false);
    int alive = 0, steps = 0;
    // A refused start returns an empty handle and leaves no live frame behind, so alive is still
    // 0.
    EXPECT_FALSE(host->StartCoroutine(Forever(&alive, &steps)));
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(host->StartCoroutine(Routine{}));
    // One error for each refused start.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace coretest
