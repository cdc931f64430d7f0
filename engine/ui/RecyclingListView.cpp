/*
 * Keeps a scroll view's content as tall as all its rows while cells exist only for rows in or near
 * use. Scroll events, drags, late updates and redraw requests lead to Place, which sizes the
 * content, finds the visible rows, releases the cells outside them, fills the missing ones and
 * positions the cells last. A fill may reveal a new row height, which moves the rows below it, so
 * Place then starts another pass. Measured heights live in m_heights and the row tops derived from
 * them in m_tops; whatever changes a height must set m_topsDirty.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// Rows are at least this tall, so a view never needs more cells than it is high in units.
constexpr float kMinRowHeight = 1.0f;
// Height changes found while placing start the placement again; this bounds the rounds.
constexpr int kMaxPasses = 64;

// Negative, infinite and NaN heights become -1, which callers read as "none stated", while small
// ones are raised: 0.4 gives 1 and -3 gives -1.
float ValidHeight(float h) { return std::isfinite(h) && h >= 0.0f ? std::max(h, kMinRowHeight) : -1.0f; }

// The preferred height an enabled LayoutElement on the object states, or -1.
float ElementHeight(const GameObject* object) {
    if (!object) return -1.0f;
    const auto* element = object->GetComponent<LayoutElement>();
    if (!element || !element->enabled()) return -1.0f;
    return ValidHeight(element->preferredHeight);
}

}  // namespace

// Cells, rows and the pin start from their defaults. onFillCell is not carried over either, so a
// cloned list needs its own.
RecyclingListView::RecyclingListView(const RecyclingListView& other)
    : Component(other),
      scrollRect(other.scrollRect),
      cellTemplate(other.cellTemplate),
      padding(other.padding),
      spacing(other.spacing) {}

// Until this runs, a copied list still refers to the source's scroll view and template.
void RecyclingListView::RemapReferences(const CloneMap& map) {
    scrollRect = map.Map(scrollRect);
    cellTemplate = map.Map(cellTemplate);
}

// Looked up on each call, not cached, so a scroll view assigned later is found. Callers must
// expect null.
ScrollRect* RecyclingListView::Scroll() const {
    if (ScrollRect* s = scrollRect.get()) return s;
    return gameObject() ? gameObject()->GetComponent<ScrollRect>() : nullptr;
}

RectTransform* RecyclingListView::View() const {
    ScrollRect* s = Scroll();
    if (!s) return nullptr;
    if (RectTransform* v = s->viewport.get()) return v;
    return dynamic_cast<RectTransform*>(s->transform());
}

RectTransform* RecyclingListView::Content() const {
    ScrollRect* s = Scroll();
    return s ? s->content.get() : nullptr;
}

// Place and Fill hold pointers and references into m_cells. Room for the largest pool keeps
// push_back from moving the cells under them.
void RecyclingListView::Awake() { m_cells.reserve(kMaxCells); }

void RecyclingListView::OnEnable() {
    if (ScrollRect* s = Scroll()) s->SetEnabled(true);
    Listen(true);
}

void RecyclingListView::OnDisable() {
    Listen(false);
    if (ScrollRect* s = Scroll()) {
        s->StopMovement();
        s->SetEnabled(false);
    }
}

// The listener captures this, so it must not outlive the list.
void RecyclingListView::OnDestroy() { Listen(false); }

// The old subscription is dropped first, from the scroll view it was made on, so repeated calls
// leave at most one listener even after scrollRect has changed.
void RecyclingListView::Listen(bool on) {
    if (ScrollRect* old = m_listening.get(); old && m_listener) old->onValueChanged.RemoveListener(m_listener);
    m_listener = 0;
    m_listening = nullptr;
    if (!on) return;
    if (ScrollRect* s = Scroll()) {
        m_listening = s;
        m_listener = s->onValueChanged.AddListener([this](Vector2) { UpdateCells(); });
    }
}

void RecyclingListView::LateUpdate() {
    // The scroll view may have been linked after the list woke (templates link it last).
    if (m_listening.get() != Scroll()) Listen(true);
    // Also picks up changes that raise no scroll event, such as SetTotalCount, which places
    // nothing itself.
    Place(false);
}

void RecyclingListView::OnBeginDrag(PointerEventData&) { UpdateCells(); }
void RecyclingListView::OnDrag(PointerEventData&) { UpdateCells(); }
void RecyclingListView::OnEndDrag(PointerEventData&) { UpdateCells(); }

void RecyclingListView::UpdateCells() { Place(false); }

// The kept height comes first, then the template's LayoutElement, then its rectangle, then 100. An
// element stating 40 on a rectangle 60 high gives 40; without the element, 60.
float RecyclingListView::TemplateHeight() const {
    if (m_templateHeight > 0.0f) return m_templateHeight;
    const GameObject* t = cellTemplate.get();
    float h = ElementHeight(t);
    if (h < 0.0f && t) {
        if (const auto* rt = dynamic_cast<const RectTransform*>(t->transform())) h = ValidHeight(rt->rect().height);
    }
    return h > 0.0f ? h : 100.0f;
}

void RecyclingListView::SetTotalCount(int count) {
    if (count < 0) count = 0;
    if (count > kMaxRows) {
        Log::Write(LogLevel::Error, "RecyclingListView: " + std::to_string(count) + " rows are refused; " +
                                        std::to_string(kMaxRows) + " are kept");
        count = kMaxRows;
    }
    if (count == m_totalCount) return;
    m_totalCount = count;
    // Surviving rows keep their measured heights and added ones start unmeasured: going from 3 to
    // 5 rows gives rows 3 and 4 the value -1.
    m_heights.resize(static_cast<std::size_t>(count), -1.0f);
    m_tops.resize(static_cast<std::size_t>(count), 0.0f);
    m_topsDirty = true;
    for (Cell& c : m_cells)
        if (c.row >= count) Release(c);
    // Should the row come back later, it may hold other data, so the pinned copy has to be drawn
    // again.
    if (m_pinnedDrawnRow >= count) m_pinnedDrawnRow = -1;
}

// With top padding 10, spacing 5, an estimate of 100 and heights 40, unmeasured and 60, the tops
// are 10, 55 and 160. This walks over every row, hence the dirty flag.
void RecyclingListView::RecomputeTops() {
    if (!m_topsDirty) return;
    // The template's height is read once the list has rows to lay out and kept from then on, so
    // a template that a layout later stretches does not change the rows' estimate.
    if (m_templateHeight <= 0.0f && cellTemplate.get()) m_templateHeight = TemplateHeight();
    const float estimate = TemplateHeight();
    float y = static_cast<float>(padding.top);
    for (int r = 0; r < m_totalCount; ++r) {
        const auto i = static_cast<std::size_t>(r);
        m_tops[i] = y;
        y += (m_heights[i] >= 0.0f ? m_heights[i] : estimate) + spacing;
    }
    m_topsDirty = false;
}

float RecyclingListView::RowHeight(int row) const {
    if (row < 0 || row >= m_totalCount) return 0.0f;
    const float h = m_heights[static_cast<std::size_t>(row)];
    return h >= 0.0f ? h : TemplateHeight();
}

float RecyclingListView::RowTop(int row) {
    RecomputeTops();
    if (row < 0 || m_totalCount == 0) return static_cast<float>(padding.top);
    // Any row past the end gets the place where one more row would start: 160 + 60 + 5 = 225 for
    // the rows traced in RecomputeTops.
    if (row >= m_totalCount) return RowTop(m_totalCount - 1) + RowHeight(m_totalCount - 1) + spacing;
    return m_tops[static_cast<std::size_t>(row)];
}

float RecyclingListView::contentHeight() {
    const float pads = static_cast<float>(padding.vertical());
    if (m_totalCount == 0) return pads;
    // No spacing follows the last row: with top 160, height 60 and bottom padding 10 the content
    // is 230 high.
    return RowTop(m_totalCount - 1) + RowHeight(m_totalCount - 1) + static_cast<float>(padding.bottom);
}

// Both searches need m_tops in ascending order. With tops 10, 55, 160, heights 40, 100, 60 and a
// view from 52 to 152, the first search lands on row 0, whose bottom 50 is above the view, so
// first becomes 1; the second gives last = 1.
bool RecyclingListView::RowsIn(float top, float height, int& first, int& last) {
    RecomputeTops();
    if (m_totalCount == 0 || !(height > 0.0f)) return false;
    const auto begin = m_tops.begin(), end = m_tops.begin() + m_totalCount;
    // The last row starting at or above the view's top; the next one when the view's top falls
    // below its bottom (in the spacing between two rows).
    first = static_cast<int>(std::upper_bound(begin, end, top) - begin) - 1;
    // A view that starts in the top padding, or is pulled above the content, finds no row and
    // begins with row 0.
    if (first < 0) first = 0;
    else if (m_tops[static_cast<std::size_t>(first)] + RowHeight(first) <= top) ++first;
    // The last row starting above the view's bottom.
    last = static_cast<int>(std::lower_bound(begin, end, top + height) - begin) - 1;
    if (last >= m_totalCount) last = m_totalCount - 1;
    return first <= last;
}

// The content's top corner is taken through world space into the view's space, so the result does
// not depend on the content's anchors or pivot. A corner 120 units above the view's top edge gives
// 120; a content pulled below that edge gives a negative offset.
float RecyclingListView::ScrollOffset() const {
    RectTransform* view = View();
    RectTransform* ct = Content();
    if (!view || !ct) return 0.0f;
    Vector3 corners[4];
    ct->GetWorldCorners(corners);
    const Vector3 top = view->worldToLocalMatrix().MultiplyPoint3x4(corners[1]);
    return top.y - view->rect().yMax();
}

void RecyclingListView::MoveContent(float delta) {
    if (delta == 0.0f) return;
    if (ScrollRect* s = Scroll()) s->ShiftContent({0.0f, delta});
}

void RecyclingListView::PrepareContent() {
    RectTransform* ct = Content();
    // Done once for each content object; assigning a different one makes the next placement
    // prepare that.
    if (!ct || m_preparedContent.get() == ct) return;
    // Rows hang from the content's top, so its height grows downwards and its top stays put.
    const float offset = ScrollOffset();
    ct->anchorMin.y = ct->anchorMax.y = 1.0f;
    ct->pivot.y = 1.0f;
    // With anchors and pivot at the top, the anchored y is the distance of the content's top above
    // the view's. Using the offset measured before the anchors changed keeps the list from
    // jumping.
    ct->anchoredPosition.y = offset;
    ct->ApplyLayout();
    m_preparedContent = ct;
}

// sizeDelta.y equals the height only because PrepareContent made the vertical anchors coincide, so
// that has to run first.
void RecyclingListView::SizeContent() {
    RectTransform* ct = Content();
    if (!ct) return;
    const float h = contentHeight();
    if (ct->sizeDelta.y != h) {
        ct->sizeDelta.y = h;
        ct->ApplyLayout();
    }
}

// A free cell is preferred, and a new one is made only when there is none. The erase below may
// shift cells, so pointers from earlier calls must not be kept across this one.
RecyclingListView::Cell* RecyclingListView::Acquire() {
    if (m_cells.capacity() < static_cast<std::size_t>(kMaxCells)) m_cells.reserve(kMaxCells);
    for (Cell& c : m_cells)
        if (c.row < 0 && c.object) return &c;
    // Cells destroyed from outside leave the pool.
    m_cells.erase(std::remove_if(m_cells.begin(), m_cells.end(), [](const Cell& c) { return !c.object; }), m_cells.end());
    GameObject* t = cellTemplate.get();
    RectTransform* ct = Content();
    if (!t || !ct) return nullptr;
    if (static_cast<int>(m_cells.size()) >= kMaxCells) {
        if (!m_capLogged) {
            Log::Write(LogLevel::Error, "RecyclingListView on " + gameObject()->name() + ": more than " +
                                            std::to_string(kMaxCells) + " cells in view; the rest stay empty");
            // Place runs every frame, so the message is written once per list.
            m_capLogged = true;
        }
        return nullptr;
    }
    if (t->activeSelf()) t->SetActive(false);
    GameObject* copy = GameObject::Instantiate(t, ct);
    auto* rect = copy ? dynamic_cast<RectTransform*>(copy->transform()) : nullptr;
    if (!rect) {
        // Without a RectTransform the copy cannot be placed, so it is removed at once and not left
        // under the content.
        if (copy) Object::DestroyImmediate(copy);
        Log::Write(LogLevel::Error, "RecyclingListView on " + gameObject()->name() + ": the cell template is not a UI rectangle");
        return nullptr;
    }
    m_cells.push_back({copy, rect, -1, 0});
    return &m_cells.back();
}

// The object is only hidden and stays in m_cells; row -1 is what marks it as free for Acquire.
void RecyclingListView::Release(Cell& cell) {
    cell.row = -1;
    if (GameObject* o = cell.object.get(); o && o->activeSelf()) o->SetActive(false);
}

// Returns true when the tops are stale and the caller must lay out again. With an estimate of 100,
// a cell stating 140 returns true, and one stating 100 returns false. The pinned copy leaves
// before m_heights is touched, so it never shifts the rows.
bool RecyclingListView::Fill(Cell& cell, int row) {
    // Set before the callback, so that CellForRow already finds this cell while it is being drawn.
    cell.row = row;
    cell.stamp = m_stamp;
    GameObject* o = cell.object.get();
    if (!o) return false;
    if (!o->activeSelf()) o->SetActive(true);
    if (onFillCell) onFillCell(cell.rect, row);
    // The fill may have changed the rows or destroyed the cell.
    if (!cell.object || row >= m_totalCount || &cell == &m_pinned) return false;
    float h = ElementHeight(cell.object.get());
    if (h < 0.0f) h = TemplateHeight();
    // Rows not drawn before counted with the template's height; only a difference moves rows.
    const float before = RowHeight(row);
    // Stored even when equal to the estimate, so the row counts as measured from now on.
    m_heights[static_cast<std::size_t>(row)] = h;
    if (before == h) return false;
    m_topsDirty = true;
    return true;
}

void RecyclingListView::Position(Cell& cell) {
    RectTransform* rt = cell.rect;
    if (!rt || !cell.object) return;
    // Rows are measured downwards but y grows upwards, so a top of 55 becomes an anchored y of
    // -55.
    const float y = -RowTop(cell.row), h = RowHeight(cell.row);
    // A cell that keeps its row is left alone, so a list at rest costs no layout.
    if (rt->anchorMin.y == 1.0f && rt->anchorMax.y == 1.0f && rt->pivot.y == 1.0f && rt->anchoredPosition.y == y &&
        rt->sizeDelta.y == h)
        return;
    rt->anchorMin.y = rt->anchorMax.y = 1.0f;
    rt->pivot.y = 1.0f;
    rt->anchoredPosition.y = y;
    rt->sizeDelta.y = h;
    rt->ApplyLayout();
}

// Each pass fills rows from the top until one changes height, then starts over, because the tops
// and perhaps the visible range are out of date. Cells filled in earlier passes are kept and not
// drawn twice. Positions are set after the last pass, so a cell is not laid out for each interim
// height.
void RecyclingListView::Place(bool redrawAll, int anchor) {
    // A fill callback or a content move can raise the scroll event, whose listener calls back into
    // here.
    if (m_placing) return;
    RectTransform* view = View();
    RectTransform* ct = Content();
    if (!view || !ct) return;
    m_placing = true;
    // Clears the flag on every way out, including an exception thrown by onFillCell.
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_placing};
    PrepareContent();
    // The row at the top of the view when placing began stays where it is on screen.
    if (anchor < 0)
        for (const Cell& c : m_cells)
            if (c.row >= 0 && (anchor < 0 || c.row < anchor)) anchor = c.row;
    const float viewHeight = view->rect().height;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Has to come before the offset is read, as the last pass may have changed the total
        // height.
        SizeContent();
        const float offset = ScrollOffset();
        int first = 0, last = -1;
        if (!RowsIn(offset, viewHeight, first, last)) {
            for (Cell& c : m_cells)
                if (c.row >= 0) Release(c);
            break;
        }
        // Released before filling, so the cells that scrolled out serve the rows that scrolled in
        // during the same pass.
        for (Cell& c : m_cells)
            if (c.row >= 0 && (c.row < first || c.row > last)) Release(c);
        bool again = false;
        // The count is checked again on each step because onFillCell may shrink the list.
        for (int r = first; r <= last && r < m_totalCount && !again; ++r) {
            Cell* cell = nullptr;
            for (Cell& c : m_cells)
                if (c.row == r && c.object) cell = &c;
            // The stamp tells which cells this refresh has already drawn, so a repeated pass skips
            // them.
            if (cell && (!redrawAll || cell->stamp == m_stamp)) continue;
            if (!cell) cell = Acquire();
            if (!cell) break;
            const float before = RowHeight(r);
            if (!Fill(*cell, r)) continue;
            // If row 10 is the anchor and row 9, counted as 100, turns out to be 140, row 10's top
            // drops by 40; moving the content up by 40 cancels that on screen.
            if (anchor >= 0 && r < anchor) MoveContent(RowHeight(r) - before);
            again = true;
        }
        if (!again) break;
    }
    for (Cell& c : m_cells)
        if (c.row >= 0) Position(c);
    // The offset is read afresh, since MoveContent may have changed it during the passes.
    PlacePinned(ScrollOffset(), viewHeight, redrawAll);
}

// The copy is a child of the view, not of the content, so it does not scroll. In a view 300 high
// at offset 500, a row with top 200 gives -300 and sticks to the top edge; one with top 900 and
// height 100 gives 400 to 500 and sticks to the bottom.
void RecyclingListView::PlacePinned(float offset, float viewHeight, bool redrawAll) {
    GameObject* copy = m_pinned.object.get();
    if (m_pinnedRow < 0 || m_pinnedRow >= m_totalCount) {
        if (copy && copy->activeSelf()) copy->SetActive(false);
        return;
    }
    RectTransform* view = View();
    GameObject* t = cellTemplate.get();
    if (!copy) {
        if (!view || !t) return;
        if (t->activeSelf()) t->SetActive(false);
        copy = GameObject::Instantiate(t, view);
        m_pinned = {copy, copy ? dynamic_cast<RectTransform*>(copy->transform()) : nullptr, -1, 0};
        if (!m_pinned.rect) {
            if (copy) Object::DestroyImmediate(copy);
            m_pinned = {};
            return;
        }
        m_pinnedDrawnRow = -1;
    }
    // Read before Fill, which activates the copy; otherwise a copy that has just appeared would
    // not be moved to last sibling below.
    const bool wasShown = copy->activeSelf();
    if (m_pinnedDrawnRow != m_pinnedRow || (redrawAll && m_pinned.stamp != m_stamp)) {
        m_pinnedDrawnRow = m_pinnedRow;
        Fill(m_pinned, m_pinnedRow);
        if (!m_pinned.object) return;
    }
    float h = ElementHeight(m_pinned.object.get());
    if (h < 0.0f) h = TemplateHeight();
    // Where the row itself is, measured down from the view's top.
    const float top = RowTop(m_pinnedRow) - offset;
    const float bottom = top + RowHeight(m_pinnedRow);
    GameObject* o = m_pinned.object.get();
    if (top >= 0.0f && bottom <= viewHeight) {
        if (o->activeSelf()) o->SetActive(false);
        return;
    }
    RectTransform* rt = m_pinned.rect;
    // Anchor and pivot share the edge, so y = 0 glues the copy to it. A row taller than the view
    // that sticks out on both sides goes to the top.
    const float edge = top < 0.0f ? 1.0f : 0.0f;
    rt->anchorMin.y = rt->anchorMax.y = edge;
    rt->pivot.y = edge;
    rt->anchoredPosition.y = 0.0f;
    rt->sizeDelta.y = h;
    if (!o->activeSelf()) o->SetActive(true);
    if (!wasShown) rt->SetAsLastSibling();
    rt->ApplyLayout();
}

void RecyclingListView::RefillCells(int startRow) {
    if (m_totalCount == 0) {
        ClearCells();
        return;
    }
    startRow = std::clamp(startRow, 0, m_totalCount - 1);
    // padding and spacing are public and may have changed without marking the tops, so both refill
    // and refresh force a new sum.
    m_topsDirty = true;
    RectTransform* view = View();
    if (ScrollRect* s = Scroll()) s->StopMovement();
    PrepareContent();
    SizeContent();
    if (view) {
        const float room = std::max(0.0f, contentHeight() - view->rect().height);
        // The end of the list limits the target: with tops 10, 55, 160, content 230 and view 100,
        // row 2 asks for 150 but gets 130.
        const float target = std::clamp(RowTop(startRow) - static_cast<float>(padding.top), 0.0f, room);
        // The move itself places nothing: every row is drawn once, below, in order.
        m_placing = true;
        MoveContent(target - ScrollOffset());
        m_placing = false;
    }
    // Rows above the start that turn out of another height move the content, not the start.
    ++m_stamp;
    Place(true, startRow);
}

// Raising the stamp makes every shown cell out of date once. Rows out of view keep their measured
// heights until they are filled again.
void RecyclingListView::RefreshCells() {
    m_topsDirty = true;
    ++m_stamp;
    Place(true);
}

// Dropping the rows also forgets their heights. The pinned row number stays, so the pin returns
// once the list has that row again.
void RecyclingListView::ClearCells() {
    SetTotalCount(0);
    for (Cell& c : m_cells)
        if (c.row >= 0) Release(c);
    if (GameObject* o = m_pinned.object.get(); o && o->activeSelf()) o->SetActive(false);
    m_pinnedDrawnRow = -1;
    if (ScrollRect* s = Scroll()) s->StopMovement();
    if (View() && Content()) {
        PrepareContent();
        SizeContent();
        m_placing = true;
        MoveContent(-ScrollOffset());
        m_placing = false;
    }
}

// Removing the pin hides the copy at once, while a new row waits for the next placement.
void RecyclingListView::SetPinnedRow(int row) {
    if (row < 0) row = -1;
    if (row == m_pinnedRow) return;
    m_pinnedRow = row;
    m_pinnedDrawnRow = -1;
    if (row < 0)
        if (GameObject* o = m_pinned.object.get(); o && o->activeSelf()) o->SetActive(false);
}

GameObject* RecyclingListView::pinnedCell() const {
    GameObject* o = m_pinned.object.get();
    return o && o->activeSelf() ? o : nullptr;
}

GameObject* RecyclingListView::CellForRow(int row) const {
    // Free cells carry row -1, so without this check a negative row would match one of them.
    if (row < 0) return nullptr;
    for (const Cell& c : m_cells)
        if (c.row == row) return c.object.get();
    return nullptr;
}

void RecyclingListView::VisibleRows(std::vector<int>& out) const {
    out.clear();
    for (const Cell& c : m_cells)
        if (c.row >= 0 && c.object) out.push_back(c.row);
    // Cells are reused in any order, so their order in the pool says nothing about the rows.
    std::sort(out.begin(), out.end());
}

}  // namespace engine
