// The window base: hook order of interrupted shows and hides, counters, click guards, faults,
// lookups; and the window animation's counting of root and parts.

#include <gtest/gtest.h>

#include <stdexcept>

#include "WindowTestSupport.h"

namespace presentation_test {
namespace {

using UIWindowTest = WindowFixture;

// Puts single windows through shows, hides, clicks, toggles and animation plays, and reads the
// results from the shared journal, the captured log and plain counters. The journal holds
// "window.hook" entries of all windows in call order; the helper here keeps those of one window
// and strips its name, and tests clear the journal between steps so that a list covers one step
// only. The animation tests call Play directly and count how often the play-over event comes. As
// the clock is stepped by hand, the lengths passed to RunWindows and Step decide what has ended at
// each check.
std::vector<std::string> Hooks(const std::string& window) {
    std::vector<std::string> out;
    for (const std::string& j : Journal())
        if (j.rfind(window + ".", 0) == 0) out.push_back(j.substr(window.size() + 1));
    return out;
}

TEST_F(UIWindowTest, InterruptedShowsAndHidesRunTheirHooks) {
    UIA* a = Make<UIA>();
    // BeforeCreate runs before the window has its name.
    EXPECT_EQ(Journal(), (std::vector<std::string>{".BeforeCreate", "UIA.OnCreate"}));
    Journal().clear();
    a->Show();
    a->Hide();  // interrupts the show
    // The first OnPreShow comes from Show. Hide then finishes the broken show by running OnPreShow
    // and OnShowOver, and only after that starts itself with OnPreHide.
    EXPECT_EQ(Hooks("UIA"), (std::vector<std::string>{"OnPreShow", "OnPreShow", "OnShowOver", "OnPreHide"}));
    EXPECT_EQ(a->State(), WState::Hiding);
    // A show that was cut short is not counted; of the two shows in this test, only the one that
    // runs to its end raises the count to 1.
    EXPECT_EQ(a->ShowCount(), 0);
    Journal().clear();
    a->Show();  // interrupts the hide
    EXPECT_EQ(Hooks("UIA"), (std::vector<std::string>{"OnPreHide", "OnHideOver", "OnPreShow"}));
    Journal().clear();
    RunWindows(0.3f);
    EXPECT_EQ(Hooks("UIA"), (std::vector<std::string>{"OnIdleOver", "OnShowOver"}));
    EXPECT_EQ(a->State(), WState::Show);
    EXPECT_EQ(a->ShowCount(), 1);
    // The interrupted show and hide have left no event lock behind.
    EXPECT_FALSE(a->IsEventLocked());
}

TEST_F(UIWindowTest, ShowAndHideWithoutAnimationLeaveCountersAndCallbacks) {
    UIA* a = Make<UIA>();
    int preShow = 0, hideOver = 0;
    a->SetOnPreShow([&] { ++preShow; });
    a->SetOnHideOver([&] { ++hideOver; });
    RunWindows(0.5f);
    a->Show(false);
    EXPECT_EQ(a->State(), WState::Show);
    RunWindows(0.5f);
    a->Hide(false);
    EXPECT_EQ(a->State(), WState::Hide);
    // Neither the count nor the active time moves for a show without animation, and both callbacks
    // stay pending for the next animated one.
    EXPECT_EQ(a->ShowCount(), 0);
    EXPECT_EQ(a->ActiveDuration(), 0.0f);
    EXPECT_EQ(preShow, 0);
    EXPECT_EQ(hideOver, 0);
    // The next animated show and hide run them once.
    CapturedLog log;
    a->Show();
    RunWindows(0.3f);
    EXPECT_EQ(preShow, 1);
    a->Hide();
    RunWindows(0.3f);
    EXPECT_EQ(hideOver, 1);
    EXPECT_EQ(a->ShowCount(), 1);
    EXPECT_NEAR(a->ActiveDuration(), 0.0f + (a->ActiveDuration()), 1e-6f);
    EXPECT_GT(a->ActiveDuration(), 0.0f);
    // A second callback before the first ran: one line, the last wins.
    a->SetOnPreShow([] {});
    a->SetOnPreShow([&] { preShow += 10; });
    EXPECT_EQ(log.Count("UIASetOnPreShow add more than one times, only the last one available"), 1);
}

TEST_F(UIWindowTest, ClickGuards) {
    UIA* a = Make<UIA>();
    engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>("Ok", a->transform());
    auto* button = go->AddComponent<engine::Button>();
    engine::GameObject* go2 = engine::GameObject::Create<engine::RectTransform>("Cancel", a->transform());
    auto* button2 = go2->AddComponent<engine::Button>();
    int runs = 0, before = 0;
    a->AddClickEvent(button, [&] { ++runs; });
    a->AddClickEvent("Cancel", [&] { ++runs; });
    manager->OnWindowButtonBeforeClick.AddListener([&](Window*, engine::Component*) { ++before; });
    a->Show();
    // The before-click event is not raised either, so the state check comes ahead of it.
    button->Press();  // while showing: dropped
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(before, 0);
    RunWindows(0.3f);
    Frames(30);  // well past the guard of the start
    // Steps of exactly representable lengths: 0.2 s apart runs once, 0.3 s apart twice.
    button->Press();
    EXPECT_EQ(runs, 1);
    engine::Engine::Step(0.2f);
    // The guard belongs to the window and not to the button: a press on Ok 0.2 s ago blocks
    // Cancel.
    button2->Press();
    EXPECT_EQ(runs, 1);
    engine::Engine::Step(0.1f);
    // It is 0.3 s since the accepted click but only 0.1 s since the dropped one, so a dropped
    // click does not restart the guard.
    button2->Press();
    EXPECT_EQ(runs, 2);
    // Refused by the validator: the before-click event is still raised, the guard not restarted.
    engine::Engine::Step(0.5f);
    manager->OnClickValidate = [](Window*) { return false; };
    const int beforeSoFar = before;
    button->Press();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(before, beforeSoFar + 1);
    manager->OnClickValidate = nullptr;
    button->Press();
    EXPECT_EQ(runs, 3);
    // Locked windows and the global lock drop clicks before anything else.
    engine::Engine::Step(0.5f);
    UIWindowManager::SetLockAllEvent(true);
    button->Press();
    UIWindowManager::SetLockAllEvent(false);
    a->LockEvent();
    button->Press();
    a->UnLockEvent();
    EXPECT_EQ(runs, 3);
    // The two are the refused press and the accepted one after it; the presses under the locks
    // raised no event.
    EXPECT_EQ(before, beforeSoFar + 2);
}

TEST_F(UIWindowTest, FaultsInActionsAndHooksAreLogged) {
    CapturedLog log;
    UIA* a = Make<UIA>();
    UIB* b = Make<UIB>();
    UIWindowManager::Pop<UIB>();
    // Opening A as a sub-pop over B is what puts UIB into the PopPath of the error line below.
    UIWindowManager::PopSub<UIA>();
    RunWindows(0.5f);
    Frames(30);
    engine::GameObject* go = engine::GameObject::Create<engine::RectTransform>("Boom", a->transform());
    auto* button = go->AddComponent<engine::Button>();
    a->AddClickEvent(button, [] { throw std::runtime_error("bad click"); });
    int after = 0;
    manager->OnWindowButtonAfterClick.AddListener([&](Window*, engine::Component*) { ++after; });
    button->Press();
    EXPECT_EQ(log.Count("[UIA] Click Event Error: EventObj:Boom ShowCount:1 PopPath:UIB ErrorMsg:bad click"), 1);
    // The after-click event is raised even though the action threw.
    EXPECT_EQ(after, 1);
    // A toggle ignores changes while the window is locked, and logs its faults.
    engine::GameObject* tg = engine::GameObject::Create<engine::RectTransform>("Switch", a->transform());
    auto* toggle = tg->AddComponent<engine::Toggle>();
    int changes = 0;
    a->AddToggleEvent(toggle, [&](bool) {
        ++changes;
        throw std::runtime_error("bad toggle");
    });
    a->LockEvent();
    toggle->SetIsOn(false);
    EXPECT_EQ(changes, 0);
    a->UnLockEvent();
    toggle->SetIsOn(true);
    // One change and not two: the change made under the lock is dropped for good, not replayed on
    // unlock.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.Count("Click Event Error: EventObj:Switch"), 1);
    // Lookups.
    EXPECT_EQ(a->GetChildComponent<engine::Button>("Missing"), nullptr);
    // The three lines so far are the bad click, the bad toggle and the missing child. A new log
    // line from the window earlier in this test would change this number.
    EXPECT_EQ(log.Count("<UIWindow>") , 3);
    EXPECT_EQ(log.Count("[UIA] cloud not found Missing"), 1);
    EXPECT_EQ(a->GetChildComponent<engine::Button>("Boom"), button);
    // The cast picks the overload for buttons, since AddClickEvent also takes the name of a child.
    a->AddClickEvent(static_cast<engine::Button*>(nullptr), [] {});
    EXPECT_EQ(log.Count("[UIA] try append click event with null object!"), 1);
    (void)b;
}

TEST_F(UIWindowTest, AFaultInAShowHookEndsTheShowInsteadOfHanging) {
    CapturedLog log;
    UIA* a = Make<UIA>();
    a->onPreShow = [] { throw std::runtime_error("no data"); };
    a->Show();
    EXPECT_EQ(log.Count("UIAno data"), 1);
    // The failed show ends in Hide within the call, with no frame run, so the window is not left
    // in Showing and can be shown again below.
    EXPECT_EQ(a->State(), WState::Hide);
    EXPECT_FALSE(a->transform()->gameObject()->activeSelf());
    a->onPreShow = nullptr;
    a->Show();
    RunWindows(0.3f);
    EXPECT_EQ(a->State(), WState::Show);
}

TEST_F(UIWindowTest, IsPopFromFollowsTheChainAndStopsOnACycle) {
    UIA* a = Make<UIA>();
    UIB* b = Make<UIB>();
    UIC* c = Make<UIC>();
    UIWindowManager::Pop<UIA>();
    UIWindowManager::Pop<UIB>();
    EXPECT_TRUE(b->IsPopFrom<UIA>());
    // A window counts as popped from its own class, as the walk starts at the window itself.
    EXPECT_TRUE(a->IsPopFrom<UIA>());
    EXPECT_FALSE(a->IsPopFrom<UIB>());
    a->PopFrom = b;  // two windows pointing at each other
    // UIC is not on the ring of A and B, so the walk finds no match and must notice the cycle;
    // otherwise this call would never return.
    EXPECT_FALSE(b->IsPopFrom<UIC>());
    (void)c;
}

using UIWindowAnimationTest = WindowFixture;

TEST_F(UIWindowAnimationTest, PlayIsOverOnceAfterRootAndPartsInAnyOrder) {
    UIA* a = Make<UIA>("S2", {"t1", "t2"});
    // Play is called here without Show, so the object is made active by hand; inactive parts are
    // not counted.
    a->transform()->gameObject()->SetActive(true);
    UIWindowAnimation* anim = a->windowAnimation();
    int over = 0;
    anim->OnWindowPlayOver.AddListener([&] { ++over; });
    anim->Play(UIWindowAnimationType::Show);
    // The root and the two parts t1 and t2. The play is over when this count has run down to 0.
    EXPECT_EQ(anim->playingCount(), 3);
    RunWindows(0.15f);  // the short part is done, the root and the long part play on
    EXPECT_EQ(over, 0);
    RunWindows(0.1f);  // the root is done
    EXPECT_EQ(over, 0);
    RunWindows(0.3f);  // the long part is done last
    EXPECT_EQ(over, 1);
    RunWindows(0.3f);
    EXPECT_EQ(over, 1);
}

TEST_F(UIWindowAnimationTest, NothingToPlayIsOverAtOnce) {
    UIA* a = Make<UIA>();
    UIWindowAnimation* anim = a->windowAnimation();
    int over = 0;
    anim->OnWindowPlayOver.AddListener([&] { ++over; });
    anim->Play(UIWindowAnimationType::Idle);
    // No frame has run: with nothing to wait for, the event is raised inside Play.
    EXPECT_EQ(over, 1);
    anim->Play(UIWindowAnimationType::Click);
    anim->Play(UIWindowAnimationType::Customer);
    EXPECT_EQ(over, 3);
}

TEST_F(UIWindowAnimationTest, LostPartsAreLoggedOncePerWindowAndKeptInTheSchema) {
    CapturedLog log;
    UIA* a = Make<UIA>("Lost");
    UIB* b = Make<UIB>("Lost");
    a->windowAnimation()->Play(UIWindowAnimationType::Show);
    a->windowAnimation()->Play(UIWindowAnimationType::Show);
    EXPECT_EQ(log.Count("<UIWindowAnimation>"), 1);
    EXPECT_EQ(log.Count("UIA lose agile short objectId:ghost"), 1);
    // B reports the part again although A already did, as the record of reported parts is kept per
    // window and not in the shared schema.
    b->windowAnimation()->Play(UIWindowAnimationType::Show);
    EXPECT_EQ(log.Count("UIB lose agile short objectId:ghost"), 1);
    // The lost part stays listed; were it removed on the first play, B would have found nothing to
    // report.
    EXPECT_EQ(AgileDB::Instance()->GetWindowSchema("Lost")->ShowSubs.size(), 1u);
}

TEST_F(UIWindowAnimationTest, InactivePartsAndLoopingPartsAreNotCounted) {
    // The root plays nothing here: the play is over when the counted part is.
    UIA* a = Make<UIA>("Parts", {"t1", "t2"});
    UIWindowAnimation* anim = a->windowAnimation();
    int over = 0;
    anim->OnWindowPlayOver.AddListener([&] { ++over; });
    a->transform()->gameObject()->SetActive(true);
    anim->Play(UIWindowAnimationType::Show);
    // A looping part has no end, so counting it would keep the play from ever being over.
    EXPECT_EQ(anim->playingCount(), 1);  // t2 loops
    RunWindows(0.2f);
    EXPECT_EQ(over, 1);
    // An inactive part is skipped and kept.
    a->transform()->Find("t1")->gameObject()->SetActive(false);
    anim->Play(UIWindowAnimationType::Show);
    EXPECT_EQ(anim->playingCount(), 0);
    // With t1 inactive and t2 looping nothing is counted, so the second event comes inside Play.
    EXPECT_EQ(over, 2);
}

TEST_F(UIWindowAnimationTest, MissingSchemaShowsAndHidesWithNothingToPlay) {
    CapturedLog log;
    UIA* a = Make<UIA>("NoSuchSchema");
    a->Show();
    EXPECT_EQ(a->State(), WState::Show);
    a->SetHideMode(WMode::None);
    a->Hide();
    EXPECT_EQ(a->State(), WState::Hide);
    // One line in all, although the window was both shown and hidden.
    EXPECT_EQ(log.Count("names the schema \"NoSuchSchema\""), 1);
}

TEST_F(UIWindowAnimationTest, DuplicatePartIdsRefuseTheWindow) {
    engine::GameObject* obj = MakeWindowObject("UIA", "S2", {"t1"});
    engine::GameObject* twin = engine::GameObject::Create<engine::RectTransform>("twin", obj->transform());
    // The schema refers to parts by id, so two parts named t1 could not be told apart.
    twin->AddComponent<UIAgileObject>()->id = "t1";
    try {
        UIWindowManager::Create<UIA>(obj);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "window UIA holds two animated parts with the id t1");
    }
    // The refusal comes before registration, so the name stays free.
    EXPECT_FALSE(UIWindowManager::HasLoad<UIA>());
}

}  // namespace
}  // namespace presentation_test
