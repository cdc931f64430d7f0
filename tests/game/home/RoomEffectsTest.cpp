// The build smoke's shapes and placing, the appear animation's order and timing, and the map
// camera's zoom onto a furniture and back.

#include <map>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "home/scene/AdaptationRoom.h"
#include "home/scene/BuildEffectMaker.h"
#include "home/scene/CameraFocusCurve.h"
#include "home/scene/GrowAnim.h"
#include "tests/game/home/RoomSceneSupport.h"

namespace roomscene {
namespace {

using RoomEffectsTest = RoomSceneTest;

// Four emitters under a puff of size 2 x 3 show the rule Refresh applies. One named SmokeB gets
// 1.2 times the size on both axes, another name gets the width as it is and 1.5 times the height,
// and depth becomes 0. An emitter on an inactive object is shaped too, while one whose shape
// module is off keeps its scale of 1.
TEST_F(RoomEffectsTest, SmokeShapesStretchBySizeAndEmitterName) {
    engine::GameObject* root = engine::GameObject::Create("Puff");
    auto add = [&](const char* name, bool enabled) {
        engine::GameObject* o = engine::GameObject::Create(name, root->transform());
        auto* p = o->AddComponent<engine::ParticleSystem>();
        p->shape.enabled = enabled;
        return p;
    };
    engine::ParticleSystem* b = add("SmokeB", true);
    engine::ParticleSystem* other = add("SmokeA", true);
    engine::ParticleSystem* off = add("Off", false);
    engine::GameObject* hidden = engine::GameObject::Create("Hidden", root->transform());
    auto* inactive = hidden->AddComponent<engine::ParticleSystem>();
    hidden->SetActive(false);
    BuildEffectMaker::BuildEffect puff;
    puff.size = {2.0f, 3.0f};
    puff.Refresh(root);
    auto expect = [](engine::ParticleSystem* p, engine::Vector3 want) {
        EXPECT_NEAR(p->shape.scale.x, want.x, 1e-5f) << p->gameObject()->name();
        EXPECT_NEAR(p->shape.scale.y, want.y, 1e-5f) << p->gameObject()->name();
        EXPECT_EQ(p->shape.scale.z, want.z) << p->gameObject()->name();
    };
    expect(b, {2.4f, 3.6f, 0.0f});
    expect(other, {2.0f, 4.5f, 0.0f});
    expect(inactive, {2.0f, 4.5f, 0.0f});
    expect(off, {1.0f, 1.0f, 1.0f});
    // The class-wide multiplier.
    BuildEffectMaker::shapeTime = 2.0f;
    // shapeTime multiplies on top of the emitter's own factor: 1 x 1.2 x 2 = 2.4 on both axes. It
    // is shared by the whole class, so it goes back to 1 before another test shapes an emitter.
    BuildEffectMaker::BuildEffect::SetShapeScale(b, {1.0f, 1.0f});
    BuildEffectMaker::shapeTime = 1.0f;
    expect(b, {2.4f, 2.4f, 0.0f});
}

// An entry's name picks the part its puff sits on. An empty name or the object's own name means
// the object itself, and another name is found below the direct children too, here Top under Body.
TEST_F(RoomEffectsTest, SmokePuffsSitOnTheirPartAndDrawOnTheEffectLayer) {
    LoadEffectBundle();
    engine::GameObject* sofa = engine::GameObject::Create("Sofa", RoomManager::GetDepthLayer(4, false));
    sofa->transform()->localPosition = {2.0f, -1.0f, 0.0f};
    engine::GameObject* top = engine::GameObject::Create("Top", engine::GameObject::Create("Body", sofa->transform())->transform());
    top->transform()->localPosition = {0.0f, 1.0f, 0.0f};
    auto* maker = sofa->AddComponent<BuildEffectMaker>();
    maker->effectList = {{"", {2.0f, 3.0f}, 100.0f, {0.5f, 0.0f}}, {"Top", {1.0f, 1.0f}, 50.0f, {0.0f, 0.0f}},
                         {"Sofa", {1.0f, 1.0f}, 80.0f, {0.0f, 0.25f}}};
    maker->PlayEffect();
    engine::Transform* layer = RoomManager::GetEffectDepthLayer();
    // One puff per entry, in list order. The count is asserted because the loop below takes
    // children by index.
    ASSERT_EQ(layer->childCount(), 3);
    // Part position plus the entry's offset: (2, -1) + (0.5, 0) for the sofa, (2, -1) + (0, 1) for
    // Top, and (2, -1) + (0, 0.25) for the sofa by its own name.
    const engine::Vector3 want[] = {{2.5f, -1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, -0.75f, 0.0f}};
    const float scales[] = {100.0f, 50.0f, 80.0f};
    for (int i = 0; i < 3; ++i) {
        engine::Transform* puff = layer->GetChild(i);
        EXPECT_EQ(puff->gameObject()->name().rfind("Effect_RoomBuild", 0), 0u);
        EXPECT_NEAR(puff->position().x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(puff->position().y, want[i].y, 1e-4f) << i;
        EXPECT_NEAR(puff->lossyScale().x, scales[i], 1e-3f) << i;
        EXPECT_TRUE(puff->gameObject()->activeSelf()) << "played";
    }
    // The first puff's emitters were shaped by its size.
    engine::Transform* smokeB = layer->GetChild(0)->Find("SmokeB");
    ASSERT_NE(smokeB, nullptr) << "the authored smoke has an emitter SmokeB";
    EXPECT_NEAR(smokeB->GetComponent<engine::ParticleSystem>()->shape.scale.y, 3.6f, 1e-5f);
}

// The delay of 1 s comes first, then the parts show in steps of 0.25 s by rising sortingOrder,
// whatever their order as children. Completion waits for the last part's own animation: 1.5 s +
// 0.45 s = 1.95 s.
TEST_F(RoomEffectsTest, SelectorsAppearInDrawingOrderAQuarterSecondApart) {
    LoadEffectBundle();
    LoadRoomBundle({{"p_three", FurnitureTemplate("p_three", true, {5, 1, 3})}});
    engine::GameObject* obj = SceneObjectPool::Instance().CreateTemplate("p_three", RoomManager::GetDepthLayer(3, false),
                                                                         SceneObjectPool::CacheLevel::NoCache, true);
    ASSERT_NE(obj, nullptr);
    auto* maker = obj->GetComponent<GrowAnimMaker>();
    ASSERT_NE(maker, nullptr);
    float now = 0.0f;
    std::map<std::string, float> shownAt;
    std::vector<std::string> calls;
    // Both callbacks write down the clock in hundredths of a second, rounded by the added 0.5.
    // They run inside Frame(), before now moves on, so they read a time one frame earlier than the
    // loop's own record.
    ASSERT_TRUE(maker->PlayGrowAgile(
        1.0f, [&] { calls.push_back("start@" + std::to_string(int(now * 100 + 0.5f))); },
        [&] { calls.push_back("complete@" + std::to_string(int(now * 100 + 0.5f))); }, true));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(obj->transform()->Find("Part" + std::to_string(i))->gameObject()->activeSelf()) << "hidden first";
    for (int frame = 0; frame < 180; ++frame) {
        Frame();
        now += kFrame;
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Part" + std::to_string(i);
            if (!shownAt.count(name) && obj->transform()->Find(name)->gameObject()->activeSelf()) shownAt[name] = now;
        }
    }
    // Orders 5, 1, 3: Part1 (order 1) first at 1 s, Part2 (3) at 1.25 s, Part0 (5) at 1.5 s.
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_NEAR(shownAt["Part1"], 1.0f, 2 * kFrame);
    EXPECT_NEAR(shownAt["Part2"], 1.25f, 2 * kFrame);
    EXPECT_NEAR(shownAt["Part0"], 1.5f, 2 * kFrame);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(0, 6), "start@");
    EXPECT_NEAR(std::stoi(calls[0].substr(6)) / 100.0f, 1.0f, 2 * kFrame);
    EXPECT_EQ(calls[1].substr(0, 9), "complete@");
    EXPECT_NEAR(std::stoi(calls[1].substr(9)) / 100.0f, 1.5f + kGrowSeconds, 3 * kFrame);
    // The end sparkle followed the completion, on the furniture.
    EXPECT_EQ(Named(obj->transform(), "Effect_RoomBuildEnd"), 1);
}

// With its three channels off there is nothing to animate, yet Play must still show the part and
// report completion, or a caller waiting for the callback would wait forever.
TEST_F(RoomEffectsTest, ASelectorWithNoChannelIsLoggedAndStillPlays) {
    engine::GameObject* part = engine::GameObject::Create("Part");
    auto* s = part->AddComponent<GrowAnimSelector>();
    s->alpha = s->scale = s->position = false;
    // Rotation and colour do not apply to the basic kind.
    EXPECT_TRUE(s->NoRotationAgile());
    EXPECT_TRUE(s->NoColorAgile());
    EXPECT_STREQ(s->GetAgileName(), "GrowAnim");
    boardtest::CapturedLog log;
    int done = 0;
    s->Play(0.0f, nullptr, [&] { ++done; });
    EXPECT_EQ(log.Count("至少要勾选一个动画播放类型!"), 1);
    Run(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(part->activeSelf());
}

// SetUp registers a length for GrowAnim and the reset takes it away again. Play must then not wait
// for an animation that cannot end: both callbacks run once and the hidden part is shown.
TEST_F(RoomEffectsTest, AMissingAppearAnimationShowsTheObjectAndCompletesAtOnce) {
    AgileManager::Reset();  // no length known for "GrowAnim": the animation system has none
    engine::GameObject* part = engine::GameObject::Create("Part");
    part->SetActive(false);
    auto* s = part->AddComponent<GrowAnimSelector>();
    int started = 0;
    int done = 0;
    s->Play(0.0f, [&] { ++started; }, [&] { ++done; });
    Run(0.1f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(part->activeSelf());
}

// The numbers the tests expect follow from this setup. The room is 20 x 30 units, the view at size
// 10 is 10 x 20, and zoomed in at size 8 it is 8 x 16.
class FocusCameraTest : public RoomEffectsTest {
protected:
    void SetUp() override {
        RoomEffectsTest::SetUp();
        cameraObject = engine::GameObject::Create("SceneCamera");
        cameraObject->transform()->localPosition = {0.0f, 0.0f, -10.0f};
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->orthographicSize = 10.0f;
        // A view half as wide as high, whatever the headless screen's size.
        camera->rect.width = 0.5f / camera->aspect();
        GlobalVars::cameraMap = camera;
        curve = cameraObject->AddComponent<CameraFocusCurve>();
        // A room picture 20 x 30 world units (2000 x 3000 design units at scale 1).
        RoomData room;
        // Its visible part is the design screen, so the design screen fits it at scale 1.
        room.adaptation = {2000, 3000, 1080, 1920};
        // Has to run before RefreshFocusData, whose limits come from the fitted room's size.
        RoomManager::AdaptationRoom(room);
    }
    void TearDown() override {
        // The global is a plain pointer to this test's camera, so it is cleared before the base
        // teardown resets the engine.
        GlobalVars::cameraMap = nullptr;
        RoomEffectsTest::TearDown();
    }
    // Builds a furniture with one variant and a base form, the two positions FocusFurniture
    // chooses between. Without a second argument the base form lies at the origin.
    static FurnitureData At(engine::Vector3 variant, engine::Vector3 base = {}) {
        FurnitureData f;
        ViewData view;
        view.resName = "p";
        view.pos = variant;
        f.iconDatas.push_back({1, view});
        f.baseView.pos = base;
        return f;
    }
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
    CameraFocusCurve* curve = nullptr;
};

// The limits are half the room less half the zoomed view: 15 - 8 = 7 up and down, 10 - 4 = 6 to
// the sides. The target (9, -8) lies outside both, so the camera stops at (6, -7).
TEST_F(FocusCameraTest, LimitsKeepTheZoomedViewInsideTheRoomAndFrameTheFurniture) {
    FocusBuildingCamera::RefreshFocusData();
    EXPECT_EQ(FocusBuildingCamera::defaultCameraSize, 10.0f);
    EXPECT_NEAR(FocusBuildingCamera::cameraLimitTop, 7.0f, 1e-4f);
    EXPECT_NEAR(FocusBuildingCamera::cameraLimitBottom, -7.0f, 1e-4f);
    EXPECT_NEAR(FocusBuildingCamera::cameraLimitLeft, -6.0f, 1e-4f);
    EXPECT_NEAR(FocusBuildingCamera::cameraLimitRight, 6.0f, 1e-4f);
    int finished = 0;
    FocusBuildingCamera::FocusFurniture(At({9.0f, -8.0f, 0.0f}), 0.0f, [&] { ++finished; });
    EXPECT_TRUE(FocusBuildingCamera::isFocusing);
    Run(0.6f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(camera->orthographicSize, 8.0f, 1e-4f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.x, 6.0f, 1e-4f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.y, -7.0f, 1e-4f);
    EXPECT_EQ(cameraObject->transform()->localPosition.z, -10.0f);
    // And back to the centre.
    FocusBuildingCamera::FocusRoomCenter([&] { ++finished; });
    Run(0.6f);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(FocusBuildingCamera::isFocusing);
    EXPECT_NEAR(camera->orthographicSize, 10.0f, 1e-4f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.y, 0.0f, 1e-4f);
}

// A variant position of (0, 0, 0) counts as unset, and the base form's (2, 3) is used. That lies
// inside the limits of 6 and 7, so no clamping hides the result.
TEST_F(FocusCameraTest, AFurnitureWhoseVariantSitsAtTheOriginIsFramedOnItsBaseForm) {
    FocusBuildingCamera::RefreshFocusData();
    FocusBuildingCamera::FocusFurniture(At({0.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 0.0f}), 0.0f, nullptr);
    Run(0.6f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.x, 2.0f, 1e-4f);
    EXPECT_NEAR(cameraObject->transform()->localPosition.y, 3.0f, 1e-4f);
}

// The counter tells the callbacks apart: the refused zoom adds 10, the others 1. It reads 1 after
// the idle zoom back, 11 after the refused zoom, 12 once the first zoom ends and 13 after the
// request without a curve.
TEST_F(FocusCameraTest, RequestsWithNothingToDoCompleteAtOnce) {
    FocusBuildingCamera::RefreshFocusData();
    int finished = 0;
    // Nothing to zoom back from.
    FocusBuildingCamera::FocusRoomCenter([&] { ++finished; });
    EXPECT_EQ(finished, 1);
    // A second zoom in while zoomed.
    FocusBuildingCamera::FocusFurniture(At({1.0f, 1.0f, 0.0f}), 0.0f, [&] { ++finished; });
    FocusBuildingCamera::FocusFurniture(At({2.0f, 2.0f, 0.0f}), 0.0f, [&] { finished += 10; });
    EXPECT_EQ(finished, 11);
    Run(0.6f);
    EXPECT_EQ(finished, 12);
    // No timing component on the camera: the camera stays and the request completes.
    FocusBuildingCamera::FocusRoomCenter(nullptr);
    Run(0.6f);
    // The zoom back has ended by now; with focus still on, the next request would complete for
    // that reason and not for the missing curve. The curve pointer is not to be used after this.
    engine::Object::DestroyImmediate(curve);
    FocusBuildingCamera::RefreshFocusData();
    FocusBuildingCamera::FocusFurniture(At({3.0f, 3.0f, 0.0f}), 0.0f, [&] { ++finished; });
    EXPECT_EQ(finished, 13);
    EXPECT_FALSE(FocusBuildingCamera::isFocusing);
    EXPECT_EQ(camera->orthographicSize, 10.0f);
}

// During the delay the flag is already set but the camera has not moved, so there is nothing to
// zoom back from. The request neither cancels the pending zoom nor clears the flag.
TEST_F(FocusCameraTest, AZoomBackDuringTheFocusDelayDoesNothingAndKeepsFocusing) {
    FocusBuildingCamera::RefreshFocusData();
    int back = 0;
    FocusBuildingCamera::FocusFurniture(At({1.0f, 1.0f, 0.0f}), 1.0f, nullptr);
    Run(0.2f);
    FocusBuildingCamera::FocusRoomCenter([&] { ++back; });
    EXPECT_EQ(back, 1) << "it completes at once";
    EXPECT_TRUE(FocusBuildingCamera::isFocusing);
    Run(1.5f);
    EXPECT_NEAR(camera->orthographicSize, 8.0f, 1e-4f) << "the delayed zoom still runs";
}

// The default size is what a zoom back returns to. If the screen change took the current size 8 as
// the default, the view would stay zoomed in after the zoom back.
TEST_F(FocusCameraTest, AScreenChangeWhileZoomedKeepsTheUnfocusedSize) {
    FocusBuildingCamera::Init();
    FocusBuildingCamera::RefreshFocusData();
    FocusBuildingCamera::FocusFurniture(At({1.0f, 1.0f, 0.0f}), 0.0f, nullptr);
    Run(0.6f);
    ASSERT_NEAR(camera->orthographicSize, 8.0f, 1e-4f);
    ScreenAdaption::Instance()->onScreenSizeChange.Invoke();
    EXPECT_EQ(FocusBuildingCamera::defaultCameraSize, 10.0f);
    int finished = 0;
    FocusBuildingCamera::FocusRoomCenter([&] { ++finished; });
    Run(0.6f);
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(camera->orthographicSize, 10.0f, 1e-4f);
    EXPECT_FALSE(FocusBuildingCamera::isFocusing);
}

}  // namespace
}  // namespace roomscene
