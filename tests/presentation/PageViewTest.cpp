// The paged main view, its tab bar and the drag router of the lists inside a page.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "framework/tools/time/Timer.h"
#include "presentation/windows/PageView.h"
#include "tests/presentation/PresentationTestSupport.h"

namespace presentation_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 size) {
    auto* go = engine::GameObject::Create<engine::RectTransform>(name, parent);
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    rect->sizeDelta = size;
    return rect;
}

// A view of 200 x 100 over "Contents": a background child and five pages, 0.25 apart.
class PageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        Timer::s_currentGameTime = 0.0f;
        root = Rect("HUDUIWindow", nullptr, {200, 100});
        scroll = root->gameObject()->AddComponent<engine::ScrollRect>();
        scroll->vertical = false;
        scroll->inertia = false;
        scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
        contents = Rect("Contents", root, {200, 100});
        scroll->content = contents;
        Rect("Background", contents, {10, 10});
        for (int i = 0; i < 5; ++i) Rect("Page" + std::to_string(i), contents, {10, 10});
        engine::RectTransform* bar = Rect("Scrollbar", root, {200, 10});
        scroll->horizontalScrollbar = bar->gameObject()->AddComponent<engine::Scrollbar>();
        scroll->horizontalScrollbar->handleRect = Rect("Handle", bar, {10, 10});
        view = root->gameObject()->AddComponent<PageView>();
        view->posList = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
        view->dragSpeedCheck = true;
        view->dragSpeedLimit = 1.0f;
        view->onPageChange = [this](int page) { changes.push_back(page); };
        Frame();  // starts the view
        view->curIndex = 2;
        view->SetDefaultIndex(2);
        scroll->SetHorizontalNormalizedPosition(0.5f);
    }
    void TearDown() override {
        PageView::SetHudPageView(nullptr);
        engine::Engine::Reset();
        Timer::s_currentGameTime = 0.0f;
    }
    void Frame() {
        Timer::s_currentGameTime += kFrame;
        engine::Engine::Step(kFrame);
    }
    // A drag of `seconds` that moves the scroll position by `by`, past the ends too (the content
    // is 800 wider than the view).
    void Swipe(float by, float seconds) {
        view->OnBeginDrag(data);
        Timer::s_currentGameTime += seconds;
        contents->anchoredPosition.x -= by * 800.0f;
        contents->ApplyLayout();
        view->OnEndDrag(data);
    }
    std::string Shown() const {
        std::string s;
        for (const auto& page : view->controlObjs) s += page && page->activeSelf() ? "1" : "0";
        return s;
    }

    engine::RectTransform* root = nullptr;
    engine::RectTransform* contents = nullptr;
    engine::ScrollRect* scroll = nullptr;
    PageView* view = nullptr;
    std::vector<int> changes;
    engine::PointerEventData data;
};

TEST_F(PageViewTest, StartLaysOutFivePagesAndFindsThem) {
    EXPECT_FLOAT_EQ(contents->size().x, 1000.0f);
    EXPECT_FLOAT_EQ(contents->size().y, 100.0f);
    for (int k = 0; k < 6; ++k) {
        auto* child = static_cast<engine::RectTransform*>(contents->GetChild(k));
        EXPECT_FLOAT_EQ(child->size().x, 200.0f);
        EXPECT_FLOAT_EQ(child->localPosition.x, 200.0f * static_cast<float>(k - 3)) << k;
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(view->controlObjs[static_cast<std::size_t>(i)]->name(), "Page" + std::to_string(i));
    // The scroll bar's handle covers a third of it and shows the page in view.
    EXPECT_FLOAT_EQ(scroll->horizontalScrollbar->size(), 0.334f);
    EXPECT_NEAR(scroll->horizontalScrollbar->value(), 0.5f, 1e-4f);
    EXPECT_NEAR(scroll->horizontalScrollbar->handleRect->size().x, 200.0f * 0.334f, 1e-3f);
}

TEST_F(PageViewTest, AFastShortSwipeTurnsOnePageAndSnaps) {
    CapturedLog log;
    // 0.1 in 0.05 s is a speed of 2: the next page, though the nearest is still page 2.
    Swipe(0.1f, 0.05f);
    EXPECT_EQ(view->curIndex, 3);
    EXPECT_EQ(changes, std::vector<int>{3});
    EXPECT_NEAR(view->lastSpeed, 2.0f, 1e-3f);
    EXPECT_NEAR(view->lastTime, 0.05f, 1e-5f);
    EXPECT_EQ(log.Count("SlideDuration:0.05"), 1);
    EXPECT_EQ(log.Count("Speed: 2"), 1);
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-3f);

    // On the last page the candidate is no page: the nearest one (the current) wins and the view
    // snaps back without a change.
    view->pageTo(4);
    for (int i = 0; i < 60; ++i) Frame();
    changes.clear();
    Swipe(0.1f, 0.05f);
    EXPECT_EQ(view->curIndex, 4);
    EXPECT_TRUE(changes.empty());

    // A slow drag is measured but not checked for speed: one line only.
    log.Clear();
    Swipe(-0.1f, 0.5f);
    EXPECT_EQ(log.Count("SlideDuration:"), 1);
    EXPECT_EQ(log.Count("Speed: "), 0);
    EXPECT_EQ(view->curIndex, 4);  // still nearest to 1.0
    EXPECT_FLOAT_EQ(view->lastSpeed, 0.0f);
}

TEST_F(PageViewTest, SnapModes) {
    // The plain mode closes 4/60 of the gap each frame: after 15 frames 0.5 * (14/15)^15 is left.
    view->pageTo(0);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f * std::pow(1.0f - 4.0f / 60.0f, 15.0f), 1e-3f);
    // Fast recovery reaches the target 1 / recoverSpeed seconds after it was set.
    view->fastRecover = true;
    view->pageTo(4);
    for (int i = 0; i < 15; ++i) Frame();
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(PageViewTest, PageToTheCurrentPageDoesNothing) {
    view->fastRecover = true;
    view->pageTo(3);
    for (int i = 0; i < 5; ++i) Frame();
    const float gap = 0.75f - scroll->horizontalNormalizedPosition();
    view->pageTo(3);  // neither the callback nor a restarted snap
    EXPECT_EQ(changes, std::vector<int>{3});
    Frame();
    // The snap time went on from 5 frames (a factor of 0.4), not from 0 (a factor of 0.07).
    EXPECT_NEAR(0.75f - scroll->horizontalNormalizedPosition(), gap * 0.6f, 1e-3f);
    // The callback may turn the view elsewhere: the target follows it.
    view->onPageChange = [this](int) { view->curIndex = 1; };
    view->pageTo(4);
    EXPECT_FLOAT_EQ(view->TargetHorizontal(), 0.25f);
}

TEST_F(PageViewTest, OnlyThePagesInViewAreActive) {
    Frame();
    EXPECT_EQ(Shown(), "00100");
    view->OnBeginDrag(data);  // no snapping meanwhile
    scroll->SetHorizontalNormalizedPosition(0.6f);
    Frame();
    EXPECT_EQ(Shown(), "00110");
    scroll->SetHorizontalNormalizedPosition(0.75f + 0.00004f);
    Frame();
    EXPECT_EQ(Shown(), "00010");
    scroll->SetHorizontalNormalizedPosition(0.1f);
    Frame();
    EXPECT_EQ(Shown(), "11000");
}

TEST_F(PageViewTest, LockedViewsIgnoreDrags) {
    view->LockEvent();
    Swipe(0.1f, 0.05f);
    EXPECT_EQ(view->curIndex, 2);
    view->UnLockEvent();
    Swipe(0.1f, 0.05f);
    EXPECT_EQ(view->curIndex, 3);
    EXPECT_TRUE(PageView::ValueInRange(0.3f, 0.25f, 0.1f));
    EXPECT_FALSE(PageView::ValueInRange(0.31f, 0.25f, 0.1f));
}

TEST_F(PageViewTest, BadPageValuesAreRefusedWithALine) {
    CapturedLog log;
    // A view without a scroll bar starts all the same, with a line.
    engine::RectTransform* bare = Rect("Bare", nullptr, {200, 100});
    auto* bareScroll = bare->gameObject()->AddComponent<engine::ScrollRect>();
    bareScroll->content = Rect("Contents", bare, {200, 100});
    bare->gameObject()->AddComponent<PageView>()->posList = view->posList;
    Frame();
    EXPECT_EQ(log.Count("has no horizontal scroll bar"), 1);
    view->pageTo(7);
    view->SetDefaultIndex(-1);
    EXPECT_EQ(view->curIndex, 2);
    EXPECT_FLOAT_EQ(view->TargetHorizontal(), 0.5f);
    EXPECT_EQ(log.Count("has no entry in posList"), 2);
    // A drag that took no game time has no speed; the nearest page decides.
    Swipe(0.1f, 0.0f);
    EXPECT_EQ(view->curIndex, 2);
    EXPECT_EQ(log.Count("Speed: "), 0);
    // More entries than page objects: the extra ones show nothing, said once.
    view->posList = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    scroll->SetHorizontalNormalizedPosition(0.8f);
    view->OnBeginDrag(data);
    Frame();
    Frame();
    EXPECT_EQ(Shown(), "00001");
    EXPECT_EQ(log.Count("extra entries show no page"), 1);
    // An empty list turns nothing.
    view->posList.clear();
    Swipe(0.1f, 0.05f);
    EXPECT_EQ(log.Count("posList is empty"), 1);
}

// A tab bar 600 wide with five buttons and four separators, anchored at its left edge.
class PageSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        bar = Rect("BottomGroup", nullptr, {600, 100});
        for (int i = 1; i <= 5; ++i) {
            engine::RectTransform* b = Rect("Btn" + std::to_string(i), bar, {90, 90});
            b->anchorMin = b->anchorMax = {0, 0.5f};
            b->gameObject()->AddComponent<engine::Button>();
            Rect("IconOpen", b, {50, 50})->gameObject()->AddComponent<engine::Image>();
            Rect("IconClose", b, {50, 50})->gameObject()->AddComponent<engine::Image>();
        }
        for (int j = 1; j <= 4; ++j) {
            engine::RectTransform* line = Rect("line" + std::to_string(j), bar, {4, 80});
            line->anchorMin = line->anchorMax = {0, 0.5f};
        }
        selector = bar->gameObject()->AddComponent<PageSelector>();
    }
    void TearDown() override { engine::Engine::Reset(); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine::Engine::Step(kFrame);
    }
    std::vector<float> Xs(const char* prefix, int n) const {
        std::vector<float> xs;
        for (int i = 1; i <= n; ++i)
            xs.push_back(static_cast<engine::RectTransform*>(bar->Find(prefix + std::to_string(i)))->anchoredPosition.x);
        return xs;
    }
    bool OpenIcon(int i) const { return selector->buttons[static_cast<std::size_t>(i)].iconOpen->gameObject()->activeSelf(); }

    engine::RectTransform* bar = nullptr;
    PageSelector* selector = nullptr;
};

TEST_F(PageSelectorTest, TheCurrentTabTakesADoubleSlot) {
    selector->curIndex = 2;
    selector->Init();
    EXPECT_TRUE(selector->Moving());
    Run(0.1f);
    // Half way through the slide from 0 every node is at half its target.
    EXPECT_NEAR(Xs("Btn", 5)[4], 275.0f, 0.5f);
    Run(0.15f);
    EXPECT_FALSE(selector->Moving());
    EXPECT_EQ(Xs("Btn", 5), (std::vector<float>{50, 150, 300, 450, 550}));
    EXPECT_EQ(Xs("line", 4), (std::vector<float>{100, 200, 400, 500}));
    EXPECT_TRUE(OpenIcon(2));
    EXPECT_FALSE(OpenIcon(1));
    EXPECT_TRUE(selector->buttons[1].iconClose->gameObject()->activeSelf());

    EXPECT_FALSE(selector->CanClickBtn(2));
    EXPECT_TRUE(selector->CanClickBtn(4));
    EXPECT_FALSE(selector->CanClickBtn(0)) << "a slide is running";
    Run(0.25f);
    EXPECT_EQ(Xs("Btn", 5), (std::vector<float>{50, 150, 250, 350, 500}));
    EXPECT_EQ(Xs("line", 4), (std::vector<float>{100, 200, 300, 400}));
    EXPECT_TRUE(OpenIcon(4));
    EXPECT_FALSE(OpenIcon(2));
}

TEST_F(PageSelectorTest, MissingButtonsAndSeparatorsAreSkipped) {
    engine::GameObject::DestroyImmediate(bar->Find("Btn3")->gameObject());
    engine::GameObject::DestroyImmediate(bar->Find("line2")->gameObject());
    CapturedLog log;
    selector->moveDuration = 0.0f;  // a slide of no length jumps to its end
    selector->Init();
    engine::Engine::Step(kFrame);
    EXPECT_EQ(log.Count("tab button Btn3 is missing"), 1);
    EXPECT_EQ(log.Count("separator line2 is missing"), 1);
    EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(bar->Find("Btn5"))->anchoredPosition.x, 550.0f);
    EXPECT_TRUE(selector->CanClickBtn(0));
}

// The drag router: mostly horizontal drags go to the HUD's page view, the others to its list.
class PageDraggerTest : public PageViewTest {
protected:
    void SetUp() override {
        PageViewTest::SetUp();
        list = Rect("List", view->controlObjs[2]->transform(), {200, 100});
        listScroll = list->gameObject()->AddComponent<engine::ScrollRect>();
        listScroll->content = Rect("Items", list, {200, 400});
        auto* routerObject = Rect("Router", list, {200, 100})->gameObject();
        router = routerObject->AddComponent<ScrollViewPageDragger>();
        router->listScrollView = listScroll;
    }
    void Gesture(engine::Vector2 from, engine::Vector2 to, float seconds) {
        data.position = from;
        router->OnBeginDrag(data);
        router->OnDrag(data);  // no move yet: nothing is decided
        data.position = to;
        router->OnDrag(data);
        Timer::s_currentGameTime += seconds;
        router->OnEndDrag(data);
    }

    engine::RectTransform* list = nullptr;
    engine::ScrollRect* listScroll = nullptr;
    ScrollViewPageDragger* router = nullptr;
};

TEST_F(PageDraggerTest, DragsGoWhereTheyMostlyPoint) {
    // Before the HUD exists every drag goes to the list.
    Gesture({100, 100}, {160, 110}, 0.05f);
    EXPECT_EQ(router->BoundPageView(), nullptr);
    EXPECT_EQ(view->curIndex, 2);

    // Vertical: the list takes it; the page view measures nothing.
    PageView::SetHudPageView(view);
    CapturedLog log;
    Gesture({100, 100}, {100, 160}, 0.05f);
    EXPECT_EQ(router->BoundPageView(), view);
    EXPECT_FALSE(router->Horizontal());
    EXPECT_EQ(log.Count("SlideDuration:"), 0);

    // Horizontal: the page view measures the drag (its log says so) and ends it.
    Gesture({100, 100}, {60, 105}, 0.05f);
    EXPECT_TRUE(router->Horizontal());
    EXPECT_EQ(log.Count("SlideDuration:"), 1);
    EXPECT_FALSE(view->IsDragging());
}

}  // namespace
}  // namespace presentation_test
