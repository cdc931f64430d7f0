#pragma once
// RecyclingListView: a vertical list of many rows drawn with a few reused cell objects.
//
// It sits beside a ScrollRect (the one on its own object unless `scrollRect` names another) and
// takes over that view's content: the content's height becomes the height of all rows, and the
// rows that lie in the viewport are shown by cells copied from `cellTemplate` (an object kept
// inactive, usually a child of the content). A cell that scrolls out of view goes back to a pool
// and is given the next row that scrolls in, so scrolling makes no new objects once the pool is
// as large as the view needs. Each time a cell takes a row, `onFillCell(cell, row)` draws it; a
// cell that keeps its row is not drawn again until RefreshCells or RefillCells.
//
// Rows are laid out top to bottom, `padding.top` below the content's top and `spacing` apart.
// A row's height is read after its fill from the cell's own LayoutElement (its preferred height
// when set, else the template's height), so rows may differ in height. Rows not yet drawn count
// with the template's height. When a row above the first shown one turns out taller or shorter
// than counted (scrolling up into rows not drawn before), the content is moved by the difference,
// so the rows on screen stay where they are.
//
// One row may be pinned: a floating copy of it (another cell, filled like the others) is kept at
// the top edge of the viewport while the row lies above the view and at the bottom edge while it
// lies below, and hidden while the row itself is wholly in view. -1 removes the pin.
//
// The list places its cells whenever the content moves and once per late frame. A disabled list
// places nothing and disables its scroll view, so it neither scrolls nor recycles. The content is
// expected to be a direct, unscaled child of the viewport, anchored at its top.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

class RecyclingListView final : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Rows and cells beyond these bounds are refused (logged): a list is never asked for more
    // rows than memory holds, nor for more cells than a screen shows.
    static constexpr int kMaxRows = 1000000;
    static constexpr int kMaxCells = 256;

    // The scroll view whose content the list fills; null: the ScrollRect on the list's object.
    Ref<ScrollRect> scrollRect;
    // The object copied for each cell. It is kept inactive.
    Ref<GameObject> cellTemplate;
    RectOffset padding;
    float spacing = 0.0f;
    // Draws a row into a cell: the cell's transform and the row index.
    std::function<void(Transform* cell, int row)> onFillCell;

    RecyclingListView() = default;
    // A copy keeps the settings (mapped onto the copied tree), not the cells or rows.
    RecyclingListView(const RecyclingListView& other);
    void RemapReferences(const CloneMap& map) override;

    int totalCount() const { return m_totalCount; }
    // Sets the number of rows (below 0 reads 0). Cells showing rows past the new end go back to
    // the pool; the others keep their drawing until the next refresh.
    void SetTotalCount(int count);
    // Scrolls so that `startRow` (kept in 0 .. count - 1) is at the top of the view, or as near as
    // the end of the list allows, and draws every shown cell again, top to bottom, then the pinned copy.
    void RefillCells(int startRow = 0);
    // Draws every shown cell again, top to bottom, then the pinned copy; the position stays.
    void RefreshCells();
    // No rows: every cell back to the pool and hidden, the content's height its padding.
    void ClearCells();

    int pinnedRow() const { return m_pinnedRow; }
    // Pins a row (see the file comment); -1 (or any row outside the list) removes the pin. The
    // copy is drawn at the next refill, refresh or placement.
    void SetPinnedRow(int row);
    // The floating copy of the pinned row, or null when there is none or it is hidden.
    GameObject* pinnedCell() const;

    // The cell showing a row, or null when that row is not shown.
    GameObject* CellForRow(int row) const;
    // The rows shown now, top to bottom.
    void VisibleRows(std::vector<int>& out) const;
    // Top of a row below the content's top (its padding included), in content units.
    float RowTop(int row);
    float RowHeight(int row) const;
    float contentHeight();

    // Places the cells for the current scroll position now (the list does it by itself each
    // frame and whenever the content moves).
    void UpdateCells();

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Cell {
        Ref<GameObject> object;
        RectTransform* rect = nullptr;
        int row = -1;
        unsigned stamp = 0;  // the refresh it was last drawn in
    };

    ScrollRect* Scroll() const;
    RectTransform* View() const;
    RectTransform* Content() const;
    // Top of the view below the content's top: how far the list is scrolled.
    float ScrollOffset() const;
    float TemplateHeight() const;
    void RecomputeTops();
    // First and last row that overlap [top, top + height] of the content; false when none do.
    bool RowsIn(float top, float height, int& first, int& last);
    // A cell from the pool, made from the template when the pool is empty; null at the cap.
    Cell* Acquire();
    void Release(Cell& cell);
    // Draws a row into a cell and takes its height; true when the height changed.
    bool Fill(Cell& cell, int row);
    // Places the cells; `anchor` is the row that keeps its place on screen (-1: the top one shown).
    void Place(bool redrawAll, int anchor = -1);
    void PlacePinned(float offset, float viewHeight, bool redrawAll);
    void Position(Cell& cell);
    void SizeContent();
    // Moves the content up (positive) by `delta` content units.
    void MoveContent(float delta);
    void PrepareContent();
    void Listen(bool on);

    std::vector<Cell> m_cells;   // every cell made, shown or pooled
    std::vector<float> m_heights;  // per row; below 0 while not yet measured
    std::vector<float> m_tops;     // per row, valid while !m_topsDirty
    Cell m_pinned;
    int m_totalCount = 0;
    int m_pinnedRow = -1;
    int m_pinnedDrawnRow = -1;  // the row the pinned copy last drew
    float m_templateHeight = -1.0f;
    bool m_topsDirty = true;
    bool m_placing = false;
    bool m_capLogged = false;
    unsigned m_stamp = 1;
    Ref<RectTransform> m_preparedContent;
    Event<Vector2>::ListenerId m_listener = 0;
    Ref<ScrollRect> m_listening;
};

}  // namespace engine
