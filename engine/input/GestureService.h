#pragma once
// GestureService: touch gestures for the game's board: touch start, swipe, touch end and tap.
//
// For every touch: touch start when it begins; swipe on every move once the finger has left a
// small circle around its start (swipeThreshold pixels); touch end when it is lifted; then tap,
// when it never swiped and lasted at most tapMaxDuration seconds of unscaled time. Touch end always
// comes before the tap of the same touch. Each event carries the screen point, the finger index and
// whether the point lies over a UI control (asked of the UI when the event is raised).

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct Gesture {
    int fingerIndex = 0;
    Vector2 position;
    Vector2 startPosition;
    // Movement since the finger's previous event.
    Vector2 deltaPosition;
    // From the start to the current position.
    Vector2 swipeVector;
    // Seconds since the touch began.
    float actionTime = 0.0f;
    bool isOverGui = false;
};

class GestureService {
public:
    static inline Event<const Gesture&> onTouchStart;
    static inline Event<const Gesture&> onSwipe;
    static inline Event<const Gesture&> onTouchEnd;
    static inline Event<const Gesture&> onTap;

    static float swipeThreshold() { return s_swipeThreshold; }
    static void SetSwipeThreshold(float pixels) { s_swipeThreshold = pixels >= 0.0f ? pixels : s_swipeThreshold; }
    static float tapMaxDuration() { return s_tapMaxDuration; }
    static void SetTapMaxDuration(float seconds) { s_tapMaxDuration = seconds >= 0.0f ? seconds : s_tapMaxDuration; }

    // Input calls these for every applied touch change and at the end of applying a frame.
    static void HandleTouch(const Touch& touch);
    static void EndFrame() {}
    // Drops the state of touches in progress and every listener (tests).
    static void Reset();

private:
    static inline float s_swipeThreshold = 12.0f;
    static inline float s_tapMaxDuration = 0.5f;
};

}  // namespace engine
