// Pointer input from the input module to the controls: events injected as a device delivers them,
// applied by the frame loop, handed to the event system and from there to buttons and scroll views.

#include <gtest/gtest.h>

#include <limits>

#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

class PointerInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Input::Reset();
        Input::Install();
        EventSystem::Install();
    }
    void TearDown() override {
        PointerSink::Current() = nullptr;
        Input::Reset();
        UiTest::TearDown();
    }
    static void Frame() { Engine::Step(1.0f / 60.0f); }
    // One event per frame, as a finger moving over several frames delivers them.
    static void Play(const std::vector<InputEvent>& events) {
        for (const InputEvent& e : events) {
            Input::Inject(e);
            Frame();
        }
        Frame();
    }
};

TEST_F(PointerInputTest, InjectedClickFiresTheButtonOnce) {
    Image* face = Box("ok", {0, 0}, {300, 150}, Color::white());
    int clicks = 0;
    face->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    const Vector2 c = ScreenOf(face->gameObject());
    struct Case {
        const char* what;
        std::vector<std::vector<InputEvent>> frames;  // the events delivered before each frame
        int clicks;
    };
    const Case cases[] = {
        {"press and release in two frames", {{InputEvent::Down(c)}, {InputEvent::Up(c)}}, 1},
        {"press and release inside one frame", {{InputEvent::Down(c), InputEvent::Up(c)}, {}}, 1},
        {"held for a while, wobbling", {{InputEvent::Down(c)}, {InputEvent::Move(c + Vector2(2, 1))}, {}, {}, {InputEvent::Up(c + Vector2(2, 1))}}, 1},
        {"two quick clicks", {{InputEvent::Down(c), InputEvent::Up(c), InputEvent::Down(c), InputEvent::Up(c)}, {}, {}, {}}, 2},
        {"released outside", {{InputEvent::Down(c)}, {InputEvent::Move(c + Vector2(0, 200))}, {InputEvent::Up(c + Vector2(0, 200))}}, 0},
        {"pressed beside it", {{InputEvent::Down(c + Vector2(200, 0))}, {InputEvent::Up(c + Vector2(200, 0))}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        clicks = 0;
        for (const auto& events : k.frames) {
            for (const InputEvent& e : events) Input::Inject(e);
            Frame();
        }
        EXPECT_EQ(clicks, k.clicks);
    }
}

TEST_F(PointerInputTest, DragScrollsAScrollViewAndCancelsTheClickUnderIt) {
    // A 400 x 400 view over a 400 x 1200 column whose top starts at the view's top.
    Image* view = Box("view", {0, 0}, {400, 400}, Color::white());
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    GameObject* contentObj = Node("content", {0, -400}, {400, 1200}, view->transform());
    auto* content = static_cast<RectTransform*>(contentObj->transform());
    scroll->content = content;
    scroll->horizontal = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    int clicks = 0;
    Image* row = Box("row", {0, 500}, {400, 100}, Color::red(), contentObj->transform());
    row->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    std::vector<float> values;
    scroll->onValueChanged.AddListener([&](Vector2 v) { values.push_back(v.y); });
    Layout();
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);

    // Up by 60 screen pixels in steps of 15. The drag begins at the first step (past the drag
    // threshold) and from there the content follows the finger: 45 pixels, 90 canvas units (one
    // canvas unit is half a pixel).
    const Vector2 start = ScreenOf(row->gameObject());
    std::vector<InputEvent> drag{InputEvent::Down(start)};
    for (int i = 1; i <= 4; ++i) drag.push_back(InputEvent::Move(start + Vector2(0, 15.0f * i)));
    drag.push_back(InputEvent::Up(start + Vector2(0, 60)));
    Play(drag);
    EXPECT_NEAR(content->anchoredPosition.y, -400 + 90, 1e-3);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(clicks, 0);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 1.0f - 90.0f / 800.0f, 1e-4);
    // A plain tap on the row is still a click.
    const Vector2 at = ScreenOf(row->gameObject());
    Play({InputEvent::Down(at), InputEvent::Up(at)});
    EXPECT_EQ(clicks, 1);
    // Sideways drags do not move a vertical view; a drag past the end stops at the end.
    Play({InputEvent::Down(at), InputEvent::Move(at + Vector2(80, 0)), InputEvent::Up(at + Vector2(80, 0))});
    EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3);
    EXPECT_NEAR(content->anchoredPosition.y, -400 + 90, 1e-3);
    Play({InputEvent::Down(at), InputEvent::Move(at + Vector2(0, 20)), InputEvent::Move(at + Vector2(0, 420)),
          InputEvent::Up(at + Vector2(0, 420))});
    EXPECT_NEAR(content->anchoredPosition.y, 400, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4);
    EXPECT_EQ(clicks, 1);
}

class ScrollbarTest : public PointerInputTest {
protected:
    struct Bar {
        Scrollbar* bar;
        RectTransform* handle;
    };
    // A 400-wide bar whose handle lies in a sliding area that fills it.
    Bar MakeBar(Vector2 pos) {
        GameObject* barObj = Node("bar", pos, {400, 40});
        GameObject* area = Node("area", {0, 0}, {0, 0}, barObj->transform());
        static_cast<RectTransform*>(area->transform())->StretchToParent();
        GameObject* handleObj = Node("handle", {0, 0}, {0, 0}, area->transform());
        handleObj->AddComponent<Image>();
        auto* bar = barObj->AddComponent<Scrollbar>();
        bar->handleRect = static_cast<RectTransform*>(handleObj->transform());
        return {bar, bar->handleRect.get()};
    }
};

TEST_F(ScrollbarTest, TheHandleCoversItsSizeAtItsValue) {
    Bar b = MakeBar({0, 0});
    struct Case {
        Scrollbar::Direction direction;
        float size, value;
        float from, to;  // the handle's span along the bar, in canvas units from its left or bottom
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Scrollbar::Direction::LeftToRight, 0.25f, 0.0f, 0, 100},
        {Scrollbar::Direction::LeftToRight, 0.25f, 1.0f, 300, 400},
        {Scrollbar::Direction::LeftToRight, 0.334f, 0.75f, 199.8f, 333.4f},
        {Scrollbar::Direction::RightToLeft, 0.25f, 0.0f, 300, 400},
        // Values outside 0..1 are clamped; one that is not a number reads 0.
        {Scrollbar::Direction::LeftToRight, 2.0f, 0.5f, 0, 400},
        {Scrollbar::Direction::LeftToRight, 0.5f, -3.0f, 0, 200},
        {Scrollbar::Direction::LeftToRight, 0.5f, nan, 0, 200},
    };
    for (const Case& c : cases) {
        b.bar->direction = c.direction;
        b.bar->SetSize(c.size);
        b.bar->SetValue(c.value);
        Layout();
        const Rect r = b.handle->rect();
        const float left = b.handle->localPosition.x + r.xMin() + 200.0f;
        EXPECT_NEAR(left, c.from, 0.05f) << c.size << " " << c.value;
        EXPECT_NEAR(left + r.width, c.to, 0.05f) << c.size << " " << c.value;
    }
}

TEST_F(ScrollbarTest, AScrollViewAndItsBarFollowEachOther) {
    // A 400-wide view over a row of 1200, and a bar below it.
    Image* view = Box("view", {0, 100}, {400, 200}, Color::white());
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    GameObject* contentObj = Node("content", {400, 0}, {1200, 200}, view->transform());
    scroll->content = static_cast<RectTransform*>(contentObj->transform());
    scroll->vertical = false;
    scroll->inertia = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Bar b = MakeBar({0, -100});
    b.bar->SetSize(0.25f);
    scroll->horizontalScrollbar = b.bar;
    Layout();
    Frame();
    EXPECT_NEAR(b.bar->value(), 0.0f, 1e-4) << "the content starts at its left end";
    // The content moves: the bar shows where, and its size stays the owner's.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(b.bar->value(), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(b.bar->size(), 0.25f);
    // A drag of the handle by 150 canvas units (the free 300 of the bar at half a pixel each)
    // takes the content to the right end.
    const Vector2 grab = ScreenOf(b.handle->gameObject());
    Play({InputEvent::Down(grab), InputEvent::Move(grab + Vector2(20, 0)), InputEvent::Move(grab + Vector2(75, 0)),
          InputEvent::Up(grab + Vector2(75, 0))});
    EXPECT_NEAR(b.bar->value(), 1.0f, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3);
    EXPECT_FALSE(b.bar->dragging());
}

TEST_F(PointerInputTest, GesturesOverAControlAreFlagged) {
    Image* face = Box("button", {200, 300}, {200, 100}, Color::white());
    face->gameObject()->AddComponent<Button>();
    Image* glass = Box("glass", {-200, 300}, {200, 100}, Color::white());
    glass->raycastTarget = false;  // shown, but not a control
    std::vector<std::pair<std::string, bool>> seen;
    GestureService::onTouchStart.AddListener([&](const Gesture& g) { seen.emplace_back("start", g.isOverGui); });
    GestureService::onTouchEnd.AddListener([&](const Gesture& g) { seen.emplace_back("end", g.isOverGui); });
    GestureService::onTap.AddListener([&](const Gesture& g) { seen.emplace_back("tap", g.isOverGui); });
    for (GameObject* target : {face->gameObject(), glass->gameObject()}) {
        const Vector2 p = ScreenOf(target);
        Play({InputEvent::Down(p), InputEvent::Up(p)});
    }
    using Seen = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(seen, (Seen{{"start", true}, {"end", true}, {"tap", true}, {"start", false}, {"end", false}, {"tap", false}}));
}

}  // namespace
}  // namespace ui_test
