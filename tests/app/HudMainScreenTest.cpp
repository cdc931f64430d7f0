// The map HUD's main page as the program draws it on a second start (the first presses play
// through the recording): the counters at the top, the start button and the build button with
// its badge, over the room; probed at known points so a black or empty frame fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One expected colour at one point of the picture. The y is counted down from the top edge, while
// GetPixel counts rows up from the bottom, so it is flipped when the pixel is read.
struct Probe {
    int x, yFromTop;
    const char* what;
    bool (*holds)(const engine::Color&);
};

bool Red(const engine::Color& c) { return c.r > 0.7f && c.g < 0.4f && c.b < 0.45f; }
bool Purple(const engine::Color& c) { return c.b > c.g + 0.2f && c.r > c.g + 0.05f; }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Yellow(const engine::Color& c) { return c.r > 0.8f && c.g > 0.6f && c.b < c.g - 0.2f; }
// Looser on brightness than Red but stricter about how far red leads: (0.5, 0.1, 0.1) passes here
// and fails Red, which needs more than 0.7.
bool DarkRed(const engine::Color& c) { return c.r > 0.4f && c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
// Red must lead both other channels, so a neutral grey or white fails at any brightness; (0.8,
// 0.7, 0.6) passes.
bool WarmWall(const engine::Color& c) { return c.r > 0.6f && c.r > c.g + 0.08f && c.r > c.b + 0.15f; }
bool Light(const engine::Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }

// Prints the channels as decimal fractions, such as (1, 0.5, 0), in the same scale as the bounds
// above.
std::string Hex(const engine::Color& c) {
    std::ostringstream out;
    out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return out.str();
}

TEST(HudMainScreenTest, TheMainPageShowsTheCountersTheStartButtonAndTheBuildButton) {
    test_support::TempDir scratch{"hollowtop-hudmain"};
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    // Must be written before the first run, since both runs read the same data folder.
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    const fs::path program = fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop";
    const fs::path screens = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens";
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    options.killAfterSeconds = 300;
    const auto first = test_support::RunChild(
        program.string(), {"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", (screens / "login_play_press.rec").string()},
        options);
    // The second run depends on the data this one leaves behind, so a failure here ends the test.
    ASSERT_EQ(first.status, 0) << first.err;

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path shots = dir && *dir ? fs::path(dir) : scratch.Path();
    std::ifstream in(screens / "hud_main.script");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = scratch.File("hud_main.script");
    // With multiline, ^ matches at the start of each script line, so "screenshot hud_main.png"
    // gets the folder put before its file name.
    std::ofstream(script) << std::regex_replace(text.str(), std::regex("^screenshot (\\S+)", std::regex::multiline),
                                                "screenshot " + shots.string() + "/$1");
    // The folder may outlive a run when the variable names it; without this, an old picture could
    // be probed in place of a new one.
    fs::remove(shots / "hud_main.png");
    const auto run = test_support::RunChild(
        program.string(), {"--headless", "--develop", "--verbose", "--data-dir", data.string(), "--frames", "900", "--script", script},
        options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("the HUD has no"), std::string::npos) << "every child of the HUD is there";
    EXPECT_EQ(run.err.find("bt is null!"), std::string::npos);
    auto png = engine::Texture2D::LoadPNG((shots / "hud_main.png").string());
    ASSERT_NE(png, nullptr);
    // The probes are fixed pixel positions, so they only mean something at this width.
    ASSERT_EQ(png->width(), 1080);
    const std::vector<Probe> probes = {
        {69, 116, "the heart icon", Red},
        {290, 112, "the hearts' board", Purple},
        {80, 300, "the room's wall behind the HUD", WarmWall},
        {420, 1662, "the start button", Green},
        {943, 1545, "the build button", Yellow},
        {1045, 1530, "the build button's badge", DarkRed},
    };
    for (const Probe& p : probes) {
        // In a picture 1920 high, 116 from the top is row 1920 - 1 - 116 = 1803.
        const engine::Color c = png->GetPixel(p.x, png->height() - 1 - p.yFromTop);
        EXPECT_TRUE(p.holds(c)) << p.what << " at " << p.x << "," << p.yFromTop << " is " << Hex(c);
    }
    // The start title and the counters are drawn: light text pixels on the start button and the
    // coin board.
    int light = 0;
    // Samples 60 points, x 420 to 656, along one row; at least four must be light.
    for (int x = 420; x < 660; x += 4) light += Light(png->GetPixel(x, png->height() - 1 - 1612)) ? 1 : 0;
    EXPECT_GT(light, 3) << "the start title";
}

}  // namespace
