/*
 * Scrolls a row of pages, slides the tab bar and splits drags between the page view and an inner
 * list. ScrollViewPageDragger picks the receiver from the first movement of a drag;
 * PageView::OnEndDrag then chooses a page and pageTo stores its position as m_targethorizontal.
 * PageView::Update eases the scroll view there and shows just the pages in sight. PageSelector
 * keeps its own curIndex and animates the tabs separately, after Init has worked out their
 * positions.
 */
#include "presentation/windows/PageView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/DotNet.h"
#include "framework/tools/time/Timer.h"

namespace {

// A page counts as reached when the scroll position lies this close to its entry in posList.
constexpr float kAtPage = 0.00005f;
// The part of the horizontal scroll bar its handle covers.
constexpr float kScrollbarSize = 0.334f;

// The map HUD's page view, class-wide.
engine::Ref<PageView>& HudView() {
    static engine::Ref<PageView> view;
    return view;
}

std::string Where(const engine::Component* c) { return c && c->gameObject() ? c->gameObject()->name() : std::string("?"); }

}  // namespace

// ---- PageView --------------------------------------------------------------------------------------

PageView* PageView::HudPageView() { return HudView().get(); }
void PageView::SetHudPageView(PageView* view) { HudView() = view; }

bool PageView::ValueInRange(float targetValue, float value, float range) {
    // range is the full width of the interval, and both ends count: value 10 with range 4 accepts
    // 8 to 12.
    return targetValue >= value - range / 2.0f && targetValue <= value + range / 2.0f;
}

float PageView::Position() const {
    const engine::ScrollRect* scroll = m_scroll.get();
    return scroll ? scroll->horizontalNormalizedPosition() : 0.0f;
}

const float* PageView::PagePosition(int index, const char* what) const {
    // The pointer refers into posList, so it holds only until that vector is changed. A bad index
    // is logged and gives null, which callers must test.
    if (index >= 0 && index < static_cast<int>(posList.size())) return &posList[static_cast<std::size_t>(index)];
    GameDebug::LogError("PageView", std::string(what) + ": page " + std::to_string(index) + " has no entry in posList (" +
                                        std::to_string(posList.size()) + " pages) on " + Where(this));
    return nullptr;
}

void PageView::Start() {
    // Without a scroll view m_scroll stays null and Update returns at once, so the component is
    // idle.
    m_scroll = GetComponent<engine::ScrollRect>();
    if (!m_scroll) {
        GameDebug::LogError("PageView", "no scroll view on " + Where(this));
        return;
    }
    // Five pages side by side, each the size of the view.
    auto* view = dynamic_cast<engine::RectTransform*>(transform());
    engine::RectTransform* content = m_scroll->content.get();
    if (view && content) {
        const engine::Vector2 size = view->size();
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x * kPageCount);
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
        content->ApplyLayout();
        for (int k = 0; k < content->childCount(); ++k) {
            auto* child = dynamic_cast<engine::RectTransform*>(content->GetChild(k));
            if (!child) continue;
            child->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.x);
            child->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.y);
            // The layout places a rectangle from its anchored position: shift that until the
            // local position is the page's.
            child->ApplyLayout();
            // Page k belongs at x = width * (k - 3) and y = 0. With a width of 1000, child 3 sits
            // at 0; child 4, if laid out at x = 150, has its anchored position shifted by 1000 -
            // 150 = 850. The second ApplyLayout puts the shift into effect.
            const engine::Vector3 at = child->localPosition;
            child->anchoredPosition.x += size.x * static_cast<float>(k - 3) - at.x;
            child->anchoredPosition.y -= at.y;
            child->ApplyLayout();
        }
    } else {
        GameDebug::LogError("PageView", "the scroll view on " + Where(this) + " has no content rectangle");
    }
    // The bar's handle shows a third of the bar, whatever the number of pages.
    if (engine::Scrollbar* bar = m_scroll->horizontalScrollbar.get()) bar->SetSize(kScrollbarSize);
    else GameDebug::LogError("PageView", "the scroll view on " + Where(this) + " has no horizontal scroll bar");
    // The pages are the children after the first one of "Contents".
    engine::Transform* contents = AppExtensions::FindTransform(transform(), "Contents");
    for (int i = 0; i < kPageCount; ++i) {
        // Child 0 is skipped, so page i is child i + 1. A missing page leaves a null entry and is
        // logged, and the loop continues with the others.
        engine::Transform* page = contents && i + 1 < contents->childCount() ? contents->GetChild(i + 1) : nullptr;
        controlObjs[static_cast<std::size_t>(i)] = page ? page->gameObject() : nullptr;
        if (!page)
            GameDebug::LogError("PageView", "page " + std::to_string(i) + " (child " + std::to_string(i + 1) +
                                                " of \"Contents\") is missing on " + Where(this));
    }
    if (posList.size() < static_cast<std::size_t>(kPageCount))
        GameDebug::LogError("PageView", "posList holds " + std::to_string(posList.size()) + " of the " +
                                            std::to_string(kPageCount) + " pages on " + Where(this));
}

void PageView::Update() {
    engine::ScrollRect* scroll = m_scroll.get();
    if (!scroll) return;
    float position = scroll->horizontalNormalizedPosition();
    // During a drag the position is left to the scroll view and only read here, so that easing
    // does not pull against the finger.
    if (!m_isDrag) {
        const float dt = engine::Time::deltaTime();
        m_recoverTime += dt;
        // With fastRecover the fraction grows with the time since the last turn; otherwise each
        // frame covers a similar share of the rest. At recoverSpeed 4 and 0.02 s frames, the first
        // way gives 0.08, 0.16, 0.24 and so on up to 1, the second 0.08 each time. The clamp
        // prevents overshooting on a long frame.
        const float f = std::clamp(fastRecover ? m_recoverTime * recoverSpeed : dt * recoverSpeed, 0.0f, 1.0f);
        position += (m_targethorizontal - position) * f;
        scroll->SetHorizontalNormalizedPosition(position);
    }
    // Uses the position just set, so visibility matches what this frame shows.
    UpdateVisibility(position);
}

void PageView::UpdateVisibility(float position) {
    // Page objects exist for the first five entries only.
    const int pages = static_cast<int>(std::min<std::size_t>(posList.size(), kPageCount));
    // This runs every frame, so the flag limits the message to one per view.
    if (posList.size() > static_cast<std::size_t>(kPageCount) && !m_loggedExtraPages) {
        m_loggedExtraPages = true;
        GameDebug::LogError("PageView", "posList holds " + std::to_string(posList.size()) + " entries but there are " +
                                            std::to_string(kPageCount) + " page objects on " + Where(this) +
                                            "; the extra entries show no page");
    }
    std::array<bool, kPageCount> show{};
    bool decided = false;
    for (int i = 0; i < pages; ++i) {
        // A position resting on an entry shows that page alone. Without this first pass the range
        // test below would also show a neighbour, since its bounds are inclusive.
        if (std::abs(position - posList[static_cast<std::size_t>(i)]) < kAtPage) {
            show[static_cast<std::size_t>(i)] = true;
            decided = true;
            break;
        }
    }
    if (!decided) {
        for (int i = 0; i + 1 < pages; ++i) {
            const float a = posList[static_cast<std::size_t>(i)], b = posList[static_cast<std::size_t>(i + 1)];
            // Between two entries both neighbours are visible. With entries 0, 0.25 and 0.5,
            // position 0.3 shows pages 1 and 2. Taking min and max lets the entries run in either
            // direction, and if several pairs match, the last one wins because fill clears the
            // earlier choice.
            if (std::min(a, b) <= position && position <= std::max(a, b)) {
                show.fill(false);
                show[static_cast<std::size_t>(i)] = show[static_cast<std::size_t>(i + 1)] = true;
                decided = true;
            }
        }
    }
    if (!decided) return;  // outside every page: the pages stay as they are
    for (int i = 0; i < kPageCount; ++i)
        AppExtensions::SetActive(controlObjs[static_cast<std::size_t>(i)].get(), show[static_cast<std::size_t>(i)]);
}

void PageView::OnBeginDrag(engine::PointerEventData&) {
    if (m_lockEvent) return;
    // Stops the easing in Update. The position and game time noted next are what OnEndDrag
    // computes the drag speed from.
    m_isDrag = true;
    m_startDragHorizontal = Position();
    m_startTime = Timer::s_currentGameTime;
}

void PageView::OnEndDrag(engine::PointerEventData&) {
    if (m_lockEvent) return;
    // Cleared first, so lastSpeed stays 0 when this drag is too long, or too short in time, to be
    // measured.
    lastSpeed = 0.0f;
    lastTime = 0.0f;
    const float position = Position();
    int page = -1;
    if (dragSpeedCheck) {
        m_endTime = Timer::s_currentGameTime;
        const float d = m_endTime - m_startTime;
        GameDebug::Log("PageView", "SlideDuration:" + FormatFloat(d));
        lastTime = d;
        // A drag that took no game time has no speed; the nearest page decides.
        if (d < maxSpeedCheckTime && d > 0.0f) {
            // A positive moved means the scroll position fell, which turns to the previous page.
            // From 0.50 to 0.44 in 0.1 s, moved is 0.06 and the speed 0.6; if that exceeds
            // dragSpeedLimit, the candidate is curIndex - 1.
            const float moved = m_startDragHorizontal - position;
            const float speed = std::abs(moved / d);
            GameDebug::Log("PageView", "Speed: " + FormatFloat(speed));
            lastSpeed = speed;
            if (speed > dragSpeedLimit) {
                const int candidate = moved > 0.0f ? curIndex - 1 : curIndex + 1;
                // A flick past the first or last page leaves page at -1, so the nearest page is
                // chosen below.
                if (candidate >= 0 && candidate < static_cast<int>(posList.size())) page = candidate;
            }
        }
    }
    if (page < 0) {
        float best = 0.0f;
        for (int i = 0; i < static_cast<int>(posList.size()); ++i) {
            const float distance = std::abs(posList[static_cast<std::size_t>(i)] - position);
            // The first entry is taken unconditionally, and the strict comparison keeps the lower
            // index when two pages are equally near.
            if (page < 0 || distance < best) {
                page = i;
                best = distance;
            }
        }
    }
    // Released before the returns below, so that Update resumes easing even when no page is
    // turned.
    m_isDrag = false;
    if (page < 0) {
        GameDebug::LogError("PageView", "posList is empty on " + Where(this) + "; the drag turns no page");
        return;
    }
    // Here the target is unchanged, and Update carries the view back to it.
    if (page == curIndex) return;
    pageTo(page);
}

void PageView::pageTo(int index) {
    if (index == curIndex) return;
    // Checked before any state changes, so a bad index leaves the current page and target as they
    // were.
    if (!PagePosition(index, "pageTo")) return;
    // Set ahead of the callback, so a nested pageTo to the same index returns at once instead of
    // recursing.
    curIndex = index;
    m_isDrag = false;
    if (onPageChange) onPageChange(index);
    // The callback may have turned the view elsewhere.
    if (const float* target = PagePosition(curIndex, "pageTo")) m_targethorizontal = *target;
    // Restarts the time that fastRecover measures, so the new turn begins with a small step.
    m_recoverTime = 0.0f;
}

void PageView::SetDefaultIndex(int index) {
    // Sets the page without raising onPageChange. The scroll position itself is not touched here;
    // Update moves it towards the new target.
    const float* target = PagePosition(index, "SetDefaultIndex");
    if (!target) return;
    curIndex = index;
    m_targethorizontal = *target;
}

// ---- PageSelector ----------------------------------------------------------------------------------

void PageSelector::PageButton::Open() {
    AppExtensions::SetActive(iconOpen.get(), true);
    AppExtensions::SetActive(iconClose.get(), false);
}

void PageSelector::PageButton::Close() {
    AppExtensions::SetActive(iconOpen.get(), false);
    AppExtensions::SetActive(iconClose.get(), true);
}

void PageSelector::Init() {
    m_boardTrans = dynamic_cast<engine::RectTransform*>(transform());
    if (!m_boardTrans) {
        GameDebug::LogError("PageSelector", "the tab bar " + Where(this) + " is not a rectangle");
        return;
    }
    // The bar is divided into six slots, and the selected tab takes two of them. A width of 600
    // gives slots of 100, line targets 100, 200, 300 and so on, and button targets 50, 150, 250
    // and so on.
    const float width = m_boardTrans->rect().width;
    m_selectBoardWidth = width / 6.0f;
    m_btnOffset = width / 12.0f;
    for (std::size_t i = 0; i < m_lineTarget.size(); ++i) m_lineTarget[i] = m_selectBoardWidth * static_cast<float>(i + 1);
    for (std::size_t i = 0; i < m_btnTarget.size(); ++i)
        m_btnTarget[i] = m_btnOffset + m_selectBoardWidth * static_cast<float>(i);
    for (int i = 0; i < kButtonCount; ++i) {
        const std::string name = "Btn" + std::to_string(i + 1);
        PageButton& b = buttons[static_cast<std::size_t>(i)];
        // Resetting the entry first means a repeated Init keeps no references from an earlier
        // lookup when a button is missing.
        b = PageButton{};
        engine::Transform* t = AppExtensions::FindTransform(transform(), name);
        b.transform = dynamic_cast<engine::RectTransform*>(t);
        if (!b.transform) {
            GameDebug::LogError("PageSelector", "tab button " + name + " is missing below " + Where(this));
            continue;
        }
        b.button = t->gameObject()->GetComponent<engine::Button>();
        b.iconOpen = AppExtensions::FindComponent<engine::Image>(t, "IconOpen");
        b.iconClose = AppExtensions::FindComponent<engine::Image>(t, "IconClose");
    }
    for (int j = 0; j < kLineCount; ++j) {
        const std::string name = "line" + std::to_string(j + 1);
        m_lineTrans[static_cast<std::size_t>(j)] =
            dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(transform(), name));
        if (!m_lineTrans[static_cast<std::size_t>(j)])
            GameDebug::LogError("PageSelector", "separator " + name + " is missing below " + Where(this));
    }
    // Slides the tabs from where they were laid out to the arrangement for the current index; the
    // targets must be filled in by then.
    StartMove();
}

bool PageSelector::CanClickBtn(int index) {
    // Refuses clicks during a slide and on the tab already open. True means the tab slide has
    // started; turning the page is not done here.
    if (m_moving || index == curIndex) return false;
    curIndex = index;
    StartMove();
    return true;
}

void PageSelector::Queue(engine::RectTransform* node, float targetX) {
    if (!node) return;
    // The distance is measured from where the node stands now, so a slide can start from any
    // layout. Null nodes were skipped above.
    const float x = node->anchoredPosition.x;
    m_moveObjects.push_back(MoveObject{node, x, targetX - x});
}

void PageSelector::StartMove() {
    // Update empties m_moveObjects when a slide ends, so a click accepted by CanClickBtn queues
    // into an empty list.
    m_startTime = 0.0f;
    m_moving = true;
    for (int i = 0; i < kButtonCount; ++i) {
        PageButton& b = buttons[static_cast<std::size_t>(i)];
        // Tabs before the selected one keep their own slot, the selected one is centred on a slot
        // boundary, and later ones move one slot on. With a width of 600 and curIndex 2, buttons 0
        // to 3 go to 50, 150, 300 and 450.
        if (i < curIndex) {
            Queue(b.transform.get(), m_btnTarget[static_cast<std::size_t>(i)]);
            b.Close();
        } else if (i == curIndex) {
            Queue(b.transform.get(), m_lineTarget[static_cast<std::size_t>(i)]);
            b.Open();
        } else {
            Queue(b.transform.get(), m_btnTarget[static_cast<std::size_t>(i + 1)]);
            b.Close();
        }
    }
    for (int j = 0; j < kLineCount; ++j)
        Queue(m_lineTrans[static_cast<std::size_t>(j)].get(),
              m_lineTarget[static_cast<std::size_t>(j < curIndex ? j : j + 1)]);
}

void PageSelector::Update() {
    if (!m_moving) return;
    m_startTime += engine::Time::deltaTime();
    if (m_startTime >= moveDuration) {
        // Capping the time makes the last fraction exactly 1, so the nodes end on their targets.
        m_startTime = moveDuration;
        m_moving = false;
    }
    // A slide of no length jumps to its end.
    const float fraction = moveDuration > 0.0f ? m_startTime / moveDuration : 1.0f;
    // Each node moves linearly: from 150 to 300, half the time gives 225. The anchored y is set to
    // 0 as well, and nodes that no longer exist are skipped.
    for (const MoveObject& move : m_moveObjects)
        if (engine::RectTransform* node = move.trans.get())
            node->anchoredPosition = {move.startX + fraction * move.deltaX, 0.0f};
    // The list is emptied after the loop, because the final frame still has to place the nodes.
    if (!m_moving) m_moveObjects.clear();
}

// ---- ScrollViewPageDragger -------------------------------------------------------------------------

void ScrollViewPageDragger::RemapReferences(const engine::CloneMap& map) {
    // Points a cloned dragger at the list inside its own copy, where the map has a counterpart.
    listScrollView = map.Map(listScrollView);
    recyclingListView = map.Map(recyclingListView);
}

void ScrollViewPageDragger::ListBeginDrag(engine::PointerEventData& data) {
    // The list component gets the event before its scroll view, if it implements the handler.
    // Casting a null pointer gives null, so an unset reference is simply skipped.
    if (auto* h = dynamic_cast<engine::IBeginDragHandler*>(recyclingListView.get())) h->OnBeginDrag(data);
    if (engine::ScrollRect* list = listScrollView.get()) list->OnBeginDrag(data);
}

void ScrollViewPageDragger::ListDrag(engine::PointerEventData& data) {
    if (auto* h = dynamic_cast<engine::IDragHandler*>(recyclingListView.get())) h->OnDrag(data);
    if (engine::ScrollRect* list = listScrollView.get()) list->OnDrag(data);
}

void ScrollViewPageDragger::ListEndDrag(engine::PointerEventData& data) {
    if (auto* h = dynamic_cast<engine::IEndDragHandler*>(recyclingListView.get())) h->OnEndDrag(data);
    if (engine::ScrollRect* list = listScrollView.get()) list->OnEndDrag(data);
}

void ScrollViewPageDragger::OnBeginDrag(engine::PointerEventData& data) {
    // The HUD may not exist at the first drag: the lookup is tried again until it finds the view,
    // and until then every drag goes to the list.
    if (!init) {
        pageView = PageView::HudPageView();
        pageScrollView = pageView ? pageView->Scroll() : nullptr;
        init = pageView && pageScrollView;
    }
    // No begin event is sent yet, since the direction is still unknown; OnDrag sends it once the
    // pointer has moved.
    check = false;
    startDragPosition = data.position;
}

void ScrollViewPageDragger::OnDrag(engine::PointerEventData& data) {
    if (!check) {
        const engine::Vector2 delta = data.position - startDragPosition;
        // Practically no movement gives no direction, so the choice waits for the next event.
        if (delta.sqrMagnitude() < 1e-10f) return;
        // Fixed for the rest of the drag, so a gesture that later bends does not change receiver.
        // Equal parts count as vertical: a movement of (5, 5) is not horizontal.
        isHorizontal = std::abs(delta.x) > std::abs(delta.y);
        check = true;
        if (ToPage()) {
            pageView->OnBeginDrag(data);
            pageScrollView->OnBeginDrag(data);
        } else {
            ListBeginDrag(data);
        }
    }
    // The event that settled the direction is also passed on as a drag, so its movement is not
    // lost.
    if (ToPage()) pageScrollView->OnDrag(data);
    else ListDrag(data);
}

void ScrollViewPageDragger::OnEndDrag(engine::PointerEventData& data) {
    if (ToPage()) {
        // The page view reads the scroll position and picks its page before the scroll view
        // handles the end of the drag.
        pageView->OnEndDrag(data);
        pageScrollView->OnEndDrag(data);
    } else {
        ListEndDrag(data);
    }
}
