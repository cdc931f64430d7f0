// The subscription windows on screen: each popped by name over the map in a develop run
// (--pop NAME) on a second start, drawn headless and probed at known points: the offer for a
// player without the subscription (the buy button) and for a subscriber (the active badge and
// the bought button), and the daily reward box with its button.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

test_support::ChildRun RunProgram(std::vector<std::string> args, const test_support::TempDir& scratch) {
    args.push_back("--verbose");
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

class SubscriptionScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        WriteSettings(false);
        // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
        ASSERT_EQ(first.status, 0) << first.err;
    }
    // The store stand-in reports a subscription at start when `subscribed`.
    void WriteSettings(bool subscribed) {
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}, "store": {"activeSubscription": )"
                                              << (subscribed ? "true" : "false") << "}}";
    }
    // A second start that pops the window and saves the frame; the picture is loaded.
    std::shared_ptr<engine::Texture2D> Shot(const std::string& window, const std::string& file) {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::string shot = dir && *dir ? (std::filesystem::path(dir) / file).string() : scratch.File(file);
        const auto run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press, "--develop",
                                     "--pop", window, "--screenshot", shot},
                                    scratch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("popped " + window), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("BundleVersionItem is null"), std::string::npos) << run.err;
        return engine::Texture2D::LoadPNG(shot);
    }
    static engine::Color At(const engine::Texture2D& png, int x, int yFromTop) { return png.GetPixel(x, png.height() - 1 - yFromTop); }

    test_support::TempDir scratch{"hollowtop-subscription"};
    std::filesystem::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
};

TEST_F(SubscriptionScreenTest, TheOfferShowsTheBuyButtonOrForASubscriberTheActiveBadge) {
    const auto off = Shot("UISubscription", "subscription_off.png");
    ASSERT_NE(off, nullptr);
    const engine::Color board = At(*off, 110, 960), buy = At(*off, 300, 1400), badge = At(*off, 840, 540), below = At(*off, 540, 1880);
    EXPECT_TRUE(board.b > board.g + 0.2f && board.r > board.g) << "the purple board";
    EXPECT_TRUE(buy.g > buy.r + 0.1f) << "the green buy button: " << buy.r << " " << buy.g << " " << buy.b;
    EXPECT_TRUE(badge.b > badge.g) << "no active badge without the subscription";
    EXPECT_TRUE(below.r < 0.15f && below.g < 0.15f && below.b < 0.15f) << "the mask over the map below the window";

    WriteSettings(true);
    const auto on = Shot("UISubscription", "subscription_on.png");
    ASSERT_NE(on, nullptr);
    const engine::Color onBadge = At(*on, 840, 540), bought = At(*on, 300, 1400);
    EXPECT_TRUE(onBadge.g > onBadge.r + 0.2f && onBadge.g > onBadge.b + 0.2f) << "the green active badge";
    EXPECT_TRUE(bought.b > bought.r + 0.1f) << "the blue bought button: " << bought.r << " " << bought.g << " " << bought.b;
}

TEST_F(SubscriptionScreenTest, TheDailyRewardBoxLandsWithItsButton) {
    const auto png = Shot("UISubscriptionDailyReward", "subscription_daily_reward.png");
    ASSERT_NE(png, nullptr);
    const engine::Color board = At(*png, 130, 960), button = At(*png, 330, 1360), glow = At(*png, 540, 150);
    EXPECT_TRUE(board.b > board.g + 0.2f) << "the purple board";
    EXPECT_TRUE(button.g > button.r + 0.1f) << "the green button: " << button.r << " " << button.g << " " << button.b;
    EXPECT_TRUE(glow.r < 0.2f) << "the mask over the map above the window";
}

}  // namespace
