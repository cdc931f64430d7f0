#pragma once
// The intro scene's component. On the very first launch it plays the intro video with a skip
// button that fades in after a few seconds, then loads the scene "Start"; on every later launch it
// loads "Start" at once. "WatchedStartVideo" is stored before the video plays, so a launch that is
// cut short during the video does not show it again.
//
// The scene holds "VideoOverlay" (with the button "SkipBtn" somewhere below it) and "IntroVideo"
// (with the video player). The skip button takes clicks from the start, also while invisible.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/Graphic.h"

class VideoLoader : public engine::Component {
public:
    static constexpr const char* kStartScene = "Start";
    static constexpr const char* kIntroScene = "Intro";
    // The built-in template of the intro scene; its top-level objects become the scene's roots.
    static constexpr const char* kIntroTemplate = "IntroScene";
    static void BuildIntroScene();
    static constexpr const char* kWatchedKey = "WatchedStartVideo";

    // Editor values.
    float showSkipTime = 5.0f;
    float alphaDuration = 1.0f;

    bool ShowSkip() const { return showSkip; }
    engine::Image* SkipImage() const { return skipImg.get(); }
    engine::VideoPlayer* Player() const { return videoPlayer.get(); }

protected:
    void Start() override;
    void Update() override;

private:
    void LoadStart();

    bool showSkip = false;
    float alphaPlayTime = 0.0f;
    engine::Ref<engine::Image> skipImg;
    engine::Ref<engine::VideoPlayer> videoPlayer;
};
