// The state machine seen frame by frame: the hook order of a first load, a change and a reload,
// what holds a load back (bundles, the minimum time, finish conditions, an open window), and the
// bundle subscriptions.

#include <gtest/gtest.h>

#include "KernelTestHarness.h"
#include "KernelTestStates.h"

namespace kernel_test {
namespace {

using Entries = std::vector<std::string>;

class StateTest : public BundledKernelTest {
protected:
    // A start hook that subscribes one bundle and requests it.
    static std::function<void(TestState&)> Subscribes(std::string bundle) {
        return [bundle](TestState& s) {
            s.SubscribeBundle(bundle, true);
            s.LoadSubscribeBundles();
        };
    }

    // Changes to a new state of class T whose load requests `bundle`, lets the bundle load and
    // runs frames until the state is current. Returns the (cached) state.
    template <class T>
    T* Enter(const std::string& bundle, std::function<void(TestState&)> onComplete = nullptr) {
        return EnterWith<T>(Subscribes(bundle), std::move(onComplete));
    }
};

TEST_F(StateTest, FirstLoadRunsItsHooksFrameByFrame) {
    MakeApp();
    LogCapture log;
    auto request = std::make_unique<StartState>(journal);
    StartState* start = request.get();
    start->onStart = Subscribes("ui/start");
    app->ChangeState(std::move(request));

    // Frame 1: the load starts at the change step; the physics tick before it already reaches
    // the target, which is not loaded.
    Frame();
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnLoadingFixUpdate", "StartState.OnFirstLoadStart",
                                              "StartState.OnLoadingUpdate", "StartState.OnLoadingLateUpdate"}));
    ASSERT_EQ(bundles.requests.size(), 1u);
    EXPECT_EQ(bundles.requests[0], (std::pair<std::string, std::string>{"ui/start", "StartState"}));
    EXPECT_EQ(start->GetFlow(), State::StateFlow::Loading);
    EXPECT_EQ(log.CountLine("StartState", "ChangeFlow:Loading"), 1);

    bundles.FinishAll();
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnSubscribeBundleLoadComplete(ui/start,1,1)"}));

    // Frame 2: the completion test passes in the frame tick; the late tick already runs the
    // loaded hook.
    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"StartState.OnLoadingFixUpdate", "StartState.OnLoadingUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(app->CurentState(), nullptr);

    // Frame 3: the kernel makes it current, and it completes its load in the same frame.
    Frame();
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnFixUpdate", "StartState.OnLoadComplete",
                                              "StartState.OnUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(app->CurentState(), start);
    EXPECT_EQ(App::Flow(), App::AppFlow::Normal);
    EXPECT_EQ(start->GetFlow(), State::StateFlow::LoadComplete);
    EXPECT_EQ(log.CountLine("StartState", "LoadComplete"), 1);
    EXPECT_EQ(log.CountLine("执行顺序", "---LoadComplete"), 1);
}

TEST_F(StateTest, ChangeTicksTargetFirstAndUnloadsTheOldStateWhenAsked) {
    MakeApp();
    StartState* start = Enter<StartState>("ui/start", [](TestState& s) { s.UnLoadAfterChangeState(); });
    LogCapture log;

    auto request = std::make_unique<MapState>(journal);
    MapState* map = request.get();
    map->onStart = [this](TestState& s) {
        s.SubscribeBundle("ui/map", false);
        app->UnloadUnusedState();
        s.LoadSubscribeBundles();
    };
    app->ChangeState(std::move(request));

    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"MapState.OnLoadingFixUpdate", "StartState.OnFixUpdate", "MapState.OnPreLoad(StartState)",
                       "MapState.OnFirstLoadStart", "StartState.OnUnLoad", "MapState.OnLoadingUpdate",
                       "StartState.OnUpdate", "MapState.OnLoadingLateUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(log.CountLine("StartState", "StartUnload"), 1);
    EXPECT_EQ(log.CountLine("StartState", "EndUnload"), 1);
    // The unloaded state stays current and keeps its flow until the target takes over.
    EXPECT_EQ(app->CurentState(), start);
    EXPECT_EQ(start->GetFlow(), State::StateFlow::WaittingUnLoad);

    bundles.FinishAll();
    journal.Take();
    // The target's test passes in the frame tick; its late tick already runs the loaded hook.
    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"MapState.OnLoadingFixUpdate", "StartState.OnFixUpdate", "MapState.OnLoadingUpdate",
                       "StartState.OnUpdate", "MapState.OnLateUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(app->CurentState(), start);
    // The kernel hands over at the change step: the old state gets no frame tick any more.
    Frame();
    EXPECT_EQ(StateEntries(journal), (Entries{"MapState.OnFixUpdate", "StartState.OnFixUpdate",
                                              "MapState.OnLoadComplete", "MapState.OnUpdate", "MapState.OnLateUpdate"}));
    EXPECT_EQ(app->CurentState(), map);
    EXPECT_EQ(app->PreState(), start);
}

TEST_F(StateTest, SecondVisitReusesTheCachedObjectWithTheNewParameters) {
    MakeApp();
    StartState* start = Enter<StartState>("ui/start");
    Enter<MapState>("ui/map");
    const int aliveBefore = TestState::alive;

    // The cached start state asks for a new bundle on its second load; its request has not
    // started, so the old counts still match and do not hold the load back.
    start->onStart = [](TestState& s) {
        s.SubscribeBundle("ui/extra", false);
        EXPECT_EQ(s.LoadSubscribeBundles(), 1);
    };
    app->ChangeState(std::make_unique<StartState>(journal, 7));
    Frame();
    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"StartState.OnLoadingFixUpdate", "MapState.OnFixUpdate", "StartState.OnLoadStateParameters(7)",
                       "StartState.OnPreLoad(MapState)", "StartState.OnSecondLoadStart(first=false)",
                       "StartState.OnLoadingUpdate", "MapState.OnUpdate", "StartState.OnLateUpdate",
                       "MapState.OnLateUpdate", "StartState.OnFixUpdate", "MapState.OnFixUpdate",
                       "StartState.OnLoadComplete", "StartState.OnUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(app->CurentState(), start);
    EXPECT_EQ(app->GetState<StartState>(), start);
    EXPECT_EQ(start->param, 7);
    EXPECT_FALSE(start->IsFirstLoad());
    // The request object was dropped once it had handed over its parameters.
    EXPECT_EQ(TestState::alive, aliveBefore);
}

TEST_F(StateTest, ReloadCompletesOverTwoFrameTicks) {
    MakeApp();
    MapState* map = Enter<MapState>("ui/map");

    app->ReloadState(std::make_unique<MapState>(journal, 5));
    // The parameters are handed over at once; the reload starts at the next frame.
    EXPECT_EQ(StateEntries(journal), (Entries{"MapState.OnLoadStateParameters(5)"}));
    EXPECT_EQ(App::Flow(), App::AppFlow::StateReload);

    Frame();
    // During the start hook the first-load flag still holds the previous load's value.
    EXPECT_EQ(StateEntries(journal), (Entries{"MapState.OnFixUpdate", "MapState.OnSecondLoadStart(first=true)",
                                              "MapState.OnLoadingUpdate", "MapState.OnLateUpdate"}));
    EXPECT_EQ(App::Flow(), App::AppFlow::StateReloading);
    EXPECT_FALSE(map->IsFirstLoad());

    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"MapState.OnFixUpdate", "MapState.OnReloadComplete", "MapState.OnUpdate", "MapState.OnLateUpdate"}));
    Frame();
    EXPECT_EQ(StateEntries(journal),
              (Entries{"MapState.OnFixUpdate", "MapState.OnLoadComplete", "MapState.OnUpdate", "MapState.OnLateUpdate"}));
    EXPECT_EQ(App::Flow(), App::AppFlow::StateReloading);
    Frame();
    EXPECT_EQ(App::Flow(), App::AppFlow::Normal);
    EXPECT_EQ(map->param, 5);
}

// A window companion whose one window the test opens and closes.
struct WindowStub : StateCompanions {
    bool* open;
    int* poolTicks;
    WindowStub(bool* o, int* t) : open(o), poolTicks(t) {}
    bool NoActivedUI() override { return !*open; }
    void PoolUpdate() override { ++*poolTicks; }
};

TEST_F(StateTest, MinimumTimeConditionsAndAnOpenWindowEachHoldCompletion) {
    MakeApp();
    bool windowOpen = true;
    int poolTicks = 0;
    State::SetCompanionFactory([&](State&) { return std::make_unique<WindowStub>(&windowOpen, &poolTicks); });
    bool aReady = false;
    int aAsked = 0, bAsked = 0;

    auto request = std::make_unique<StartState>(journal);
    StartState* start = request.get();
    start->onStart = [&](TestState& s) {
        s.SubscribeBundle("ui/start", false);
        s.LoadSubscribeBundles();
        s.SetMinLoadTime(1.0f);
        s.SetLoadingFinishedCondition([&] { return ++aAsked, aReady; });
        s.SetLoadingFinishedCondition([&] { return ++bAsked, true; });
    };
    app->ChangeState(std::move(request));
    Frame();
    const float loadStart = engine::Time::time();
    bundles.FinishAll();

    // The minimum time: no condition is asked until the first test more than 1 s later.
    const float minimumEnd = start->TargetTime();
    EXPECT_FLOAT_EQ(minimumEnd, loadStart + 1.0f);
    for (Frame(); engine::Time::time() <= minimumEnd; Frame()) {
        ASSERT_EQ(aAsked, 0) << "asked at " << engine::Time::time();
    }
    EXPECT_EQ(aAsked, 1);
    // The first condition answers false: the second is not asked.
    RunFor(0.5f);
    EXPECT_EQ(bAsked, 0);
    EXPECT_FALSE(start->IsLoadComplete());

    aReady = true;
    Frame();
    const int aAfter = aAsked;
    EXPECT_EQ(bAsked, 1);
    // Both conditions are used up; the open window still holds the load.
    RunFor(0.5f);
    EXPECT_EQ(aAsked, aAfter);
    EXPECT_EQ(bAsked, 1);
    EXPECT_FALSE(start->IsLoadComplete());
    EXPECT_EQ(app->CurentState(), nullptr);

    windowOpen = false;
    Frame();
    EXPECT_TRUE(start->IsLoadComplete());
    Frame();
    EXPECT_EQ(app->CurentState(), start);
    // The pool is ticked with every frame tick, loading or loaded.
    EXPECT_GT(poolTicks, 100);
}

TEST_F(StateTest, CompletionIsTestedInTheTickTheKernelNames) {
    struct Case {
        App::MainUpdate mode;
        Entries secondFrame;
    };
    const Case cases[] = {
        // Found complete in the physics tick, taken over and completed in the same frame.
        {App::MainUpdate::FixUpdate,
         {"StartState.OnLoadingFixUpdate", "StartState.OnLoadComplete", "StartState.OnUpdate", "StartState.OnLateUpdate"}},
        {App::MainUpdate::LateUpdate,
         {"StartState.OnLoadingFixUpdate", "StartState.OnLoadingUpdate", "StartState.OnLoadingLateUpdate"}},
        // No tick tests: the load never completes.
        {App::MainUpdate::None, {"StartState.OnLoadingFixUpdate", "StartState.OnLoadingUpdate", "StartState.OnLoadingLateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        bundles = ScriptedBundles{};
        MakeApp(c.mode);
        auto request = std::make_unique<StartState>(journal);
        StartState* start = request.get();
        start->onStart = Subscribes("ui/start");
        app->ChangeState(std::move(request));
        Frame();
        bundles.FinishAll();
        journal.Take();
        Frame();
        EXPECT_EQ(StateEntries(journal), c.secondFrame);
        EXPECT_EQ(start->IsLoadComplete(), c.mode != App::MainUpdate::None);
        Frame();
        EXPECT_EQ(app->CurentState() == start, c.mode != App::MainUpdate::None);
    }
}

TEST_F(StateTest, FirstLoadWithoutBundleRequestNeverCompletesAndSaysSo) {
    MakeApp();
    LogCapture log;
    auto request = std::make_unique<StartState>(journal);
    StartState* start = request.get();
    start->onStart = [](TestState& s) { EXPECT_EQ(s.LoadSubscribeBundles(), 0); };
    app->ChangeState(std::move(request));

    RunFor(State::kNoRequestWarningSeconds + 1.0f);
    EXPECT_FALSE(start->IsLoadComplete());
    EXPECT_EQ(app->CurentState(), nullptr);
    EXPECT_EQ(log.CountLine("StartState", "当前没有订阅任何Bundle."), 1);
    EXPECT_EQ(log.Count("without any bundle request"), 1);
}

TEST_F(StateTest, TargetAskedForLateInTheRunIsNotWarnedAboutBeforeItsLoadStarts) {
    MakeApp();
    RunFor(State::kNoRequestWarningSeconds + 1.0f);
    LogCapture log;
    // Asked for during the frame: the target is ticked in that frame before its load starts.
    app->onUpdate = [this] {
        app->onUpdate = nullptr;
        auto request = std::make_unique<StartState>(journal);
        request->onStart = [](TestState& s) { s.SetMinLoadTime(1.0f); };
        app->ChangeState(std::move(request));
    };
    Frame();
    Frame();
    EXPECT_EQ(log.Count("without any bundle request"), 0);
    // Once its load has waited long enough without a request, it is said once.
    RunFor(State::kNoRequestWarningSeconds + 1.0f);
    EXPECT_EQ(log.Count("without any bundle request"), 1);
}

TEST_F(StateTest, InEditorModeEveryNeededBundleCountsAsLoadedOneFrameLater) {
    StartWithLoader();
    loader->IsEditorMode = true;
    auto request = std::make_unique<StartState>(journal);
    StartState* start = request.get();
    start->onStart = [](TestState& s) {
        s.SubscribeBundle("a", false);
        s.SubscribeBundleWitchCondition("skipped", [] { return false; }, false);
        s.SubscribeBundle("b", true);
        EXPECT_EQ(s.LoadSubscribeBundles(), 0);
        EXPECT_EQ(s.TargetCount(), 2);
        EXPECT_EQ(s.LoadedCount(), 0);
    };
    app->ChangeState(std::move(request));
    Frame();
    EXPECT_EQ(start->LoadedCount(), 0);
    journal.Take();
    Frame();
    EXPECT_EQ(start->LoadedCount(), 2);
    EXPECT_TRUE(start->IsLoadComplete());
    const auto entries = StateEntries(journal);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "StartState.OnSubscribeBundleLoadComplete(a,2,1)"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "StartState.OnSubscribeBundleLoadComplete(b,2,2)"), 1);
    EXPECT_TRUE(bundles.requests.empty());
    Frame();
    EXPECT_EQ(app->CurentState(), start);
}

TEST_F(StateTest, SubscriptionsKeepTheFirstEntryAndSkipWhatIsNotNeeded) {
    LogCapture log;
    StartState state(journal);
    bool wanted = false;
    state.SubscribeBundleWitchCondition("ui/cond", [&] { return wanted; }, false);
    state.SubscribeBundle("ui/cond", true);  // already subscribed: nothing changes
    state.SubscribeBundle("ui/loaded", false);
    state.SubscribeBundle("ui/new", true);
    ASSERT_EQ(state.SubscribeBundles().size(), 3u);
    EXPECT_FALSE(state.SubscribeBundles()[0].autoLoadAtlas);
    EXPECT_TRUE(state.SubscribeBundles()[0].loadCondition);

    bundles.loaded.insert("ui/loaded");
    // Only the bundle that is needed and not loaded is requested and counted.
    EXPECT_EQ(state.LoadSubscribeBundles(), 1);
    ASSERT_EQ(bundles.requests.size(), 1u);
    EXPECT_EQ(bundles.requests[0].first, "ui/new");
    EXPECT_TRUE(bundles.waiting[0].autoLoadAtlas);
    EXPECT_EQ(log.CountLine("StartState", "bundle:<color=yellow>ui/cond</color> not need to load!"), 1);
    // Counters move only with the request's own callbacks.
    EXPECT_EQ(state.TargetCount(), 0);
    bundles.StartAll();
    EXPECT_EQ(state.TargetCount(), 1);

    state.UnSubscribeBundle("ui/unknown");
    EXPECT_EQ(log.Count("cut subscribe bundle:"), 0);
    state.UnLoadSubscribeBundle("ui/unknown", true);
    EXPECT_TRUE(bundles.unloaded.empty());

    state.UnLoadSubscribeBundle("ui/cond", true);
    EXPECT_EQ(log.CountLine("StartState", "cut subscribe bundle:ui/cond"), 1);
    EXPECT_EQ(bundles.unloaded, (Entries{"ui/cond"}));

    state.UnLoadAllSubscribeBundle(false);
    EXPECT_EQ(bundles.unloaded, (Entries{"ui/cond", "ui/loaded", "ui/new"}));
    EXPECT_EQ(state.SubscribeBundles().size(), 2u);
    state.UnLoadAllSubscribeBundle(true);
    EXPECT_TRUE(state.SubscribeBundles().empty());
}

TEST_F(StateTest, TotalLoadTimeBucketsTheLastLoad) {
    struct Case {
        float seconds;
        int bucket;
    };
    const Case cases[] = {{0.5f, 1}, {1.75f, 1}, {2.0f, 5}, {4.5f, 5}, {5.0f, 10},
                          {10.0f, 15}, {15.0f, 20}, {19.5f, 20}, {20.0f, 30}, {90.0f, 30}};
    for (const Case& c : cases) {
        engine::Time::Reset();
        MakeApp();
        auto request = std::make_unique<StartState>(journal);
        StartState* start = request.get();
        start->onStart = Subscribes("ui/start");
        app->ChangeState(std::move(request));
        // The load starts at time 0, passes its test after `seconds` and completes in a frame
        // that takes no time.
        Frame(0.0f);
        bundles.FinishAll();
        Frame(c.seconds);
        Frame(0.0f);
        ASSERT_EQ(app->CurentState(), start);
        EXPECT_EQ(start->TotalLoadTime(), c.bucket) << c.seconds << " s";
        bundles = ScriptedBundles{};
    }
}

TEST_F(StateTest, ThrowingHooksAreLoggedAndTheLoadGoesOn) {
    MakeApp();
    LogCapture log;
    auto request = std::make_unique<StartState>(journal);
    StartState* start = request.get();
    start->onStart = [](TestState& s) {
        s.SubscribeBundle("ui/start", false);
        s.LoadSubscribeBundles();
        throw std::runtime_error("start hook failed");
    };
    start->onComplete = [](TestState&) { throw std::runtime_error("complete hook failed"); };
    app->ChangeState(std::move(request));
    Frame();
    bundles.FinishAll();
    Frame();
    Frame();
    EXPECT_EQ(app->CurentState(), start);
    EXPECT_EQ(start->GetFlow(), State::StateFlow::LoadComplete);
    EXPECT_EQ(log.Count("<SafeCall>", engine::LogLevel::Error), 2);
    EXPECT_EQ(log.Count("start hook failed"), 1);
    EXPECT_EQ(log.Count("complete hook failed"), 1);
}

}  // namespace
}  // namespace kernel_test
