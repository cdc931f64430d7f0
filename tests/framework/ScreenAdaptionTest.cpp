// Screen adaptation: the measured aspect and fringe, and the components that fit objects to it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"

namespace {

// Stands in for the device: it reports a size and fringe fixed at construction. A later
// engine::Screen::SetSize does not reach it, so a test that resizes the screen after Init needs
// another platform screen.
class FakeScreen : public ScreenAdaption::PlatformScreen {
public:
    FakeScreen(int w, int h, float fringe) : m_w(w), m_h(h), m_fringe(fringe) {}
    int GetWidth() override { return m_w; }
    int GetHeight() override { return m_h; }
    float GetFringeSize() override { return m_fringe; }

private:
    int m_w, m_h;
    float m_fringe;
};

// ScreenAdaption and engine::Screen are global state, so the fixture resets the singleton around
// each test and puts the design size back afterwards.
class ScreenAdaptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        ScreenAdaption::Reset();
    }
    void TearDown() override {
        engine::Engine::Reset();
        // Listeners added by a test capture its locals, which are gone by now, so the singleton is
        // reset before the screen size changes again.
        ScreenAdaption::Reset();
        engine::Screen::SetSize(1080, 1920);
    }
    // A screen of w x h pixels with the given fringe, measured against the 1080 x 1920 design.
    static void UseScreen(int w, int h, float fringe = 0.0f) {
        // The engine's size and the fake's are kept equal, so code reading either one sees the
        // same screen. Init may be called repeatedly on one instance: each call measures the
        // aspect anew, while components created earlier keep working.
        engine::Screen::SetSize(w, h);
        ScreenAdaption::Instance()->Init(1080, 1920, std::make_unique<FakeScreen>(w, h, fringe));
    }
};

// A screen narrower than the design keeps the design width visible: 1080x2400 has aspect 0.45, so
// the half height is 1080 / 0.45 / 2 = 1200 and the canvas matches width (0). At the design aspect
// of 0.5625 or wider, the half height stays 1920 / 2 = 960 and the canvas matches height (1).
TEST_F(ScreenAdaptionTest, CameraAndCanvasFollowTheAspect) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<AdaptationCamera>();
    engine::GameObject* canvasObject = engine::GameObject::Create<engine::RectTransform>("UI");
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    // Deliberately different from the design, so the checks after the loop show that the component
    // overwrote it.
    scaler->referenceResolution = {100, 100};
    canvasObject->AddComponent<AdaptationCanvas>();

    struct Case {
        int w, h;
        float orthographicSize, match;
    };
    for (const Case& c : {Case{1080, 2400, 1200.0f, 0.0f}, Case{1440, 1920, 960.0f, 1.0f},
                          Case{1080, 1920, 960.0f, 1.0f}, Case{1000, 2000, 1080.0f, 0.0f}}) {
        UseScreen(c.w, c.h);
        // Init measures the screen; this call has the components apply the new aspect.
        ScreenAdaption::Instance()->RefreshScreen();
        EXPECT_NEAR(camera->orthographicSize, c.orthographicSize, 0.01f) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
    // The design aspect, 1080 / 1920, is unaffected by the four screens measured in the loop.
    EXPECT_FLOAT_EQ(ScreenAdaption::Instance()->DefaultAspect, 0.5625f);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.x, 1080.0f);
    EXPECT_FLOAT_EQ(scaler->referenceResolution.y, 1920.0f);
}

TEST_F(ScreenAdaptionTest, ScaleGrowsOrShrinksOutsideItsAspectRange) {
    engine::GameObject* object = engine::GameObject::Create("Board");
    auto* scale = object->AddComponent<AdaptationScale>();
    scale->minAspect = 0.5f;
    scale->maxAspect = 0.6f;
    struct Case {
        int w, h;
        float factor;
    };
    for (const Case& c : {Case{1080, 2400, 0.5f / 0.45f}, Case{1440, 1920, 0.75f / 0.6f}, Case{1080, 1920, 1.0f}}) {
        UseScreen(c.w, c.h);
        // SetDefaultScale applies the factor at once, so no RefreshScreen is needed here.
        scale->SetDefaultScale({1, 1, 1});
        EXPECT_NEAR(object->transform()->localScale.x, c.factor, 1e-5f) << c.w << "x" << c.h;
    }
    // The last screen measured has aspect 0.5625, inside the range, so the default scale comes
    // through unchanged.
    scale->SetDefaultScale({2, 2, 1});
    EXPECT_NEAR(object->transform()->localScale.x, 2.0f, 1e-5f);

    // Before the screen is measured the aspect is 0 and nothing is scaled.
    ScreenAdaption::Reset();
    // A value unlike the default passed next, so that any write to the scale would show.
    object->transform()->localScale = {3, 3, 3};
    scale->SetDefaultScale({1, 1, 1});
    EXPECT_FLOAT_EQ(object->transform()->localScale.x, 3.0f);
}

// The top anchor drops by the fringe less the offset, as a share of the height: (80 - 20) / 2400 =
// 0.025 gives 0.975. An offset larger than the fringe is ignored, so 80 with offset 100 still
// drops by the full 80. No fringe, or one as large as 200, leaves the panel untouched.
TEST_F(ScreenAdaptionTest, FringePanelEndsBelowTheNotch) {
    struct Case {
        float fringe, offset;
        float anchorMaxY;  // 1: left alone
    };
    for (const Case& c : {Case{80, 20, 1.0f - 60.0f / 2400.0f}, Case{80, 100, 1.0f - 80.0f / 2400.0f},
                          Case{0, 0, 1.0f}, Case{250, 0, 1.0f}, Case{200, 0, 1.0f}}) {
        // SetUp runs once per test, not per case, so the loop clears the previous case's panel and
        // measurements itself. UseScreen has to follow, since the reset discards what Init
        // measured.
        engine::Engine::Reset();
        ScreenAdaption::Reset();
        UseScreen(1080, 2400, c.fringe);
        engine::GameObject* panel = engine::GameObject::Create<engine::RectTransform>("Panel");
        // The cast is valid because the object was created with a RectTransform as its transform.
        auto* rect = static_cast<engine::RectTransform*>(panel->transform());
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        // Non-zero, so that the check after the frame step can tell a cleared position from one
        // left alone.
        rect->anchoredPosition = {5, 7};
        auto* fringe = panel->AddComponent<AdaptationFringe>();
        fringe->offset = c.offset;
        fringe->OnScreenChange();
        EXPECT_NEAR(rect->anchorMax.y, c.anchorMaxY, 1e-6f) << c.fringe << " " << c.offset;
        EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
        EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
        // The position is checked only after a frame has run, by which time a fitted panel has
        // been moved to zero and needFixedPosition has been cleared.
        engine::Engine::Step(1.0f / 60.0f);
        if (c.anchorMaxY < 1.0f) {
            EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 0.0f);
            EXPECT_FALSE(fringe->needFixedPosition);
        } else {
            EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 5.0f);
        }
    }
}

// In landscape the fringe takes from the width: 50 / 2000 = 0.025. By default both sides are inset
// by that much, though the fringe lies on one side only.
TEST_F(ScreenAdaptionTest, LandscapeFringeSides) {
    engine::Screen::SetSize(2000, 1000);
    ScreenAdaption::Instance()->Init(1920, 1080, std::make_unique<FakeScreen>(2000, 1000, 50));
    engine::GameObject* panel = engine::GameObject::Create<engine::RectTransform>("Panel");
    auto* rect = static_cast<engine::RectTransform*>(panel->transform());
    auto* fringe = panel->AddComponent<AdaptationFringe>();
    fringe->OnScreenChange();
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.025f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.975f);
    fringe->side = AdaptationFringe::Side::OnlyFringe;  // the engine's landscape is landscape-left
    // Fitting again starts afresh: the right anchor returns to 1 and the left inset is not added a
    // second time.
    fringe->OnScreenChange();
    EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.025f);
    EXPECT_FLOAT_EQ(rect->anchorMax.x, 1.0f);
}

// The sprite's aspect is 1200 / 1920 = 0.625. On 1080x2400 the factor is 0.5625 / 0.45 = 1.25,
// giving 125; on 1440x1920 the screen is wider than the sprite, so it is 0.75 / 0.625 = 1.2,
// giving 120. At the design size the scale is 100.
TEST_F(ScreenAdaptionTest, SpriteBackgroundCoversTheScreen) {
    auto texture = engine::Texture2D::Create(1200, 1920);
    engine::GameObject* object = engine::GameObject::Create("Bg");
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = engine::Sprite::Create(texture, {0, 0, 1200, 1920});
    auto* bg = object->AddComponent<AdaptationSpriteBG>();
    // b = 0.625 is above the design's 0.5625, so k = 1920 / 1920 = 1.
    struct Case {
        int w, h;
        float factor;
    };
    for (const Case& c : {Case{1080, 1920, 100.0f}, Case{1080, 2400, 0.5625f / 0.45f * 100.0f},
                          Case{1440, 1920, 0.75f / 0.625f * 100.0f}}) {
        UseScreen(c.w, c.h);
        bg->RefreshAdaptation();
        EXPECT_NEAR(object->transform()->localScale.x, c.factor, 1e-3f) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenAdaptionTest, ListenersAreToldOnRefreshAndDestroyedComponentsLeave) {
    int told = 0;
    const auto id = ScreenAdaption::Instance()->AddListener([&] { ++told; });
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<AdaptationCamera>();
    // One is the lambda, the other the AdaptationCamera, which registered itself when it was
    // added.
    EXPECT_EQ(ScreenAdaption::Instance()->onScreenSizeChange.listenerCount(), 2);
    UseScreen(1080, 2400);
    // Init and RefreshScreen together reach the listener exactly once.
    ScreenAdaption::Instance()->RefreshScreen();
    EXPECT_EQ(told, 1);
    engine::GameObject::Destroy(cameraObject);
    // A frame runs before the count is read, so the destroyed object's component has had its
    // chance to unregister. A listener left behind would be called on a dead component.
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(ScreenAdaption::Instance()->onScreenSizeChange.listenerCount(), 1);
    ScreenAdaption::Instance()->RemoveListener(id);
    ScreenAdaption::Instance()->RefreshScreen();
    EXPECT_EQ(told, 1);

    // The orientation check tells the listeners only when the orientation changed.
    ScreenAdaption::Instance()->AddListener([&] { ++told; });
    // From 1080x2400 to 1080x1920 the size changes but both are portrait, so OnUpdate stays
    // silent. The swap to 1920x1080 below is what counts as a change.
    engine::Screen::SetSize(1080, 1920);
    ScreenAdaption::Instance()->OnUpdate();
    EXPECT_EQ(told, 1);
    engine::Screen::SetSize(1920, 1080);
    ScreenAdaption::Instance()->OnUpdate();
    EXPECT_EQ(told, 2);
}

TEST_F(ScreenAdaptionTest, ANewScreenSizeRefitsTheComponentsAtTheNextFrameStart) {
    // The refit at the start of a frame depends on this hook, as the test never calls
    // RefreshScreen after the resize.
    engine::RenderSystem::InstallFrameHook();
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<AdaptationCamera>();
    int told = 0;
    ScreenAdaption::Instance()->AddListener([&] { ++told; });
    // Before Init the screen is not measured: a new size changes nothing.
    engine::Screen::SetSize(1080, 2400);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(told, 0);

    engine::Screen::SetSize(540, 960);
    // No FakeScreen here: the default platform screen follows engine::Screen, so the later SetSize
    // is noticed.
    ScreenAdaption::Instance()->Init(1080, 1920);
    ScreenAdaption::Instance()->RefreshScreen();
    // Half the size of the design but the same aspect, so the camera still shows 1920 / 2 = 960.
    EXPECT_NEAR(camera->orthographicSize, 960.0f, 0.01f);
    told = 0;
    // A window made narrower than the design: the camera shows the full design width.
    engine::Screen::SetSize(500, 1000);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(told, 1);
    EXPECT_FLOAT_EQ(ScreenAdaption::Instance()->Aspect, 0.5f);
    EXPECT_NEAR(camera->orthographicSize, 1080.0f, 0.01f);
    // The size is unchanged since the last frame, so the listeners are not told again.
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(told, 1);
}

TEST_F(ScreenAdaptionTest, PlatformFringeRules) {
    engine::Screen::SetSize(1080, 2400);
    ScreenAdaption* adaption = ScreenAdaption::Instance();
    adaption->Init(1080, 1920);  // the desktop screen: the whole screen is safe
    EXPECT_FLOAT_EQ(adaption->FringeSize(), 0.0f);
    EXPECT_NEAR(adaption->Aspect, 0.45f, 1e-6f);

    ScreenAdaption::IOSScreen ios;
    // The iOS screen works without Init, as it takes its size from engine::Screen, here 1080x2400.
    EXPECT_FLOAT_EQ(ios.GetFringeSize(), 115.0f);  // tall enough to have a notch
    adaption->SetFringeSize(0);
    engine::Screen::SetSize(1080, 1920);
    // At 1080x1920 the same class reports no fringe, so the notch is judged from the screen's
    // shape.
    adaption->Init(1080, 1920, std::make_unique<ScreenAdaption::IOSScreen>());
    EXPECT_FLOAT_EQ(adaption->FringeSize(), 0.0f);
}

}  // namespace
