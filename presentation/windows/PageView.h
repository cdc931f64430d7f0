#pragma once
// The swipeable main screen: a horizontal scroll view cut into pages that snap into place, the
// tab bar below it whose buttons slide apart so the current tab is twice as wide, and the drag
// router on vertical lists inside a page.
//
// PageView sits on the object of a scroll view. posList holds each page's horizontal normalised
// scroll position; after a drag the view snaps to the nearest page, or, with dragSpeedCheck, a
// short fast swipe turns one page even when the nearest page is still the current one. Only the
// page objects in view are active. The speed rule reads the game clock (Timer).
//
// PageSelector lays five buttons ("Btn1".."Btn5", each with "IconOpen" and "IconClose") and four
// separators ("line1".."line4") along its own rectangle of width W in slots of W/6: the current
// button takes a double slot. Every change slides all of them linearly over moveDuration.
//
// ScrollViewPageDragger sits on a vertical list inside a page and hands each drag gesture to the
// page view (mostly horizontal) or to its own list (mostly vertical). It finds the page view
// through PageView::HudPageView(), which the map HUD sets when it is created.

#include <array>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class PageView : public engine::Component, public engine::IBeginDragHandler, public engine::IEndDragHandler {
public:
    static constexpr int kPageCount = 5;

    // Editor values.
    std::vector<float> posList;
    int curIndex = 0;
    float recoverSpeed = 4.0f;
    bool fastRecover = false;
    bool dragSpeedCheck = false;
    float dragSpeedLimit = 0.0f;
    float maxSpeedCheckTime = 0.2f;

    std::function<void(int)> onPageChange;
    // Speed and duration of the last drag measured by the speed rule (0 otherwise).
    float lastSpeed = 0.0f;
    float lastTime = 0.0f;
    std::array<engine::Ref<engine::GameObject>, kPageCount> controlObjs;

    // The map HUD's page view, read by the drag routers of its lists; null before the HUD exists.
    static PageView* HudPageView();
    static void SetHudPageView(PageView* view);

    void pageTo(int index);
    // Current page and snap target without the callback and without restarting the snap.
    void SetDefaultIndex(int index);
    void LockEvent() { m_lockEvent = true; }
    void UnLockEvent() { m_lockEvent = false; }
    bool IsLocked() const { return m_lockEvent; }
    bool IsDragging() const { return m_isDrag; }
    float TargetHorizontal() const { return m_targethorizontal; }

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    engine::ScrollRect* Scroll() const { return m_scroll.get(); }
    static bool ValueInRange(float targetValue, float value, float range);

protected:
    void Start() override;
    void Update() override;

private:
    float Position() const;
    // The posList entry of a page, or null (with an error line) for an index outside it.
    const float* PagePosition(int index, const char* what) const;
    void UpdateVisibility(float position);

    engine::Ref<engine::ScrollRect> m_scroll;
    bool m_isDrag = true;
    float m_recoverTime = 0.0f;
    float m_startDragHorizontal = 0.0f;
    float m_targethorizontal = 0.0f;
    float m_startTime = 0.0f;
    float m_endTime = 0.0f;
    bool m_lockEvent = false;
    bool m_loggedExtraPages = false;
};

class PageSelector : public engine::Component {
public:
    static constexpr int kButtonCount = 5;
    static constexpr int kLineCount = 4;

    struct PageButton {
        engine::Ref<engine::RectTransform> transform;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> iconOpen;
        engine::Ref<engine::Image> iconClose;
        void Open();
        void Close();
    };
    struct MoveObject {
        engine::Ref<engine::RectTransform> trans;
        float startX = 0.0f;
        float deltaX = 0.0f;
    };

    // Editor values.
    float moveDuration = 0.2f;
    int curIndex = 2;

    std::array<PageButton, kButtonCount> buttons;

    void Init();
    // False while a slide runs or for the current tab; otherwise makes the tab current, starts
    // the slide and answers true.
    bool CanClickBtn(int index);
    void StartMove();
    bool Moving() const { return m_moving; }
    float LineTarget(int i) const { return m_lineTarget[static_cast<std::size_t>(i)]; }
    float ButtonTarget(int i) const { return m_btnTarget[static_cast<std::size_t>(i)]; }

protected:
    void Update() override;

private:
    void Queue(engine::RectTransform* node, float targetX);

    float m_startTime = 0.0f;
    float m_selectBoardWidth = 0.0f;
    float m_btnOffset = 0.0f;
    engine::Ref<engine::RectTransform> m_boardTrans;
    std::array<float, 5> m_lineTarget{};
    std::array<float, 6> m_btnTarget{};
    std::vector<MoveObject> m_moveObjects;
    std::array<engine::Ref<engine::RectTransform>, kLineCount> m_lineTrans;
    bool m_moving = false;
};

class ScrollViewPageDragger : public engine::Component,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
public:
    // Editor values: the list's scroll view and its recycling list control (any component that
    // takes drag events), each optional.
    engine::Ref<engine::ScrollRect> listScrollView;
    engine::Ref<engine::Component> recyclingListView;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    bool Horizontal() const { return isHorizontal; }
    PageView* BoundPageView() const { return pageView.get(); }

    ScrollViewPageDragger() = default;
    ScrollViewPageDragger(const ScrollViewPageDragger&) = default;
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void ListBeginDrag(engine::PointerEventData& data);
    void ListDrag(engine::PointerEventData& data);
    void ListEndDrag(engine::PointerEventData& data);
    bool ToPage() const { return isHorizontal && pageView && pageScrollView; }

    engine::Ref<PageView> pageView;
    engine::Ref<engine::ScrollRect> pageScrollView;
    bool init = false;
    bool check = false;
    bool isHorizontal = false;
    engine::Vector2 startDragPosition;
};
