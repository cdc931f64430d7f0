#pragma once
// Recording and replay of input, frame by frame.
//
// InputRecorder collects every event Input applies, with the frame (counted from the start of the
// recording) it was applied in, and writes them to a text file: a header line, then one event per
// line. InputReplayer reads such a file and injects each event just before the frame it belongs to,
// so a replay applies the same events in the same frames; with the same start state and time steps
// a session repeats exactly. A recording is outside input: each bad line is skipped with one error
// line naming the file and the line, and a file of more than a million events is refused.

#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

struct RecordedEvent {
    long long frame = 0;
    InputEvent event;
};

class InputRecorder {
public:
    // Starts collecting (replacing the observer of Input) from the next applied frame.
    void Start();
    void Stop();
    bool recording() const { return m_recording; }
    const std::vector<RecordedEvent>& events() const { return m_events; }
    bool Save(const std::string& path) const;

    static std::string Serialize(const std::vector<RecordedEvent>& events);

private:
    std::vector<RecordedEvent> m_events;
    long long m_startFrame = 0;
    bool m_recording = false;
};

class InputReplayer {
public:
    // Parses a recording; bad lines are skipped with an error line each (see above).
    static std::vector<RecordedEvent> Parse(const std::string& text, const std::string& what);
    bool Load(const std::string& path);
    void SetEvents(std::vector<RecordedEvent> events);
    // Starts injecting (replacing the frame source of Input): frame 1 of the recording is the next frame.
    void Start();
    void Stop();
    bool finished() const { return m_next >= m_events.size(); }

private:
    std::vector<RecordedEvent> m_events;
    std::size_t m_next = 0;
    long long m_startFrame = 0;
};

}  // namespace engine
