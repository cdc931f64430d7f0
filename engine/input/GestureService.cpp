/*
 * Turns the touch changes reported by Input into start, swipe, end and tap events. One Track per
 * finger index carries the start point, the start time and the swipe mark from Began to Ended or
 * Canceled, and changes for a finger without an active track raise nothing.
 */
#include "engine/input/GestureService.h"

#include <array>

#include "engine/core/Time.h"
#include "engine/input/PointerSink.h"

namespace engine {

namespace {

struct Track {
    bool active = false;
    bool swiping = false;
    Vector2 start;
    float beginTime = 0.0f;
};

std::array<Track, 16>& Tracks() {
    static std::array<Track, 16> tracks;
    return tracks;
}

bool OverGui(Vector2 p) {
    PointerSink* sink = PointerSink::Current();
    return sink && sink->IsOverControl(p);
}

Gesture Make(const Touch& t, const Track& tr) {
    Gesture g;
    g.fingerIndex = t.fingerId;
    g.position = t.position;
    g.startPosition = tr.start;
    g.deltaPosition = t.deltaPosition;
    g.swipeVector = t.position - tr.start;
    g.actionTime = Time::unscaledTime() - tr.beginTime;
    g.isOverGui = OverGui(t.position);
    return g;
}

}  // namespace

void GestureService::HandleTouch(const Touch& t) {
    if (t.fingerId < 0 || t.fingerId >= static_cast<int>(Tracks().size())) return;
    Track& tr = Tracks()[static_cast<std::size_t>(t.fingerId)];
    switch (t.phase) {
        case TouchPhase::Began:
            if (!tr.active) {
                tr = {true, false, t.position, Time::unscaledTime()};
                onTouchStart.Invoke(Make(t, tr));
                break;
            }
            [[fallthrough]];  // a move reported while the touch still shows Began
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!tr.active) break;
            // The mark stays set until the touch ends, so a finger that returns to its start still
            // swipes and cannot tap. With the threshold at 12, an offset of (9, 8) is about 12.04
            // long and starts the swipe.
            if (!tr.swiping && (t.position - tr.start).magnitude() >= s_swipeThreshold) tr.swiping = true;
            if (tr.swiping) onSwipe.Invoke(Make(t, tr));
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            if (!tr.active) break;
            // Built before the track is cleared, because Make reads the start point and time from
            // it.
            const Gesture g = Make(t, tr);
            // The distance is tested again because a release can carry a new position with no move
            // before it.
            const bool tap = t.phase == TouchPhase::Ended && !tr.swiping &&
                             (t.position - tr.start).magnitude() < s_swipeThreshold && g.actionTime <= s_tapMaxDuration;
            tr = {};
            onTouchEnd.Invoke(g);
            if (tap) onTap.Invoke(g);
            break;
        }
    }
}

void GestureService::Reset() {
    Tracks().fill({});
    onTouchStart.RemoveAllListeners();
    onSwipe.RemoveAllListeners();
    onTouchEnd.RemoveAllListeners();
    onTap.RemoveAllListeners();
}

}  // namespace engine
