// The grey material: an image or a world sprite of coloured texels is drawn in shades of grey
// (alpha kept), whatever its tint, and in its colours again once the material goes. Probed in
// rendered frames.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/ImageMaterial.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

// Four opaque stripes, left to right: red, green, blue, orange; and a clear fifth.
constexpr std::uint32_t kStripes[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF8000u, 0x00000000u};

std::shared_ptr<Sprite> StripeSprite() {
    auto tex = Texture2D::Create(5, 2);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y) {
            const std::uint32_t c = kStripes[x];
            tex->pixels().row(y)[x] = pixel::FromStraight(c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255);
        }
    tex->Apply();
    return Sprite::Create(tex, Rect(0, 0, 5, 2));
}

std::uint32_t R(std::uint32_t argb) { return (argb >> 16) & 255; }
std::uint32_t G(std::uint32_t argb) { return (argb >> 8) & 255; }
std::uint32_t B(std::uint32_t argb) { return argb & 255; }
bool IsGrey(std::uint32_t argb) { return R(argb) == G(argb) && G(argb) == B(argb); }

class GreyMaterialTest : public UiTest {
protected:
    // The screen's background, seen through the clear stripe.
    void Backdrop() { Box("Backdrop", {0, 0}, {1080, 1920}, Color(0.0f, 0.5f, 1.0f, 1.0f)); }
    // Centres of the five stripes of a 500 x 200 pixel picture in the middle of the screen.
    static int StripeX(int i) { return kW / 2 - 250 + 50 + 100 * i; }
};

TEST_F(GreyMaterialTest, AGreyImageShowsBrightnessOnlyAndKeepsItsAlpha) {
    Backdrop();
    Image* image = Box("Picture", {0, 0}, {1000, 400}, Color::white());
    image->sprite = StripeSprite();
    auto grey = std::make_shared<ImageMaterial>();
    grey->name = "grey";
    grey->grey = true;
    struct Case {
        const char* what;
        ImageType type;
        Color tint;
    };
    const Case cases[] = {
        {"plain", ImageType::Simple, Color::white()},
        {"sliced", ImageType::Sliced, Color::white()},
        {"tinted", ImageType::Simple, Color(1.0f, 0.3f, 0.1f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->type = c.type;
        image->color = c.tint;
        image->material = nullptr;
        RenderSystem::RenderFrame();
        const std::uint32_t red = Probe(StripeX(0), kH / 2);
        EXPECT_FALSE(IsGrey(red)) << std::hex << red << ": without the material the colours show";
        image->material = grey;
        RenderSystem::RenderFrame();
        std::uint32_t seen[4];
        for (int i = 0; i < 4; ++i) {
            seen[i] = Probe(StripeX(i), kH / 2);
            EXPECT_TRUE(IsGrey(seen[i])) << i << ": " << std::hex << seen[i];
            EXPECT_EQ(seen[i] >> 24, 255u) << i;
        }
        if (c.tint == Color::white()) {
            // Brightness by the usual weights: green is the brightest, blue the darkest.
            EXPECT_NEAR(static_cast<int>(R(seen[0])), 77, 2);
            EXPECT_NEAR(static_cast<int>(R(seen[1])), 150, 2);
            EXPECT_NEAR(static_cast<int>(R(seen[2])), 29, 2);
            EXPECT_NEAR(static_cast<int>(R(seen[3])), 152, 2);
        }
        // The clear stripe stays clear: the backdrop shows through in its own colour.
        const std::uint32_t through = Probe(StripeX(4), kH / 2);
        EXPECT_EQ(B(through), 255u) << std::hex << through;
        EXPECT_FALSE(IsGrey(through));
    }
    // A plain-colour graphic under the material is grey too.
    Image* block = Box("Block", {0, 700}, {200, 200}, Color(0.9f, 0.2f, 0.1f, 1.0f));
    block->material = grey;
    RenderSystem::RenderFrame();
    EXPECT_TRUE(IsGrey(Probe(kW / 2, kH / 2 - 350)));
    if (const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR")) {
        image->material = nullptr;
        Image* copy = Box("Greyed", {0, -500}, {1000, 400}, Color::white());
        copy->sprite = image->sprite;
        copy->material = grey;
        RenderSystem::RenderFrame();
        RenderSystem::SaveScreenshot(std::string(dir) + "/grey_material.png");
    }
}

TEST_F(GreyMaterialTest, AGreySpriteRendererAndAChangedSprite) {
    GameObject* camObj = GameObject::Create("Camera");
    camObj->transform()->localPosition = {0, 0, -10};
    camObj->AddComponent<Camera>()->orthographicSize = 4.8f;  // 100 pixels a unit
    GameObject* go = GameObject::Create("Sprite");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = StripeSprite();
    go->transform()->localScale = {100, 100, 1};  // 500 x 200 pixels
    auto grey = std::make_shared<ImageMaterial>();
    grey->grey = true;
    sr->material = grey;
    RenderSystem::RenderFrame();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsGrey(Probe(StripeX(i), kH / 2))) << i;
    EXPECT_NEAR(static_cast<int>(R(Probe(StripeX(1), kH / 2))), 150, 2);
    // Another sprite is greyed afresh, not drawn with the old copy.
    auto tex = Texture2D::Create(5, 2);
    tex->pixels().Fill(pixel::FromStraight(255, 0, 0, 255));
    sr->sprite = Sprite::Create(tex, Rect(0, 0, 5, 2));
    RenderSystem::RenderFrame();
    EXPECT_NEAR(static_cast<int>(R(Probe(StripeX(1), kH / 2))), 29, 2);
    sr->material = nullptr;
    RenderSystem::RenderFrame();
    EXPECT_EQ(Probe(StripeX(1), kH / 2), 0xFF0000FFu);
}

}  // namespace
}  // namespace ui_test
