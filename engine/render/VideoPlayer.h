#pragma once
// VideoPlayer: a stand-in for a video player. It decodes and shows nothing; it goes through a
// player's states on time so that the code around a video runs: Prepare reports prepared on the
// next frame, Play runs for `length` seconds of unscaled time and then reports the loop point
// (and stops, unless looping).

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class VideoPlayer final : public Component {
public:
    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    // How long the stand-in "plays", in seconds.
    double length = 0.0;

    Event<VideoPlayer*> prepareCompleted;
    Event<VideoPlayer*> started;
    Event<VideoPlayer*> loopPointReached;

    void Prepare();
    void Play();
    void Pause();
    void Stop();

    bool isPrepared() const { return m_prepared; }
    bool isPlaying() const { return m_playing; }
    double time() const { return m_time; }

    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& o)
        : Component(o), url(o.url), playOnAwake(o.playOnAwake), isLooping(o.isLooping), length(o.length) {}

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool m_preparing = false;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_startPending = false;
    double m_time = 0.0;
};

}  // namespace engine
