// The application kernel: refused state changes with their exact texts, the cached state lookup,
// next-frame actions, the guarded frame steps and their order, pause counting, and the loader.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/json/Json.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "KernelTestHarness.h"
#include "KernelTestStates.h"

namespace kernel_test {
namespace {

using Entries = std::vector<std::string>;

// Adds to the kernel fixture a way to start from a loaded state. Tests that check the first
// moments of a change don't use it, because it has already run those frames when it returns.
class AppTest : public BundledKernelTest {
protected:
    // Changes to a new T that requests one bundle, and runs frames until it is current.
    template <class T>
    T* Enter() {
        // The callback subscribes the bundle first and then starts the load, so the request has
        // something to wait for. For StartState the name is "bundle/StartState", which gives each
        // state class a bundle of its own.
        return EnterWith<T>([](TestState& s) {
            s.SubscribeBundle("bundle/" + s.ClassName(), false);
            s.LoadSubscribeBundles();
        });
    }
};

// Each row runs in two halves: setup brings the kernel into a situation, then a snapshot is taken,
// and only then is the refused call made. A refusal must log exactly one error and leave the
// current state, the flow and the number of live states as they were.
TEST_F(AppTest, RefusedChangesLogTheirTextAndChangeNothing) {
    // Both hints begin with a space because they are joined directly to a class name, as in "Can't
    // change StartState twice! if you want ...".
    const std::string reloadHint =
        " twice! if you want to reload state please call <color = green>App.Instance.ReloadState</color>";
    const std::string changeHint =
        " not the current state! if you want to change state please call <color = green>App.Instance.ChangeState</color>";
    struct Case {
        const char* name;
        // Brings the kernel into the situation, then makes the refused call.
        std::function<void()> setup;
        // Kept apart from setup so that the snapshot and the log capture can be placed between the
        // two calls.
        std::function<void()> refused;
        std::string text;
    };
    const Case cases[] = {
        {"change to the current class", [this] { Enter<StartState>(); },
         [this] { app->ChangeState(std::make_unique<StartState>(journal)); }, "Can't change StartState" + reloadHint},
        {"change while another change is pending",
         [this] {
             Enter<StartState>();
             // No frame follows, so MapState is still pending when GameState is asked for. The
             // expected text names both: the refused class first, then the one that blocks it.
             app->ChangeState(std::make_unique<MapState>(journal));
         },
         [this] { app->ChangeState(std::make_unique<GameState>(journal)); },
         "Can't change toGameState! because <color = green>MapState</color> is changing!"},
        {"change during a reload",
         [this] {
             Enter<StartState>();
             app->ReloadState(std::make_unique<StartState>(journal));
         },
         [this] { app->ChangeState(std::make_unique<MapState>(journal)); },
         "Can't change toMapState! because <color = green>StartState</color> is reloading!"},
        {"reload of another class", [this] { Enter<StartState>(); },
         [this] { app->ReloadState(std::make_unique<MapState>(journal)); },
         "Can't reload MapState because MapState" + changeHint},
        {"reload with no current state", [] {},
         [this] { app->ReloadState(std::make_unique<StartState>(journal)); },
         "Can't reload StartState because StartState" + changeHint},
        {"reload during a reload",
         [this] {
             Enter<StartState>();
             app->ReloadState(std::make_unique<StartState>(journal));
             // One frame runs between the two requests, so the second reload arrives after the
             // kernel has had a frame to act on the first. The row for a change during a reload
             // asks without such a frame, so both moments are covered.
             Frame();
         },
         [this] { app->ReloadState(std::make_unique<StartState>(journal)); },
         "Can't change toStartState! because <color = green>StartState</color> is reloading!"},
        {"reload while a change is pending",
         [this] {
             Enter<StartState>();
             app->ChangeState(std::make_unique<MapState>(journal));
         },
         [this] { app->ReloadState(std::make_unique<StartState>(journal)); },
         "Can't reload StartState! because <color = green>MapState</color> is changing!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one test body, so the fixture's set-up does not run between them. The
        // bundle script and the application are renewed by hand, or a row would inherit the
        // pending change or reload of the row before.
        bundles = ScriptedBundles{};
        MakeApp();
        c.setup();
        // Taken after setup and before the refused call. Comparing with these values rather than
        // fixed ones lets one set of checks serve idle, changing and reloading rows alike.
        State* current = app->CurentState();
        const App::AppFlow flow = App::Flow();
        const int alive = TestState::alive;
        // Created after setup, so that only what the refused call logs counts towards the single
        // expected error.
        LogCapture log;
        c.refused();
        // Must stop the test on failure, because the message of the next check reads the first
        // error and needs one to exist.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.CountLine("RecordingApp", c.text), 1) << log.Errors()[0];
        EXPECT_EQ(app->CurentState(), current);
        EXPECT_EQ(App::Flow(), flow);
        // The refused request object is dropped at once.
        EXPECT_EQ(TestState::alive, alive);
        journal.Take();
    }
}

TEST_F(AppTest, GetStateAnswersOnlyForEnteredClassesAndUnLoadRunsTheCachedUnload) {
    MakeApp();
    EXPECT_EQ(app->GetState<MapState>(), nullptr);
    // Keeps the pointer so that the lookup can be checked for identity: GetState must give this
    // very object, not just some StartState.
    StartState* start = Enter<StartState>();
    EXPECT_EQ(app->GetState<StartState>(), start);
    EXPECT_EQ(app->GetState<MapState>(), nullptr);

    // MapState was never entered, so there is no cached state to unload and the journal stays
    // empty. The StartState call below does find one and runs its OnUnLoad.
    app->UnLoad<MapState>();
    EXPECT_TRUE(journal.Take().empty());
    app->UnLoad<StartState>();
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnUnLoad"}));
}

TEST_F(AppTest, ChangeAskedDuringTheFrameStartsAtTheNextChangeStep) {
    MakeApp();
    bool asked = false;
    app->onUpdate = [&] {
        // The hook runs in every frame. Without this guard the second frame would ask for
        // StartState again while the first request is still being handled.
        if (asked) return;
        asked = true;
        auto request = std::make_unique<StartState>(journal);
        // The request subscribes its own bundle here instead of going through Enter, which would
        // run past the two frames this test looks at.
        request->onStart = [](TestState& s) {
            s.SubscribeBundle("ui/start", false);
            s.LoadSubscribeBundles();
        };
        app->ChangeState(std::move(request));
    };
    Frame();
    // Asked in step 4: the target is ticked in this frame but not loaded yet.
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnLoadingUpdate", "StartState.OnLoadingLateUpdate"}));
    EXPECT_EQ(App::Flow(), App::AppFlow::StateChanging);
    // In the second frame OnFirstLoadStart comes after the loading fixed update and before the
    // loading update, which shows where the change step lies in the frame.
    Frame();
    EXPECT_EQ(StateEntries(journal), (Entries{"StartState.OnLoadingFixUpdate", "StartState.OnFirstLoadStart",
                                              "StartState.OnLoadingUpdate", "StartState.OnLoadingLateUpdate"}));
}

TEST_F(AppTest, NextFrameActionsRunInOnePassAndEachIsGuarded) {
    MakeApp();
    LogCapture log;
    std::vector<std::string> ran;
    // The nested action goes to the end of the list. The pass therefore runs "first", the throwing
    // action, "after the failure" and last "queued by first", which gives three entries in one
    // frame.
    App::ExecNextFrame([&] {
        ran.push_back("first");
        // Queued while the list runs: it runs in this same pass.
        App::ExecNextFrame([&] { ran.push_back("queued by first"); });
    });
    App::ExecNextFrame([] { throw std::runtime_error("action failed"); });
    App::ExecNextFrame([&] { ran.push_back("after the failure"); });
    app->onUpdate = [&] {
        // True only while exactly three entries exist, so this action is queued once. When it has
        // run the size is 4, and the third frame adds nothing.
        if (ran.size() == 3) App::ExecNextFrame([&] { ran.push_back("queued in the frame"); });
    };
    Frame();
    EXPECT_EQ(ran, (Entries{"first", "after the failure", "queued by first"}));
    EXPECT_EQ(log.CountLine("SafeCall", "action failed"), 1);
    Frame();
    EXPECT_EQ(ran, (Entries{"first", "after the failure", "queued by first", "queued in the frame"}));
    Frame();
    EXPECT_EQ(ran.size(), 4u);
}

TEST_F(AppTest, FrameServicesRunInTheirPlacesAndAThrowingOneDoesNotStopTheFrame) {
    MakeApp();
    Enter<StartState>();
    LogCapture log;
    // The services are registered in the reverse of the order they are expected to run in, so the
    // journal shows that the slot decides the place, not the order of registration.
    App::SetFrameService(App::FrameService::RemoteFlags, [&] { journal.Add("RemoteFlags"); });
    App::SetFrameService(App::FrameService::AnimationClips, [&] {
        // Recorded before the throw, so the journal proves that the service was called. Two
        // services in a row throw, and RemoteFlags and the late updates must still follow.
        journal.Add("AnimationClips");
        throw std::runtime_error("clips failed");
    });
    App::SetFrameService(App::FrameService::BundleManager, [&] {
        journal.Add("BundleManager");
        throw std::runtime_error("bundles failed");
    });
    Frame();
    EXPECT_EQ(journal.Take(), (Entries{"App.OnFixUpdate", "StartState.OnFixUpdate", "App.OnUpdate", "StartState.OnUpdate",
                                       "BundleManager", "AnimationClips", "RemoteFlags", "App.OnLateUpdate",
                                       "StartState.OnLateUpdate"}));
    EXPECT_EQ(log.CountLine("SafeCall", "bundles failed"), 1);
    EXPECT_EQ(log.CountLine("SafeCall", "clips failed"), 1);
}

// Each hook lets the recording base write its entry and then throws, so a test can see both that
// the hook ran and that its failure was caught.
class ThrowingApp : public RecordingApp {
public:
    using RecordingApp::RecordingApp;
    void OnFixUpdate() override {
        RecordingApp::OnFixUpdate();
        throw std::runtime_error("fix failed");
    }
    void OnUpdate() override {
        RecordingApp::OnUpdate();
        throw std::runtime_error("update failed");
    }
    void OnLateUpdate() override {
        RecordingApp::OnLateUpdate();
        throw std::runtime_error("late failed");
    }
};

TEST_F(AppTest, ThrowingApplicationHooksAreLoggedAndTheStatesStillTick) {
    // Set by hand in place of MakeApp: ownedApp keeps the object alive, and app is the plain
    // pointer the tests call through, so both must refer to the same application.
    ownedApp = std::make_unique<ThrowingApp>(journal);
    app = ownedApp.get();
    Enter<StartState>();
    // The hooks already throw in the frames that Enter runs. Capturing from here on limits the
    // counts below to one failure per hook in a single frame.
    LogCapture log;
    Frame();
    EXPECT_EQ(journal.Take(), (Entries{"App.OnFixUpdate", "StartState.OnFixUpdate", "App.OnUpdate", "StartState.OnUpdate",
                                       "App.OnLateUpdate", "StartState.OnLateUpdate"}));
    EXPECT_EQ(log.CountLine("SafeCall", "fix failed"), 1);
    EXPECT_EQ(log.CountLine("SafeCall", "update failed"), 1);
    EXPECT_EQ(log.CountLine("SafeCall", "late failed"), 1);
}

TEST_F(AppTest, PauseCountsOnlyOnceTheCurrentStateHasLoaded) {
    MakeApp();
    // No state has loaded yet, so this pair neither calls the hooks nor raises the count, and the
    // first pause after Enter is still number 1.
    app->Pause(true);
    app->Pause(false);
    EXPECT_EQ(App::PauseCount(), 0);
    EXPECT_TRUE(journal.Take().empty());

    Enter<StartState>();
    // The number goes up with each pause and does not go down on resume: pause 1, resume 1, pause
    // 2.
    app->Pause(true);
    app->Pause(false);
    app->Pause(true);
    app->Quit();
    EXPECT_EQ(journal.Take(), (Entries{"App.OnPause(1)", "App.OnResume(1)", "App.OnPause(2)", "App.OnQuit"}));
}

TEST_F(AppTest, PauseAndQuitWriteTheCountdownsPendingSave) {
    const auto storedKeys = [] {
        std::vector<std::string> keys;
        // An empty result means that nothing has been saved, and the helper returns before
        // parsing. Otherwise the text is an object whose "values" array holds one item with a
        // "key" for each countdown, read in stored order.
        const std::string text = DB::GetString(CountDownManager::COUNT_DOWN_KKEY, "");
        if (text.empty()) return keys;
        const engine::Json stored = engine::Json::parse(text);
        for (const auto& item : stored.at("values")) keys.push_back(item.at("key").get<std::string>());
        return keys;
    };
    MakeApp();
    // No manager yet: pause and quit have nothing to save.
    app->Pause(true);
    app->Pause(false);

    CountDownManager countdowns;
    countdowns.Load();
    // A start is saved by a later tick, at most once per second: nothing is written yet.
    ASSERT_TRUE(countdowns.StartCountDown("Heart", 600));
    // No frame or tick has run since the start, so a key found here would mean that StartCountDown
    // itself had written.
    EXPECT_TRUE(storedKeys().empty());
    // Written at a pause even before any state has loaded (which the game's pause hook waits for).
    app->Pause(true);
    EXPECT_EQ(storedKeys(), (Entries{"Heart"}));
    EXPECT_EQ(App::PauseCount(), 0);
    app->Pause(false);

    // Started after the pause wrote its data, so only the quit can store it. Heart must remain,
    // and in front of Gift.
    ASSERT_TRUE(countdowns.StartCountDown("Gift", 60));
    app->Quit();
    EXPECT_EQ(storedKeys(), (Entries{"Heart", "Gift"}));
}

// A loader whose factory gives nothing.
class EmptyLoader : public AppLoader {};

TEST_F(AppTest, LoaderWithoutApplicationStopsStartUp) {
    LogCapture log;
    // Adding the component is enough to run the start-up: the checks follow with no engine step
    // between.
    engine::GameObject::Create("Loader")->AddComponent<EmptyLoader>();
    EXPECT_EQ(App::Instance(), nullptr);
    EXPECT_EQ(log.Count("Please create app!", engine::LogLevel::Error), 1);
    engine::Engine::Step(1.0f / 60.0f);  // forwarding with no application does nothing
}

// An endless routine that adds one each time it is resumed. It writes through the pointer, so the
// counter must outlive every step that resumes it.
engine::Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_await engine::NextFrame{};
    }
}

TEST_F(AppTest, LoaderStartsTheAppAndForwardsEngineNotifications) {
    // Asks for editor mode on purpose, to show below that the setting does not make IsEditorMode
    // true.
    StartWithLoader(LoaderSettings{.editorMode = true});
    EXPECT_EQ(App::Instance(), app);
    EXPECT_EQ(App::Loader(), loader);
    // This program never runs inside an editor.
    EXPECT_FALSE(App::IsEditorMode());
    EXPECT_EQ(journal.Take(), (Entries{"App.OnInit"}));

    int frames = 0;
    App::StartRoutineWork(CountFrames(&frames));
    engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(app->FrameCount(), 1);
    // Only two hooks are looked up in the entries, so other entries of the same step, such as
    // fixed updates, do not affect the result.
    const auto entries = journal.Take();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "App.OnUpdate"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "App.OnLateUpdate"), entries.end());
    // The queued routine runs on the loader, under the engine's scheduler.
    EXPECT_EQ(frames, 1);
    engine::Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(frames, 2);

    engine::Engine::Quit();
    EXPECT_EQ(journal.Take().back(), "App.OnQuit");
}

}  // namespace
}  // namespace kernel_test
