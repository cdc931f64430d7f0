#pragma once
// VideoPlayer: a stand-in for a video player. It decodes nothing; it goes through a player's
// states on time so that the code around a video runs: Prepare reports prepared on the next
// frame, Play runs for `length` seconds of unscaled time and then reports the loop point (and
// stops, unless looping). While it plays it shows its title card, a picture stretched over the
// whole screen as an overlay (sorted by sortingOrder among the overlays), so the video is seen.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Drawable.h"

namespace engine {

class Sprite;

class VideoPlayer final : public Component, public Drawable {
public:
    std::string url;
    bool playOnAwake = false;
    bool isLooping = false;
    // How long the stand-in "plays", in seconds.
    double length = 0.0;
    // What the screen shows while the video plays; none shows nothing.
    std::shared_ptr<Sprite> titleCard;
    int sortingOrder = 0;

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
        : Component(o),
          Drawable(o),
          url(o.url),
          playOnAwake(o.playOnAwake),
          isLooping(o.isLooping),
          length(o.length),
          titleCard(o.titleCard),
          sortingOrder(o.sortingOrder) {}

    bool IsDrawable() const override;
    int drawSortingLayerID() const override { return 0; }
    int drawSortingOrder() const override { return sortingOrder; }
    DrawTarget drawTarget() const override { return DrawTarget::Overlay; }
    void Draw(RenderContext& context) override;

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
