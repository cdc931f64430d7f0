#pragma once
// Input: the touches, keys and typed text of the current frame.
//
// Events reach Input from a device (SdlInput), from a test (Inject) or from a recording
// (InputReplayer) and are applied at the start of the next frame (BeginFrame, a frame-loop hook
// installed by Install). The mouse is the touch of finger 0: the left button down is a touch that
// begins. Each device finger gets the smallest free finger index. Escape is the back key: GetKeyDown
// reports it in the one frame of the press, never for system key repeats.
//
// So that no press is lost when a device delivers a press and a release within one frame, an event
// that would change the same finger or key a second time in a frame waits for the next frame (a
// touch then shows Began in one frame and Ended in the next, GetKeyDown and GetKeyUp likewise).
// After applying each event Input tells the UI (PointerSink), the gesture service and a recorder.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    // Where the touch began.
    Vector2 rawPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    // Unscaled time at which the touch began.
    float beginTime = 0.0f;
};

class Input {
public:
    // Queues an event for the next frame. The queue is bounded (the oldest events are dropped with
    // an error line past 4096 pending events).
    static void Inject(InputEvent event);
    // Applies the queued events; the frame loop calls it at the start of every frame.
    static void BeginFrame();
    // Registers BeginFrame as a frame-loop hook (again after Engine::Reset removed the hooks).
    static void Install();
    // Forgets every touch, key, pending event, recorder and replay (tests).
    static void Reset();

    static int touchCount() { return static_cast<int>(touches().size()); }
    // The touch at an index (0 .. touchCount - 1); a default touch out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // The mouse seen through finger 0 (button 0 only).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Text typed this frame.
    static const std::string& inputString();

    // The window asked to close, or game code asked to end the program (Engine::RequestQuit):
    // the program's loop ends after the current frame either way. Stays set.
    static bool quitRequested();
    // Focus changes seen this frame: +1 gained, -1 lost, 0 none.
    static int focusChange();
    // Pause changes seen this frame: +1 went to the background, -1 came back, 0 none.
    static int pauseChange();

    // Sees every event applied, in order, with the frame count of Input (recording).
    using Observer = std::function<void(const InputEvent&, long long frame)>;
    static void SetObserver(Observer observer);
    // Called at the start of every BeginFrame with the frame about to be applied (replay).
    using FrameSource = std::function<void(long long frame)>;
    static void SetFrameSource(FrameSource source);
    // Frames applied since the start (or the last Reset).
    static long long frame();
};

}  // namespace engine
