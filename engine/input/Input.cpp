/*
 * Turns queued raw events into the touch, key and text state that game code polls during a frame.
 * Inject only appends to the queue; BeginFrame advances the frame count, lets the frame source add
 * events, clears the marks of the previous frame and applies events in arrival order until one has
 * to wait. Applying an event updates the one shared State and tells the pointer sink and the
 * gesture service where it concerns them; the observer comes last. Nothing here takes a lock, so
 * these calls belong on one thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/GestureService.h"
#include "engine/input/PointerSink.h"

namespace engine {

namespace {

constexpr std::size_t kQueueLimit = 4096;
constexpr int kMaxFingers = 10;

// Ties a device finger id to a finger index, which is the slot's place in the array. The slot
// stays used through the frame in which its touch ends, so another finger landing in that frame
// gets a different index.
struct FingerSlot {
    int device = 0;
    bool used = false;
    bool changed = false;  // began or ended this frame
};

// The held keys, the last mouse position and the quit mark outlive a frame. The down, up and
// changed marks, the typed text, the focus and the pause values describe one frame and are cleared
// by BeginFrame.
struct State {
    std::deque<InputEvent> queue;
    std::vector<Touch> touches;
    std::array<FingerSlot, kMaxFingers> fingers{};
    std::array<bool, kKeyCodeLimit> held{};
    std::array<bool, kKeyCodeLimit> down{};
    std::array<bool, kKeyCodeLimit> up{};
    std::array<bool, kKeyCodeLimit> keyChanged{};
    bool anyDown = false;
    bool mouseDown = false, mouseUp = false;
    std::string typed;
    bool quit = false;
    Vector2 lastMouse;
    int focus = 0;
    int pause = 0;
    long long frame = 0;
    Input::Observer observer;
    Input::FrameSource source;
    FrameHookId hook = 0;
};

State& S() {
    static State s;
    return s;
}

// Gives -1 for values of zero or less and for those at or past kKeyCodeLimit. The key arrays are
// indexed through this check, so an unknown code reads as not pressed.
int KeyIndex(KeyCode k) {
    const int i = static_cast<int>(k);
    return i > 0 && i < kKeyCodeLimit ? i : -1;
}

int FindFinger(int device) {
    for (int i = 0; i < kMaxFingers; ++i)
        if (S().fingers[i].used && S().fingers[i].device == device) return i;
    return -1;
}

// The pointer leads into the touches vector and is good only until a touch is added or removed.
Touch* TouchOf(int index) {
    for (Touch& t : S().touches)
        if (t.fingerId == index) return &t;
    return nullptr;
}

// False when the event must wait for the next frame (see the header).
bool Conflicts(const InputEvent& e) {
    State& s = S();
    switch (e.kind) {
        case InputEventKind::PointerDown: {
            // A finger that ended in this frame still owns its slot, so Apply would take the new
            // down for a duplicate and drop it; waiting a frame lets the slot be freed first.
            const int f = FindFinger(e.finger);
            return f >= 0 && s.fingers[f].changed;
        }
        case InputEventKind::PointerUp:
        case InputEventKind::PointerCancel: {
            const int f = FindFinger(e.finger);
            return f >= 0 && s.fingers[f].changed;
        }
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp: {
            const int k = KeyIndex(e.key);
            // Repeats never change the held state, so they need not wait.
            return k >= 0 && !e.flag && s.keyChanged[k];
        }
        default: return false;
    }
}

void NotifySink(PointerEvent::Phase phase, const Touch& t) {
    if (PointerSink* sink = PointerSink::Current()) sink->OnPointer({phase, t.fingerId, t.position, t.deltaPosition});
}

void Apply(const InputEvent& e) {
    State& s = S();
    switch (e.kind) {
        case InputEventKind::PointerDown: {
            if (FindFinger(e.finger) >= 0) return;  // already down: a device glitch, ignored
            int f = 0;
            while (f < kMaxFingers && s.fingers[f].used) ++f;
            // With all ten slots taken the touch is dropped, and its later moves and release find
            // no slot and are ignored too.
            if (f == kMaxFingers) return;
            s.fingers[f] = {e.finger, true, true};
            Touch t;
            t.fingerId = f;
            t.position = t.rawPosition = e.position;
            t.phase = TouchPhase::Began;
            t.beginTime = Time::unscaledTime();
            s.touches.push_back(t);
            // Index 0 acts as the mouse, whichever device finger holds it.
            if (f == 0) s.mouseDown = true;
            NotifySink(PointerEvent::Phase::Down, t);
            GestureService::HandleTouch(t);
            break;
        }
        case InputEventKind::PointerMove: {
            const int f = FindFinger(e.finger);
            Touch* t = f >= 0 ? TouchOf(f) : nullptr;
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
            const Vector2 delta = e.position - t->position;
            if (delta.sqrMagnitude() <= 0.0f) return;
            // The stored touch adds up the movement of the whole frame, while the sink and the
            // gesture service get a copy with this event's step alone. Moves of 3 and 4 pixels in
            // one direction leave 7 in the touch but are reported as 3 and then 4.
            t->deltaPosition += delta;
            t->position = e.position;
            // A touch that began in this frame keeps Began, otherwise code that polls once a frame
            // would miss its start.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            Touch copy = *t;
            copy.deltaPosition = delta;
            NotifySink(PointerEvent::Phase::Move, copy);
            GestureService::HandleTouch(copy);
            break;
        }
        case InputEventKind::PointerUp:
        case InputEventKind::PointerCancel: {
            const int f = FindFinger(e.finger);
            Touch* t = f >= 0 ? TouchOf(f) : nullptr;
            if (!t) return;
            const Vector2 delta = e.position - t->position;
            t->deltaPosition += delta;
            t->position = e.position;
            const bool cancel = e.kind == InputEventKind::PointerCancel;
            t->phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
            // The slot is not freed yet; the mark holds back a new down of the same device finger
            // until the next frame.
            s.fingers[f].changed = true;
            if (f == 0) s.mouseUp = true;
            Touch copy = *t;
            copy.deltaPosition = delta;
            NotifySink(cancel ? PointerEvent::Phase::Cancel : PointerEvent::Phase::Up, copy);
            GestureService::HandleTouch(copy);
            break;
        }
        case InputEventKind::KeyDown: {
            const int k = KeyIndex(e.key);
            if (k < 0) return;
            if (!e.flag && !s.held[k]) {
                s.held[k] = true;
                s.down[k] = true;
                s.keyChanged[k] = true;
                s.anyDown = true;
            }
            // A second press of a key held since an earlier frame leaves down unset, so the sink
            // sees it as a repeat even without the flag.
            if (PointerSink* sink = PointerSink::Current()) sink->OnKey(e.key, true, e.flag || !s.down[k]);
            break;
        }
        case InputEventKind::KeyUp: {
            const int k = KeyIndex(e.key);
            if (k < 0 || !s.held[k]) return;
            s.held[k] = false;
            s.up[k] = true;
            s.keyChanged[k] = true;
            if (PointerSink* sink = PointerSink::Current()) sink->OnKey(e.key, false, false);
            break;
        }
        case InputEventKind::Text:
            // The limit is tested before appending, so the last piece is kept whole: 4000 bytes
            // plus 200 gives 4200, and further text in that frame reaches only the sink.
            if (s.typed.size() < 4096) s.typed += e.text;
            if (PointerSink* sink = PointerSink::Current()) sink->OnText(e.text);
            break;
        case InputEventKind::Focus: s.focus = e.flag ? 1 : -1; break;
        case InputEventKind::Quit: s.quit = true; break;
        case InputEventKind::Pause: s.pause = e.flag ? 1 : -1; break;
    }
}

}  // namespace

void Input::Inject(InputEvent event) {
    State& s = S();
    if (s.queue.size() >= kQueueLimit) {
        Log::Write(LogLevel::Error, "Input: too many pending events; the oldest one is dropped");
        s.queue.pop_front();
    }
    s.queue.push_back(std::move(event));
}

void Input::BeginFrame() {
    State& s = S();
    ++s.frame;
    // Runs before the queue is applied, so events the source injects can take effect in this same
    // frame.
    if (s.source) s.source(s.frame);
    // Touches that ended last frame leave; the others stand still until an event moves them.
    std::erase_if(s.touches, [&](const Touch& t) {
        const bool gone = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (gone && t.fingerId >= 0 && t.fingerId < kMaxFingers) s.fingers[t.fingerId] = {};
        return gone;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    for (auto& f : s.fingers) f.changed = false;
    s.down.fill(false);
    s.up.fill(false);
    s.keyChanged.fill(false);
    s.anyDown = false;
    s.mouseDown = s.mouseUp = false;
    s.typed.clear();
    s.focus = 0;
    s.pause = 0;
    // Began touches this frame mark their finger changed, so a release in the same frame waits.
    std::size_t applied = 0;
    // The first event that must wait also holds back everything behind it, which keeps the arrival
    // order. For down A, up A, down B, this frame applies only down A, and the next one applies
    // the other two.
    while (applied < s.queue.size()) {
        const InputEvent& e = s.queue[applied];
        if (Conflicts(e)) break;
        if (e.kind == InputEventKind::PointerDown) {
            Apply(e);
            const int f = FindFinger(e.finger);
            if (f >= 0) s.fingers[f].changed = true;
        } else {
            Apply(e);
        }
        // Events that Apply ignored are reported too, so a recording holds the same input sequence
        // that Input worked through.
        if (s.observer) s.observer(e, s.frame);
        ++applied;
    }
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(applied));
    GestureService::EndFrame();
}

void Input::Install() {
    State& s = S();
    // Removing the earlier hook first keeps BeginFrame from running twice a frame after a second
    // Install.
    if (s.hook) Engine::RemoveFrameHook(s.hook);
    // Early in the frame-start phase, so that everything else in the frame sees this frame's input.
    s.hook = Engine::AddFrameHook(FramePhase::FrameStart, [] { Input::BeginFrame(); }, -100);
}

void Input::Reset() {
    State& s = S();
    // The frame loop still has the hook registered, so its id must survive the reset for a later
    // Install to remove it.
    const FrameHookId hook = s.hook;
    s = State{};
    s.hook = hook;
    GestureService::Reset();
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }
// Already false in the frame of the release, when GetMouseButtonUp is true.
bool Input::GetMouseButton(int button) {
    if (button != 0) return false;
    const Touch* t = TouchOf(0);
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

Vector3 Input::mousePosition() {
    const Touch* t = TouchOf(0);
    if (t) S().lastMouse = t->position;
    return {S().lastMouse.x, S().lastMouse.y, 0.0f};
}

bool Input::GetKeyDown(KeyCode key) {
    const int k = KeyIndex(key);
    return k >= 0 && S().down[k];
}
bool Input::GetKey(KeyCode key) {
    const int k = KeyIndex(key);
    return k >= 0 && S().held[k];
}
bool Input::GetKeyUp(KeyCode key) {
    const int k = KeyIndex(key);
    return k >= 0 && S().up[k];
}
bool Input::anyKeyDown() { return S().anyDown || S().mouseDown; }
const std::string& Input::inputString() { return S().typed; }
bool Input::quitRequested() { return S().quit || Engine::QuitRequested(); }
int Input::focusChange() { return S().focus; }
int Input::pauseChange() { return S().pause; }
void Input::SetObserver(Observer observer) { S().observer = std::move(observer); }
void Input::SetFrameSource(FrameSource source) { S().source = std::move(source); }
long long Input::frame() { return S().frame; }

}  // namespace engine
