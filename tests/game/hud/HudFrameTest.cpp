// The HUD's frame: creation on the main page, the counted part animations of show and hide, the
// input lock, the guarded clicks, the tab bar, the slide bar and the page arrivals with the
// post-game flow paused and resumed around them.

#include <string>

#include "framework/kernel/App.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/kernel/FlowManager.h"
#include "player/PopQueueLink.h"
#include "player/TutorialLink.h"
#include "social/TeamManager.h"
#include "tests/game/support/RewardWindowTestSupport.h"

namespace {

// Steps the static HudManager frame by frame on a test map and checks counts, locks, page indices
// and callbacks between the steps. SetUp swaps the installed pop-up queue for a fake that works on
// three static counters, and TearDown puts the saved one back. A test calls Create first, then
// usually ShowShown, which returns once the input lock is gone, and only then taps, turns pages or
// hides. Whatever the HUD asks of the queue shows up in s_popped and s_checked, while s_due is the
// test's way to make a pop-up wait.
class HudFrameTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        log = std::make_unique<economytest::Lines>();
        // The installed queue outlives a single test, so it is kept here for TearDown; otherwise
        // later tests would go on with the counting fake.
        saved = PopQueueLink::InstalledMap();
        PopQueueLink::Install(PopQueueLink::MapPopQueue{[] { return s_due > 0; },
                                                        [] {
                                                            // Taking a pop-up uses it up: with s_due at 1 the
                                                            // first arrival on the main page pops it and the
                                                            // second finds none due.
                                                            --s_due;
                                                            ++s_popped;
                                                        },
                                                        nullptr, [] { ++s_checked; }});
        // The counters are static and keep their values between tests, so each test starts by
        // zeroing them.
        s_due = s_popped = s_checked = 0;
    }
    void TearDown() override {
        PopQueueLink::Install(saved);
        log.reset();
        MapInterfaceTest::TearDown();
    }
    static engine::Transform* Find(const char* name) {
        engine::GameObject* hud = HudManager::Screen();
        return hud ? AppExtensions::FindTransform(hud->transform(), name) : nullptr;
    }
    // Shows the HUD and runs frames until its show has completed.
    void ShowShown() {
        HudManager::Show(nullptr);
        // The show ends with the post-game chain, which the application's flow manager runs.
        ASSERT_TRUE(MapUntil(
            [] {
                // Without an App there is no flow manager to run, and the frames alone have to end
                // the show.
                if (App* app = App::Instance())
                    if (FlowManager* flow = app->GlobalFlowManager()) flow->Update();
                return !HudManager::IsLocked();
            },
            2.0f));
    }
    // Static, so the lambdas given to PopQueueLink can reach them without capturing the fixture.
    static inline int s_due = 0, s_popped = 0, s_checked = 0;
    PopQueueLink::MapPopQueue saved{};
    std::unique_ptr<economytest::Lines> log;
};

TEST_F(HudFrameTest, CreateEndsHiddenOnTheMainPageWithoutAPageEvent) {
    TeamManager team;
    // Any value other than UNKNOW would do: a page event off the team page sets it back to UNKNOW,
    // which makes an unwanted event visible below.
    team.JoinTeamSource = TeamManager::ESource::HELP;
    HudManager::Create();
    ASSERT_NE(HudManager::Screen(), nullptr);
    EXPECT_FALSE(HudManager::Screen()->activeSelf());
    EXPECT_FALSE(HudManager::IsAcitve());
    EXPECT_EQ(HudManager::GetHudState(), HudManager::HudState::Hide);
    ASSERT_NE(HudManager::pageView(), nullptr);
    EXPECT_EQ(HudManager::pageView()->curIndex, 2);
    ASSERT_NE(HudManager::pageSelector(), nullptr);
    EXPECT_EQ(HudManager::pageSelector()->curIndex, 2);
    // A page event would have reset the join source.
    EXPECT_EQ(team.JoinTeamSource, TeamManager::ESource::HELP);
    // Scale zero is the resting state of a hidden part, and it is what makes the next Show
    // animate; parts at scale one are left alone.
    for (UIAgileObject* part : HudManager::Parts()) {
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->transform()->localScale, engine::Vector3::zero()) << part->gameObject()->name();
    }
    // Boards sit one adapted screen apart around the main board.
    EXPECT_FLOAT_EQ(HudManager::shopBoard->localPosition.x, -2160.0f);
    // A board's x is (page index - 2) * 1080: the shop on page 0 gives -2160, the team on page 3
    // gives 1080.
    EXPECT_FLOAT_EQ(HudManager::teamBoard->localPosition.x, 1080.0f);
    EXPECT_EQ(log->Count("the HUD has no"), 0);
}

TEST_F(HudFrameTest, AFirstShowCountsFivePartsAndUnlocksOnlyWhenTheTickSeesTheLast) {
    HudManager::Create();
    int shown = 0;
    HudManager::Show([&] { ++shown; });
    EXPECT_TRUE(HudManager::IsAcitve());
    EXPECT_TRUE(HudManager::IsLocked());
    EXPECT_TRUE(HudManager::LockObj()->activeSelf());
    // The count is set inside the Show call, before any frame has run.
    EXPECT_EQ(HudManager::PlayingAgileCount(), 5);
    EXPECT_EQ(HudManager::FinishedAgileCount(), 0);
    // The scale jumps to one at once, so what the frames animate is not the scale; the position
    // check on "Left" at the end covers the movement.
    for (UIAgileObject* part : HudManager::Parts()) EXPECT_EQ(part->transform()->localScale, engine::Vector3::one());
    EXPECT_FALSE(HudManager::ClickAllowed()) << "parts still move";
    // Input stays locked, and the callback waits, until the tick has seen every part finish.
    int frames = 0;
    // The limit of 200 frames turns a show that never completes into a failed check instead of an
    // endless loop.
    while (shown == 0 && frames < 200) {
        EXPECT_TRUE(HudManager::IsLocked());
        // The finished count may already stand at five while the HUD is still locked, because
        // completion waits for the tick that reads it.
        EXPECT_LE(HudManager::FinishedAgileCount(), 5);
        MapFrame();
        ++frames;
    }
    ASSERT_EQ(shown, 1);
    EXPECT_GT(frames, 3) << "the parts animate";
    EXPECT_FALSE(HudManager::IsLocked());
    EXPECT_FALSE(HudManager::LockObj()->activeSelf());
    EXPECT_EQ(HudManager::PlayingAgileCount(), 0);
    // The landing points are taken 0.01 s after the show's completion.
    EXPECT_TRUE(HudManager::InitedPos());
    // InitedPos is already true here while the points are still zero: the flag says that taking
    // them is under way, not that they can be read.
    EXPECT_EQ(HudManager::coinPos, engine::Vector3::zero());
    MapFrame();
    EXPECT_EQ(shown, 1);
    // 0.05 s is well past the 0.01 s delay, so the points must be in place afterwards.
    MapFrames(0.05f);
    EXPECT_EQ(HudManager::coinPos, HudManager::coinIcon->transform()->position());
    EXPECT_EQ(HudManager::itemPos, HudManager::StartButton()->transform()->position());
    // The parts came back to where they belong.
    EXPECT_NEAR(Find("Left")->localPosition.x, -430.0f, 1.0f);
}

TEST_F(HudFrameTest, AShowOfShownPartsCompletesInTheCallAndAHideCallsBackInItsLastFrame) {
    HudManager::Create();
    ShowShown();
    int shown = 0;
    HudManager::Show([&] { ++shown; });
    EXPECT_EQ(shown, 1) << "already shown: the callback runs in the call";
    EXPECT_FALSE(HudManager::IsLocked());

    // Hidden parts shown without animation (scale one already) also play nothing.
    HudManager::HideWithoutAnim();
    // HideWithoutAnim leaves the parts at scale one, so this Show finds nothing to move and calls
    // back before it returns.
    HudManager::Show([&] { ++shown; });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(HudManager::PlayingAgileCount(), 0);

    bool activeInCallback = true;
    int hidden = 0;
    HudManager::Hide([&] {
        ++hidden;
        activeInCallback = HudManager::Screen()->activeSelf();
    });
    // IsAcitve turns false in the Hide call itself, while the screen object stays active until the
    // parts are out. The two must not be used for one another.
    EXPECT_FALSE(HudManager::IsAcitve());
    EXPECT_EQ(HudManager::PlayingAgileCount(), 5);
    int frames = 0;
    while (hidden == 0 && frames < 200) {
        EXPECT_TRUE(HudManager::Screen()->activeSelf());
        MapFrame();
        ++frames;
    }
    EXPECT_GT(frames, 3) << "the parts animate out first";
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(activeInCallback) << "the caller's callback runs before the deactivation";
    EXPECT_FALSE(HudManager::Screen()->activeSelf());
    for (UIAgileObject* part : HudManager::Parts()) EXPECT_EQ(part->transform()->localScale, engine::Vector3::zero());
    // A hide of a hidden HUD calls back at once.
    HudManager::Hide([&] { ++hidden; });
    EXPECT_EQ(hidden, 2);
}

TEST_F(HudFrameTest, AShowDuringAHideAndAHideDuringAShowFinishTheOtherFirst) {
    HudManager::Create();
    ShowShown();
    int hidden = 0, shown = 0;
    HudManager::Hide([&] { ++hidden; });
    MapFrame();
    HudManager::Show([&] { ++shown; });
    // Show ends the running hide inside its own call: the hide's callback runs there, and only
    // then do all five parts start again.
    EXPECT_EQ(hidden, 1) << "the interrupted hide completes once";
    EXPECT_EQ(HudManager::PlayingAgileCount(), 5) << "the show brings every part in again";
    ASSERT_TRUE(MapUntil([&] { return shown == 1; }, 2.0f));
    // Half a second more gives a leftover of the interrupted hide time to appear, which would
    // switch the screen off or call back a second time.
    MapFrames(0.5f);
    for (UIAgileObject* part : HudManager::Parts()) EXPECT_EQ(part->transform()->localScale, engine::Vector3::one());
    EXPECT_TRUE(HudManager::Screen()->activeSelf());
    EXPECT_EQ(hidden, 1);

    // A full hide brings the parts back to scale zero, so the next Show really animates and is
    // still under way when Hide interrupts it.
    HudManager::Hide(nullptr);
    ASSERT_TRUE(MapUntil([] { return !HudManager::IsLocked(); }, 2.0f));
    HudManager::Show([&] { ++shown; });
    MapFrame();
    HudManager::Hide([&] { ++hidden; });
    EXPECT_EQ(shown, 2) << "the interrupted show completes once";
    ASSERT_TRUE(MapUntil([&] { return hidden == 2; }, 2.0f));
    MapFrames(0.5f);
    for (UIAgileObject* part : HudManager::Parts()) EXPECT_EQ(part->transform()->localScale, engine::Vector3::zero());
    EXPECT_FALSE(HudManager::Screen()->activeSelf());
    EXPECT_FALSE(HudManager::IsLocked());
}

TEST_F(HudFrameTest, TabTapsAreRefusedForTheCurrentTabAndWhileTheBarMoves) {
    HudManager::Create();
    ShowShown();
    PageView* view = HudManager::pageView();
    PageSelector* tabs = HudManager::pageSelector();
    // Invokes the button's listeners directly, with no pointer involved, so a refused tap is
    // refused by the HUD's own checks.
    auto tap = [&](int i) { tabs->buttons[static_cast<std::size_t>(i)].button->onClick.Invoke(); };
    MapFrames(0.5f);
    tap(2);
    EXPECT_EQ(view->curIndex, 2) << "the current tab";
    tap(3);
    // The index changes in the tap itself; the bar follows over the next frames and refuses taps
    // until it rests.
    EXPECT_EQ(view->curIndex, 3);
    tap(4);
    EXPECT_EQ(view->curIndex, 3) << "the bar still moves";
    MapFrames(0.5f);
    tap(4);
    EXPECT_EQ(view->curIndex, 4);
    // A locked HUD ignores taps.
    MapFrames(0.5f);
    HudManager::LockEvent();
    tap(2);
    EXPECT_EQ(view->curIndex, 4);
    HudManager::UnLockEvent();
}

TEST_F(HudFrameTest, TheSlideBarReturnsToItsSizeWithinAFrame) {
    HudManager::Create();
    ShowShown();
    ASSERT_NE(HudManager::SlideBar(), nullptr);
    EXPECT_FLOAT_EQ(HudManager::SlideBar()->size(), HudManager::kSlideBarSize);
    HudManager::SlideBar()->SetSize(0.9f);
    MapFrame();
    EXPECT_FLOAT_EQ(HudManager::SlideBar()->size(), HudManager::kSlideBarSize);
}

TEST_F(HudFrameTest, LeavingTheMainPagePausesTheEffectFlowAndComingBackResumesIt) {
    // The App is made before the HUD is shown, so that ShowShown finds a flow manager to update.
    App app(App::MainUpdate::Update);
    app.Init(nullptr);
    TeamManager team;
    HudManager::Create();
    ShowShown();
    MapFrames(0.3f);
    FlowManager* flow = app.GlobalFlowManager();
    ASSERT_NE(flow, nullptr);
    // A step that waits for ever, as a flight still in the air.
    flow->Begin(HudManager::kEffectFlow);
    // Nothing in this test ends "Wait", so the flow is still running after the three updates and
    // can be paused.
    flow->Charge("Wait");
    flow->End();
    for (int i = 0; i < 3; ++i) flow->Update();
    ASSERT_TRUE(flow->IsRunning());
    PageView* view = HudManager::pageView();
    // One pop-up stays due through the whole test, so s_popped staying at 0 shows that a paused
    // flow is resumed in preference to opening it.
    s_due = 1;
    team.JoinTeamSource = TeamManager::ESource::HELP;
    view->pageTo(3);
    EXPECT_EQ(team.JoinTeamSource, TeamManager::ESource::HELP) << "kept on the team page";
    // The flow is already paused by leaving the main page; this second pause must not need a
    // second resume, and the one return to page 2 undoes both.
    HudManager::OnPopWindow();
    view->pageTo(2);
    EXPECT_EQ(team.JoinTeamSource, TeamManager::ESource::UNKNOW);
    EXPECT_EQ(s_popped, 0) << "the resumed flow goes on; no pop-up opens";
    // Resume returns false when nothing is paused, which makes it a probe for the flow's state.
    EXPECT_FALSE(flow->Resume(HudManager::kEffectFlow)) << "nothing paused any more";
    // A pop-up pauses it too, and its close on the main page resumes it.
    HudManager::OnPopWindow();
    HudManager::OnClosePopWindow();
    EXPECT_EQ(s_popped, 0);
    // With a flow to resume, closing a pop-up does not rebuild the list either; the test without a
    // flow shows the rebuild.
    EXPECT_EQ(s_checked, 0);
    EXPECT_FALSE(flow->Resume(HudManager::kEffectFlow));
}

TEST_F(HudFrameTest, WithoutAFlowTheMainPageOpensTheNextDuePopUpOrTheHudTutorial) {
    HudManager::Create();
    ShowShown();
    MapFrames(0.3f);
    // Baseline taken after the show, so the checks count only the pops caused by the page changes
    // below.
    const int arrivals = s_popped;
    PageView* view = HudManager::pageView();
    s_due = 1;
    view->pageTo(1);
    EXPECT_EQ(s_popped, arrivals) << "off the main page";
    view->pageTo(2);
    EXPECT_EQ(s_popped, arrivals + 1);
    view->pageTo(1);
    view->pageTo(2);
    EXPECT_EQ(s_popped, arrivals + 1) << "none due: the tutorial trigger instead";

    // Closing the last pop-up: off the main page nothing; on it the list is rebuilt first.
    s_due = 1;
    view->pageTo(1);
    HudManager::OnClosePopWindow();
    EXPECT_EQ(s_checked, 0);
    EXPECT_EQ(s_popped, arrivals + 1);
    view->pageTo(2);
    // The pop-up that the close off the main page left alone is still due, and this arrival takes
    // it.
    EXPECT_EQ(s_popped, arrivals + 2);
    s_due = 1;
    HudManager::OnClosePopWindow();
    EXPECT_EQ(s_checked, 1);
    EXPECT_EQ(s_popped, arrivals + 3);
}

TEST_F(HudFrameTest, AMissingButtonIsLoggedAndGuardedClicksWaitForTheLock) {
    // Runs before Create: a null button needs no HUD and ends as one log line.
    HudManager::AddClickEvent(nullptr, [] {}, true);
    EXPECT_EQ(log->Count("bt is null!"), 1);
    HudManager::Create();
    ShowShown();
    engine::Button* start = HudManager::StartButton();
    ASSERT_NE(start, nullptr);
    int clicks = 0;
    HudManager::AddClickEvent(start, [&] { ++clicks; }, false);
    HudManager::LockEvent();
    start->onClick.Invoke();
    EXPECT_EQ(clicks, 0);
    HudManager::UnLockEvent();
    // The HUD is unlocked again, so now the reward presentation alone holds the click back.
    Rewards().Flow(RewardFlow::PlayAnimation);
    start->onClick.Invoke();
    EXPECT_EQ(clicks, 0);
    Rewards().Flow(RewardFlow::Success);
    start->onClick.Invoke();
    // One, not three: refused clicks are dropped, not kept for later.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
