// Box colliders and the point query: boxes follow their object's place, turn and scale; disabled
// colliders and inactive objects are not hit; a screen press is tested camera by camera. Polygon
// colliders answer for their own outline, concave ones included.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace engine;

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        backend = std::make_unique<HeadlessBackend>(200, 200, false);
        RenderSystem::SetBackend(backend.get());
    }
    void TearDown() override {
        Engine::Reset();
        RenderSystem::SetBackend(nullptr);
    }
    BoxCollider2D* Box(const std::string& name, Vector3 pos, Vector2 size, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->localPosition = pos;
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        return c;
    }
    static std::vector<std::string> Names(const std::vector<BoxCollider2D*>& hits) {
        std::vector<std::string> out;
        for (const BoxCollider2D* c : hits) out.push_back(c->gameObject()->name());
        return out;
    }
    std::unique_ptr<HeadlessBackend> backend;
};

TEST_F(Physics2DTest, PointQueryFollowsTheObjectsPlace) {
    BoxCollider2D* a = Box("A", {0, 0, 0}, {2, 2});
    BoxCollider2D* b = Box("B", {1, 0, 0}, {1, 1});
    b->offset = {0.5f, 0};  // covers x 1 .. 2
    GameObject* turned = GameObject::Create("Turned");
    turned->transform()->localPosition = {5, 5, 0};
    turned->transform()->SetLocalEulerAngles({0, 0, 90});
    turned->transform()->localScale = {2, 1, 1};
    BoxCollider2D* c = Box("C", {0, 0, 0}, {1, 0.2f}, turned->transform());  // world: 0.2 wide, 2 high

    struct Case {
        Vector2 point;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {{0, 0}, {"A"}},
        {{1, 0}, {"A", "B"}},  // edges count
        {{1.5f, 0.4f}, {"B"}},
        {{2.5f, 0}, {}},
        {{5, 5.9f}, {"C"}},
        {{5.5f, 5}, {}},
    };
    for (const Case& k : cases) EXPECT_EQ(Names(Physics2D::OverlapPointAll(k.point)), k.hits) << k.point.x << "," << k.point.y;

    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(Physics2D::OverlapPointAll({1, 0}).empty());
    GameObject::DestroyImmediate(c->gameObject());
    EXPECT_TRUE(Physics2D::OverlapPointAll({5, 5.9f}).empty());
}

TEST_F(Physics2DTest, APolygonHoldsThePointsInsideItsOutline) {
    // An L: the square 0..4 x 0..4 without its top-right quarter 2..4 x 2..4, placed at (10, 0)
    // and offset by (1, 0) within its object.
    GameObject* go = GameObject::Create("L");
    go->transform()->localPosition = {10, 0, 0};
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->points = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}};
    poly->offset = {1, 0};
    struct Case {
        Vector2 world;
        bool inside;
    };
    const Case cases[] = {
        {{12, 1}, true},       // lower arm
        {{12, 3}, true},       // upper arm
        {{14, 3}, false},      // the missing quarter: inside the hull, outside the L
        {{13, 2}, true},       // on the inner edge
        {{11, 0}, true},       // a corner
        {{15, 1}, true},       // on the right edge
        {{15.01f, 1}, false},  // just past it
        {{10.5f, 1}, false},   // left of the offset outline
        {{12, -0.01f}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(poly->OverlapPoint(k.world), k.inside) << k.world.x << "," << k.world.y;
    // The outline turns and scales with its object: turned a quarter and doubled, the lower arm
    // lies along +y.
    go->transform()->SetLocalEulerAngles({0, 0, 90});
    go->transform()->localScale = {2, 2, 1};
    EXPECT_TRUE(poly->OverlapPoint({8, 4}));    // local (2, 1): the lower arm
    EXPECT_FALSE(poly->OverlapPoint({4, 8}));   // local (4, 3): the missing quarter
    // Disabled, on an inactive object, or with fewer than three points: nothing is inside.
    poly->SetEnabled(false);
    EXPECT_FALSE(poly->OverlapPoint({8, 4}));
    poly->SetEnabled(true);
    go->SetActive(false);
    EXPECT_FALSE(poly->OverlapPoint({8, 4}));
    go->SetActive(true);
    poly->points.resize(2);
    EXPECT_FALSE(poly->OverlapPoint({8, 4}));
    EXPECT_FALSE(poly->ContainsLocal({1, 0}));
    // Boxes-only queries leave polygons out.
    EXPECT_TRUE(Physics2D::OverlapPointAll({8, 4}).empty());
}

TEST_F(Physics2DTest, ScreenPressIsTestedCameraByCamera) {
    // Two cameras looking at different places; the lower depth is asked first.
    GameObject* far = GameObject::Create("Far");
    far->transform()->localPosition = {10, 0, -10};
    auto* farCam = far->AddComponent<Camera>();
    farCam->orthographicSize = 1.0f;
    farCam->depth = 1.0f;
    GameObject* near = GameObject::Create("Near");
    near->transform()->localPosition = {0, 0, -10};
    auto* nearCam = near->AddComponent<Camera>();
    nearCam->orthographicSize = 1.0f;
    Box("AtFar", {10, 0, 0}, {0.5f, 0.5f});
    Box("AtNear", {0, 0, 0}, {0.5f, 0.5f});
    EXPECT_EQ(Names(Physics2D::HitsAtScreenPoint({100, 100, 0})), (std::vector<std::string>{"AtNear", "AtFar"}));
    EXPECT_TRUE(Physics2D::HitsAtScreenPoint({5, 5, 0}).empty());
}

TEST_F(Physics2DTest, TemplatesGiveObjectsColliders) {
    Physics2D::RegisterTemplateComponents();
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    TemplateContext ctx;
    ctx.templateName = "Mask";
    GameObject* o = ObjectTemplates::Build(std::string_view(R"({"name": "Mask", "components": [
        {"type": "BoxCollider2D", "size": [4, 3], "offset": [0, 0.5], "enabled": false}]})"), nullptr, ctx);
    ASSERT_NE(o, nullptr);
    const auto* c = o->GetComponent<BoxCollider2D>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->size.x, 4.0f);
    EXPECT_EQ(c->offset.y, 0.5f);
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(errors.empty());

    GameObject* bad = ObjectTemplates::Build(std::string_view(R"({"name": "Bad", "components": [
        {"type": "BoxCollider2D", "size": "big", "enabled": 1}]})"), nullptr, ctx);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetComponent<BoxCollider2D>()->size.x, 1.0f);  // default kept
    EXPECT_EQ(errors.size(), 2u);

    errors.clear();
    GameObject* shape = ObjectTemplates::Build(std::string_view(R"({"name": "Shape", "components": [
        {"type": "PolygonCollider2D", "points": [[0, 0], [2, 0], [0, 2]], "offset": [1, 1]}]})"), nullptr, ctx);
    ASSERT_NE(shape, nullptr);
    const auto* poly = shape->GetComponent<PolygonCollider2D>();
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->points.size(), 3u);
    EXPECT_EQ(poly->points[1].x, 2.0f);
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 1.5f}));
    EXPECT_FALSE(poly->OverlapPoint({2.5f, 2.5f}));
    EXPECT_TRUE(errors.empty());
    // A broken point list is refused whole; too few points hold nothing; each is one line.
    const char* broken[] = {
        R"({"name": "B1", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1], [1, 1]]}]})",
        R"({"name": "B2", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 1]], "enabled": "no"}]})",
        R"({"name": "B3", "components": [{"type": "PolygonCollider2D"}]})",
    };
    for (const char* json : broken) {
        GameObject* b = ObjectTemplates::Build(std::string_view(json), nullptr, ctx);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->GetComponent<PolygonCollider2D>()->OverlapPoint({0.5f, 0.5f})) << json;
    }
    EXPECT_EQ(errors.size(), 4u);
    Log::SetSink({});
}

}  // namespace
