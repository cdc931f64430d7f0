#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tests/engine_render/RenderFixture.h"

namespace render_test {
namespace {

using CameraTest = SceneTest;

TEST_F(CameraTest, WorldScreenAndViewportConversionsRoundTrip) {
    cameraObject->transform()->localPosition = {3, -2, -10};
    camera->orthographicSize = 2.0f;  // 4 units over 200 pixels: 50 pixels per unit
    struct Case {
        Vector3 world;
        Vector2 screen;
    };
    const Case cases[] = {{{3, -2, 0}, {100, 100}}, {{5, 0, 0}, {200, 200}}, {{1, -4, 0}, {0, 0}}, {{4, -2, 0}, {150, 100}}};
    for (const Case& c : cases) {
        const Vector3 s = camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << ToString(c.world);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << ToString(c.world);
        EXPECT_NEAR(s.z, 10.0f, 1e-4);
        const Vector3 back = camera->ScreenToWorldPoint({s.x, s.y, 10});
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        const Vector3 v = camera->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.screen.x / 200.0f, 1e-5);
    }
    // A viewport in the right half keeps the height and halves the width.
    camera->rect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(camera->pixelWidth(), 100);
    EXPECT_NEAR(camera->aspect(), 0.5f, 1e-6);
    EXPECT_NEAR(camera->WorldToScreenPoint({3, -2, 0}).x, 150.0f, 1e-3);
}

TEST_F(CameraTest, CamerasDrawByDepthAndListOnlyEnabledOnes) {
    GameObject* second = GameObject::Create("Second");
    second->transform()->localPosition = {0, 0, -10};
    auto* top = second->AddComponent<Camera>();
    top->depth = 5;
    top->clearFlags = CameraClearFlags::Depth;  // draws over the first camera's picture
    top->cullingMask = 1 << 3;
    auto* back = AddSprite("back", SolidSprite(40, 40, kRed), {0, 0}, 100);
    auto* front = AddSprite("front", SolidSprite(20, 20, kBlue), {0, 0}, -100);
    front->gameObject()->layer = 3;
    camera->cullingMask = ~(1 << 3);
    Render();
    // The deeper camera draws later, whatever the sorting orders say.
    EXPECT_EQ(Probe(100, 100), kBlue);
    EXPECT_EQ(Probe(85, 100), kRed);
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_EQ(Camera::main(), camera);
    top->SetEnabled(false);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    (void)back;
}

TEST_F(CameraTest, ALaterCameraOnTheScreenStartsWithoutTheMaskOrViewportOfTheOneBefore) {
    // The first camera draws a masked sprite (visible only inside a small mask at the centre);
    // the second, in the right half only, draws an unmasked sprite over the whole screen. The
    // second's sprite is neither masked by the first's mask nor clipped to the first's viewport.
    GameObject* zone = GameObject::Create("ZoneMask");
    zone->AddComponent<SpriteMask>()->sprite = SolidSprite(20, 20, kWhite);
    AddSprite("masked", SolidSprite(200, 200, kRed), {0, 0}, 1)->maskInteraction =
        SpriteMaskInteraction::VisibleInsideMask;
    GameObject* second = GameObject::Create("Second");
    second->transform()->localPosition = {0, 0, -10};
    auto* top = second->AddComponent<Camera>();
    top->depth = 5;
    top->clearFlags = CameraClearFlags::Depth;
    top->cullingMask = 1 << 3;
    top->rect = {0.5f, 0, 0.5f, 1};
    top->orthographicSize = 1.0f;
    auto* over = AddSprite("over", SolidSprite(200, 200, kBlue), {0, 0}, 5);
    over->gameObject()->layer = 3;
    camera->cullingMask = ~(1 << 3);
    for (int frame = 0; frame < 2; ++frame) {
        Render();
        EXPECT_EQ(Probe(95, 100), kRed) << "inside the mask, left half: the first camera's sprite";
        EXPECT_EQ(Probe(40, 100), kBlack) << "outside the mask, left half";
        EXPECT_EQ(Probe(105, 100), kBlue) << "right half: the second camera, inside the old mask";
        EXPECT_EQ(Probe(180, 20), kBlue) << "right half: the second camera, outside the old mask";
    }
}

TEST_F(CameraTest, RenderTextureIsReadBackIntoATextureASpriteCanShow) {
    // A capture camera draws a green square into a render texture, and after its render the picture
    // is copied into a new texture, as the board's background and mask are made.
    GameObject* capObj = GameObject::Create("Capture");
    capObj->transform()->localPosition = {10, 0, -10};
    auto* cap = capObj->AddComponent<Camera>();
    cap->depth = -1;
    cap->orthographicSize = 0.5f;
    cap->backgroundColor = Color::clear();
    auto rt = RenderTexture::GetTemporary(50, 50);
    cap->targetTexture = rt;
    AddSprite("far", SolidSprite(50, 50, kGreen), {10, 0});
    std::shared_ptr<Texture2D> copy;
    int calls = 0;
    cap->onPostRender.AddListener([&](Camera* c) {
        ++calls;
        RenderTexture::SetActive(c->targetTexture.get());
        copy = Texture2D::Create(50, 50);
        copy->ReadPixels(Rect(0, 0, 50, 50), 0, 0);
        copy->Apply();
        RenderTexture::SetActive(nullptr);
        c->targetTexture = nullptr;
        c->SetEnabled(false);
    });
    Render();
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetPixel(25, 25), Color::green());
    // The copied picture is an ordinary texture: a sprite shows it on screen.
    AddSprite("shown", Sprite::Create(copy, Rect(0, 0, 50, 50)), {0, 0});
    Render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Probe(100, 100), kGreen);
    // So can a sprite mask: only the copy's opaque centre (25 of its 50 pixels) lets the red through.
    GameObject* zone = GameObject::Create("ZoneMask");
    zone->transform()->localPosition = {0.5f, 0.5f, 0};
    zone->AddComponent<SpriteMask>()->sprite = Sprite::Create(copy, Rect(0, 0, 50, 50));
    AddSprite("masked", SolidSprite(100, 100, kRed), {0.5f, 0.5f}, 1)->maskInteraction =
        SpriteMaskInteraction::VisibleInsideMask;
    Render();
    EXPECT_EQ(Probe(150, 50), kRed);
    EXPECT_EQ(Probe(130, 50), kBlack);
    EXPECT_EQ(Probe(150, 90), kBlack);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(CameraTest, ScreenshotWritesThePngOfTheLastFrame) {
    test_support::TempDir dir("render-shot");
    AddSprite("red", SolidSprite(40, 40, kRed), {0, 0});
    Render();
    const std::string path = dir.File("frame.png");
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path));
    auto loaded = Texture2D::LoadPNG(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), kW);
    EXPECT_EQ(loaded->GetPixel(100, 100), Color::red());
    EXPECT_EQ(loaded->GetPixel(5, 5), Color::black());
}

TEST_F(CameraTest, BadImagesAndMissingFramesFailWithOneErrorLine) {
    test_support::TempDir dir("render-bad");
    CapturedLog log;
    EXPECT_EQ(Texture2D::LoadPNG(dir.File("missing.png")), nullptr);
    EXPECT_EQ(Texture2D::LoadImage({'n', 'o', 't', 'p', 'n', 'g'}, "garbage"), nullptr);
    EXPECT_EQ(Texture2D::LoadImage({}, "empty"), nullptr);
    HeadlessBackend nothing(10, 10, false);
    EXPECT_FALSE(nothing.SaveScreenshot(dir.File("none.png")));
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(Sprite::Create(Texture2D::Create(4, 4), Rect(10, 10, 5, 5)), nullptr);
    EXPECT_EQ(log.errors.size(), 6u);
}

TEST_F(CameraTest, HeadlessWithoutDrawingStillReportsRenders) {
    HeadlessBackend quiet(kW, kH, false);
    RenderSystem::SetBackend(&quiet);
    int rendered = 0;
    camera->onPostRender.AddListener([&](Camera*) { ++rendered; });
    AddSprite("red", SolidSprite(40, 40, kRed), {0, 0});
    Render();
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(RenderSystem::lastFrame(), nullptr);
    EXPECT_EQ(quiet.NextFrameDelta(60), HeadlessBackend::kFixedDelta);
    RenderSystem::SetBackend(backend.get());
}

}  // namespace
}  // namespace render_test
