// The calendar gifts' windows on screen, each popped by name over the map in a develop run on a
// second start (the first reaches the map and makes the profile): the seven-day reward with day
// 1 open and with the seventh day open (the event's record set by the fixture), the daily ad gift
// and the level treasure. Each shot is
// probed where the window draws, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class CalendarWindowsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = scratch.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        press = scratch.File("press.txt");
        // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // The develop run's fixture for the next shot.
    void Fixture(const std::string& text) {
        fixture = scratch.File("fixture.json");
        std::ofstream(fixture) << text;
    }
    using Probe = std::function<engine::Color(int x, int yFromTop)>;
    // Pops `window` and returns a reader of the shot's pixels (y from the top).
    Probe Shot(const std::string& window, const std::string& name, std::string* err = nullptr) {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        const std::string shot = dir && *dir ? (fs::path(dir) / name).string() : scratch.File(name);
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press,
                                         "--develop", "--verbose", "--pop", window, "--screenshot", shot};
        if (!fixture.empty()) {
            args.push_back("--fixture");
            args.push_back(fixture);
        }
        const auto run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("popped " + window), std::string::npos) << run.err;
        if (err) *err = run.err;
        png = engine::Texture2D::LoadPNG(shot);
        EXPECT_NE(png, nullptr) << shot;
        return [this](int x, int y) { return png ? png->GetPixel(x, png->height() - 1 - y) : engine::Color{}; };
    }

    test_support::TempDir scratch{"hollowtop-calendar"};
    fs::path data;
    std::string press;
    std::string fixture;
    std::shared_ptr<engine::Texture2D> png;
};

bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
bool Purple(const engine::Color& c) { return c.b > c.g + 0.2f && c.r > c.g; }

TEST_F(CalendarWindowsScreenTest, TheSevenDayRewardShowsDayOneOpenAndLaterTheSeventhDay) {
    // The event's record as the fixture sets it: day 1's claim open.
    Fixture(R"({"SevenDayRewardManager": {"progress": 0, "canCollect": true}})");
    std::string err;
    Probe at = Shot("UISevenDayReward", "sevenday_day1.png", &err);
    EXPECT_EQ(err.find("BundleVersionItem is null:ui/ui_sevendayreward"), std::string::npos) << err;
    const engine::Color today = at(260, 527), claim = at(380, 1536), board = at(105, 395), other = at(820, 527);
    EXPECT_TRUE(today.r > 0.7f && today.r > today.g + 0.2f && today.g > today.b) << "day 1 is today's orange cell";
    EXPECT_TRUE(other.b > other.r + 0.2f) << "day 3 is another day's blue cell";
    EXPECT_TRUE(Green(claim)) << "the claim button";
    EXPECT_TRUE(Purple(board)) << "the window's board";

    Fixture(R"({"SevenDayRewardManager": {"progress": 6, "canCollect": true}})");
    Probe day7 = Shot("UISevenDayReward", "sevenday_day7.png");
    EXPECT_TRUE(Green(day7(319, 692))) << "day 1 is ticked claimed";
    EXPECT_TRUE(Green(day7(380, 1536))) << "the seventh claim's button";
    EXPECT_TRUE(Purple(day7(105, 395)));
}

TEST_F(CalendarWindowsScreenTest, TheDailyGiftAndTheLevelTreasureComeUpOverTheMap) {
    Probe daily = Shot("UIDailyReward", "dailyreward.png");
    const engine::Color heart = daily(539, 843);
    EXPECT_TRUE(heart.r > heart.g + 0.3f) << "the heart of the gift";
    EXPECT_TRUE(Green(daily(539, 1206))) << "the watch button";
    EXPECT_TRUE(Purple(daily(105, 600)));
    Probe treasure = Shot("UILevelTreasure", "level_treasure.png");
    const engine::Color close = treasure(939, 527);
    EXPECT_TRUE(close.r > close.g + 0.3f) << "the red close button";
    EXPECT_TRUE(Green(treasure(400, 1259))) << "the OK button";
    EXPECT_TRUE(Purple(treasure(105, 800)));
}

}  // namespace
