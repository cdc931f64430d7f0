// Component readers of object templates for canvas groups and sorting groups.

#include <gtest/gtest.h>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"

namespace {

TEST(GroupReadersTest, CanvasGroupAndSortingGroupFields) {
    engine::Engine::Reset();
    engine::SortingLayer::Reset();
    // Added before Build, so the layer named in the template exists by the time its component is
    // read.
    engine::SortingLayer::Add("Effects");
    engine::TemplateContext ctx{"Panel", {}};
    std::string error;
    // The root carries set fields and its child Plain the same two components with none, so one
    // build covers both reading and defaults.
    engine::GameObject* root = engine::ObjectTemplates::Build(
        std::string_view(R"({"name": "Panel", "components": [
              {"type": "CanvasGroup", "alpha": 0.25, "interactable": false},
              {"type": "SortingGroup", "sortingOrder": 7, "sortingLayer": "Effects"}],
            "children": [{"name": "Plain", "components": [{"type": "CanvasGroup"}, {"type": "SortingGroup"}]}]})"),
        nullptr, ctx, &error);
    ASSERT_NE(root, nullptr) << error;
    auto* group = root->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FALSE(group->interactable);
    // Not in the template, so this is the default, kept although two other fields of the component
    // were set.
    EXPECT_TRUE(group->blocksRaycasts);
    auto* sorting = root->GetComponent<engine::SortingGroup>();
    ASSERT_NE(sorting, nullptr);
    EXPECT_EQ(sorting->sortingOrder, 7);
    EXPECT_EQ(sorting->sortingLayerName(), "Effects");
    // Absent fields keep the defaults.
    engine::GameObject* plain = root->transform()->GetChild(0)->gameObject();
    EXPECT_FLOAT_EQ(plain->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_EQ(plain->GetComponent<engine::SortingGroup>()->sortingOrder, 0);
    // The engine's objects are shared by the whole process, so the built tree must not reach the
    // next test.
    engine::Engine::Reset();
}

}  // namespace
