// Frames that would look like the one on screen are neither drawn nor presented; any change of
// what a frame shows draws it again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Time.h"
#include "engine/render/FrameChanges.h"
#include "engine/render/ParticleSystem.h"

namespace render_test {
namespace {

// A back end of a size that tests can change, counting what the render system asks of it.
class CountingBackend final : public RenderBackend {
public:
    CountingBackend(int w, int h) { frame.Resize(w, h); }
    const char* name() const override { return "counting"; }
    int width() const override { return frame.width(); }
    int height() const override { return frame.height(); }
    PixelBuffer* BeginFrame() override { return &frame; }
    void Present() override { ++presents; }
    const PixelBuffer* lastFrame() const override { return &frame; }
    float NextFrameDelta(int) override { return 1.0f / 60.0f; }

    PixelBuffer frame;
    int presents = 0;
};

class FrameChangeTest : public SceneTest {
protected:
    // Overwrites one pixel of the frame on screen: it stays only while no frame is drawn.
    void Mark(int x, int y) { const_cast<PixelBuffer*>(RenderSystem::lastFrame())->Set(x, y, kMarker); }
    static constexpr std::uint32_t kMarker = 0xFF123456u;
};

TEST_F(FrameChangeTest, AFrameLikeTheOneShownIsNotDrawnAgain) {
    AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    Render();
    const auto drawn = FrameChanges::framesDrawn();
    EXPECT_EQ(Probe(100, 100), kRed);
    Mark(100, 100);
    Render();
    Render();
    EXPECT_EQ(FrameChanges::framesDrawn(), drawn);
    EXPECT_EQ(RenderSystem::lastFrame()->At(100, 100), kMarker);
}

TEST_F(FrameChangeTest, EveryKindOfChangeDrawsTheNextFrame) {
    SpriteRenderer* sprite = AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    auto texture = Texture2D::Create(20, 20, "painted");
    texture->pixels().Fill(pixel::FromStraight(255, 0, 0, 255));
    SpriteRenderer* painted =
        AddSprite("painted", Sprite::Create(texture, Rect(0, 0, 20, 20)), {-0.7f, -0.7f});
    GameObject* sparks = GameObject::Create("sparks");
    sparks->transform()->localPosition = {0.7f, 0.7f, 0};
    auto* particles = sparks->AddComponent<ParticleSystem>();
    particles->main.startSize = MinMaxValue{0.2f};
    particles->main.startSpeed = MinMaxValue{0.0f};
    sparks->AddComponent<ParticleSystemRenderer>();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"moved", [&] { sprite->transform()->localPosition = {0.1f, 0, 0}; }},
        {"scaled", [&] { sprite->transform()->localScale = {2, 2, 1}; }},
        {"tinted", [&] { sprite->color = Color(0, 1, 0, 1); }},
        {"flipped", [&] { sprite->flipX = true; }},
        {"other picture", [&] { sprite->sprite = SolidSprite(30, 30, kBlue); }},
        {"pixels painted", [&] {
             texture->SetPixel(3, 3, Color(0, 0, 1, 1));
             texture->Apply();
         }},
        {"sorted above", [&] { painted->sortingOrder = 5; }},
        {"disabled", [&] { sprite->SetEnabled(false); }},
        {"enabled", [&] { sprite->SetEnabled(true); }},
        {"hidden", [&] { painted->gameObject()->SetActive(false); }},
        {"particles emitted", [&] { particles->Emit(3); }},
        {"particles cleared", [&] { particles->Clear(); }},
        {"camera moved", [&] { cameraObject->transform()->localPosition = {0.2f, 0, -10}; }},
        {"camera zoomed", [&] { camera->orthographicSize = 2.0f; }},
        {"camera background", [&] { camera->backgroundColor = Color(0, 0, 1, 1); }},
        {"camera culling", [&] { camera->cullingMask = 0; }},
    };
    Render();
    for (const Case& c : cases) {
        Render();
        const auto before = FrameChanges::framesDrawn();
        Mark(0, 0);
        c.change();
        Render();
        EXPECT_EQ(FrameChanges::framesDrawn(), before + 1) << c.what;
        EXPECT_NE(RenderSystem::lastFrame()->At(0, 0), kMarker) << c.what;
    }
}

TEST_F(FrameChangeTest, ARunningFrameLoopDrawsOnlyWhileSomethingMoves) {
    RenderSystem::InstallFrameHook();
    SpriteRenderer* sprite = AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    Engine::Step(1.0f / 60.0f);
    const auto start = FrameChanges::framesDrawn();
    for (int i = 0; i < 10; ++i) Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(FrameChanges::framesDrawn(), start);
    for (int i = 0; i < 5; ++i) {
        sprite->transform()->localPosition = {0.05f * static_cast<float>(i + 1), 0, 0};
        Engine::Step(1.0f / 60.0f);
    }
    EXPECT_EQ(FrameChanges::framesDrawn(), start + 5);
}

TEST_F(FrameChangeTest, ACameraDrawnByHandIntoTheScreenDrawsTheNextFrame) {
    AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    Render();
    camera->backgroundColor = Color(0, 0, 1, 1);
    camera->Render();
    camera->backgroundColor = Color::black();
    const auto before = FrameChanges::framesDrawn();
    Render();
    EXPECT_EQ(FrameChanges::framesDrawn(), before + 1);
    EXPECT_EQ(Probe(0, 0), kBlack);
}

TEST_F(FrameChangeTest, ARenderTextureShownOnScreenIsDrawnAgainAfterItsCameraDrew) {
    AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    auto target = RenderTexture::GetTemporary(40, 40);
    GameObject* captureObject = GameObject::Create("Capture");
    captureObject->transform()->localPosition = {0, 0, -10};
    auto* capture = captureObject->AddComponent<Camera>();
    capture->depth = -1;
    capture->targetTexture = target;
    int rendered = 0;
    capture->onPostRender.AddListener([&](Camera*) { ++rendered; });
    Render();
    const auto before = FrameChanges::framesDrawn();
    Render();
    EXPECT_EQ(FrameChanges::framesDrawn(), before + 1);
    EXPECT_EQ(rendered, 2);
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(FrameChangeTest, IdleFramesAreNotPresentedAndANewScreenSizeIsDrawnAndAnnounced) {
    CountingBackend counting(200, 200);
    RenderSystem::SetBackend(&counting);
    RenderSystem::InstallFrameHook();
    int announced = 0;
    const auto listener = FrameChanges::screenSizeChanged().AddListener([&] { ++announced; });
    AddSprite("red", SolidSprite(50, 50, kRed), {0, 0});
    Engine::Step(1.0f / 60.0f);
    Engine::Step(1.0f / 60.0f);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(counting.presents, 1);
    EXPECT_EQ(announced, 0);

    counting.frame.Resize(100, 300);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(counting.presents, 2);
    // The camera keeps its height in world units: the sprite is drawn at the new scale.
    EXPECT_EQ(pixel::ToStraight(counting.frame.At(50, 150)), kRed);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(counting.presents, 2);
    FrameChanges::screenSizeChanged().RemoveListener(listener);
}

}  // namespace
}  // namespace render_test
