// Every text of the subscription windows stands out from what lies behind it (a contrast ratio
// of at least 4.5 to 1), measured on the drawn frame of the running game with each window at
// rest over the login screen. Each frame is written to $HOLLOWTOP_SCREENSHOT_DIR when set.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "devtools/DevelopPop.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"

namespace shelltest {
namespace {

class SubscriptionContrastTest : public ShellTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
        StartToLoginWindow();
    }
    test_support::TempDir scratch{"hollowtop-subscription-contrast"};
};

TEST_P(SubscriptionContrastTest, EveryTextReads) {
    if (HasFatalFailure()) return;
    const std::string& name = GetParam();
    ASSERT_TRUE(DevelopPop::Pop(name)) << name;
    ASSERT_TRUE(RunUntil([&name] {
        auto* w = UIWindowManager::Instance() ? UIWindowManager::Instance()->TryGetWindow(name) : nullptr;
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    })) << name;
    // Long enough for the daily box to land and its button to come up.
    for (int i = 0; i < 90; ++i) Frame();
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::filesystem::path path = (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / ("contrast_" + name + ".png");
    engine::RenderSystem::RenderFrame();
    ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
    const auto measured = gametest::MeasureTextContrast();
    EXPECT_EQ(gametest::ContrastFailures(measured, 4.5, {name}), "") << name;
}

INSTANTIATE_TEST_SUITE_P(Windows, SubscriptionContrastTest, ::testing::Values("UISubscription", "UISubscriptionDailyReward"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace shelltest
