#include <gtest/gtest.h>

#include "engine/render/Rasterizer.h"
#include "tests/engine_render/RenderFixture.h"

namespace render_test {
namespace {

using DrawOrderTest = SceneTest;

// Two overlapping sprites; the one drawn last shows at the overlap (100, 100).
TEST_F(DrawOrderTest, SortingLayerThenOrderThenSceneOrderDecideOverlap) {
    SortingLayer::Add("Back");
    SortingLayer::Add("Front");
    struct Case {
        const char* what;
        const char* redLayer;
        int redOrder;
        const char* blueLayer;
        int blueOrder;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"higher order wins", "Default", 5, "Default", 1, kRed},
        {"lower order loses", "Default", -1, "Default", 0, kBlue},
        {"later layer beats any order", "Front", -100, "Back", 100, kRed},
        {"equal keys: later in the scene on top", "Default", 0, "Default", 0, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* red = AddSprite("red", SolidSprite(40, 40, kRed), {-0.1f, 0}, c.redOrder);
        auto* blue = AddSprite("blue", SolidSprite(40, 40, kBlue), {0.1f, 0}, c.blueOrder);
        red->SetSortingLayerName(c.redLayer);
        blue->SetSortingLayerName(c.blueLayer);
        Render();
        EXPECT_EQ(Probe(100, 100), c.expected);
        EXPECT_EQ(Probe(75, 100), kRed);   // red only
        EXPECT_EQ(Probe(125, 100), kBlue);  // blue only
        Object::DestroyImmediate(red->gameObject());
        Object::DestroyImmediate(blue->gameObject());
    }
}

TEST_F(DrawOrderTest, SortingGroupKeepsItsRenderersTogether) {
    // Group A (order 0) holds a red sprite of order 100; group B (order 1) a blue one of order -100.
    // Without groups red would be on top; with them all of B draws above all of A.
    GameObject* a = GameObject::Create("A");
    a->AddComponent<SortingGroup>()->sortingOrder = 0;
    GameObject* b = GameObject::Create("B");
    b->AddComponent<SortingGroup>()->sortingOrder = 1;
    AddSprite("red", SolidSprite(40, 40, kRed), {-0.1f, 0}, 100, a->transform());
    AddSprite("blue", SolidSprite(40, 40, kBlue), {0.1f, 0}, -100, b->transform());
    // A loose sprite of order 0 between the groups' orders lies between them only by its key.
    AddSprite("green", SolidSprite(10, 10, kGreen), {-0.25f, 0.15f}, 0);
    Render();
    EXPECT_EQ(Probe(100, 100), kBlue);
    // Green (order 0, later in the scene than A's group of order 0) draws above A's red.
    EXPECT_EQ(Probe(75, 85), kGreen);
    a->GetComponent<SortingGroup>()->sortingOrder = 2;
    Render();
    EXPECT_EQ(Probe(100, 100), kRed);
    EXPECT_EQ(Probe(75, 85), kRed);
}

TEST_F(DrawOrderTest, CullingMaskAndInactiveObjectsAreNotDrawn) {
    auto* sr = AddSprite("red", SolidSprite(20, 20, kRed), {0, 0});
    sr->gameObject()->layer = 5;
    camera->cullingMask = ~(1 << 5);
    Render();
    EXPECT_EQ(Probe(100, 100), kBlack);
    camera->cullingMask = -1;
    Render();
    EXPECT_EQ(Probe(100, 100), kRed);
    sr->gameObject()->SetActive(false);
    Render();
    EXPECT_EQ(Probe(100, 100), kBlack);
}

TEST_F(DrawOrderTest, SpriteMaskClipsOnlyRenderersThatAsk) {
    // The mask covers the left half of the screen (x < 100 pixels).
    GameObject* m = GameObject::Create("mask");
    m->transform()->localPosition = {-0.5f, 0, 0};
    m->AddComponent<SpriteMask>()->sprite = SolidSprite(100, 200, kWhite);
    struct Case {
        SpriteMaskInteraction interaction;
        std::uint32_t left, right;
    };
    const Case cases[] = {{SpriteMaskInteraction::None, kRed, kRed},
                          {SpriteMaskInteraction::VisibleInsideMask, kRed, kBlack},
                          {SpriteMaskInteraction::VisibleOutsideMask, kBlack, kRed}};
    for (const Case& c : cases) {
        auto* sr = AddSprite("wide", SolidSprite(120, 20, kRed), {0, 0});
        sr->maskInteraction = c.interaction;
        Render();
        EXPECT_EQ(Probe(60, 100), c.left) << static_cast<int>(c.interaction);
        EXPECT_EQ(Probe(140, 100), c.right) << static_cast<int>(c.interaction);
        Object::DestroyImmediate(sr->gameObject());
    }
}

TEST_F(DrawOrderTest, SlicedSpriteStretchesOnlyItsCentre) {
    // 12 x 12 texture: 4-pixel border in green with a red top-left corner, blue centre.
    auto tex = Texture2D::Create(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool border = x < 4 || x >= 8 || y < 4 || y >= 8;
            std::uint32_t c = border ? kGreen : kBlue;
            if (x < 4 && y >= 8) c = kRed;  // y counts from the bottom
            tex->SetPixel(x, y, ColorOf(c));
        }
    tex->Apply();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 12, 12), {0.5f, 0.5f}, 100.0f, Vector4(4, 4, 4, 4));
    auto* sr = AddSprite("panel", sprite, {0, 0});
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {0.8f, 0.4f};  // 80 x 40 pixels: x 60..140, y 80..120
    Render();
    EXPECT_EQ(Probe(61, 81), kRed);     // the corner keeps its 4 pixels
    EXPECT_EQ(Probe(66, 81), kGreen);   // top edge just right of the corner
    EXPECT_EQ(Probe(100, 100), kBlue);  // stretched centre
    EXPECT_EQ(Probe(62, 100), kGreen);  // left edge, 4 pixels wide
    EXPECT_EQ(Probe(65, 100), kBlue);
    EXPECT_EQ(Probe(59, 100), kBlack);  // outside
    // A size smaller than the borders shrinks them instead of overlapping the corners.
    sr->size = {0.04f, 0.04f};
    Render();
    EXPECT_EQ(Probe(98, 98), kRed);
}

TEST_F(DrawOrderTest, FlipColourAlphaAndRotation) {
    // Left half red, right half blue.
    auto tex = Texture2D::Create(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, ColorOf(x < 10 ? kRed : kBlue));
    tex->Apply();
    auto sprite = Sprite::Create(tex, Rect(0, 0, 20, 10));
    auto* sr = AddSprite("s", sprite, {0, 0});
    Render();
    EXPECT_EQ(Probe(95, 100), kRed);
    sr->flipX = true;
    Render();
    EXPECT_EQ(Probe(95, 100), kBlue);
    sr->flipX = false;
    sr->color = Color(1, 1, 1, 0.5f);
    Render();
    EXPECT_EQ(Probe(95, 100), 0xFF800000u);  // half red over black
    sr->color = Color::white();
    sr->transform()->SetLocalEulerAngles({0, 0, 90});
    Render();
    // Turned a quarter anticlockwise, the red half is now below the centre.
    EXPECT_EQ(Probe(100, 105), kRed);
    EXPECT_EQ(Probe(100, 95), kBlue);
    EXPECT_EQ(Probe(108, 100), kBlack);
}

// A sprite that covers the whole screen opaquely lets the camera skip its clear and what lies
// below; anything short of that must leave the picture as if everything was drawn.
TEST_F(DrawOrderTest, AFullScreenBackgroundHidesOnlyWhatItReallyCovers) {
    camera->backgroundColor = ColorOf(kBlue);
    struct Case {
        const char* what;
        int size;          // background sprite, square, pixels
        float alpha;       // its colour's alpha
        float angle;       // its rotation in degrees
        bool clearCorner;  // its top-left texel transparent
        std::uint32_t centre, corner;
    };
    const Case cases[] = {
        {"opaque cover", 200, 1.0f, 0.0f, false, kGreen, kGreen},
        {"larger than the screen", 260, 1.0f, 0.0f, false, kGreen, kGreen},
        {"half transparent", 200, 0.5f, 0.0f, false, 0xFF7F8000u, 0xFF00807Fu},  // alpha 128 of 255
        {"one pixel short", 198, 1.0f, 0.0f, false, kGreen, kBlue},
        {"turned", 200, 1.0f, 10.0f, false, kGreen, kBlue},
        {"a transparent texel", 200, 1.0f, 0.0f, true, kGreen, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tex = Texture2D::Create(c.size, c.size);
        tex->pixels().Fill(pixel::FromStraight(255, 0, 255, 0));
        if (c.clearCorner) tex->SetPixel(0, c.size - 1, Color::clear());
        tex->Apply();
        auto* bg = AddSprite("bg", Sprite::Create(tex, Rect(0, 0, static_cast<float>(c.size), static_cast<float>(c.size))),
                             {0, 0}, 0);
        bg->color = Color(1, 1, 1, c.alpha);
        bg->transform()->SetLocalEulerAngles({0, 0, c.angle});
        auto* below = AddSprite("below", SolidSprite(40, 40, kRed), {0, 0}, -1);
        // A masked sprite above the background still draws inside its mask.
        GameObject* m = GameObject::Create("mask");
        m->transform()->localPosition = {0.8f, -0.8f, 0};
        m->AddComponent<SpriteMask>()->sprite = SolidSprite(10, 10, kWhite);
        auto* masked = AddSprite("masked", SolidSprite(40, 40, kYellow), {0.8f, -0.8f}, 1);
        masked->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        Render();
        EXPECT_EQ(Probe(100, 100), c.centre);
        EXPECT_EQ(Probe(0, 0), c.corner);
        EXPECT_EQ(Probe(180, 180), kYellow);
        EXPECT_NE(Probe(170, 170), kYellow);
        for (Component* o : {static_cast<Component*>(bg), static_cast<Component*>(below), static_cast<Component*>(masked)})
            Object::DestroyImmediate(o->gameObject());
        Object::DestroyImmediate(m);
    }
}

TEST(RasterizerTest, DegenerateAndHugeMapsDrawNothingAndDoNotCrash) {
    PixelBuffer target(16, 16, pixel::Pack(255, 0, 0, 0));
    PixelBuffer src(4, 4, pixel::Pack(255, 255, 255, 255));
    Rasterizer r(&target);
    r.DrawImage(src, 0, 0, 4, 4, {0, 0, 0, 0, 5, 5}, 0xFFFFFFFFu);
    r.DrawImage(src, 0, 0, 4, 4, {1e30f, 0, 0, 1e30f, 1e30f, 1e30f}, 0xFFFFFFFFu);  // far off the target
    r.DrawImage(src, 3, 3, 1, 1, Affine2D::Scale(8, 8), 0xFFFFFFFFu);  // empty source rectangle
    r.FillQuad({std::nanf(""), 0, 0, 1, 0, 0}, 0xFFFFFFFFu);
    EXPECT_EQ(target.At(5, 5), pixel::Pack(255, 0, 0, 0));
    r.SetClip({2, 2, 4, 4});
    r.FillQuad(Affine2D::Scale(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(target.At(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(target.At(6, 6), pixel::Pack(255, 0, 0, 0));
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

// The material colour multiplies the renderer's own: a white sprite tinted red by its renderer
// and kept at full red by its material draws red; a material of green removes the red.
TEST_F(DrawOrderTest, MaterialColourMultipliesTheRenderersColour) {
    auto* sr = AddSprite("white", SolidSprite(40, 40, kWhite), {0, 0});
    sr->color = ColorOf(kYellow);
    sr->materialColor = Color(1, 0, 0, 1);
    Render();
    EXPECT_EQ(Probe(100, 100), kRed);
    sr->materialColor = Color(0, 0, 1, 1);
    Render();
    EXPECT_EQ(Probe(100, 100), kBlack);
    sr->materialColor = Color(1, 1, 1, 0);
    EXPECT_FALSE(sr->IsDrawable());
}

}  // namespace
}  // namespace render_test
