/*
 * Drains SDL's event queue once per call and turns each event the game handles into an
 * `InputEvent` passed to `Input::Inject`, in the order SDL queued them. Keys go through `Map`, and
 * a key without a counterpart is dropped. Mouse positions go through `WindowToScreen`, while
 * finger positions are scaled where they are read. Both end as pixels with y growing upwards, with
 * id 0 for the mouse and 1 or more for fingers. Nothing is stored between calls.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

namespace {

// Letters, digits and function keys are mapped by offset, so `KeyCode` must keep A to Z, Alpha0 to
// Alpha9 and F1 to F12 consecutive and in order. For example `SDLK_c` is 2 past `SDLK_a` and
// becomes `KeyCode::A` + 2. Other keys need a case of their own, or they become `None`, which
// `Poll` drops.
KeyCode Map(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        // The Android back button arrives as AC_BACK; it is the back key like Escape.
        case SDLK_AC_BACK:
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        default: return KeyCode::None;
    }
}

// Device ids for fingers start above the mouse's 0.
constexpr int kFingerBase = 1;

// A mouse position in the window's coordinates as a screen point (pixels from the bottom-left
// corner). The screen is the window's drawable area, which has more pixels than the window has
// coordinates on a high-density display.
Vector2 WindowToScreen(Uint32 windowId, int x, int y, int w, int h) {
    // The sizes stay 0 when the window id is no longer known, and the scale is then 1. With an
    // 800x600 window and a 1600x1200 drawable area both scales are 2, so the mouse at (100, 50)
    // becomes (200, 1200 - 100) = (200, 1100).
    int ww = 0, wh = 0;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * sx, static_cast<float>(h) - static_cast<float>(y) * sy};
}

}  // namespace

void SdlInput::Poll(int w, int h) {
    // Asks SDL not to make mouse events from touches; the `SDL_TOUCH_MOUSEID` tests below drop
    // those that arrive all the same.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_Event ev;
    // Bounded, so that a flood of events cannot keep a frame from ending.
    for (int n = 0; n < 1024 && SDL_PollEvent(&ev); ++n) {
        // The count is tested before the poll, so no event is taken from the queue and lost at the
        // limit: the rest wait for the next call.
        switch (ev.type) {
            case SDL_QUIT: Input::Inject(InputEvent::Of(InputEventKind::Quit)); break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    InputEvent e = InputEvent::Of(InputEventKind::Focus);
                    e.flag = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    Input::Inject(e);
                }
                // A minimised window is the desktop's background: the game pauses until the
                // window is shown again.
                if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    InputEvent e = InputEvent::Of(InputEventKind::Pause);
                    // The flag is true when the pause begins and false when it ends.
                    e.flag = ev.window.event == SDL_WINDOWEVENT_MINIMIZED;
                    Input::Inject(e);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // This `break` leaves only the switch, so the loop goes on with the next event.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                Input::Inject(InputEvent::Pointer(
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp,
                    WindowToScreen(ev.button.windowID, ev.button.x, ev.button.y, w, h), 0));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                // Motion is passed on whether or not a button is held.
                Input::Inject(InputEvent::Move(WindowToScreen(ev.motion.windowID, ev.motion.x, ev.motion.y, w, h), 0));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const InputEventKind kind = ev.type == SDL_FINGERDOWN ? InputEventKind::PointerDown
                                            : ev.type == SDL_FINGERUP ? InputEventKind::PointerUp
                                                                      : InputEventKind::PointerMove;
                // The mask keeps the low 30 bits of SDL's 64-bit id, so the sum lies between 1 and
                // 2^30: it fits an int and cannot meet the mouse's 0. SDL finger 5 becomes id 6.
                const int id = kFingerBase + static_cast<int>(ev.tfinger.fingerId & 0x3FFFFFFF);
                // SDL gives finger positions as fractions from the top-left corner, so y is turned
                // over before scaling: (0.25, 0.25) on a 1000x2000 screen becomes (250, 1500).
                Input::Inject(InputEvent::Pointer(
                    kind, Vector2(ev.tfinger.x * static_cast<float>(w), (1.0f - ev.tfinger.y) * static_cast<float>(h)), id));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const KeyCode k = Map(ev.key.keysym.sym);
                if (k == KeyCode::None) break;
                InputEvent e = InputEvent::Key(k, ev.type == SDL_KEYDOWN);
                // For a key event the flag marks a repeat of a held key; a release has it false.
                e.flag = ev.type == SDL_KEYDOWN && ev.key.repeat != 0;
                Input::Inject(e);
                break;
            }
            case SDL_TEXTINPUT: Input::Inject(InputEvent::Typed(ev.text.text)); break;
            default: break;
        }
    }
}

// SDL sends the `SDL_TEXTINPUT` events that `Poll` reads only while text input is on; key events
// arrive either way.
void SdlInput::SetTextInput(bool on) {
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

}  // namespace engine
