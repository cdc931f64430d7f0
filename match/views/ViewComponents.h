#pragma once
// Small components of the board and level templates: flip-book animations on a world sprite
// (FramedSprite) or an interface image (FramedImage), a one-time camera capture into a texture
// (RenderTex), and the board camera's size rule (AdaptationMatchCamera). Their template readers
// are registered by RegisterMatchViewComponents, with the reader of AdaptationScale.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"

namespace engine {
class Camera;
class Image;
class RenderTexture;
class SpriteRenderer;
}  // namespace engine

// The flip-book rule both components share: which frame (1 to frameCount) the counter shows.
struct FlipBook {
    std::string prefix;
    int frameCount = 1;
    float frameRate = 10.0f;
    bool bLoop = true;
    bool isPlaying = true;
    std::string defaultSprite;
    float m_lastFrameTime = 0.0f;
    int curFrame = 0;
    int randFrameStart = 0;

    // The sprite name of the counter's frame.
    std::string FrameName() const;
    // One frame at frame time `now` with frame interval `space`: the sprite to show, or empty
    // when nothing changes.
    std::string Step(float now, float space);
    // A frame count below 1 reads as 1 (one error line naming the template).
    void CheckFrameCount(const std::string& templateName);
};

class FramedSprite : public engine::Component {
public:
    FlipBook book;
    engine::SpriteRenderer* m_sprite = nullptr;
    float m_space = 0.1f;
    void ResetToBeginningPos() {
        book.curFrame = 0;
        book.isPlaying = true;
    }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

class FramedImage : public engine::Component {
public:
    FlipBook book;
    engine::Image* m_sprite = nullptr;
    void ResetToBeginningPos() {
        book.curFrame = 0;
        book.isPlaying = true;
    }

protected:
    void Start() override;
    void Update() override;
};

// Renders its camera once into a temporary texture of the asked size and calls back; with
// `screenShot` the picture is also written as "Screenshot.png" in the data folder.
class RenderTex : public engine::Component {
public:
    std::shared_ptr<engine::RenderTexture> screen;
    engine::Camera* m_camera = nullptr;
    std::function<void()> m_callback;
    bool m_isClip = false;
    bool needHang = false;
    bool screenShot = false;
    int m_textureWidth = 0;
    int m_textureHeight = 0;

    static bool IsSuppoort() { return true; }
    // Arms a capture of the next rendered frame; the callback reads `screen`.
    void Clip(int width, int height, std::function<void()> callback);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void FindCamera();
    void OnPostRender();
    engine::Event<engine::Camera*>::ListenerId m_listener = 0;
};

// The board camera's size: at least widthCount cells across and heightCount cells high.
class AdaptationMatchCamera : public AdaptationBase {
public:
    engine::Camera* camera = nullptr;
    float widthCount = 9.4f;
    float heightCount = 19.0f;
    // The orthographic size at screen aspect `aspect` (width over height).
    static float SizeFor(float aspect, float widthCount, float heightCount);
    void DoAwake() override;
    void DoDestroy() override {}
    void OnScreenChange() override;
};

// The screen aspect the board's captures and sizes divide by: the last measured one above 0 (a
// minimised window reports 0), else the design aspect.
float BoardAspect();

void RegisterMatchViewComponents();
