#pragma once
// The receiver of pointer and keyboard input on the UI side (the UI's event system), and its slot.
//
// Input hands every pointer change of a frame to the installed sink, in order, before game code
// runs, and asks it whether a screen point lies over a UI control (the gesture service's flag).
// The UI library installs its event system here; this header needs no library of its own, so the
// UI and input modules meet without linking each other.

#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct PointerEvent {
    enum class Phase { Down, Move, Up, Cancel };
    Phase phase = Phase::Move;
    int fingerId = 0;
    Vector2 position;  // screen pixels from the bottom-left corner
    Vector2 delta;     // movement since the finger's previous event
};

class PointerSink {
public:
    virtual ~PointerSink() = default;
    virtual void OnPointer(const PointerEvent& event) = 0;
    // A key went down (repeat: the key is held and the system repeats it) or up.
    virtual void OnKey(KeyCode key, bool down, bool repeat) {}
    virtual void OnText(std::string_view utf8) {}
    // True when the point lies over a control that takes pointer input.
    virtual bool IsOverControl(Vector2 screenPosition) = 0;

    // The installed sink, or null. One slot for the whole program.
    static PointerSink*& Current() {
        static PointerSink* sink = nullptr;
        return sink;
    }
};

}  // namespace engine
