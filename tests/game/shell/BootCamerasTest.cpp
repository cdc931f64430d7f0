// The boot scene's cameras in the real start: the "UI" canvas is drawn by "UICamera" after the
// map and board cameras, so a sprite row in a window shows, and the start leaves the animation
// player set up on "AgileCamera" with the map's size rule.

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/support/ShellTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "framework/tools/screen/ScreenAdaptionComponents.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"

namespace shelltest {
namespace {

engine::Camera* CameraOf(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

class BootCamerasTest : public ShellTest {};

TEST_F(BootCamerasTest, TheUiDrawsThroughItsCameraAndTheAnimationPlayerIsSetUp) {
    StartToLoginWindow();
    engine::Camera* ui = CameraOf("UICamera");
    engine::Camera* map = CameraOf("SceneCamera");
    engine::Camera* agile = CameraOf("AgileCamera");
    ASSERT_TRUE(ui && map && agile);
    auto* canvas = engine::GameObject::Find("UI")->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), ui);
    EXPECT_GT(ui->depth, map->depth) << "the windows over the room";
    EXPECT_GT(agile->depth, ui->depth) << "the flights over the windows";

    ASSERT_TRUE(AgileManager::IsInit());
    EXPECT_EQ(AgileManager::agileCamera.get(), agile);
    ASSERT_NE(agile->GetComponent<AdaptationCamera>(), nullptr);
    ASSERT_NE(agile->GetComponent<AdaptationMatchCamera>(), nullptr);
    EXPECT_FLOAT_EQ(agile->orthographicSize, 960.0f) << "the map's rule: the design height";

    // A 100-pixel sprite in the pop-up layer, scaled to canvas units as window rows are, shows
    // at the screen's centre over the login window.
    auto texture = engine::Texture2D::Create(100, 100, "square");
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) texture->SetPixel(x, y, engine::Color(1.0f, 0.0f, 1.0f, 1.0f));
    texture->Apply();
    engine::Transform* popUp = engine::GameObject::Find("UI")->transform()->Find("PopUp");
    ASSERT_NE(popUp, nullptr);
    engine::GameObject* row = engine::GameObject::Create("Row", popUp);
    row->transform()->localScale = {100.0f, 100.0f, 1.0f};
    row->AddComponent<engine::SpriteRenderer>()->sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 100, 100));
    auto drawing = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
    engine::RenderSystem::SetBackend(drawing.get());
    Frame();
    engine::RenderSystem::RenderFrame();
    engine::RenderSystem::SetBackend(backend.get());
    const engine::PixelBuffer& frame = *drawing->lastFrame();
    const auto magenta = [&](int x, int y) {
        const std::uint32_t p = engine::pixel::ToStraight(frame.At(x, y));
        return engine::pixel::R(p) > 240 && engine::pixel::G(p) < 20 && engine::pixel::B(p) > 240;
    };
    EXPECT_TRUE(magenta(540, 960) && magenta(495, 915) && magenta(585, 1005)) << "the row's sprite, 100 px wide";
    EXPECT_FALSE(magenta(540, 1030) || magenta(610, 960)) << "and no larger";
}

}  // namespace
}  // namespace shelltest
