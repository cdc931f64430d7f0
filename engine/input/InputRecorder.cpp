/*
 * Records the events Input applies and plays them back on the same relative frames. The recorder
 * listens as Input's observer and stores each event with its distance from the starting frame;
 * Serialize writes a header line and then one line of space-separated fields per event. Parse
 * checks and reads that form back, and the replayer, installed as Input's frame source, injects
 * each event when its frame comes. Both sides count from Input::frame() at their own Start, so a
 * recording can be replayed at any later point of a run.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/EngineSettings.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

constexpr std::size_t kMaxEvents = 1000000;

// Indexed by the value of InputEventKind, so the order must match the enum. The names are written
// into recordings; changing one makes existing lines with it unreadable.
constexpr const char* kKindNames[] = {"down", "move", "up", "cancel", "keydown", "keyup", "text", "focus", "quit", "pause"};

// Hex keeps spaces and line breaks in the text from splitting the line: "Hi" becomes 4869. Empty
// text is written as a dash so that the last field is always present for Parse.
std::string Hex(const std::string& s) {
    if (s.empty()) return "-";
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

bool Unhex(const std::string& h, std::string& out) {
    out.clear();
    if (h == "-") return true;
    if (h.size() % 2 != 0 || h.size() > 8192) return false;
    for (std::size_t i = 0; i < h.size(); i += 2) {
        int v = 0;
        auto [p, ec] = std::from_chars(h.data() + i, h.data() + i + 2, v, 16);
        // Both digits must be consumed; "4g" stops after the first one and is refused.
        if (ec != std::errc() || p != h.data() + i + 2) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

}  // namespace

void InputRecorder::Start() {
    m_events.clear();
    m_startFrame = Input::frame();
    m_recording = true;
    // The observer keeps a pointer to this recorder, which must therefore stay alive and in place
    // until Stop. An event applied in frame 103 after a start at 100 is stored with frame 3.
    Input::SetObserver([this](const InputEvent& e, long long frame) {
        if (m_events.size() < kMaxEvents) m_events.push_back({frame - m_startFrame, e});
    });
}

void InputRecorder::Stop() {
    // A recorder that is not running leaves the observer alone, since it may belong to another
    // one.
    if (!m_recording) return;
    m_recording = false;
    Input::SetObserver({});
}

std::string InputRecorder::Serialize(const std::vector<RecordedEvent>& events) {
    std::string out = EngineSettings::Current().inputJournalHeader + "\n";
    char line[128];
    for (const RecordedEvent& r : events) {
        const InputEvent& e = r.event;
        // Nine significant digits bring a float back exactly. The text is appended outside the
        // fixed buffer because its length has no such bound.
        std::snprintf(line, sizeof line, "%lld %s %d %.9g %.9g %d %d ", r.frame, kKindNames[static_cast<int>(e.kind)],
                      e.finger, static_cast<double>(e.position.x), static_cast<double>(e.position.y),
                      static_cast<int>(e.key), e.flag ? 1 : 0);
        out += line;
        out += Hex(e.text);
        out += '\n';
    }
    return out;
}

bool InputRecorder::Save(const std::string& path) const {
    // Binary mode keeps line ends as written, which matters because Parse compares the header line
    // exactly.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        Log::Write(LogLevel::Error, "InputRecorder: cannot write " + path);
        return false;
    }
    f << Serialize(m_events);
    return static_cast<bool>(f);
}

std::vector<RecordedEvent> InputReplayer::Parse(const std::string& text, const std::string& what) {
    std::vector<RecordedEvent> out;
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != EngineSettings::Current().inputJournalHeader) {
        Log::Write(LogLevel::Error, "InputReplayer: " + what + " is not an input recording");
        return out;
    }
    long long lineNo = 1, lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (out.size() >= kMaxEvents) {
            Log::Write(LogLevel::Error, "InputReplayer: " + what + " has too many events; the rest is ignored");
            break;
        }
        std::istringstream ls(line);
        RecordedEvent r;
        std::string kind, hex;
        double x = 0, y = 0;
        int key = 0, flag = 0;
        bool ok = static_cast<bool>(ls >> r.frame >> kind >> r.event.finger >> x >> y >> key >> flag >> hex);
        int k = -1;
        for (int i = 0; ok && i < static_cast<int>(std::size(kKindNames)); ++i)
            if (kind == kKindNames[i]) k = i;
        // Frames may repeat but not go back, because the replayer stops at the first event that is
        // not due yet. After a line with frame 5, one with frame 3 is skipped, and lastFrame stays
        // at 5.
        ok = ok && k >= 0 && r.frame >= lastFrame && std::isfinite(x) && std::isfinite(y) && key >= 0 &&
             key < kKeyCodeLimit && Unhex(hex, r.event.text);
        if (!ok) {
            Log::Write(LogLevel::Error, "InputReplayer: " + what + " line " + std::to_string(lineNo) + " is malformed; skipped");
            continue;
        }
        r.event.kind = static_cast<InputEventKind>(k);
        r.event.position = {static_cast<float>(x), static_cast<float>(y)};
        r.event.key = static_cast<KeyCode>(key);
        r.event.flag = flag != 0;
        lastFrame = r.frame;
        out.push_back(std::move(r));
    }
    return out;
}

bool InputReplayer::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Write(LogLevel::Error, "InputReplayer: cannot read " + path);
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    SetEvents(Parse(ss.str(), path));
    return true;
}

void InputReplayer::SetEvents(std::vector<RecordedEvent> events) {
    m_events = std::move(events);
    m_next = 0;
}

void InputReplayer::Start() {
    m_next = 0;
    m_startFrame = Input::frame();
    // The source gets the frame about to be applied, so with a start at 500 an event stored with
    // frame 3 is injected in frame 503. All events due are injected in their recorded order, and
    // the source does nothing once the list is used up.
    Input::SetFrameSource([this](long long frame) {
        const long long local = frame - m_startFrame;
        while (m_next < m_events.size() && m_events[m_next].frame <= local) Input::Inject(m_events[m_next++].event);
    });
}

void InputReplayer::Stop() { Input::SetFrameSource({}); }

}  // namespace engine
