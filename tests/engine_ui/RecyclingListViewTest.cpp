// The recycling list: which rows it asks to be drawn, in what order, into how many cells, and
// where it puts them, as the view scrolls, refills, pins a row and meets rows of other heights.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

class RecyclingListViewTest : public UiTest {
protected:
    // A 400 x 400 view whose content is filled from a 400 x 100 cell template.
    void SetUp() override {
        UiTest::SetUp();
        view = Box("view", {0, 0}, {400, 400}, Color::white());
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = static_cast<RectTransform*>(Node("content", {0, 0}, {400, 0}, view->transform())->transform());
        scroll->content = content;
        scroll->horizontal = false;
        scroll->inertia = false;
        scroll->movementType = ScrollRect::MovementType::Clamped;
        cellTemplate = Box("cell", {0, 0}, {400, 100}, Color::red(), content)->gameObject();
        cellTemplate->AddComponent<LayoutElement>();
        list = view->gameObject()->AddComponent<RecyclingListView>();
        list->cellTemplate = cellTemplate;
        list->onFillCell = [this](Transform* cell, int row) {
            fills.push_back(row);
            cells.insert(cell);
            if (heightOf) cell->gameObject()->GetComponent<LayoutElement>()->preferredHeight = heightOf(row);
        };
        Layout();
    }

    static void Frame() { Engine::Step(1.0f / 60.0f); }
    std::vector<int> TakeFills() { return std::exchange(fills, {}); }
    std::vector<int> Visible() const {
        std::vector<int> rows;
        list->VisibleRows(rows);
        return rows;
    }
    // Scrolls the content up by `delta` units (down the list), as a drag does.
    void ScrollBy(float delta) { scroll->ShiftContent({0.0f, delta}); }
    // The top of a row's cell below the view's top, in canvas units.
    float CellTopInView(int row) {
        GameObject* cell = list->CellForRow(row);
        if (!cell) return -1e9f;
        Layout();
        auto* rt = static_cast<RectTransform*>(cell->transform());
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        const Vector3 top = view->transform()->InverseTransformPoint(corners[1]);
        return view->rectTransform()->rect().yMax() - top.y;
    }
    // Objects below the content besides the template: the cells made.
    int CellsMade() const { return content->childCount() - 1; }

    Image* view = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    GameObject* cellTemplate = nullptr;
    RecyclingListView* list = nullptr;
    std::vector<int> fills;
    std::set<Transform*> cells;
    std::function<float(int)> heightOf;
};

TEST_F(RecyclingListViewTest, ScrollingDrawsTheRowsThatComeIntoViewInReusedCells) {
    list->SetTotalCount(10);
    list->RefillCells(0);
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 1000.0f);
    EXPECT_FALSE(cellTemplate->activeSelf());
    EXPECT_EQ(CellsMade(), 4);
    struct Step {
        float by;
        std::vector<int> fills, visible;
    };
    // Rows are 100 high: a view scrolled to s shows the rows overlapping [s, s + 400).
    const Step steps[] = {
        {150, {4, 5}, {1, 2, 3, 4, 5}},     // to 150: row 0 leaves, rows 4 and 5 come
        {250, {6, 7}, {4, 5, 6, 7}},        // to 400: exactly rows 4 to 7
        {-390, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},  // to 10: back up, rows 0 to 3 drawn again
        {-10, {}, {0, 1, 2, 3}},            // to 0: row 4 leaves, nothing to draw
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.by);
        ScrollBy(s.by);
        EXPECT_EQ(TakeFills(), s.fills);
        EXPECT_EQ(Visible(), s.visible);
    }
    // Never more cells than the view needed at once, and the same ones reused.
    EXPECT_EQ(CellsMade(), 5);
    EXPECT_EQ(cells.size(), 5u);
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(CellTopInView(r), 100.0f * r, 1e-3) << r;
    // A frame with nothing moved draws nothing.
    Frame();
    EXPECT_TRUE(TakeFills().empty());
}

TEST_F(RecyclingListViewTest, RefillRefreshAndClear) {
    list->SetTotalCount(10);
    struct Case {
        int start;
        std::vector<int> fills;
        float firstTop;  // where the first drawn row sits below the view's top
    };
    const Case cases[] = {
        {5, {5, 6, 7, 8}, 0},
        // Past what the end allows: the last row ends at the view's bottom.
        {9, {6, 7, 8, 9}, 0},
        {-3, {0, 1, 2, 3}, 0},
        {42, {6, 7, 8, 9}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        list->RefillCells(c.start);
        EXPECT_EQ(TakeFills(), c.fills);
        EXPECT_NEAR(CellTopInView(c.fills.front()), c.firstTop, 1e-3);
    }
    // A refresh draws the shown rows again in place.
    list->RefreshCells();
    EXPECT_EQ(TakeFills(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_NEAR(CellTopInView(6), 0.0f, 1e-3);
    // Fewer rows: those past the end go; the view is pulled back by its scroll view.
    list->SetTotalCount(7);
    EXPECT_EQ(Visible(), (std::vector<int>{6}));
    list->RefillCells(0);
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 1, 2, 3}));
    list->ClearCells();
    EXPECT_EQ(list->totalCount(), 0);
    EXPECT_TRUE(Visible().empty());
    Frame();
    EXPECT_TRUE(TakeFills().empty());
    for (Transform* cell : cells) EXPECT_FALSE(cell->gameObject()->activeSelf());
    // A list without rows refills to nothing; a negative count reads 0.
    list->SetTotalCount(-4);
    list->RefillCells(3);
    EXPECT_TRUE(TakeFills().empty());
}

TEST_F(RecyclingListViewTest, APinnedRowFloatsAtTheEdgeItLeavesBy) {
    list->SetTotalCount(20);
    list->SetPinnedRow(15);
    list->RefillCells(0);
    // The visible rows, then the floating copy.
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 1, 2, 3, 15}));
    GameObject* copy = list->pinnedCell();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), view->transform());
    EXPECT_EQ(copy->transform()->GetSiblingIndex(), view->transform()->childCount() - 1) << "drawn over the rows";
    auto* rt = static_cast<RectTransform*>(copy->transform());
    EXPECT_FLOAT_EQ(rt->anchorMin.y, 0.0f) << "row 15 is below the view: the copy sits at its bottom";
    struct Step {
        float to;  // scroll position
        bool shown;
        float edge;  // anchor of the copy when shown: 0 bottom, 1 top
    };
    const Step steps[] = {
        {1150, true, 0},    // row 15 (1500 to 1600) is partly below the view (1150 to 1550)
        {1200, false, 0},   // wholly in view: the row itself is enough
        {1500, false, 0},   // at the view's top
        {1550, true, 1},    // partly above
        {1200, false, 0},   // back in view
    };
    float at = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.to);
        ScrollBy(s.to - at);
        at = s.to;
        EXPECT_EQ(list->pinnedCell() != nullptr, s.shown);
        if (s.shown) {
            EXPECT_FLOAT_EQ(rt->anchorMin.y, s.edge);
        }
    }
    // The copy is drawn once for its row, not on every move.
    const std::vector<int> drawn = TakeFills();
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 15), 1) << "row 15 drawn once, by its own cell";
    // Another pin draws the copy for its row at the next placement; -1 removes it.
    list->SetPinnedRow(0);
    Frame();
    EXPECT_EQ(TakeFills(), (std::vector<int>{0}));
    EXPECT_NE(list->pinnedCell(), nullptr);
    list->SetPinnedRow(-1);
    EXPECT_EQ(list->pinnedCell(), nullptr);
    // A pinned row past the end shows no copy.
    list->SetPinnedRow(19);
    list->SetTotalCount(10);
    list->RefillCells(0);
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list->pinnedCell(), nullptr);
}

TEST_F(RecyclingListViewTest, RowsTakeTheHeightTheirFillGivesThem) {
    // Even rows 100 high, odd rows 200, the template 100.
    heightOf = [](int row) { return row % 2 == 0 ? 100.0f : 200.0f; };
    list->spacing = 0;
    list->SetTotalCount(10);
    list->RefillCells(0);
    // Row 1 is taller than counted, so row 3 no longer reaches into the view.
    EXPECT_EQ(TakeFills(), (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(CellTopInView(2), 300.0f, 1e-3);
    EXPECT_FLOAT_EQ(list->RowHeight(1), 200.0f);
    // Rows 3 to 5 still count 100 each: row 6 starts at 700.
    list->RefillCells(6);
    EXPECT_EQ(TakeFills(), (std::vector<int>{6, 7, 8}));
    EXPECT_NEAR(CellTopInView(6), 0.0f, 1e-3);
    // Up by 100 brings row 5 in, which turns out 200 high: the content moves with it so that
    // row 6 stays where the scroll put it, 100 below the view's top.
    ScrollBy(-100);
    EXPECT_EQ(TakeFills(), (std::vector<int>{5}));
    EXPECT_NEAR(CellTopInView(6), 100.0f, 1e-3);
    EXPECT_NEAR(CellTopInView(5), -100.0f, 1e-3);
    EXPECT_FLOAT_EQ(list->RowTop(6), 800.0f);
    // Padding and spacing place the rows; the content holds them all.
    heightOf = [](int) { return 100.0f; };
    list->padding.top = 20;
    list->padding.bottom = 30;
    list->spacing = 10;
    list->ClearCells();
    list->SetTotalCount(3);
    list->RefillCells(0);
    EXPECT_NEAR(CellTopInView(0), 20.0f, 1e-3);
    EXPECT_NEAR(CellTopInView(2), 20.0f + 2 * 110.0f, 1e-3);
    EXPECT_FLOAT_EQ(content->sizeDelta.y, 20.0f + 3 * 100.0f + 2 * 10.0f + 30.0f);
}

TEST_F(RecyclingListViewTest, ADisabledListNeitherScrollsNorDraws) {
    list->SetTotalCount(10);
    list->RefillCells(0);
    TakeFills();
    list->SetEnabled(false);
    EXPECT_FALSE(scroll->enabled());
    ScrollBy(300);
    Frame();
    EXPECT_TRUE(TakeFills().empty());
    list->SetEnabled(true);
    EXPECT_TRUE(scroll->enabled());
    Frame();
    EXPECT_EQ(TakeFills(), (std::vector<int>{4, 5, 6}));
}

}  // namespace
}  // namespace ui_test
