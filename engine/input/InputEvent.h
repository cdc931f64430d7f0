#pragma once
// One raw input event as the engine receives it from a device, a test or a recording.
// Positions are screen pixels from the bottom-left corner.

#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class InputEventKind {
    PointerDown,  // a finger (or the mouse button) touches
    PointerMove,
    PointerUp,
    PointerCancel,
    KeyDown,
    KeyUp,
    Text,  // typed text (UTF-8)
    Focus,  // the window gained (flag true) or lost focus
    Quit,   // the window asked to close
    Pause,  // the application went to the background (flag true) or came back
};

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    // Device finger id (the mouse is 0); Input maps it onto a finger index.
    int finger = 0;
    Vector2 position;
    KeyCode key = KeyCode::None;
    // KeyDown: a repeat of a held key. Focus: gained. Pause: went to the background.
    bool flag = false;
    std::string text;

    static InputEvent Of(InputEventKind kind) {
        InputEvent e;
        e.kind = kind;
        return e;
    }
    static InputEvent Pointer(InputEventKind kind, Vector2 p, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.finger = finger;
        e.position = p;
        return e;
    }
    static InputEvent Down(Vector2 p, int finger = 0) { return Pointer(InputEventKind::PointerDown, p, finger); }
    static InputEvent Move(Vector2 p, int finger = 0) { return Pointer(InputEventKind::PointerMove, p, finger); }
    static InputEvent Up(Vector2 p, int finger = 0) { return Pointer(InputEventKind::PointerUp, p, finger); }
    static InputEvent Key(KeyCode k, bool down) {
        InputEvent e;
        e.kind = down ? InputEventKind::KeyDown : InputEventKind::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent Typed(std::string utf8) {
        InputEvent e;
        e.kind = InputEventKind::Text;
        e.text = std::move(utf8);
        return e;
    }
};

}  // namespace engine
