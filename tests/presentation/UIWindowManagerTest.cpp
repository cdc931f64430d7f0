// The window manager: pop, sub-pop and close, the pop path, hide-mode checks, deactivation,
// the back key and the registry.

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "engine/input/Input.h"

namespace presentation_test {
namespace {

using UIWindowManagerTest = WindowFixture;

// Drives the window manager through its static calls and its instance, using small journal windows
// built by the shared fixture, and checks states, modes, stack, path and events from outside. Time
// moves only when a test steps it, so a check placed straight after a call sees Showing or Hiding,
// and the same check after RunWindows(0.3f) sees Show or Hide. Calls that pass false skip the
// animation and settle at once. Many checks build on the state left by earlier lines of the same
// test, so the order of steps matters.
struct UINever : JournalWindow {
    static constexpr const char* kClassName = "UINever";
};
// Its object is built without the window animation component, so Create has to throw for it and no
// instance comes to exist.
struct UIBare : JournalWindow {
    static constexpr const char* kClassName = "UIBare";
};

// The states in a row are those straight after its call, before time runs. Window A goes Showing
// in row one, has settled at Show when row two pops B, reads Hiding there, and reads Hide in row
// three.
TEST_F(UIWindowManagerTest, PopSubPopAndCloseTable) {
    UIA* a = Make<UIA>();
    UIB* b = Make<UIB>();
    UIC* c = Make<UIC>();
    struct Step {
        const char* what;
        std::function<void()> act;
        Window* current;
        int stack;
        WState a, b, c;
    };
    // Each row starts from what the row before left. A plain pop over A stacks nothing, so closing
    // B leaves no current pop; a sub-pop raises the stack to 1, and closing C takes A off it
    // again.
    const Step steps[] = {
        {"pop A", [] { UIWindowManager::Pop<UIA>(); }, a, 0, WState::Showing, WState::None, WState::None},
        {"pop B over A: A hides, nothing is stacked", [] { UIWindowManager::Pop<UIB>(); }, b, 0, WState::Hiding, WState::Showing, WState::None},
        {"close B: A stays hidden", [] { UIWindowManager::ClosePop(); }, nullptr, 0, WState::Hide, WState::Hiding, WState::None},
        {"pop A again", [] { UIWindowManager::Pop<UIA>(); }, a, 0, WState::Showing, WState::Hide, WState::None},
        {"sub-pop C over A: A is stacked", [] { UIWindowManager::PopSub<UIC>(); }, c, 1, WState::Hiding, WState::Hide, WState::Showing},
        {"close C: A comes back as the current pop", [] { UIWindowManager::ClosePop(); }, a, 0, WState::Showing, WState::Hide, WState::Hiding},
        {"close A", [] { UIWindowManager::ClosePop(); }, nullptr, 0, WState::Hiding, WState::Hide, WState::Hide},
        {"close with no pop does nothing", [] { UIWindowManager::ClosePop(); }, nullptr, 0, WState::Hide, WState::Hide, WState::Hide},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(UIWindowManager::CurrentPop(), s.current);
        EXPECT_EQ(manager->WaittingToPopCount(), s.stack);
        EXPECT_EQ(a->State(), s.a);
        EXPECT_EQ(b->State(), s.b);
        EXPECT_EQ(c->State(), s.c);
        // Lets the running show or hide end; without it the next row would interrupt an animation
        // and its expected states would not hold.
        RunWindows(0.3f);
    }
    // The modes the checks rely on.
    UIWindowManager::Pop<UIA>();
    EXPECT_EQ(a->ShowMode(), WMode::Pop);
    EXPECT_EQ(a->PopFrom, nullptr);
    UIWindowManager::PopSub<UIC>();
    // The sub-pop marks the covered window with its own mode, while the show mode of A stays that
    // of a pop.
    EXPECT_EQ(a->HideMode(), WMode::PopSub);
    EXPECT_EQ(c->ShowMode(), WMode::PopSub);
    EXPECT_EQ(c->PopFrom, a);
    RunWindows(0.3f);
    UIWindowManager::ClosePop();
    EXPECT_EQ(c->HideMode(), WMode::PopSub);
    // A comes back from the stack as a plain pop, so it can be closed like one that was popped
    // directly.
    EXPECT_EQ(a->ShowMode(), WMode::Pop);
    // Popping an active window changes nothing.
    RunWindows(0.3f);
    EXPECT_EQ(UIWindowManager::Pop<UIA>(), a);
    // Show and not Showing: the second Pop did not start the animation again.
    EXPECT_EQ(a->State(), WState::Show);
}

TEST_F(UIWindowManagerTest, PopPathAndRegistry) {
    UIA* a = Make<UIA>();
    Make<UIB>();
    Make<UIC>();
    UIWindowManager::Pop<UIA>();
    UIWindowManager::PopSub<UIB>();
    UIWindowManager::PopSub<UIC>();
    // The path lists the stacked windows, nearest first, and leaves out the current pop, here UIC.
    EXPECT_EQ(manager->GetCurrentPopPath(), "UIB_UIA");
    UIWindowManager::ClearWindowStack();
    EXPECT_EQ(manager->GetCurrentPopPath(), "");
    // Registered names are unique: a second Create returns the window.
    EXPECT_EQ(UIWindowManager::Create<UIA>(), a);
    EXPECT_TRUE(UIWindowManager::HasLoad<UIA>());
    EXPECT_TRUE(manager->HasLoad("UIA"));
    // The name is registered but the class differs, so the typed lookup throws instead of handing
    // out a wrongly typed pointer.
    EXPECT_THROW(UIWindowManager::Get<UIB>("UIA"), std::logic_error);
    EXPECT_THROW(UIWindowManager{}, std::logic_error);
    // A destroyed window counts as gone before Update drops it.
    a->DestoryWindow();
    EXPECT_FALSE(UIWindowManager::HasLoad<UIA>());
    EXPECT_EQ(manager->TryGetWindow("UIA"), nullptr);
    Frames(1);
    // Three windows were made and one destroyed, so UIB and UIC remain.
    EXPECT_EQ(manager->GetUIWindows().size(), 2u);
    // Hide of a class never made makes nothing.
    UIWindowManager::Hide<UINever>();
    EXPECT_FALSE(UIWindowManager::HasLoad<UINever>());
}

TEST_F(UIWindowManagerTest, HideModeMismatchTexts) {
    UIA* a = Make<UIA>();
    UIWindowManager::Pop<UIA>();
    // Pop as show mode with Normal as hide mode is a mismatch, so a direct Hide must refuse.
    a->SetHideMode(WMode::Normal);
    try {
        a->Hide();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // The whole text is compared, spelling included. Its last word follows the show mode:
        // ClosePop for a pop, Hide for a Normal window.
        EXPECT_EQ(std::string(e.what()), "UIA 的显示和隐藏不匹配 ShowMode:Pop HideMode:Normal 应调用App.Instance.CurentState.UI.ClosePop");
    }
    // The check throws before anything changes, so the show is still running.
    EXPECT_EQ(a->State(), WState::Showing);
    UIB* b = Make<UIB>();
    UIWindowManager::Show<UIB>();
    EXPECT_EQ(b->ShowMode(), WMode::Normal);
    try {
        b->Hide();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "UIB 的显示和隐藏不匹配 ShowMode:Normal HideMode:None 应调用App.Instance.CurentState.UI.Hide");
    }
    // A window shown by itself passes with any hide mode; the show mode returns to None.
    UIC* c = Make<UIC>();
    c->SetHideMode(WMode::Pop);
    c->Show(false);
    EXPECT_NO_THROW(c->Hide(false));
    EXPECT_EQ(c->State(), WState::Hide);
    EXPECT_EQ(c->HideMode(), WMode::Pop);
    // Going through the manager sets the hide mode to Normal first, so the window that refused a
    // direct Hide above now accepts it.
    UIWindowManager::Hide<UIB>();
    RunWindows(0.3f);
    EXPECT_EQ(b->ShowMode(), WMode::None);
    EXPECT_EQ(b->HideMode(), WMode::Normal);
}

TEST_F(UIWindowManagerTest, HiddenWindowsDeactivateAtTheNextUpdate) {
    UIA* a = Make<UIA>();
    UIB* b = Make<UIB>();
    b->windowAnimation()->IsTestMode = true;
    a->Show(false);
    b->Show(false);
    EXPECT_TRUE(manager->IsNoUIWindows() == false);
    a->Hide(false);
    b->Hide(false);
    EXPECT_TRUE(a->transform()->gameObject()->activeSelf());
    // The answer follows the window states, not the objects: A is still active here.
    EXPECT_TRUE(manager->IsNoUIWindows());
    manager->Update();
    EXPECT_FALSE(a->transform()->gameObject()->activeSelf());
    EXPECT_TRUE(b->transform()->gameObject()->activeSelf());  // test mode keeps it
    a->Show();
    RunWindows(0.3f);
    a->Hide();
    EXPECT_FALSE(manager->IsNoUIWindows());  // hiding
}

TEST_F(UIWindowManagerTest, WindowMadeInAnotherWindowsTickIsTickedInTheSamePass) {
    UIA* a = Make<UIA>();
    a->Show(false);
    int bTicks = 0;
    a->onUpdate = [&] {
        // Keeps the hook from creating UIB again if A is ticked more than once.
        if (UIWindowManager::HasLoad<UIB>()) return;
        UIB* b = UIWindowManager::Create<UIB>(MakeWindowObject("UIB"));
        b->Show(false);
        b->onUpdate = [&] { ++bTicks; };
    };
    manager->Update();
    // 0 would mean that B waited for the next pass, 2 that it was ticked twice in this one.
    EXPECT_EQ(bTicks, 1);
}

TEST_F(UIWindowManagerTest, BackKeyReachesTheShownPopOneFrameLater) {
    UIA* a = Make<UIA>();
    manager->OnValidateWindowBackKey = [](Window*) { return true; };
    UIWindowManager::Pop<UIA>();
    const auto press = [&] {
        // Press and release go in together, so no key stays held for later steps.
        engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, true));
        engine::Input::Inject(engine::InputEvent::Key(engine::KeyCode::Escape, false));
    };
    // While it shows the press is lost.
    press();
    Frames(1);
    Frames(1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "UIA.OnBackKey"), 0);
    RunWindows(0.3f);
    ASSERT_EQ(a->State(), WState::Show);
    press();
    Frames(1);  // frame k: seen
    // Still 0 although A has reached Show: the earlier press was not kept for later.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "UIA.OnBackKey"), 0);
    Frames(1);  // frame k + 1: delivered
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "UIA.OnBackKey"), 1);
    // Refused by the validator, locked, or without a validator: dropped.
    manager->OnValidateWindowBackKey = [](Window*) { return false; };
    press();
    Frames(2);
    a->LockEvent();
    // Accepts again, so that the lock alone can be the reason the next press is dropped.
    manager->OnValidateWindowBackKey = [](Window*) { return true; };
    press();
    Frames(2);
    a->UnLockEvent();
    manager->OnValidateWindowBackKey = nullptr;
    press();
    Frames(2);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "UIA.OnBackKey"), 1);
}

TEST_F(UIWindowManagerTest, LayersAndEvents) {
    std::vector<std::string> changes;
    manager->OnWindowStateChange.AddListener([&](Window* w) { changes.push_back(w->Name() + ":" + std::to_string(static_cast<int>(w->State()))); });
    int created = 0;
    manager->OnWindowCreate.AddListener([&](engine::Transform*) { ++created; });
    UIA* a = UIWindowManager::Create<UIA>(MakeWindowObject("UIA", "S", {}, UIWindowAnimation::LayerType::Normal));
    UIB* b = Make<UIB>();
    EXPECT_EQ(created, 2);
    EXPECT_EQ(a->transform()->parent(), manager->layerNormal());
    EXPECT_EQ(b->transform()->parent(), manager->layerPopUp());
    a->Show();
    RunWindows(0.3f);
    manager->OnWindowStateValidate = [](Window* w) { return w->Name() != "UIB"; };
    b->Show(false);
    // The numbers are the WState values A passes through, Showing and then Show. B adds no entry,
    // because the validator refused it.
    EXPECT_EQ(changes, (std::vector<std::string>{"UIA:2", "UIA:1"}));
    // Without the animation component nothing is registered.
    EXPECT_THROW(UIWindowManager::Create<UIBare>(engine::GameObject::Create("UIBare")), std::runtime_error);
    EXPECT_FALSE(UIWindowManager::HasLoad<UIBare>());
}

}  // namespace
}  // namespace presentation_test
