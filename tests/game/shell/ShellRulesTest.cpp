// The rules of the start road's parts, case by case: the tick's gate, the application's
// handlers and once-per-player analytics, the boot screen's and the loading window's timings
// and texts, and the platform hub's day books, per-day gate and routine queue.

#include <algorithm>

#include "ui/account/UILogin.h"
#include "economy/Economy.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/data/CountDownManager.h"
#include "framework/data/DB.h"
#include "framework/settings/LocalFileFlag.h"
#include "services/RemoteFlags.h"
#include "shell/FtueManager.h"
#include "player/LocalUser.h"
#include "shell/StartState.h"
#include "shell/UILoading.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

using RS = GameBundleManager::RequestState;

// A bundle request held at one state, so a test can hand a handler or the loading window the exact
// state it is to react to without loading anything. It never reports itself complete or
// downloading, whatever state it was given.
class FakeRequest final : public GameBundleManager::IBundleRequestState {
public:
    FakeRequest(std::string bundle, RS state, float progress = 0.5f)
        : m_bundle(std::move(bundle)), m_state(state), m_progress(progress) {}
    float GetProgress() const override { return m_progress; }
    const std::any& GetTag() const override { return m_tag; }
    const std::string& GetGroup() const override { return m_group; }
    RS GetState() const override { return m_state; }
    const std::string& GetBundleName() const override { return m_bundle; }
    bool IsComplete() const override { return false; }
    bool IsDownloading() const override { return false; }
    std::uint64_t GetSize() const override { return 1; }
    std::uint64_t GetDownloadedSize() const override { return 0; }

private:
    std::string m_bundle;
    RS m_state;
    float m_progress;
    // The tag and the group are handed out by reference, so they live here as empty members;
    // returning a temporary from those getters would leave the caller with a dangling reference.
    std::any m_tag;
    std::string m_group;
};

// Gives false for a missing manager, a missing window or a window of another type, so it can be
// polled from the first frame of a start, before any of them exists.
bool PlayShown() {
    UIWindowManager* manager = UIWindowManager::Instance();
    auto* login = manager ? dynamic_cast<UILogin*>(manager->TryGetWindow(UILogin::kClassName)) : nullptr;
    return login && login->PlayButtonShown();
}

class AppRulesTest : public ShellTest {
protected:
    // A failed ASSERT here returns from this helper only; the calling test goes on unless it
    // checks HasFatalFailure() itself.
    void StartToLogin() {
        Start();
        ASSERT_TRUE(RunUntil(PlayShown));
    }
};

TEST_F(AppRulesTest, NothingTicksAndGameTimeStandsStillUntilTheSettingsLoad) {
    Start();
    // Counts the polls made before the settings exist. Were they there at the first poll, the
    // clock check inside the loop would never have run, so the count has to end above zero.
    int framesBefore = 0;
    ASSERT_TRUE(RunUntil([&] {
        if (HollowtopSettingData::Instance()) return true;
        EXPECT_EQ(Timer::GetGameTimeSinceStartUp(), 0.0f);
        ++framesBefore;
        return false;
    }));
    EXPECT_GT(framesBefore, 0);
    Frame();
    Frame();
    // Exactly two frames of time after two more frames: the frame that brought the settings in
    // added nothing itself, and the waiting before it was not made up for afterwards.
    EXPECT_NEAR(Timer::GetGameTimeSinceStartUp(), 2 * kFrame, 1e-5f);
}

TEST_F(AppRulesTest, ClickAndBackKeyGuards) {
    StartToLogin();
    UIWindowManager::UIWindow* login = UIWindowManager::Instance()->TryGetWindow(UILogin::kClassName);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(app->OnClickValidate(login));
    ASSERT_NE(FtueManager::Instance(), nullptr);
    FtueManager::ChangeState(FtueManager::FtueState::Playing);
    EXPECT_FALSE(app->OnClickValidate(login)) << "a playing tutorial takes the clicks";
    // The tutorial state is put back before the back key and window state checks, so those two are
    // asked with no tutorial playing.
    FtueManager::ChangeState(FtueManager::FtueState::None);
    EXPECT_TRUE(app->OnValidateWindowBackKey(login));
    EXPECT_TRUE(app->OnWindowStateValidate(login));
}

TEST_F(AppRulesTest, BackKeyAndStateChangesWaitForTheStateToLoad) {
    Start();
    ASSERT_TRUE(RunUntil([] { return UIWindowManager::Instance() != nullptr; }));
    // The precondition of both checks below: the window manager is already there, but there is
    // either no current state or one that is still loading. If the load came to finish earlier,
    // the test would stop here instead of checking the wrong moment.
    ASSERT_FALSE(app->CurentState() && app->CurentState()->IsLoadComplete());
    EXPECT_FALSE(app->OnValidateWindowBackKey(nullptr));
    EXPECT_FALSE(app->OnWindowStateValidate(nullptr));
}

// The start state's bundle hook, reached for calling it in a chosen order.
struct StartStateHook : StartState {
    // Naming the hook through the derived struct satisfies protected access, while the pointer
    // belongs to the class that declares the hook, so it can be applied to a plain StartState
    // without a cast.
    static auto BundleLoaded() { return &StartStateHook::OnSubscribeBundleLoadComplete; }
};

TEST_F(AppRulesTest, TextsLoadWhenTheLanguageBundleArrivesBeforeOrAfterTheGameData) {
    StartToLogin();
    StartState* start = app->GetState<StartState>();
    const auto loaded = StartStateHook::BundleLoaded();
    for (bool languageFirst : {true, false}) {
        // The start to the login may already have filled the texts, so each round empties them
        // first; otherwise the second order would pass on what the first one loaded.
        LocalizationManager::Reset();
        ASSERT_EQ(LocalizationManager::Count(), 0u);
        const std::vector<std::string> order =
            languageFirst ? std::vector<std::string>{"language/lang_en", "datas/gamedatas"}
                          : std::vector<std::string>{"datas/gamedatas", "language/lang_en"};
        (start->*loaded)(order[0], 11, 1);
        // With the language bundle first the count is above zero already here. With the game data
        // first it is still zero here and rises only after the second call.
        EXPECT_EQ(LocalizationManager::Count() > 0, languageFirst) << "the texts come with the language bundle only";
        (start->*loaded)(order[1], 11, 2);
        EXPECT_GT(LocalizationManager::Count(), 0u) << languageFirst;
    }
}

TEST_F(AppRulesTest, PopUpsWantTheMaskWhileTheyShow) {
    StartToLogin();
    auto* loading = UIWindowManager::Create<UILoading>();
    ASSERT_EQ(loading->GetLayerType(), UIWindowAnimation::LayerType::PopUp);
    EXPECT_FALSE(HollowetopApp::MaskWanted());
    loading->ShowLoading();
    EXPECT_TRUE(HollowetopApp::MaskWanted()) << "an ordinary pop-up starting to show wants it";
    ASSERT_TRUE(RunUntil([&] { return loading->State() == UIWindowManager::UIWindowState::Show; }, 600));
    // The window has to be past its minimum time before the hide is asked for. An earlier
    // HideLoading() is only noted and carried out later, and the mask would still be wanted at the
    // last check.
    ASSERT_TRUE(RunUntil([&] { return loading->EndShow(); }, 200));
    loading->HideLoading();
    EXPECT_FALSE(HollowetopApp::MaskWanted()) << "and gives it up as it starts to hide";
}

TEST_F(AppRulesTest, OnceStepCountsEveryCallAndSendsANameOnce) {
    StartToLogin();
    AnalyticsLog::Reset();
    // Steps are compared relative to this value, because the start to the login may have counted
    // some of its own. With 4 here, the three calls take steps 5, 6 and 7: the repeated name uses
    // up step 6 without being sent, so only 5 and 7 appear.
    const int before = HollowetopApp::ProgressStep();
    HollowetopApp::LogOnceStepEvent("Stage:Start");
    HollowetopApp::LogOnceStepEvent("Stage:Start");
    HollowetopApp::LogOnceStepEvent("Win");
    std::vector<std::pair<std::string, std::string>> sent;  // (Step, StepName)
    for (const auto& e : AnalyticsLog::Events()) {
        if (e.name != "OnceStep") continue;
        std::string step, name;
        for (const auto& [k, v] : e.params) {
            if (k == "Step") step = v;
            if (k == "StepName") name = v;
        }
        sent.emplace_back(step, name);
    }
    // The name is sent with the colon turned into an underscore, while the stored list keeps the
    // colon. The list is what a repeated name is known by, so the two forms must not be mixed up.
    const std::vector<std::pair<std::string, std::string>> expected{
        {std::to_string(before + 1), "Stage_Start"}, {std::to_string(before + 3), "Win"}};
    EXPECT_EQ(sent, expected);
    const auto stored = DB::GetStringArray(HollowetopApp::kOnceEventKey);
    EXPECT_NE(std::find(stored.begin(), stored.end(), "Stage:Start"), stored.end()) << "stored unchanged";
}

TEST_F(AppRulesTest, OnceOnlyEventsSurviveARestart) {
    // Stored before the start, as an earlier run would have left it. The empty entry between the
    // two commas must survive both reading and writing back: three keys are read, and the new one
    // is appended as a fourth without closing the gap.
    DB::SetString(HollowetopApp::kGaOnceKey, "TeamJoin,,Old");
    StartToLogin();
    EXPECT_EQ(HollowetopApp::GaOnceOnlyKeys(), (std::vector<std::string>{"TeamJoin", "", "Old"}));
    // Cleared after the start, so that the list checked below holds only what the three calls
    // sent: nothing for the key known from the store, and one event for the two calls with the new
    // key.
    AnalyticsLog::Reset();
    HollowetopApp::OnceOnlyEvent("TeamJoin");
    HollowetopApp::OnceOnlyEvent("Shop");
    HollowetopApp::OnceOnlyEvent("Shop");
    EXPECT_EQ(Events("GA"), (std::vector<std::string>{"OnceEvent:Normal:Shop"}));
    EXPECT_EQ(DB::GetString(HollowetopApp::kGaOnceKey), "TeamJoin,,Old,Shop");
}

TEST_F(AppRulesTest, LoginDayChangeResetsTheDailyPlayTimeOnlyOnANewDay) {
    StartToLogin();
    App* kernel = app;
    DB::SetInt("TotalPlayTime", 30);
    DB::SetInt("LogPlayTimeTag", 2);
    // The argument is the number of days since the last login. A gap of 0 leaves the 30 alone; a
    // gap of 2 clears both the play time and its tag.
    kernel->OnLoginDayChange(0);
    EXPECT_EQ(DB::GetInt("TotalPlayTime"), 30);
    kernel->OnLoginDayChange(2);
    EXPECT_EQ(DB::GetInt("TotalPlayTime"), 0);
    EXPECT_EQ(DB::GetInt("LogPlayTimeTag"), 0);
}

TEST_F(AppRulesTest, BundleHandlers) {
    StartToLogin();
    struct Case {
        const char* bundle;
        RS state;
        bool reload;
    };
    // The flag needs both a hot upgrade and one of the two data bundles. The third case has the
    // state but another bundle, the fourth the right bundle but a local load, and neither may
    // raise it.
    for (const Case& c : {Case{"datas/stage", RS::HotUpgrade, true}, Case{"datas/gamedatas", RS::HotUpgrade, true},
                          Case{"ui/ui_common", RS::HotUpgrade, false}, Case{"datas/stage", RS::Local, false}}) {
        // Lowered before each case; the third case expects false right after two that raised it,
        // and a leftover true would fail it.
        app->NeedReloadStageBundle = false;
        FakeRequest request(c.bundle, c.state);
        GameBundleManager::OnBundleComplete.Invoke(request);
        EXPECT_EQ(app->NeedReloadStageBundle, c.reload) << c.bundle << " " << int(c.state);
    }
    // A download's go-on action runs at once; a background download passes none.
    int proceeded = 0;
    FakeRequest download("ui/ui_game", RS::RemoteLoad);
    GameBundleManager::OnBeforeDownload.Invoke(download, [&] { ++proceeded; });
    // An empty action has to be accepted and skipped, since calling an empty std::function throws.
    GameBundleManager::OnBeforeDownload.Invoke(download, nullptr);
    EXPECT_EQ(proceeded, 1);
    // Upgrades found: the two events and the version's user property; the others nothing.
    AnalyticsLog::Reset();
    using UR = GameBundleManager::UpgradeResult;
    // All three results go through the same event and the lists below are compared whole, so an
    // extra event from a version mismatch or a net error would fail the test just as a missing one
    // would.
    for (UR r : {UR::HotUpgrade, UR::VersionNoMatch, UR::NetError}) GameBundleManager::OnGetUpgradeResult.Invoke(r);
    EXPECT_EQ(Events("GA"), (std::vector<std::string>{"Bundle_NeedUpgrade"}));
    EXPECT_EQ(Events("FireBase"), (std::vector<std::string>{"Bundle_NeedUpgrade", "user_property"}));
}

TEST_F(AppRulesTest, ASecondInitAppReloadsTheDataWithoutMakingSingletonsAgain) {
    StartToLogin();
    UIWindowManager* manager = UIWindowManager::Instance();
    app->InitApp();
    // The start made the first call, so this one is the second. The manager's pointer was taken
    // before it, and comparing the two shows the manager was kept.
    EXPECT_EQ(app->InitAppCount(), 2);
    EXPECT_EQ(UIWindowManager::Instance(), manager);
    EXPECT_NE(HollowtopSettingData::Instance(), nullptr);
}

TEST_F(AppRulesTest, CrashContextNamesTheStateAndThePopUp) {
    StartToLogin();
    const auto context = app->SetBuglyExceptionParameters();
    EXPECT_EQ(context.at("State"), "StartState");
    EXPECT_EQ(context.at("AppFlow"), "Normal");
    EXPECT_EQ(context.at("StateFlow"), "WaittingUnLoad");
    // With no pop-up open the key is left out altogether, not stored with an empty value.
    EXPECT_EQ(context.count("PopWindow"), 0u);
    // Stage 1 is expected to be reported when there is no current user.
    EXPECT_EQ(context.at("Stage"), std::to_string(LocalUser::Current() ? LocalUser::Current()->AvailabeStage : 1));
}

TEST_F(AppRulesTest, DeferredCallbacksRunTopFirstOnce) {
    StartToLogin();
    std::vector<int> ran;
    app->AddUnExpectFlow([&] { ran.push_back(1); });
    app->AddUnExpectFlow([&] { ran.push_back(2); });
    app->ExecUpExceptFlow();
    app->ExecUpExceptFlow();
    // Three calls for two callbacks: the last one finds nothing left, and must neither fail nor
    // run a callback again.
    app->ExecUpExceptFlow();
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

TEST_F(AppRulesTest, TheFailureBoxQuitsOnRealTimeBeforeTheGameClockRuns) {
    Start();
    // Without the settings the game clock stands still, so a delay counted on it would never end.
    // The frame counts below bracket the half second: 20 frames must fall short of it and 40 must
    // reach it, which holds for a frame step of roughly 12.5 to 25 ms.
    ASSERT_EQ(HollowtopSettingData::Instance(), nullptr);
    HollowetopApp::QuitAfterDelay(0.5f);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_FALSE(engine::Engine::QuitRequested());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(engine::Engine::QuitRequested());
}

// ---- The boot screen ---------------------------------------------------------------------

class BootScreenTest : public ShellTest {
protected:
    // The application is not started here, so the tests move the clock themselves with Timer::Tick
    // and can expect exact end times.
    void SetUp() override {
        ShellTest::SetUp();
        HollowtopLoader::BuildBootScene();
        screen = UIMainLoading::Create();
        screen->Init();
    }
    UIMainLoading* screen = nullptr;
};

TEST_F(BootScreenTest, DurationsAndTheProgressText) {
    Timer::Tick(10.0f);
    // A duration is raised to at least one second and counted from now: at time 10, 0.5 ends at
    // 11. The next call replaces that end instead of adding to it, so 3 ends at 13, not 14.
    EXPECT_FLOAT_EQ(screen->SetDuration(0.5f).EndTime(), 11.0f);
    EXPECT_FLOAT_EQ(screen->SetDuration(3.0f).EndTime(), 13.0f);
    auto* bg = engine::GameObject::Find("UI")->transform()->Find("UIMainLoading/ProgressBg")->gameObject();
    EXPECT_FALSE(bg->activeSelf()) << "hidden until the first progress value";
    screen->SetProcess(0.4567f);
    EXPECT_EQ(screen->ProgressText(), "Downloading(45.67%)");
    EXPECT_TRUE(bg->activeSelf());
}

TEST_F(BootScreenTest, ConditionBeforeDurationGivesOneSecondThenTheDurationReplacesIt) {
    Timer::Tick(2.0f);
    screen->SetCondition([] { return true; });
    // A condition alone gives the screen the one-second minimum, 2 + 1 = 3. The later duration
    // counts from the current time and not from that end, so 2 + 5 = 7, not 8.
    EXPECT_FLOAT_EQ(screen->EndTime(), 3.0f);
    screen->SetDuration(5.0f);
    EXPECT_FLOAT_EQ(screen->EndTime(), 7.0f);
}

// ---- The state loading window -------------------------------------------------------------

class LoadingWindowTest : public AppRulesTest {
protected:
    void SetUp() override {
        AppRulesTest::SetUp();
        StartToLogin();
        window = UIWindowManager::Create<UILoading>();
        ASSERT_NE(window, nullptr);
    }
    // Waits for the window to be fully shown, which is not the same as its minimum time being
    // over; a test that needs the latter waits for EndShow() as well.
    void ShowFully() {
        window->ShowLoading();
        ASSERT_TRUE(RunUntil([&] { return window->State() == UIWindowManager::UIWindowState::Show; }, 600));
    }
    // Only waits. The caller must already have asked for the hide or set a condition that brings
    // it about, or this runs into its frame limit.
    void HideFully() {
        ASSERT_TRUE(RunUntil([&] { return window->State() == UIWindowManager::UIWindowState::Hide; }, 600));
    }
    UILoading* window = nullptr;
};

TEST_F(LoadingWindowTest, MinimumTimeShowOverAndDeferredHide) {
    EXPECT_FLOAT_EQ(window->SetDuration(0.2f).Duration(), 1.0f);
    ShowFully();
    // Shown, but not yet for its second: a hide waits, and a show in between cancels it.
    window->HideLoading();
    EXPECT_TRUE(window->NeedHide());
    window->ShowLoading();
    EXPECT_FALSE(window->NeedHide());
    window->HideLoading();
    // The noted hide is carried out only once the minimum time is over. The check asks for half a
    // second and not the full one, because part of the minimum may have passed by the time the
    // clock is read here.
    const float asked = Timer::GetGameTimeSinceStartUp();
    HideFully();
    EXPECT_GE(Timer::GetGameTimeSinceStartUp() - asked, 0.5f) << "carried out by the tick after the second";

    // Shown long enough: a show-over action runs at once and is not kept.
    window->SetDuration(1.0f);
    ShowFully();
    ASSERT_TRUE(RunUntil([&] { return window->EndShow(); }, 200));
    int ran = 0;
    window->OnShowOver([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    bool hideOver = false;
    // No HideLoading() this time: the condition holds at once and hides the window by itself, and
    // the hide-over action must have run by the time the state reads Hide.
    window->OnHideOver([&] { hideOver = true; }).AutoHideCondition([] { return true; });
    HideFully();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(hideOver);
}

TEST_F(LoadingWindowTest, TipsComeInTurnAndWrapAfterTheSixth) {
    // Read from the window and not assumed to be 0, so the test holds whichever tip is next.
    // Starting at 4, the seven shows give 4, 5, 0, 1, 2, 3, 4; the seventh show proves the wrap.
    const int first = window->NextTip();
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        ShowFully();
        shown.push_back(window->CurrentTipIndex());
        window->HideLoading();
        HideFully();
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(shown[i], (first + i) % 6) << i;
}

TEST_F(LoadingWindowTest, BackgroundProgressNeitherRestartsTheTimeNorChangesTheText) {
    window->SetDuration(1.0f);
    ShowFully();
    ASSERT_TRUE(RunUntil([&] { return window->EndShow(); }, 200));
    const std::string text = window->LoadingText();
    // All three requests carry the same bundle and progress, so the state alone decides: Download
    // and HotUpgrade count as background work, RemoteLoad as a load the player waits for.
    FakeRequest background("ui/ui_game", RS::Download);
    FakeRequest hot("ui/ui_game", RS::HotUpgrade);
    window->OnProgress(background, 0.3f);
    window->OnProgress(hot, 0.3f);
    EXPECT_TRUE(window->EndShow());
    EXPECT_EQ(window->LoadingText(), text);
    FakeRequest foreground("ui/ui_game", RS::RemoteLoad);
    window->OnProgress(foreground, 0.3f);
    EXPECT_FALSE(window->EndShow()) << "a foreground load restarts the minimum time";
}

// ---- The platform hub ----------------------------------------------------------------------

class PluginHubTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The application registers the store with the layer before its start; so does this fixture.
        Economy::RegisterWithPlugin();
    }
};

TEST_F(PluginHubTest, LifetimeDayBuckets) {
    struct Case {
        int minutes;
        int lt;
    };
    // The argument is in minutes, 1440 to a day. Negative and first-day values give 1; 1440
    // already gives 2, 2880 still gives 2, and one minute more gives 3. The last bucket is 720,
    // and one minute past it the result falls back to 1.
    for (const Case& c : {Case{-5, 1}, Case{0, 1}, Case{1439, 1}, Case{1440, 2}, Case{2880, 2}, Case{2881, 3},
                          Case{720 * 1440, 720}, Case{720 * 1440 + 1, 1}})
        EXPECT_EQ(WrenfoldPlugin::GetLT(c.minutes), c.lt) << c.minutes;
}

TEST_F(PluginHubTest, LoginGapIsTheCalendarGapAcrossTheYear) {
    struct Case {
        int y1, m1, d1, y2, m2, d2, gap;
    };
    // The gap cannot come from the day of the year alone: over New Year that number drops from 366
    // to 1 while the gap is 1, and between the last days of two years it differs by 1 while the
    // gap is 366. A clock set back gives 0, not a negative gap.
    for (const Case& c : {Case{2024, 3, 1, 2024, 3, 1, 0}, Case{2024, 3, 1, 2024, 3, 2, 1},
                          Case{2024, 12, 31, 2025, 1, 1, 1}, Case{2023, 12, 31, 2024, 12, 31, 366},
                          Case{2024, 5, 5, 2024, 5, 1, 0}}) {
        // An empty store makes the first InitPlugins of each case a first login, so no case sees
        // the date left by the one before.
        DB::DeleteAll();
        SetLocalDate(c.y1, c.m1, c.d1);
        WrenfoldPlugin::InitPlugins({});
        // Overwrites the flags the first start left with a marker. Whether the marker is still
        // there after the second start tells if that start opened the gates.
        DB::SetString(WrenfoldPlugin::kEveryDayFlagKey, "Kept");
        SetLocalDate(c.y2, c.m2, c.d2);
        WrenfoldPlugin::InitPlugins({});
        EXPECT_EQ(WrenfoldPlugin::LoginSpace, c.gap) << c.y2 << "-" << c.m2 << "-" << c.d2;
        // A new day opens every gate; the start itself passes the purchase total's gate again.
        EXPECT_EQ(DB::GetString(WrenfoldPlugin::kEveryDayFlagKey), c.gap == 0 ? "Kept\nTotalPurchaseTage" : "TotalPurchaseTage")
            << "a new day opens every gate";
    }
}

TEST_F(PluginHubTest, PerDayGateAcrossMidnightAndBadFlags) {
    SetLocalDate(2024, 3, 1, 23, 59);
    WrenfoldPlugin::InitPlugins({});
    EXPECT_TRUE(WrenfoldPlugin::StartPerDayLogic("CountryTag_DE"));
    EXPECT_FALSE(WrenfoldPlugin::StartPerDayLogic("CountryTag_DE"));
    EXPECT_TRUE(WrenfoldPlugin::StartPerDayLogic("TotalAdsRevenueTag"));
    // Passed flags are kept in one string, in the order they passed and separated by newlines. The
    // first comes from InitPlugins itself, and the refused repeat added nothing.
    EXPECT_EQ(DB::GetString(WrenfoldPlugin::kEveryDayFlagKey), "TotalPurchaseTage\nCountryTag_DE\nTotalAdsRevenueTag");
    Lines lines;
    // A newline is the separator of the stored flags, so this name would read back as two flags,
    // "Two" and "Names"; it is refused and logged instead.
    EXPECT_FALSE(WrenfoldPlugin::StartPerDayLogic("Two\nNames"));
    EXPECT_EQ(lines.Count("a per-day flag holds a newline"), 1);
    // Past midnight without a new start the day is not this start's day: nothing passes.
    SetLocalDate(2024, 3, 2, 0, 1);
    EXPECT_FALSE(WrenfoldPlugin::StartPerDayLogic("Fresh"));
    WrenfoldPlugin::InitPlugins({});
    EXPECT_TRUE(WrenfoldPlugin::StartPerDayLogic("CountryTag_DE"));
}

TEST_F(PluginHubTest, RoutinesWaitForTheHost) {
    WrenfoldPlugin::InitPlugins({});
    int ran = 0;
    // The lambda captures nothing and takes the counter as a parameter on purpose. The coroutine
    // runs after the lambda object is gone, so a capture would dangle, while parameters are kept
    // in the coroutine's own frame.
    WrenfoldPlugin::StartRoutineWork([](int& n) -> engine::Routine {
        ++n;
        co_return;
    }(ran));
    WrenfoldPlugin::Update();
    // An update without a host neither runs the work nor drops it; it stays queued until the first
    // update after a host is set.
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(WrenfoldPlugin::PendingRoutines(), 1);
    struct Host final : engine::Component {};
    engine::GameObject* object = engine::GameObject::Create("Host");
    WrenfoldPlugin::SetDonotDestoryHost(object->AddComponent<Host>());
    WrenfoldPlugin::Update();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(WrenfoldPlugin::PendingRoutines(), 0);
}

TEST_F(PluginHubTest, StartOrderBooksAndBadStoredValues) {
    DB::SetString(WrenfoldPlugin::kRegDayKey, "not ticks");
    DB::SetInt(WrenfoldPlugin::kABUserKey, 7);
    Lines lines;
    bool completed = false;
    WrenfoldPlugin::InitPlugins([&] { completed = true; });
    // Checked straight after the call: the completion action runs before InitPlugins returns, even
    // with bad values in the store.
    EXPECT_TRUE(completed);
    EXPECT_EQ(lines.Count("stored \"RegDay\" \"not ticks\" is not a date"), 1);
    // The stored 7 is not taken over and the value reads 0; the unreadable registration day
    // likewise ends in the first lifetime bucket instead of stopping the start.
    EXPECT_EQ(WrenfoldPlugin::ABUser, 0);
    EXPECT_EQ(WrenfoldPlugin::LT, 1);
    EXPECT_NE(CountDownManager::Instance(), nullptr);
    // The start installs the mirror of the remote configuration; an installed local flag file
    // (the simulation tools') stays in force.
    EXPECT_NE(dynamic_cast<FireBaseFlag*>(CloudFlag::Provider()), nullptr);
    CloudFlag::Install(std::make_unique<LocalFileFlag>());
    WrenfoldPlugin::InitPlugins({});
    EXPECT_NE(dynamic_cast<LocalFileFlag*>(CloudFlag::Provider()), nullptr);
    // The login day is stored as the day of the year, here 31 + 29 + 1 = 61, with the full date
    // kept under a key of its own. The test sets no date, so both checks rest on the fixture's.
    EXPECT_EQ(DB::GetInt(WrenfoldPlugin::kLastLoginDayKey), DateTime::FromParts(2024, 3, 1).DayOfYear());
    EXPECT_EQ(DB::GetString(WrenfoldPlugin::kLastLoginDateKey), "2024-03-01");
}

}  // namespace
}  // namespace shelltest
