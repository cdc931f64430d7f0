#pragma once
// Reads SDL's event queue into Input: the left mouse button and touch fingers as touches, keys,
// typed text, window focus and the close request.
//
// What it does: turns SDL positions (window pixels from the top-left, or the renderer's logical
// pixels when a logical size is set) into screen pixels from the bottom-left corner of a screen of
// the given height; drops the mouse events SDL makes up from touches, so a finger is not seen
// twice; maps finger coordinates (fractions of the window) onto the screen size.
// What it does not do: mouse wheel, other mouse buttons, game controllers, text editing (IME).

namespace engine {

class SdlInput {
public:
    // Pumps SDL's queue and injects what it finds into Input for the next frame.
    static void Poll(int screenWidth, int screenHeight);
    // Asks SDL to deliver typed text (on while a text field has focus).
    static void SetTextInput(bool on);
};

}  // namespace engine
