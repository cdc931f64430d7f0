// Touches, keys, gestures and recordings as the frame loop sees them: events are injected as a
// device (or a test) delivers them and applied at the start of the next frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/PointerSink.h"

namespace {

using namespace engine;

// The step length of each simulated frame here; holding a finger for 60 frames therefore means one
// second, which the long press check relies on.
constexpr float kFrame = 1.0f / 60.0f;

// A UI stand-in: a control covers the rectangle x 0..100, y 0..100 and every pointer change is
// written down.
class FakeUi final : public PointerSink {
public:
    std::vector<std::string> seen;
    void OnPointer(const PointerEvent& e) override {
        // Indexed by the numeric value of the phase, so the order of the names has to follow that
        // of the enumeration.
        static const char* names[] = {"down", "move", "up", "cancel"};
        seen.push_back(std::string(names[static_cast<int>(e.phase)]) + " " + std::to_string(e.fingerId));
    }
    // The edges belong to the control. The gesture cases use (50,50) for a touch over it and
    // (300,300) for one outside.
    bool IsOverControl(Vector2 p) override { return p.x >= 0 && p.x <= 100 && p.y >= 0 && p.y <= 100; }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
        Input::Install();
        PointerSink::Current() = &ui;
        // Has to follow Input::Reset, which drops the listeners.
        Listen();
    }
    // Writes every gesture down as "kind finger [ui]" (again after Input::Reset dropped the listeners).
    void Listen() {
        const std::pair<Event<const Gesture&>*, const char*> kinds[] = {{&GestureService::onTouchStart, "start"},
                                                                        {&GestureService::onSwipe, "swipe"},
                                                                        {&GestureService::onTouchEnd, "end"},
                                                                        {&GestureService::onTap, "tap"}};
        for (const auto& [event, name] : kinds) {
            // The listener outlives the loop, so it keeps its own copy of the name pointer, which
            // points to a string literal. It also holds this, so it must be dropped before the
            // fixture goes away; the reset in TearDown does that.
            event->AddListener([this, name = name](const Gesture& g) {
                gestures.push_back(std::string(name) + " " + std::to_string(g.fingerIndex) + (g.isOverGui ? " ui" : ""));
                // Overwritten by whichever gesture came last: after a tap this is the tap, after a
                // long press the touch end.
                last = g;
            });
        }
    }
    void TearDown() override {
        // ui is a member of the fixture, so the global pointer to it must be cleared before the
        // fixture is destroyed.
        PointerSink::Current() = nullptr;
        Input::Reset();
        Engine::Reset();
    }

    static void Frame() { Engine::Step(kFrame); }

    FakeUi ui;
    std::vector<std::string> gestures;
    Gesture last;
};

TEST_F(InputTest, EscapeIsReportedOncePerPress) {
    // Per frame: the events delivered before it, then whether GetKeyDown / GetKey / GetKeyUp hold.
    struct FrameCase {
        // Injected together before the frame runs; an empty list shows what is left over from
        // earlier frames.
        std::vector<InputEvent> events;
        bool down, held, up;
    };
    InputEvent repeat = InputEvent::Key(KeyCode::Escape, true);
    // On a key event the flag marks a repeat sent by the system while the key is held.
    repeat.flag = true;
    const FrameCase frames[] = {
        {{InputEvent::Key(KeyCode::Escape, true)}, true, true, false},
        {{repeat, repeat}, false, true, false},  // the system's key repeats are no new presses
        {{}, false, true, false},
        {{InputEvent::Key(KeyCode::Escape, false)}, false, false, true},
        {{}, false, false, false},
        // A press and its release inside one frame: the press in this frame, the release in the next.
        {{InputEvent::Key(KeyCode::Escape, true), InputEvent::Key(KeyCode::Escape, false)}, true, true, false},
        {{}, false, false, true},
        // Two whole presses delivered at once are two presses, one frame each.
        {{InputEvent::Key(KeyCode::Escape, true), InputEvent::Key(KeyCode::Escape, false),
          InputEvent::Key(KeyCode::Escape, true), InputEvent::Key(KeyCode::Escape, false)},
         true, true, false},
        {{}, false, false, true},
        {{}, true, true, false},
        {{}, false, false, true},
    };
    int presses = 0, frameNo = 0;
    for (const FrameCase& f : frames) {
        // A key changes state at most once per frame and further changes wait in order. The four
        // events injected together in the eighth frame therefore take frames 8 to 11: down, up,
        // down, up.
        for (const InputEvent& e : f.events) Input::Inject(e);
        Frame();
        ++frameNo;
        presses += Input::GetKeyDown(KeyCode::Escape);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), f.down) << "frame " << frameNo;
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), f.held) << "frame " << frameNo;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), f.up) << "frame " << frameNo;
    }
    // Frames 1, 6, 8 and 10 each report one press; the two repeats in frame 2 add nothing.
    EXPECT_EQ(presses, 4);
    // A release without a press and unknown key codes change nothing.
    Input::Inject(InputEvent::Key(KeyCode::Escape, false));
    // Codes below and above the valid range must be dropped without touching the key state.
    Input::Inject(InputEvent::Key(static_cast<KeyCode>(-5), true));
    Input::Inject(InputEvent::Key(static_cast<KeyCode>(100000), true));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputTest, MouseAndFingersAreTouchesWithTheSmallestFreeIndex) {
    Input::Inject(InputEvent::Down({10, 20}, 0));  // the mouse
    Input::Inject(InputEvent::Down({300, 400}, 7));  // a finger
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The device ids 0 and 7 are not passed on: touches are numbered from 0 by the smallest free
    // index, so the second becomes 1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The first touch also drives mouse button 0 and the mouse position.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));

    Input::Inject(InputEvent::Move({15, 20}, 0));
    Input::Inject(InputEvent::Move({18, 24}, 0));
    Input::Inject(InputEvent::Up({300, 400}, 7));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Moves within one frame are merged and the delta covers them all: from (10,20) to (18,24) is
    // (8,4).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 4));
    // An ended touch stays in the list for the frame that reports it and is gone in the next,
    // where the count falls to 1.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());
    // The freed index 1 goes to the next finger, even one with another device id.
    Input::Inject(InputEvent::Down({50, 50}, 9));
    Frame();
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // A tap inside one frame still shows Began, then Ended the frame after.
    Input::Inject(InputEvent::Up({18, 24}, 0));
    Frame();
    Input::Inject(InputEvent::Down({60, 60}, 0));
    Input::Inject(InputEvent::Up({60, 60}, 0));
    Frame();
    // Finger 1 is still held and comes first in the list, although the new touch got the lower
    // index 0: touches are listed in order of arrival, so the newest is the last.
    EXPECT_EQ(Input::GetTouch(Input::touchCount() - 1).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(Input::touchCount() - 1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // GetTouch takes a position in the list, not a finger index, and tolerates one that does not
    // exist.
    EXPECT_EQ(Input::GetTouch(-1).fingerId, 0);  // out of range: a default touch
}

TEST_F(InputTest, GesturesComeInAFixedOrder) {
    struct Case {
        const char* what;
        std::vector<InputEvent> events;  // delivered one per frame
        std::vector<std::string> expected;
    };
    // A release 2 units off the start still counts as a tap. A move of 5 units gives no swipe,
    // while 40 units from the start does, and after a swipe the release gives no tap. With two
    // fingers, each end is followed at once by its own tap.
    const Case cases[] = {
        {"tap: touch end before tap", {InputEvent::Down({300, 300}), InputEvent::Up({302, 301})},
         {"start 0", "end 0", "tap 0"}},
        {"swipe: no tap", {InputEvent::Down({300, 300}), InputEvent::Move({305, 300}), InputEvent::Move({340, 300}),
                           InputEvent::Move({380, 300}), InputEvent::Up({380, 300})},
         {"start 0", "swipe 0", "swipe 0", "end 0"}},
        {"cancel: no tap", {InputEvent::Down({300, 300}), InputEvent::Pointer(InputEventKind::PointerCancel, {300, 300})},
         {"start 0", "end 0"}},
        {"over a control", {InputEvent::Down({50, 50}), InputEvent::Up({50, 50})}, {"start 0 ui", "end 0 ui", "tap 0 ui"}},
        {"second finger", {InputEvent::Down({300, 300}), InputEvent::Down({500, 500}, 4), InputEvent::Up({500, 500}, 4),
                           InputEvent::Up({300, 300})},
         {"start 0", "start 1", "end 1", "tap 1", "end 0", "tap 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gestures.clear();
        for (const InputEvent& e : c.events) {
            Input::Inject(e);
            Frame();
        }
        // One more frame without input, so that a gesture arriving late would show up in the
        // comparison.
        Frame();
        EXPECT_EQ(gestures, c.expected);
    }
    // The swipe carries its start and the way from it; a long press is no tap.
    gestures.clear();
    Input::Inject(InputEvent::Down({300, 300}));
    Frame();
    Input::Inject(InputEvent::Move({300, 360}));
    Frame();
    EXPECT_EQ(last.startPosition, Vector2(300, 300));
    // Measured from the start of the touch: (300,360) minus (300,300).
    EXPECT_EQ(last.swipeVector, Vector2(0, 60));
    EXPECT_EQ(last.position, Vector2(300, 360));
    Input::Inject(InputEvent::Up({300, 360}));
    Frame();
    gestures.clear();
    Input::Inject(InputEvent::Down({300, 300}));
    // One second of holding without moving. It has to stay longer than tapMaxDuration(), or the
    // release would count as a tap.
    for (int i = 0; i < 60; ++i) Frame();
    Input::Inject(InputEvent::Up({300, 300}));
    Frame();
    EXPECT_EQ(gestures, (std::vector<std::string>{"start 0", "end 0"}));
    EXPECT_GT(last.actionTime, GestureService::tapMaxDuration());
}

TEST_F(InputTest, TheUiSeesEveryPointerChangeBeforeTheGestures) {
    std::vector<std::string> order;
    // Reads the sink's last line, so the sink must already have been told. The result is "down 0"
    // although the move arrives in the same frame: each event goes to the UI and then to the
    // gestures before the next one is handled.
    GestureService::onTouchStart.AddListener([&](const Gesture&) { order.push_back("gesture " + ui.seen.back()); });
    Input::Inject(InputEvent::Down({20, 20}));
    Input::Inject(InputEvent::Move({25, 20}));
    Frame();
    Input::Inject(InputEvent::Up({25, 20}));
    Input::Inject(InputEvent::Move({99, 99}));  // after the release: no touch to move
    Frame();
    EXPECT_EQ(ui.seen, (std::vector<std::string>{"down 0", "move 0", "up 0"}));
    EXPECT_EQ(order, (std::vector<std::string>{"gesture down 0"}));
}

TEST_F(InputTest, WindowChangesAreSeenForOneFrameAndSurviveARecording) {
    // The flag is left unset, which for a focus event means that focus was lost and gives -1
    // below. For a pause event a set flag means going into the background (+1), an unset one
    // coming back (-1). 0 means no change in this frame.
    InputEvent lost = InputEvent::Of(InputEventKind::Focus);
    InputEvent background = InputEvent::Of(InputEventKind::Pause);
    background.flag = true;
    Input::Inject(lost);
    Input::Inject(background);
    Frame();
    EXPECT_EQ(Input::focusChange(), -1);
    EXPECT_EQ(Input::pauseChange(), 1);
    Frame();
    EXPECT_EQ(Input::focusChange(), 0);
    EXPECT_EQ(Input::pauseChange(), 0);
    Input::Inject(InputEvent::Of(InputEventKind::Pause));
    Frame();
    EXPECT_EQ(Input::pauseChange(), -1);

    // Writes the event as text and reads it back: the kind and the flag must both come through.
    const std::vector<RecordedEvent> parsed =
        InputReplayer::Parse(InputRecorder::Serialize({RecordedEvent{3, background}}), "session");
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].event.kind, InputEventKind::Pause);
    EXPECT_TRUE(parsed[0].event.flag);
}

// The program's loop stops on quitRequested: a closed window and a quit asked by game code end
// it alike.
TEST_F(InputTest, AClosedWindowAndAQuitAskedByTheGameBothEndTheLoop) {
    EXPECT_FALSE(Input::quitRequested());
    Input::Inject(InputEvent::Of(InputEventKind::Quit));
    Frame();
    EXPECT_TRUE(Input::quitRequested());

    // Clears the quit that came from the window; the one asked through the engine is cleared by
    // Engine::Reset below. quitRequested() reports either source.
    Input::Reset();
    Frame();
    EXPECT_FALSE(Input::quitRequested());
    Engine::RequestQuit();
    // No frame is needed in between: a quit asked by game code is visible at once.
    EXPECT_TRUE(Input::quitRequested());
    Engine::Reset();
    EXPECT_FALSE(Input::quitRequested());
}

TEST_F(InputTest, ARecordedSessionReplaysInTheSameFrames) {
    // Runs eight frames and logs touches, back presses and typed text with the frame number. The
    // live run and the replay both use it, so equal logs mean equal input in equal frames.
    auto session = [&] {
        std::vector<std::string> log;
        for (int f = 0; f < 8; ++f) {
            Frame();
            for (const Touch& t : Input::touches())
                log.push_back(std::to_string(f) + " touch " + std::to_string(static_cast<int>(t.phase)) + " " +
                              std::to_string(static_cast<int>(t.position.x)));
            if (Input::GetKeyDown(KeyCode::Escape)) log.push_back(std::to_string(f) + " back");
            if (!Input::inputString().empty()) log.push_back(std::to_string(f) + " text " + Input::inputString());
        }
        return log;
    };
    InputRecorder recorder;
    recorder.Start();
    Input::Inject(InputEvent::Down({200, 200}));
    Input::Inject(InputEvent::Move({240, 200}));
    Input::Inject(InputEvent::Up({250, 200}));  // waits for the next frame
    Input::Inject(InputEvent::Key(KeyCode::Escape, true));
    // Non-ASCII bytes and a space, since the recording separates its fields by spaces and the text
    // still has to come back whole.
    Input::Inject(InputEvent::Typed("h\xC3\xA9 llo"));
    const std::vector<std::string> live = session();
    recorder.Stop();
    // Checked with ASSERT because the next line indexes into the list.
    ASSERT_EQ(recorder.events().size(), 5u);
    // This is the release. It was injected together with the press before the first frame, yet it
    // is stored under frame 2: a recording keeps the frame in which an event took effect, not the
    // one in which it was delivered.
    EXPECT_EQ(recorder.events()[2].frame, 2);
    const std::string text = InputRecorder::Serialize(recorder.events());

    Input::Reset();
    Listen();
    // Removes the gestures of the live run, so that the final check sees only those the replay
    // produced.
    gestures.clear();
    InputReplayer replayer;
    replayer.SetEvents(InputReplayer::Parse(text, "session"));
    replayer.Start();
    // Nothing is injected this time; the input comes from the replayer alone.
    const std::vector<std::string> replayed = session();
    EXPECT_TRUE(replayer.finished());
    EXPECT_EQ(replayed, live);
    // The move covers 40 units, so the replay yields a swipe and no tap, even though the touch is
    // short.
    EXPECT_EQ(gestures, (std::vector<std::string>{"start 0", "swipe 0", "end 0"}));
}

TEST_F(InputTest, BadRecordingLinesAreSkippedOneErrorEach) {
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    // After the header come two good lines, six broken ones and an empty one. The empty line is
    // skipped without an error, and a broken line does not stop the ones after it from being read.
    const std::string text =
        "hollowtop-input 1\n"
        "1 down 0 10 20 0 0 -\n"
        "1 jump 0 10 20 0 0 -\n"       // unknown kind
        "0 up 0 10 20 0 0 -\n"         // goes back in time
        "2 text 0 0 0 0 0 6g\n"        // not hexadecimal
        "2 keydown 0 0 0 999999 0 -\n"  // key out of range
        "2 move 0 nan 20 0 0 -\n"       // not a number
        "3 up 0 10 20\n"                // cut short
        "\n"
        "4 up 0 10 20 0 0 -\n";
    const auto events = InputReplayer::Parse(text, "broken.rec");
    // The sink refers to a local vector, and a failing ASSERT leaves the test at once, so the sink
    // is removed before the checks.
    Log::SetSink({});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].frame, 4);
    EXPECT_EQ(errors.size(), 6u);
    for (const std::string& e : errors) EXPECT_NE(e.find("broken.rec line"), std::string::npos) << e;
    errors.clear();
    // Unlike the first sink, this one keeps lines of any level, so the count of 1 below also rules
    // out extra warnings.
    Log::SetSink([&](LogLevel, const std::string& line) { errors.push_back(line); });
    // Without the right header the whole text is refused with a single error; the second line,
    // valid on its own, is not read.
    EXPECT_TRUE(InputReplayer::Parse("not a recording\n1 down 0 1 1 0 0 -\n", "other").empty());
    Log::SetSink({});
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
