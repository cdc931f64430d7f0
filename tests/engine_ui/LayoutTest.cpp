#include <gtest/gtest.h>

#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

class LayoutTest : public UiTest {
protected:
    RectTransform* Child(GameObject* group, const std::string& name, float prefW, float prefH, float flexW = -1,
                         float flexH = -1) {
        GameObject* go = Node(name, {0, 0}, {100, 100}, group->transform());
        auto* le = go->AddComponent<LayoutElement>();
        le->preferredWidth = prefW;
        le->preferredHeight = prefH;
        le->flexibleWidth = flexW;
        le->flexibleHeight = flexH;
        return static_cast<RectTransform*>(go->transform());
    }
    static Rect Placed(RectTransform* rt) {
        // Top-left corner measured from the group's top-left corner, y downwards, and the size.
        const Vector2 size = rt->sizeDelta;
        return {rt->anchoredPosition.x - rt->pivot.x * size.x, -rt->anchoredPosition.y - (1 - rt->pivot.y) * size.y,
                size.x, size.y};
    }
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    GameObject* column = Node("column", {0, 0}, {400, 1000});
    auto* group = column->AddComponent<VerticalLayoutGroup>();
    group->padding = {20, 20, 10, 0};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    RectTransform* a = Child(column, "a", -1, 100);
    RectTransform* b = Child(column, "b", -1, 200);
    GameObject* hidden = Node("hidden", {0, 0}, {50, 50}, column->transform());
    hidden->SetActive(false);
    RectTransform* c = Child(column, "c", -1, 50);
    RectTransform* free = Child(column, "free", 10, 10);
    free->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;
    free->anchoredPosition = {7, 7};
    Layout();
    EXPECT_EQ(Placed(a), Rect(20, 10, 360, 100));
    EXPECT_EQ(Placed(b), Rect(20, 115, 360, 200));
    EXPECT_EQ(Placed(c), Rect(20, 320, 360, 50));
    EXPECT_EQ(free->anchoredPosition, Vector2(7, 7));
    EXPECT_FLOAT_EQ(group->PreferredSize(1), 10 + 100 + 5 + 200 + 5 + 50);
    // Forced to expand, the children share the room that is left equally.
    group->childForceExpandHeight = true;
    Layout();
    EXPECT_EQ(Placed(a), Rect(20, 10, 360, 310));
    EXPECT_EQ(Placed(c), Rect(20, 740, 360, 260));
    // Not controlled: the children keep their heights; the column is centred.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    group->childAlignment = TextAnchor::MiddleCenter;
    a->sizeDelta.y = b->sizeDelta.y = c->sizeDelta.y = 100;
    Layout();
    EXPECT_EQ(Placed(a), Rect(20, 10 + (990 - 310) / 2.0f, 360, 100));
}

TEST_F(LayoutTest, HorizontalGroupSharesRoomByFlexibleWidthAndShrinksBackWithIt) {
    GameObject* row = Node("row", {0, 0}, {600, 100});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    RectTransform* one = Child(row, "one", -1, -1, 1);
    RectTransform* two = Child(row, "two", -1, -1, 2);
    RectTransform* fixed = Child(row, "fixed", 90, -1, 0);
    Layout();
    EXPECT_NEAR(Placed(one).width, 170, 1e-3);
    EXPECT_NEAR(Placed(two).width, 340, 1e-3);
    EXPECT_NEAR(Placed(fixed).x, 510, 1e-3);
    EXPECT_FLOAT_EQ(Placed(fixed).height, 100);
    // The row narrows: the flexible children give the room back.
    static_cast<RectTransform*>(row->transform())->sizeDelta.x = 300;
    Layout();
    Layout();
    EXPECT_NEAR(Placed(one).width, 70, 1e-3);
    EXPECT_NEAR(Placed(two).width, 140, 1e-3);
    EXPECT_NEAR(Placed(fixed).x, 210, 1e-3);
    // A content size fitter sizes a list to what its group prefers.
    GameObject* list = Node("list", {0, 0}, {10, 10});
    auto* lg = list->AddComponent<VerticalLayoutGroup>();
    lg->spacing = 10;
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) Child(list, "item" + std::to_string(i), 80, 50);
    Layout();
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(list->transform())->rect().height, 4 * 50 + 3 * 10);
}

}  // namespace
// A control moved to another parent keeping its world place stays where it was drawn, whatever
// the anchor point of the new parent's rectangle, and goes back to its old place when moved back.
TEST_F(LayoutTest, AControlReparentedInPlaceKeepsItsPlaceOnScreen) {
    // A bar hanging from the top edge (its pivot on its own top edge) and a full-screen layer.
    GameObject* bar = Node("bar", {0, 0}, {0, 330});
    auto* barRect = static_cast<RectTransform*>(bar->transform());
    barRect->anchorMin = {0.0f, 1.0f};
    barRect->anchorMax = {1.0f, 1.0f};
    barRect->pivot = {0.5f, 1.0f};
    GameObject* front = GameObject::Create<RectTransform>("front", canvasObject->transform());
    static_cast<RectTransform*>(front->transform())->StretchToParent();
    GameObject* button = Node("button", {460, -60}, {112, 112}, bar->transform());
    Layout();
    const Vector3 before = button->transform()->position();
    button->transform()->SetParent(front->transform(), true);
    Layout();
    Layout();
    EXPECT_NEAR(button->transform()->position().x, before.x, 0.01f);
    EXPECT_NEAR(button->transform()->position().y, before.y, 0.01f);
    button->transform()->SetParent(bar->transform(), true);
    Layout();
    EXPECT_NEAR(button->transform()->position().y, before.y, 0.01f);
    EXPECT_NEAR(static_cast<RectTransform*>(button->transform())->anchoredPosition.y, -60.0f, 0.01f);
}

}  // namespace ui_test
