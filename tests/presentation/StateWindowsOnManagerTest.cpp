// The state's window record on the real window manager: a state waits for its own open window
// at the end of its load, and a window another state made is returned but not recorded.

#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "framework/kernel/StateWindows.h"
#include "tests/framework/KernelTestHarness.h"
#include "tests/framework/KernelTestStates.h"
#include "tests/presentation/WindowTestSupport.h"

namespace presentation_test {
namespace {

class StateWindowsOnManagerTest : public kernel_test::BundledKernelTest {
protected:
    void SetUp() override {
        BundledKernelTest::SetUp();
        StateCompanionSet::Install();
        WindowTables().Install();
        Journal().clear();
        engine::GameObject* ui = engine::GameObject::Create<engine::RectTransform>("UI");
        ui->AddComponent<engine::Canvas>();
        engine::GameObject::Create<engine::RectTransform>("Normal", ui->transform());
        engine::GameObject::Create<engine::RectTransform>("PopUp", ui->transform());
        manager = std::make_unique<UIWindowManager>();
        manager->InitLayer(ui->transform());
    }
    void TearDown() override {
        manager.reset();
        engine::TweenManager::KillAll(false);
        AgileDB::ResetForTests();
        BundledKernelTest::TearDown();
    }
    // A kernel frame followed by the tweens and the window manager, as the game ticks them.
    void GameFrame() {
        Frame();
        engine::TweenManager::Update(1.0f / 60.0f);
        manager->Update();
    }
    static engine::GameObject* WindowObject(const std::string& name) {
        engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(name);
        root->AddComponent<UIWindowAnimation>()->id = "S";
        return root;
    }

    std::unique_ptr<UIWindowManager> manager;
};

TEST_F(StateWindowsOnManagerTest, AShowingWindowOfTheStateHoldsItsLoadUntilHidden) {
    MakeApp();
    auto request = std::make_unique<kernel_test::MapState>(journal);
    kernel_test::MapState* state = request.get();
    UIA* window = nullptr;
    state->onStart = [&](kernel_test::TestState& s) {
        s.SubscribeBundle("ui/map", false);
        s.LoadSubscribeBundles();
        StateUI& ui = StateCompanionSet::Of(s)->UI;
        window = ui.Create<UIWindowManager, UIA>(WindowObject("UIA"));
        ui.Pop<UIWindowManager, UIA>(window);
    };
    app->ChangeState(std::move(request));
    GameFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(StateCompanionSet::Of(*state)->UI.Recorded(), std::set<std::string>{"UIA"});
    bundles.FinishAll();
    for (int i = 0; i < 30; ++i) GameFrame();
    EXPECT_EQ(window->State(), WState::Show);
    EXPECT_FALSE(state->IsLoadComplete());
    UIWindowManager::ClosePop();
    GameFrame();
    // A hiding window is no longer active: the load completes.
    EXPECT_EQ(window->State(), WState::Hiding);
    for (int i = 0; i < 20; ++i) GameFrame();
    EXPECT_EQ(window->State(), WState::Hide);
    EXPECT_TRUE(state->IsLoadComplete());
}

TEST_F(StateWindowsOnManagerTest, AnotherStatesWindowIsReturnedButNotRecorded) {
    UIB* other = UIWindowManager::Create<UIB>(WindowObject("UIB"));
    StateUI ui;
    EXPECT_EQ((ui.Get<UIWindowManager, UIB>()), other);
    EXPECT_TRUE(ui.Recorded().empty());
    UIWindowManager::Show<UIB>(other);
    EXPECT_TRUE(ui.NoActivedUI());
    // Its own window is recorded under the class name and destroyed by Dispose.
    UIA* own = ui.Create<UIWindowManager, UIA>(WindowObject("Template of A"));
    EXPECT_EQ(ui.Recorded(), std::set<std::string>{"UIA"});
    ui.Dispose();
    EXPECT_EQ(own->State(), WState::Destory);
    EXPECT_EQ(other->State(), WState::Showing);
}

}  // namespace
}  // namespace presentation_test
