// The per-state companions: the window record against a stand-in window manager, and the state's
// own pool ticked by the state's frame.

#include <gtest/gtest.h>

#include <map>

#include "KernelTestHarness.h"
#include "KernelTestStates.h"
#include "framework/kernel/StateWindows.h"

namespace kernel_test {
namespace {

// A window manager that only keeps names, shown flags and destructions.
struct FakeWindows : StateUI::WindowHost {
    struct Window {
        bool shown = false;
    };
    std::map<std::string, Window> registered;
    std::vector<std::string> destroyed;

    bool HasLoad(const std::string& name) override { return registered.count(name) != 0; }
    // The count comes first because operator[] would insert an unknown name, and HasLoad would
    // then report it as loaded.
    bool IsActive(const std::string& name) override { return registered.count(name) && registered[name].shown; }
    // Notes the name even if it is not registered, so a test can see a request for a window that
    // is already gone.
    void DestoryWindow(const std::string& name) override {
        destroyed.push_back(name);
        registered.erase(name);
    }
};

// FakeManager has nothing but static functions, so it reaches the running test's windows through
// this pointer. It is valid between SetUp and TearDown.
FakeWindows* g_windows = nullptr;

// Passed to StateUI as the manager type. Its functions change the same map that FakeWindows
// answers from, so both views of a window agree.
struct FakeManager {
    template <class T>
    static FakeWindows::Window* Create(const std::string& name) {
        // Adds a hidden window if the name is new. A std::map does not move its elements, so the
        // pointer holds until that entry is erased.
        return &g_windows->registered[name];
    }
    template <class T>
    static FakeWindows::Window* Get() {
        return &g_windows->registered[T::kClassName];
    }
    template <class T>
    static void Destory() {
        g_windows->registered.erase(T::kClassName);
    }
    template <class T>
    static FakeWindows::Window* Pop(FakeWindows::Window* w) {
        w->shown = true;
        return w;
    }
    template <class T>
    static void Show() {
        g_windows->registered[T::kClassName].shown = true;
    }
    template <class T>
    static void Hide() {
        g_windows->registered[T::kClassName].shown = false;
    }
    template <class T>
    static bool IsActive() {
        return g_windows->IsActive(T::kClassName);
    }
    static FakeWindows::Window* CurrentPop() { return nullptr; }
};

struct UIShop {
    static constexpr const char* kClassName = "UIShop";
};
struct UIMail {
    static constexpr const char* kClassName = "UIMail";
};

class StateCompanionTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        g_windows = &windows;
        StateUI::SetWindowHost(&windows);
        StateCompanionSet::Install();
        State::SetBundleLoader(&bundles);
    }
    void TearDown() override {
        // `windows` is a member of the fixture, so the host pointer must be cleared before it is
        // destroyed.
        StateUI::SetWindowHost(nullptr);
        g_windows = nullptr;
        KernelTest::TearDown();
    }
    FakeWindows windows;
    ScriptedBundles bundles;
};

TEST_F(StateCompanionTest, RecordHoldsOnlyWhatThisStateCreated) {
    StateUI ui;
    ui.Create<FakeManager, UIShop>("  ");  // a blank name is the class name
    EXPECT_EQ(ui.Recorded(), std::set<std::string>{"UIShop"});
    // Put into the map directly, past StateUI, so the manager knows the window but this record
    // does not.
    windows.registered["UIMail"];  // made by another state
    ui.Get<FakeManager, UIMail>();
    EXPECT_EQ(ui.Recorded(), std::set<std::string>{"UIShop"});
    windows.registered["UIMail"].shown = true;
    // UIShop is recorded but still hidden, UIMail is shown but not recorded; a window needs both
    // to hold the state.
    EXPECT_TRUE(ui.NoActivedUI());  // someone else's window does not hold this state
    ui.Pop<FakeManager, UIShop>();
    EXPECT_FALSE(ui.NoActivedUI());

    ui.RecordTemplate("UIGone");  // recorded, but its window is already gone
    ui.Dispose();
    // UIGone is missing because Dispose skips names the host no longer has, and UIMail because it
    // was never recorded.
    EXPECT_EQ(windows.destroyed, std::vector<std::string>{"UIShop"});
    EXPECT_TRUE(windows.registered.count("UIMail"));
    EXPECT_TRUE(ui.Recorded().empty());

    ui.Create<FakeManager, UIShop>();
    // Destroying through the state also takes the name off the record, so a later Dispose has
    // nothing left to do for it.
    ui.Destory<FakeManager, UIShop>();
    EXPECT_TRUE(ui.Recorded().empty());
}

TEST_F(StateCompanionTest, ShowingAndHidingForwardAndNeverChangeTheRecord) {
    StateUI ui;
    windows.registered["UIMail"];  // made by another state
    ui.Show<FakeManager, UIMail>();
    EXPECT_TRUE((ui.IsActive<FakeManager, UIMail>()));
    EXPECT_TRUE(ui.NoActivedUI());  // shown, but not this state's window
    ui.Hide<FakeManager, UIMail>();
    EXPECT_FALSE((ui.IsActive<FakeManager, UIMail>()));
    EXPECT_EQ(ui.CurrentPop<FakeManager>(), nullptr);
    EXPECT_TRUE(ui.Recorded().empty());
}

TEST_F(StateCompanionTest, AnOpenWindowOfTheStateHoldsItsLoad) {
    MakeApp();
    auto request = std::make_unique<MapState>(journal);
    MapState* state = request.get();
    state->onStart = [](TestState& s) {
        s.SubscribeBundle("ui/map", false);
        s.LoadSubscribeBundles();
        StateCompanionSet::Of(s)->UI.Create<FakeManager, UIShop>();
    };
    app->ChangeState(std::move(request));
    // Carries out the change and runs onStart. Marking the window shown before that would create
    // an entry in the map that no state has recorded.
    Frame();
    windows.registered["UIShop"].shown = true;
    bundles.FinishAll();
    // The bundles are finished, so over these frames the shown window is what keeps the load open;
    // hiding it lets the next frame complete.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(state->IsLoadComplete());
    windows.registered["UIShop"].shown = false;
    Frame();
    EXPECT_TRUE(state->IsLoadComplete());
}

TEST_F(StateCompanionTest, StatePoolIsTickedByTheStateFrame) {
    MakeApp();
    auto request = std::make_unique<MapState>(journal);
    MapState* state = request.get();
    app->ChangeState(std::move(request));
    Frame();
    StateObjectPool& pool = StateCompanionSet::Of(*state)->Pool;
    engine::GameObject* source = engine::GameObject::Create("Fx");
    engine::GameObject* fx = pool.CreateObject(source, StateObjectPool::CacheLevel::Cache5min);
    fx->SetActive(false);
    RunFor(1.6f);  // the state is still loading: its pool is ticked all the same
    EXPECT_FALSE(state->IsLoadComplete());
    // The instance was switched off, so the auto-return pass took it back. It still belongs to the
    // pool until Dispose, as the next check shows.
    EXPECT_EQ(pool.Pool().TakenCount(), 0u);
    EXPECT_TRUE(pool.IsCacheObject(fx));
    pool.Dispose();
    EXPECT_FALSE(pool.IsCacheObject(fx));
}

}  // namespace
}  // namespace kernel_test
