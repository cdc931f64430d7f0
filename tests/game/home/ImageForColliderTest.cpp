// A shaped touch area: an image made from a template with a polygon collider takes a touch only
// inside the polygon; a touch beside it reaches the control below.

#include "engine/assets/ObjectTemplate.h"
#include "engine/physics/Physics2D.h"
#include "home/scene/ImageForCollider.h"
#include "home/scene/SceneComponents.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

using ImageForColliderTest = UiTest;

TEST_F(ImageForColliderTest, ATouchOutsideThePolygonReachesTheControlBelow) {
    RegisterRoomSceneComponents();
    Physics2D::RegisterTemplateComponents();
    int under = 0;
    int shaped = 0;
    Image* below = Box("below", {0, 0}, {200, 100}, Color::white());
    below->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++under; });
    // Drawn above: a triangle over the rectangle's lower-left half.
    const char* text = R"({"name": "Shape", "rect": {"sizeDelta": [200, 100]},
        "components": [{"type": "ImageForCollider", "color": [1, 0, 0, 1]},
                       {"type": "PolygonCollider2D", "points": [[-100, -50], [100, -50], [-100, 50]]},
                       {"type": "Button"}]})";
    std::string error;
    GameObject* top = ObjectTemplates::Build(std::string_view(text), canvasObject->transform(), TemplateContext{"Shape", {}}, &error);
    ASSERT_NE(top, nullptr) << error;
    auto* image = top->GetComponent<ImageForCollider>();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->imageCollider) << "bound when the object was made";
    top->GetComponent<Button>()->onClick.AddListener([&] { ++shaped; });

    Click(ScreenOf(top, {60, 30}));
    EXPECT_EQ(under, 1) << "outside the triangle: the control below takes it";
    EXPECT_EQ(shaped, 0);
    Click(ScreenOf(top, {-60, -30}));
    EXPECT_EQ(shaped, 1);
    EXPECT_EQ(under, 1);
    // Without a polygon no point counts.
    Object::DestroyImmediate(top->GetComponent<PolygonCollider2D>());
    Click(ScreenOf(top, {-60, -30}));
    EXPECT_EQ(under, 2);
    EXPECT_EQ(shaped, 1);
}

}  // namespace
}  // namespace ui_test
