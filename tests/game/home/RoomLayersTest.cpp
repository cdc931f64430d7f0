// The room's layers in the authored boot scene, the tutorial light and the room's screen fit.

#include <cmath>

#include "engine/render/Renderer.h"
#include "home/scene/AdaptationRoom.h"
#include "tests/game/home/RoomSceneSupport.h"

namespace roomscene {
namespace {

using RoomLayersTest = RoomSceneTest;

// The custom flag wins over a valid depth: depth 7 with it gives the custom layer. Depths outside
// 1 to 30 land there as well, each with one error line, so a badly configured furniture still has
// a parent.
TEST_F(RoomLayersTest, DepthLayersAreTheNumberedOnesAndOutOfRangeDepthsFallToTheCustomLayer) {
    engine::Transform* custom = Layer("DepthCustom");
    ASSERT_NE(custom, nullptr);
    for (int k = 1; k <= 30; ++k) {
        engine::Transform* layer = RoomManager::GetDepthLayer(k, false);
        ASSERT_NE(layer, nullptr) << k;
        EXPECT_EQ(layer->gameObject()->name(), "Depth" + std::to_string(k));
        EXPECT_EQ(layer->parent(), RoomManager::GetRoom()->transform()) << "a direct child of Room";
        EXPECT_NE(layer->gameObject()->GetComponent<engine::SortingGroup>(), nullptr);
    }
    EXPECT_EQ(RoomManager::GetDepthLayer(7, true), custom);
    boardtest::CapturedLog log;
    for (int depth : {0, 31, -4}) EXPECT_EQ(RoomManager::GetDepthLayer(depth, false), custom) << depth;
    EXPECT_EQ(log.Errors(), 3);
    ASSERT_NE(RoomManager::GetEffectDepthLayer(), nullptr);
    EXPECT_EQ(RoomManager::GetEffectDepthLayer()->gameObject()->name(), "DepthEffect");
    ASSERT_NE(RoomManager::GetIconDepthLayer(), nullptr);
    EXPECT_EQ(RoomManager::GetIconDepthLayer()->gameObject()->name(), "DepthIcon");
}

// The old pointers are only compared and never followed, since their objects went with the first
// scene. A lookup that kept its layer across scenes would return the destroyed one.
TEST_F(RoomLayersTest, LayersAreFoundAgainInANewScene) {
    engine::Transform* effect = RoomManager::GetEffectDepthLayer();
    engine::Transform* five = RoomManager::GetDepthLayer(5, false);
    ASSERT_NE(effect, nullptr);
    engine::Object::DestroyImmediate(scene);
    BuildBootScene();
    engine::Transform* again = RoomManager::GetEffectDepthLayer();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, effect);
    EXPECT_EQ(again, Layer("DepthEffect"));
    EXPECT_NE(RoomManager::GetDepthLayer(5, false), five);
    EXPECT_EQ(RoomManager::GetDepthLayer(5, false), Layer("Depth5"));
}

// The order 30 is lent to one layer at a time: a call first gives the previous layer its own order
// back. So 5 returns when 8 rises, and 8 when 27 rises.
TEST_F(RoomLayersTest, TheTutorialLightRaisesOneLayerAndGivesTheLastOneItsOrderBack) {
    auto order = [](int k) { return RoomManager::GetDepthLayer(k, false)->gameObject()->GetComponent<engine::SortingGroup>()->sortingOrder; };
    const int five = order(5);
    const int eight = order(8);
    engine::GameObject* raised = RoomManager::ShowFTUELight(5);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->name(), "Depth5");
    EXPECT_EQ(order(5), 30);
    EXPECT_EQ(RoomManager::ShowFTUELight(8)->name(), "Depth8");
    EXPECT_EQ(order(5), five) << "layer 5 has its order back before layer 8 rises";
    EXPECT_EQ(order(8), 30);
    EXPECT_EQ(RoomManager::LastChangeLayer(), 8);
    // Layers 21 to 30 can be raised too; a layer outside 1 to 30 is logged and changes nothing.
    EXPECT_NE(RoomManager::ShowFTUELight(27), nullptr);
    EXPECT_EQ(order(8), eight);
    boardtest::CapturedLog log;
    // The refused call has still ended the light on layer 27, so the last changed layer is -1, and
    // the second refusal and the hide after it find nothing to restore.
    EXPECT_EQ(RoomManager::ShowFTUELight(31), nullptr);
    EXPECT_EQ(RoomManager::ShowFTUELight(0), nullptr);
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_EQ(RoomManager::LastChangeLayer(), -1) << "the light in force ended first";
    RoomManager::HideFTUELight();
    EXPECT_EQ(order(27), 27);
}

// The aspect is width over height. The bounds are 1080 / 2340 = 0.4615, 1080 / 1920 = 0.5625 and
// 1440 / 1920 = 0.75: below the first and between the last two the height decides the scale,
// elsewhere the width. At 0.45 the screen counts as 1080 x 2400, so the scale is 2400 / 2340; at
// 0.8 it counts as 1536 x 1920, so 1536 / 1440.
TEST_F(RoomLayersTest, TheRoomFitsTheScreen) {
    struct Case {
        float aspect;
        float scale;
    } cases[] = {
        {1080.0f / 1920.0f, 1.0f},      // the design screen: the visible part fills it
        {0.45f, 2400.0f / 2340.0f},     // taller than the whole art: its height fills
        {0.8f, 1536.0f / 1440.0f},      // wider than the whole art: its width fills
        {0.7f, 1.0f},                   // between: the visible part's height
        {0.5f, 1080.0f / 1080.0f},      // narrower than the visible part: its width
    };
    engine::GameObject* room = RoomManager::GetRoom();
    ASSERT_NE(room, nullptr);
    auto* fit = room->GetComponent<AdaptationRoom>();
    ASSERT_NE(fit, nullptr) << "the boot scene's Room carries the fit";
    RoomData data;  // the default sizes: 1440 x 2340, visible 1080 x 1920
    for (const Case& c : cases) {
        SetAspect(c.aspect);
        RoomManager::AdaptationRoom(data);
        EXPECT_NEAR(room->transform()->localScale.x, c.scale, 1e-4f) << c.aspect;
        EXPECT_NEAR(room->transform()->localScale.y, c.scale, 1e-4f) << c.aspect;
        EXPECT_NEAR(fit->GetRoomWidth(), 1440.0f * c.scale, 1e-2f);
        EXPECT_NEAR(fit->GetRoomHeight(), 2340.0f * c.scale, 1e-2f);
    }
    EXPECT_NEAR(fit->maxAspect, 0.75f, 1e-6f);
    EXPECT_NEAR(fit->activeAspect, 0.5625f, 1e-6f);
    EXPECT_NEAR(fit->minAspect, 1080.0f / 2340.0f, 1e-6f);
    // A screen change fits again.
    SetAspect(0.8f);
    // No sizes are passed here, so the component must have kept those of the last fit. The scale
    // goes from 1 to about 1.067.
    ScreenAdaption::Instance()->onScreenSizeChange.Invoke();
    EXPECT_NEAR(room->transform()->localScale.x, 1536.0f / 1440.0f, 1e-4f);
}

// A new component has width 0 until it is given sizes, so a screen change that comes earlier must
// leave the scale at 1 and not compute one from zero sizes.
TEST_F(RoomLayersTest, NothingIsFittedBeforeSizesAreSet) {
    engine::GameObject* probe = engine::GameObject::Create("Probe");
    auto* fit = probe->AddComponent<AdaptationRoom>();
    fit->OnScreenChange();
    EXPECT_EQ(probe->transform()->localScale.x, 1.0f);
    EXPECT_EQ(fit->GetRoomWidth(), 0.0f);
}

}  // namespace
}  // namespace roomscene
