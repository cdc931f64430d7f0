// Every text of the endless-rewards window at rest stands out from what lies behind it (a
// contrast ratio of at least 4.5 to 1), measured on the drawn frame of the running game with the
// six-step chain of the fixture over the login screen, once with the ad steps claimable and once
// during their cool-down. Each frame is written to $HOLLOWTOP_SCREENSHOT_DIR when set.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "devtools/DevelopFixture.h"
#include "devtools/DevelopPop.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "tests/support/TempDir.h"

namespace shelltest {
namespace {

class EndlessRewardsContrastTest : public ShellTest, public ::testing::WithParamInterface<long long> {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        backend = std::make_unique<engine::HeadlessBackend>(1080, 1920, true);
        engine::RenderSystem::SetBackend(backend.get());
        StartToLoginWindow();
    }
    test_support::TempDir scratch{"hollowtop-endless-contrast"};
};

TEST_P(EndlessRewardsContrastTest, EveryTextReads) {
    if (HasFatalFailure()) return;
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/events/fixtures/endless_six.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(DevelopFixture::Apply(text.str(), "endless_six.json"));
    ASSERT_NE(EndlessRewardsManager::Instance(), nullptr);
    EndlessRewardsManager::Instance()->SetLastAdsSecondsAgo(GetParam());
    const std::string name = "UIEndlessRewards";
    ASSERT_TRUE(DevelopPop::Pop(name));
    ASSERT_TRUE(RunUntil([&name] {
        auto* w = UIWindowManager::Instance() ? UIWindowManager::Instance()->TryGetWindow(name) : nullptr;
        return w && w->State() == UIWindowManager::UIWindowState::Show;
    }));
    for (int i = 0; i < 45; ++i) Frame();
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::filesystem::path path =
        (dir && *dir ? std::filesystem::path(dir) : scratch.Path()) / ("contrast_" + name + "_" + std::to_string(GetParam()) + ".png");
    engine::RenderSystem::RenderFrame();
    ASSERT_TRUE(engine::RenderSystem::SaveScreenshot(path.string())) << path;
    const auto measured = gametest::MeasureTextContrast();
    EXPECT_EQ(gametest::ContrastFailures(measured, 4.5, {name}), "");
}

// The last ad an hour ago (no cool-down) and a minute ago (the cool-down runs).
INSTANTIATE_TEST_SUITE_P(AdStates, EndlessRewardsContrastTest, ::testing::Values(3600LL, 60LL),
                         [](const auto& info) { return info.param == 60 ? std::string("CoolDown") : std::string("Ready"); });

}  // namespace
}  // namespace shelltest
