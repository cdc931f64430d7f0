/*
 * Sends pointer, text and key input through the EventSystem and checks which control reacts. The
 * tests place graphics with Box and Node, add controls to them, and use ScreenOf to turn a point
 * on an object into the screen position that Click, Pointer and Drag expect. Listeners on the
 * controls count or record what arrives, and the assertions compare those records with the input
 * sent. Sibling order matters throughout, since a later sibling lies above an earlier one and is
 * offered the pointer first.
 */
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "tests/engine_ui/UiFixture.h"

namespace ui_test {
namespace {

class EventSystemTest : public UiTest {
protected:
    // The listener keeps the `clicks` pointer, so the counter must live as long as the button can
    // be clicked.
    Button* MakeButton(const std::string& name, Vector2 pos, int* clicks) {
        Image* img = Box(name, pos, {200, 100}, Color::white());
        auto* b = img->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, ClickFiresOnceOnlyWhenPressAndReleaseMeetOnTheButton) {
    int clicks = 0;
    Button* b = MakeButton("ok", {0, 0}, &clicks);
    const Vector2 centre = ScreenOf(b->gameObject());
    Click(centre);
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    Pointer(PointerEvent::Phase::Down, centre);
    // The offset of 300 takes the release well outside the button, so press and release no longer
    // meet on it.
    Pointer(PointerEvent::Phase::Up, centre + Vector2(300, 0));
    EXPECT_EQ(clicks, 1);
    // A press outside that is released on the button does not click it either.
    Pointer(PointerEvent::Phase::Down, centre + Vector2(300, 0));
    Pointer(PointerEvent::Phase::Up, centre);
    EXPECT_EQ(clicks, 1);
    // Not interactable, directly or through a canvas group above it.
    b->interactable = false;
    Click(centre);
    b->interactable = true;
    // The button's own flag is on again by now, so only the group on the canvas can be what stops
    // this click.
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    Click(centre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TopmostGraphicTakesThePointerAndBlockersStopIt) {
    int under = 0, over = 0;
    Button* a = MakeButton("under", {0, 0}, &under);
    MakeButton("over", {50, 0}, &over);  // a later sibling, drawn above
    // The lower button spans -100 to 100 and the upper one -50 to 150, so x = 60 lies on both,
    // while the -60 used further down lies on the lower one alone.
    const Vector2 overlap = ScreenOf(a->gameObject(), {60, 0});
    Click(overlap);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    EXPECT_TRUE(EventSystem::Get().IsOverControl(overlap));
    EXPECT_FALSE(EventSystem::Get().IsOverControl({5, 5}));
    // A non-raycast graphic on top lets the pointer through; a group that blocks nothing too.
    Image* glass = Box("glass", {0, 0}, {1000, 1000}, Color(1, 1, 1, 0.2f));
    glass->raycastTarget = false;
    Click(ScreenOf(a->gameObject(), {-60, 0}));
    EXPECT_EQ(under, 1);
    glass->raycastTarget = true;
    Click(ScreenOf(a->gameObject(), {-60, 0}));
    EXPECT_EQ(under, 1);  // the full-screen graphic catches it
    // The image is still a raycast target here; the group alone makes it let the pointer through.
    glass->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Click(ScreenOf(a->gameObject(), {-60, 0}));
    EXPECT_EQ(under, 2);
    // A canvas with a higher sorting order is hit first.
    GameObject* top = GameObject::Create<RectTransform>("Top");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortingOrder = 10;
    topCanvas->UpdateRootRect();
    int topClicks = 0;
    auto* img = GameObject::Create<RectTransform>("cover", top->transform())->AddComponent<Image>();
    static_cast<RectTransform*>(img->transform())->sizeDelta = {5000, 5000};
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++topClicks; });
    // The same point hit the "over" button before. Its count staying at 1 shows that the cover on
    // the higher canvas took the click.
    Click(overlap);
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(over, 1);
}

// An image that takes touches only on the left half of its rectangle, and says what it was asked.
class LeftHalfImage final : public Image {
public:
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) override {
        ++asked;
        camera = eventCamera;
        Vector2 local;
        // The conversion must succeed before `local` is read. Local x is negative to the left of
        // the pivot, which is the middle when the pivot is centred.
        return EventSystem::ScreenPointToLocalPointInRectangle(*rectTransform(), screenPoint, local) && local.x < 0;
    }
    int asked = 0;
    // Starts as a non-null dummy that is only compared, never dereferenced, so a null found later
    // proves that the filter was called and was given no camera.
    Camera* camera = reinterpret_cast<Camera*>(1);
};

TEST_F(EventSystemTest, AGraphicThatRefusesThePointPassesTheTouchToTheControlBelow) {
    int under = 0, over = 0;
    Button* below = MakeButton("below", {0, 0}, &under);
    // Same position and size as the button below, so only the filter decides which of the two gets
    // a click.
    GameObject* top = Node("shaped", {0, 0}, {200, 100});  // a later sibling, drawn above
    auto* shaped = top->AddComponent<LeftHalfImage>();
    top->AddComponent<Button>()->onClick.AddListener([&] { ++over; });
    const Vector2 left = ScreenOf(top, {-50, 0}), right = ScreenOf(top, {50, 0});
    Click(right);
    EXPECT_EQ(under, 1) << "refused by the shape above: the button below takes it";
    EXPECT_EQ(over, 0);
    EXPECT_EQ(shaped->camera, nullptr) << "an overlay canvas has no event camera";
    Click(left);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
    // Outside its rectangle the filter is not asked at all.
    const int asked = shaped->asked;
    // This point is 200 above or below the centre, outside both shapes, so the count of questions
    // must stay as it was.
    Click(ScreenOf(below->gameObject(), {0, 0}) + Vector2(0, 200));
    EXPECT_EQ(shaped->asked, asked);
    EXPECT_FALSE(EventSystem::Get().IsOverControl(ScreenOf(below->gameObject(), {0, 0}) + Vector2(0, 200)));
}

TEST_F(EventSystemTest, DragGoesToTheHandlerUnderThePressAndCancelsTheClick) {
    int clicks = 0;
    Button* b = MakeButton("b", {0, 0}, &clicks);
    auto* parent = Node("list", {0, 0}, {800, 800})->AddComponent<EventTrigger>();
    // As a child of the list, the button still takes clicks, while a drag begun on it can go up to
    // the parent, which has the drag handlers. The screen position is read after this, since the
    // new parent may move the button.
    b->transform()->SetParent(parent->transform(), false);
    std::vector<std::string> seen;
    parent->Add(EventTriggerType::BeginDrag, [&](PointerEventData&) { seen.push_back("begin"); });
    parent->Add(EventTriggerType::Drag, [&](PointerEventData&) { seen.push_back("drag"); });
    parent->Add(EventTriggerType::EndDrag, [&](PointerEventData&) { seen.push_back("end"); });
    const Vector2 c = ScreenOf(b->gameObject());
    // A move below the drag threshold is still a click.
    Pointer(PointerEvent::Phase::Down, c);
    // Three pixels are too few to start a drag, so the click survives and the list sees nothing.
    Pointer(PointerEvent::Phase::Move, c + Vector2(3, 0), {3, 0});
    Pointer(PointerEvent::Phase::Up, c + Vector2(3, 0));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(seen.empty());
    Drag(c, c + Vector2(0, 60), 3);
    // Three moves give three drag events: the move that begins the drag also counts as a drag, and
    // the release adds the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "drag", "drag", "drag", "end"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ToggleGroupKeepsOneOn) {
    auto* group = Node("group", {0, 0}, {10, 10})->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Image* img = Box("t" + std::to_string(i), {-300.0f + 300.0f * i, 0}, {200, 100}, Color::white());
        auto* check = Box("check", {0, 0}, {50, 50}, Color::green(), img->transform());
        // The check mark lies over the toggle's box; it must not take the pointer itself.
        check->raycastTarget = false;
        auto* t = img->gameObject()->AddComponent<Toggle>();
        t->graphic = check;
        // The starting state is set silently and before the group and listener are attached, so
        // `changes` counts only what the clicks cause.
        t->SetIsOnWithoutNotify(i == 0);
        t->group = group;
        // `i` is captured by value because each listener needs its own index after the loop has
        // moved on.
        t->onValueChanged.AddListener([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(t);
    }
    Click(ScreenOf(toggles[2]->gameObject()));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->graphic->enabled());
    // Turning on the third toggle turns off the first: one notification each, and none for the
    // second, which was off all along.
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
    // The last one on cannot be switched off while the group forbids it.
    Click(ScreenOf(toggles[2]->gameObject()));
    // This second click on the toggle would turn it off if it stood alone; the group keeps it on.
    EXPECT_TRUE(toggles[2]->isOn());
    group->allowSwitchOff = true;
    Click(ScreenOf(toggles[2]->gameObject()));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(EventSystemTest, InputFieldTakesTypedTextWhileFocused) {
    Image* box = Box("field", {0, 0}, {600, 100}, Color::white());
    auto* field = box->gameObject()->AddComponent<InputField>();
    auto* shown = Node("Text", {0, 0}, {600, 100}, box->transform())->AddComponent<Text>();
    shown->raycastTarget = false;
    field->textComponent = shown;
    field->characterLimit = 5;
    std::vector<std::string> values, ended;
    field->onValueChanged.AddListener([&](const std::string& v) { values.push_back(v); });
    field->onEndEdit.AddListener([&](const std::string& v) { ended.push_back(v); });
    EventSystem& es = EventSystem::Get();
    // Nothing has the focus yet, so this text must not reach the field.
    es.OnText("ignored");
    EXPECT_EQ(field->text(), "");
    Click(ScreenOf(box->gameObject()));
    ASSERT_TRUE(field->isFocused());
    es.OnText("ab");
    // Each of these characters takes three bytes in UTF-8, so a limit counted in bytes would
    // already be passed here.
    es.OnText("\xE4\xBD\xA0\xE5\xA5\xBD");  // two CJK characters
    es.OnText("xyz");                       // past the limit of 5 characters
    // Four characters are in the field before "xyz" arrives, so only the x fits; the text is 5
    // characters but 9 bytes long.
    EXPECT_EQ(field->text(), "ab\xE4\xBD\xA0\xE5\xA5\xBDx");
    es.OnKey(KeyCode::Backspace, true, false);
    EXPECT_EQ(field->text(), "ab\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(shown->text, field->text());
    es.OnKey(KeyCode::Return, true, false);
    EXPECT_FALSE(field->isFocused());
    // Return gives up the focus and reports the final text once.
    EXPECT_EQ(ended, (std::vector<std::string>{"ab\xE4\xBD\xA0\xE5\xA5\xBD"}));
    EXPECT_EQ(values.back(), "ab\xE4\xBD\xA0\xE5\xA5\xBD");
    // Number fields drop other characters.
    field->contentType = InputField::ContentType::IntegerNumber;
    // The letter is dropped and the rest closes up, with the leading minus kept. The field has
    // lost the focus by now, so the filter also applies to text set from code.
    field->SetText("-12a3");
    EXPECT_EQ(field->text(), "-123");
}

TEST_F(EventSystemTest, DropdownOpensAListAndChoosesAnOption) {
    Image* box = Box("dropdown", {0, 0}, {400, 100}, Color::white());
    auto* dd = box->gameObject()->AddComponent<Dropdown>();
    auto* caption = Node("Label", {0, 0}, {400, 100}, box->transform())->AddComponent<Text>();
    caption->raycastTarget = false;
    dd->captionText = caption;
    dd->AddOptions({"Easy", "Hard", "Expert"});
    std::vector<int> chosen;
    dd->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    // The caption shows the first option as soon as the options are added, before any choice.
    EXPECT_EQ(caption->text, "Easy");
    Click(ScreenOf(box->gameObject()));
    ASSERT_TRUE(dd->isShown());
    // Items are numbered from 0, so "Item 2" is the third option, "Expert". The check that follows
    // must stop the test on null because the item is used straight away.
    Transform* item = dd->list()->transform()->Find("Item 2");
    ASSERT_NE(item, nullptr);
    Click(ScreenOf(item->gameObject()));
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(caption->text, "Expert");
    EXPECT_FALSE(dd->isShown());
    // 99 becomes 2, the value already chosen, so no further change is reported and `chosen` keeps
    // its single entry.
    dd->SetValue(99);  // clamped to the last option: unchanged
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(chosen.size(), 1u);
}

}  // namespace
}  // namespace ui_test
