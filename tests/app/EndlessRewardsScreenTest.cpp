// The endless-rewards window on screen: popped by name over the map in a develop run (--pop
// UIEndlessRewards, the chain set by --fixture) on a second start, drawn headless during the ad
// cool-down, and probed at its board, its close button, the claimable first step, a locked ad
// step showing its countdown, and the mask over the map.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

test_support::ChildRun RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch) {
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

TEST(EndlessRewardsScreenTest, TheChainComesUpOverTheMapDuringTheAdCoolDown) {
    test_support::TempDir scratch{"hollowtop-endless"};
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    // The six-step chain with the last ad a minute ago, so both ad steps count down.
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/events/fixtures/endless_six.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string fixture = text.str();
    const std::string last = "\"lastAdsSecondsAgo\": 3600";
    ASSERT_NE(fixture.find(last), std::string::npos);
    fixture.replace(fixture.find(last), last.size(), "\"lastAdsSecondsAgo\": 60");
    const std::string fixturePath = scratch.File("endless_cooldown.json");
    std::ofstream(fixturePath) << fixture;
    // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
    const std::string press = scratch.File("press.txt");
    std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    const auto first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::string shot =
        dir && *dir ? (std::filesystem::path(dir) / "endless_cooldown.png").string() : scratch.File("endless_cooldown.png");
    const auto run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press, "--develop",
                                 "--verbose", "--fixture", fixturePath, "--pop", "UIEndlessRewards", "--screenshot", shot},
                                scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("popped UIEndlessRewards"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("BundleVersionItem is null:ui/ui_endlessreward"), std::string::npos) << run.err;
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr);
    const auto at = [&](int x, int yFromTop) { return png->GetPixel(x, png->height() - 1 - yFromTop); };
    const engine::Color close = at(980, 150), firstBoard = at(200, 300), claim = at(720, 370), countDown = at(720, 590),
                        lockedClaim = at(720, 820), board = at(60, 1000), below = at(540, 1900);
    EXPECT_TRUE(close.r > close.g + 0.3f) << "the red close button";
    EXPECT_TRUE(firstBoard.r > 0.8f && firstBoard.g > 0.6f && firstBoard.b < 0.5f) << "the first step's golden board";
    EXPECT_TRUE(claim.g > claim.r + 0.15f && claim.g > claim.b + 0.15f) << "the first step's green claim button";
    // The ad step counts down on a grey button, darkened by its lock like the bought step's.
    EXPECT_TRUE(std::abs(countDown.r - countDown.g) < 0.06f && countDown.b > countDown.g && countDown.r > 0.2f)
        << "the grey countdown button: " << countDown.r << " " << countDown.g << " " << countDown.b;
    EXPECT_TRUE(lockedClaim.g < claim.g - 0.2f) << "a locked step is dimmed";
    EXPECT_TRUE(board.b > board.g + 0.2f) << "the window's purple board";
    EXPECT_TRUE(below.r < 0.15f && below.g < 0.15f && below.b < 0.15f) << "the mask over the map below the window";
}

}  // namespace
