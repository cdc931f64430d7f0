#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine_ui/UiFixture.h"
#include "tests/support/TempDir.h"

namespace ui_test {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlack = 0xFF000000u,
                        kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;

std::shared_ptr<Texture2D> SolidTexture(int w, int h, std::uint32_t argb) {
    auto tex = Texture2D::Create(w, h);
    tex->pixels().Fill(pixel::FromStraight(argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
    return tex;
}

SpriteRenderer* WorldSprite(const char* name, int w, int h, std::uint32_t argb, Vector2 pos, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->localPosition = {pos.x, pos.y, 0};
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(SolidTexture(w, h, argb), Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
    sr->sortingOrder = order;
    return sr;
}

// Rows of a region of the picture that hold anything but the background.
int InkRows(const Texture2D& png, int x0, int y0, int x1, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) {
            const Color c = png.GetPixel(x, png.height() - 1 - y);
            ink = c.r + c.g + c.b > 0.5f;
        }
        rows += ink;
    }
    return rows;
}

class SceneRenderTest : public UiTest {};

// The whole presentation layer in one frame: world sprites in sorting order, a masked sprite,
// world text, and on the overlay canvas a sliced panel, texts in two more sizes and a button. The
// PNG written by the screenshot is read back and probed at known points.
TEST_F(SceneRenderTest, HeadlessFrameWithEveryKindOfDrawingIsWrittenAsPng) {
    GameObject* camObj = GameObject::Create("SceneCamera");
    camObj->transform()->localPosition = {0, 0, -10};
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 4.8f;  // 100 pixels per unit; world (x, y) is pixel (270 + 100x, 480 - 100y)

    WorldSprite("red", 60, 60, kRed, {-1.5f, 3.5f}, 1);
    WorldSprite("blue", 60, 60, kBlue, {-1.2f, 3.5f}, 0);
    GameObject* maskObj = GameObject::Create("mask");
    maskObj->transform()->localPosition = {1.5f, 3.5f, 0};
    maskObj->AddComponent<SpriteMask>()->sprite = Sprite::Create(SolidTexture(60, 100, kWhite), Rect(0, 0, 60, 100));
    WorldSprite("masked", 200, 30, kGreen, {1.5f, 3.5f}, 0)->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    auto* world = GameObject::Create("worldText")->AddComponent<WorldText>();
    world->transform()->localPosition = {1.2f, -1.0f, 0};
    world->text = "Big";
    world->fontSize = 0.9f;  // 90 pixels
    world->color = Color(1, 1, 0, 1);

    // Nine-slice panel: 12 x 12 texels, 4-texel yellow border, white centre; 25 texels per unit make
    // the border 16 canvas units (8 pixels) wide.
    auto panelTex = SolidTexture(12, 12, kYellow);
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) panelTex->SetPixel(x, y, Color::white());
    panelTex->Apply();
    Image* panel = Box("panel", {0, 300}, {600, 200}, Color::white());
    panel->sprite = Sprite::Create(panelTex, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 25.0f, Vector4(4, 4, 4, 4));
    panel->type = ImageType::Sliced;

    auto* small = Node("small", {-300, -100}, {400, 160})->AddComponent<Text>();
    small->text = "Hello";
    small->fontSize = 30;
    auto* medium = Node("medium", {-300, -400}, {400, 200})->AddComponent<RichTextLabel>();
    medium->text = "<color=#00FF00>Hi</color> <b>there</b>";
    medium->fontSize = 60;

    Image* buttonImage = Box("button", {200, -700}, {300, 120}, Color::blue());
    buttonImage->gameObject()->AddComponent<Button>();
    GameObject* label = Node("Label", {0, 0}, {300, 120}, buttonImage->transform());
    auto* labelText = label->AddComponent<Text>();
    labelText->text = "OK";
    labelText->fontSize = 48;
    labelText->color = Color::black();
    labelText->alignment = TextAnchor::MiddleCenter;

    Engine::Step(1.0f / 60.0f);
    RenderSystem::RenderFrame();
    test_support::TempDir dir("scene-png");
    const std::string path = dir.File("scene.png");
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path));
    auto png = Texture2D::LoadPNG(path);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), kW);
    ASSERT_EQ(png->height(), kH);
    auto at = [&](int x, int y) { return png->GetPixel(x, kH - 1 - y).ToRGBA32(); };
    auto rgba = [](std::uint32_t argb) { return (argb << 8) | (argb >> 24); };

    // Sorting order: red (order 1) covers blue (order 0) where they overlap.
    EXPECT_EQ(at(135, 130), rgba(kRed));
    EXPECT_EQ(at(175, 130), rgba(kBlue));
    // Masked sprite: green only inside the mask (x 420 +- 30).
    EXPECT_EQ(at(420, 130), rgba(kGreen));
    EXPECT_EQ(at(370, 130), rgba(kBlack));
    EXPECT_EQ(at(460, 130), rgba(kBlack));
    // Sliced panel: pixel rectangle x 120..420, y 280..380; 8-pixel border, white centre.
    EXPECT_EQ(at(270, 330), rgba(kWhite));
    EXPECT_EQ(at(124, 330), rgba(kYellow));
    EXPECT_EQ(at(270, 283), rgba(kYellow));
    EXPECT_EQ(at(132, 330), rgba(kWhite));
    EXPECT_EQ(at(115, 330), rgba(kBlack));
    // Button: its blue face, with the dark label drawn in its middle.
    EXPECT_EQ(at(305, 830), rgba(kBlue));
    int dark = 0;
    for (int x = 350; x < 390; ++x) dark += at(x, 830) != rgba(kBlue);
    EXPECT_GT(dark, 3);
    // Three text sizes (15, 30 and 90 pixels): the ink grows with the size.
    const int smallRows = InkRows(*png, 20, 480 + 10, 270, 480 + 90);
    const int mediumRows = InkRows(*png, 20, 480 + 150, 270, 480 + 250);
    const int bigRows = InkRows(*png, 300, 530, 540, 640);
    EXPECT_GT(smallRows, 8);
    EXPECT_GT(mediumRows, smallRows);
    EXPECT_GT(bigRows, mediumRows);
    // The rich tag coloured the first word green; the rest keeps the text's white.
    int green = 0, white = 0;
    for (int y = 630; y < 730; ++y)
        for (int x = 20; x < 270; ++x) {
            const Color c = png->GetPixel(x, kH - 1 - y);
            green += c.g > 0.8f && c.r < 0.2f && c.b < 0.2f;
            white += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 20);
}

// A sprite or particle effect placed inside a window draws with the window's canvas, sorted by its
// own order above the window's images, not behind the overlay by the world camera.
TEST_F(SceneRenderTest, AWorldDrawableInsideAnOverlayCanvasDrawsOverTheWindow) {
    GameObject* camObj = GameObject::Create("SceneCamera");
    camObj->transform()->localPosition = {0, 0, -10};
    camObj->AddComponent<Camera>()->orthographicSize = 4.8f;

    Image* window = Box("window", {0, 0}, {1080, 1920}, Color::white());
    GameObject* burst = GameObject::Create("burst", window->transform());
    // On an overlay canvas a world unit is a screen pixel: 0.6 units scaled by 100 are 60 canvas
    // units, 30 pixels on this half-size screen.
    burst->transform()->localScale = {100, 100, 1};
    auto* sr = burst->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Create(SolidTexture(60, 60, kRed), Rect(0, 0, 60, 60));
    sr->sortingOrder = 1;

    Engine::Step(1.0f / 60.0f);
    RenderSystem::RenderFrame();
    test_support::TempDir dir("canvas-sprite-png");
    const std::string path = dir.File("canvas_sprite.png");
    ASSERT_TRUE(RenderSystem::SaveScreenshot(path));
    auto png = Texture2D::LoadPNG(path);
    ASSERT_TRUE(png);
    auto at = [&](int x, int y) { return png->GetPixel(x, kH - 1 - y).ToRGBA32(); };
    auto rgba = [](std::uint32_t argb) { return (argb << 8) | (argb >> 24); };
    EXPECT_EQ(at(270, 480), rgba(kRed)) << "the sprite shows over the window";
    EXPECT_EQ(at(270 + 12, 480 - 12), rgba(kRed));
    EXPECT_EQ(at(270 + 20, 480), rgba(kWhite)) << "30 pixels wide at the window's centre";
    EXPECT_EQ(at(100, 100), rgba(kWhite));
}

}  // namespace
}  // namespace ui_test
