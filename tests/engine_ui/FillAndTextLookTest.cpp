// Radial fills of images, and the looks a text takes: a font material's outline and a switchable
// vertex-colour gradient. Probed in the pixels of rendered frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/ui/TextLayout.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;

std::shared_ptr<Sprite> SolidSprite(int w, int h, std::uint32_t argb) {
    auto tex = Texture2D::Create(w, h);
    tex->pixels().Fill(pixel::FromStraight(argb >> 24, (argb >> 16) & 255, (argb >> 8) & 255, argb & 255));
    return Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
}

class RadialFillTest : public UiTest {};

// A 200 x 200 pixel clock in the middle of the screen; the centres of its four quarters are
// probed in the frame: top-right, bottom-right, bottom-left, top-left.
TEST_F(RadialFillTest, TheFilledWedgeFollowsMethodOriginSweepAndAmount) {
    Image* clock = Box("Clock", {0, 0}, {400, 400}, Color::white());
    clock->sprite = SolidSprite(64, 64, kOpaqueRed);
    clock->type = ImageType::Filled;
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        bool tr, br, bl, tl;
    };
    const Case cases[] = {
        // The top bar's clock: from the top, clockwise.
        {FillMethod::Radial360, 2, true, 0.25f, true, false, false, false},
        {FillMethod::Radial360, 2, true, 0.50f, true, true, false, false},
        {FillMethod::Radial360, 2, true, 0.75f, true, true, true, false},
        {FillMethod::Radial360, 2, false, 0.25f, false, false, false, true},
        {FillMethod::Radial360, 0, true, 0.25f, false, false, true, false},
        {FillMethod::Radial360, 2, true, 0.0f, false, false, false, false},
        {FillMethod::Radial360, 2, true, 1.0f, true, true, true, true},
        // A quarter sweep about the bottom-left corner starts up its left edge.
        {FillMethod::Radial90, 0, true, 0.25f, false, false, false, true},
        {FillMethod::Radial90, 0, false, 0.25f, false, true, false, false},
        // A half sweep about the bottom edge's middle starts at the left.
        {FillMethod::Radial180, 0, true, 0.5f, false, false, true, true},
        {FillMethod::Radial180, 1, true, 0.5f, true, false, false, true},
    };
    const int cx = kW / 2, cy = kH / 2;
    for (const Case& c : cases) {
        clock->fillMethod = c.method;
        clock->fillOrigin = c.origin;
        clock->fillClockwise = c.clockwise;
        clock->fillAmount = c.amount;
        RenderSystem::RenderFrame();
        const auto red = [this](int x, int y) { return Probe(x, y) == kOpaqueRed; };
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + " amount " + std::to_string(c.amount) +
                                 (c.clockwise ? " clockwise" : " counter-clockwise");
        EXPECT_EQ(red(cx + 50, cy - 50), c.tr) << what << ": top-right";
        EXPECT_EQ(red(cx + 50, cy + 50), c.br) << what << ": bottom-right";
        EXPECT_EQ(red(cx - 50, cy + 50), c.bl) << what << ": bottom-left";
        EXPECT_EQ(red(cx - 50, cy - 50), c.tl) << what << ": top-left";
    }
    // For a look by eye: the clock at three quarters under an outlined caption.
    if (const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR")) {
        clock->fillMethod = FillMethod::Radial360;
        clock->fillOrigin = 2;
        clock->fillClockwise = true;
        clock->fillAmount = 0.75f;
        Text* caption = Node("Caption", {0, 400}, {900, 200})->AddComponent<Text>();
        caption->text = "Level 12";
        caption->fontSize = 110;
        caption->alignment = TextAnchor::MiddleCenter;
        auto outline = std::make_shared<FontMaterial>();
        outline->outlineColor = {0.07f, 0.29f, 0.55f, 1};
        outline->outlineWidth = 0.08f;
        caption->fontMaterial = outline;
        RenderSystem::RenderFrame();
        EXPECT_TRUE(RenderSystem::SaveScreenshot(std::string(dir) + "/engine_radial_fill_and_outline.png"));
    }
}

TEST(RadialFillEdgeTest, OddArgumentsDrawSafely) {
    // An origin outside 0..3 reads as 0; linear methods have no wedge; a NaN amount shows nothing.
    EXPECT_EQ(Image::InRadialFill(0.25f, 0.25f, FillMethod::Radial360, 9, true, 0.25f),
              Image::InRadialFill(0.25f, 0.25f, FillMethod::Radial360, 0, true, 0.25f));
    EXPECT_FALSE(Image::InRadialFill(0.5f, 0.5f, FillMethod::Horizontal, 0, true, 0.5f));
    EXPECT_FALSE(Image::InRadialFill(0.75f, 0.75f, FillMethod::Radial360, 2, true, std::nanf("")));
}

class TextLookTest : public UiTest {
protected:
    // Opaque pixels of the frame in the band of rows [y0, y1) that match the test.
    template <class Test>
    int Count(int y0, int y1, Test&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t p = Probe(x, y);
                if (pixel::A(p) > 250 && test(p)) ++n;
            }
        return n;
    }
    static bool Reddish(std::uint32_t p) { return pixel::R(p) > 200 && pixel::G(p) < 60 && pixel::B(p) < 60; }
    static bool RedOverBlue(std::uint32_t p) { return pixel::R(p) > pixel::B(p) + 40 && pixel::G(p) < 60; }
    static bool BlueOverRed(std::uint32_t p) { return pixel::B(p) > pixel::R(p) + 40 && pixel::G(p) < 60; }
    static bool White(std::uint32_t p) { return pixel::R(p) > 240 && pixel::G(p) > 240 && pixel::B(p) > 240; }
};

TEST_F(TextLookTest, AMaterialOutlinesTheGlyphsUntilItIsTakenAway) {
    Text* text = Node("Title", {0, 0}, {900, 300})->AddComponent<Text>();
    text->text = "HOLLOW";
    text->fontSize = 120;
    text->alignment = TextAnchor::MiddleCenter;
    RenderSystem::RenderFrame();
    const int bare = Count(0, kH, White);
    ASSERT_GT(bare, 500);
    EXPECT_EQ(Count(0, kH, Reddish), 0);

    auto outline = std::make_shared<FontMaterial>();
    outline->name = "Font_Normal-red";
    outline->outlineColor = {1, 0, 0, 1};
    outline->outlineWidth = 0.08f;
    text->fontMaterial = outline;
    RenderSystem::RenderFrame();
    // The ring around the glyphs is red, the glyphs keep their colour.
    const int ring = Count(0, kH, Reddish);
    EXPECT_GT(ring, bare / 2);
    EXPECT_NEAR(Count(0, kH, White), bare, bare / 10);
    // Left of the first letter, inside the outline's width, is red; further out is not.
    int left = kW;
    for (int x = 0; x < kW && left == kW; ++x)
        if (White(Probe(x, kH / 2))) left = x;
    ASSERT_LT(left, kW);
    EXPECT_TRUE(Reddish(Probe(left - 3, kH / 2)));
    EXPECT_FALSE(Reddish(Probe(left - 10, kH / 2)));

    text->fontMaterial = nullptr;
    RenderSystem::RenderFrame();
    EXPECT_EQ(Count(0, kH, Reddish), 0);
}

TEST_F(TextLookTest, TheGradientColoursTopAndBottomOnlyWhileOn) {
    Text* text = Node("Times", {0, 0}, {900, 300})->AddComponent<Text>();
    text->text = "x2 II";
    text->fontSize = 160;
    text->alignment = TextAnchor::MiddleCenter;
    text->gradient.top = {1, 0, 0, 1};
    text->gradient.bottom = {0, 0, 1, 1};
    // Rows of the screen above and below the text's middle.
    const int mid = kH / 2;
    RenderSystem::RenderFrame();
    ASSERT_GT(Count(0, kH, White), 500);
    EXPECT_EQ(Count(0, kH, RedOverBlue) + Count(0, kH, BlueOverRed), 0);

    text->gradient.enabled = true;
    RenderSystem::RenderFrame();
    // Red above the middle of the text, blue below it, and nothing left white.
    EXPECT_EQ(Count(0, kH, White), 0);
    EXPECT_GT(Count(0, mid - 4, RedOverBlue), 200);
    EXPECT_EQ(Count(0, mid - 4, BlueOverRed), 0);
    EXPECT_GT(Count(mid + 4, kH, BlueOverRed), 200);
    EXPECT_EQ(Count(mid + 4, kH, RedOverBlue), 0);

    text->gradient.enabled = false;
    RenderSystem::RenderFrame();
    EXPECT_EQ(Count(0, kH, RedOverBlue) + Count(0, kH, BlueOverRed), 0);
}

TEST(TextLookLayoutTest, OutlineWidthIsBoundedAndBadValuesDrawBare) {
    TextSettings s;
    s.text = "I";
    s.fontSize = 40;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextImage bare = TextLayout::Render(s);
    ASSERT_FALSE(bare.pixels.empty());
    s.outlineColor = {255, 0, 0, 255};
    for (float width : {std::nanf(""), -1.0f, 0.0f}) {
        s.outlineWidth = width;
        EXPECT_EQ(TextLayout::Render(s).pixels.width(), bare.pixels.width()) << width;
    }
    // The image grows by the outline on each side, never by more than the widest outline.
    s.outlineWidth = 0.1f;
    const TextImage thin = TextLayout::Render(s);
    EXPECT_EQ(thin.pixels.width(), bare.pixels.width() + 2 * 4);
    EXPECT_LT(thin.x, bare.x);
    s.outlineWidth = 50.0f;
    const TextImage wide = TextLayout::Render(s);
    EXPECT_EQ(wide.pixels.width(), bare.pixels.width() + 2 * 10);
}

}  // namespace
// A drop shadow: the picture grows by the offset towards the shadow and the glyphs keep their
// place, the shadow's colour lies beside them on that side; no colour or no offset: no shadow.
TEST(TextLookLayoutTest, AShadowFallsByItsOffsetBehindTheGlyphs) {
    TextSettings s;
    s.text = "I";
    s.fontSize = 40;
    s.color = {255, 255, 255, 255};
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    const TextImage bare = TextLayout::Render(s);
    ASSERT_FALSE(bare.pixels.empty());
    s.shadowOffsetX = 3;
    s.shadowOffsetY = -2;
    EXPECT_EQ(TextLayout::Render(s).pixels.width(), bare.pixels.width()) << "a transparent shadow draws nothing";
    s.shadowColor = {0, 0, 255, 255};
    const TextImage shadowed = TextLayout::Render(s);
    EXPECT_EQ(shadowed.pixels.width(), bare.pixels.width() + 3);
    EXPECT_EQ(shadowed.pixels.height(), bare.pixels.height() + 2);
    // Down and right: the glyphs keep the image's top-left corner.
    EXPECT_FLOAT_EQ(shadowed.x, bare.x);
    EXPECT_FLOAT_EQ(shadowed.y, bare.y);
    // The rightmost column of the glyph's stroke has blue shadow three pixels right of it.
    int blue = 0, white = 0;
    for (int y = 0; y < shadowed.pixels.height(); ++y)
        for (int x = 0; x < shadowed.pixels.width(); ++x) {
            const std::uint32_t p = shadowed.pixels.At(x, y);
            if (pixel::A(p) < 250) continue;
            if (pixel::B(p) > 200 && pixel::R(p) < 60) ++blue;
            if (pixel::R(p) > 240 && pixel::B(p) > 240) ++white;
        }
    EXPECT_GT(blue, 20);
    EXPECT_GT(white, 20);
    // Up and left: the image grows on those sides and its corner moves with it.
    s.shadowOffsetX = -2;
    s.shadowOffsetY = 4;
    const TextImage up = TextLayout::Render(s);
    EXPECT_EQ(up.pixels.width(), bare.pixels.width() + 2);
    EXPECT_LT(up.x, bare.x);
    EXPECT_LT(up.y, bare.y);
}

}  // namespace ui_test
