// The reward window and the shop on the map, made by develop scripts alone (--script without a
// stage): each script of tests/game/screens/ sets its state, builds its haul with `accept` and
// shows it with `showreward`, or opens the shop or the HUD's shop page, on a second start; the
// test adds the screenshot and the end of the run. Each frame is probed at known points of what
// it shows, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using At = std::function<engine::Color(int, int)>;

// One entry gives one test run. A new picture needs an entry here and a script of the same name.
// The probe gets a pixel reader rather than the image, so the table can be written in top-left
// coordinates without knowing how the texture stores its rows.
struct Shot {
    const char* name;  // the script tests/game/screens/NAME.script and the picture NAME.png
    std::function<void(const At& at)> probe;
};

// Channels run from 0 to 1, and the hue tests compare them with each other, so shading moves a
// pixel without failing it: (0.2, 0.5, 0.7) is blue because 0.7 > 0.6 and 0.5 > 0.4. The hues are
// not exclusive; (0.1, 0.6, 0.6) passes both Blue and Teal.
bool Blue(const engine::Color& c) { return c.b > c.r + 0.4f && c.g > c.r + 0.2f; }
// The limit on blue keeps white out, which would pass the red and green limits alone.
bool Gold(const engine::Color& c) { return c.r > 0.9f && c.g > 0.8f && c.b < 0.7f && c.r > c.b + 0.3f; }
bool White(const engine::Color& c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }
bool Teal(const engine::Color& c) { return c.g > c.r + 0.3f && c.b > c.r + 0.25f; }
// Green has to trail blue by 0.2, so neither white nor gold passes.
bool Pink(const engine::Color& c) { return c.r > 0.75f && c.b > 0.6f && c.g < c.b - 0.2f; }
bool Red(const engine::Color& c) { return c.r > 0.7f && c.r > c.g + 0.4f && c.r > c.b + 0.35f; }
bool BrightGreen(const engine::Color& c) { return c.g > 0.65f && c.g > c.r + 0.3f && c.g > c.b + 0.3f; }
// Unlike BrightGreen this needs a fair amount of red: (0.5, 0.7, 0.2) is olive, but fails
// BrightGreen because 0.7 is not above 0.5 + 0.3.
bool Olive(const engine::Color& c) { return c.g > 0.6f && c.r > 0.45f && c.b < 0.35f && c.g > c.b + 0.3f; }
bool Dark(const engine::Color& c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }
// The reward window's glow, a dimmed gold over the map.
bool Glow(const engine::Color& c) { return c.r > 0.18f && c.r > c.b + 0.1f && c.g > c.b; }
std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

// The width of the light pixels (a text) in a box, or 0 when the box holds none.
int LightWidth(const At& at, int x0, int y0, int x1, int y1, float floor) {
    // The bounds start crossed, so a box without a light pixel leaves hi below lo and gives 0. For
    // x from 380 to 700 they start at 700 and 379. x1 and y1 are exclusive.
    int lo = x1, hi = x0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color c = at(x, y);
            // All three channels must pass the floor, so a bright but saturated colour is not
            // taken for text.
            if (c.r > floor && c.g > floor && c.b > floor) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
    // This is the extent from the leftmost to the rightmost light pixel, gaps between letters
    // included: pixels at 400 and 519 give 120.
    return hi >= lo ? hi - lo + 1 : 0;
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to check for
// it.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new fixture for each parameter, so no script sees another's data folder,
// while the two starts inside one test share theirs.
class EconomyScriptScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    test_support::TempDir scratch{"hollowtop-economy-script"};
};

TEST_P(EconomyScriptScreenTest, TheScriptMakesItsPictureOnTheMap) {
    const Shot& shot = GetParam();
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    fs::copy_file(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens/map_settings.json", data / "settings.json");
    // The first start replays a recorded press on the fresh folder; the second start below
    // continues from what it leaves there, so a failure here ends the test.
    const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay",
                            (fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens/login_play_press.rec").string()});
    ASSERT_EQ(first.status, 0) << first.err;

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::string file = std::string(shot.name) + ".png";
    // The null check has to come before the dereference. An unset or empty variable sends the
    // picture to the scratch folder.
    const fs::path png = dir && *dir ? fs::path(dir) / file : scratch.Path() / file;
    // In a shared screenshot folder a picture of an earlier run could otherwise be loaded and pass
    // when this run writes none.
    fs::remove(png);
    const std::string script = scratch.File("script.txt");
    const std::string lines = ReadSource(std::string("tests/game/screens/") + shot.name + ".script");
    ASSERT_FALSE(lines.empty()) << shot.name;
    // The script must end with a line break, or "screenshot" would join its last line. The stream
    // is a temporary, closed at the end of this statement, so the file is complete before the
    // child reads it.
    std::ofstream(script) << lines << "screenshot " << png.string() << "\nquit\n";
    const auto run = Run({"--headless", "--data-dir", data.string(), "--frames", "1500", "--develop", "--verbose", "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    // This does not stop the test, so the picture is still probed after a reported line.
    EXPECT_EQ(run.err.find("]---line "), std::string::npos) << "every line ran: " << run.err;
    auto image = engine::Texture2D::LoadPNG(png.string());
    ASSERT_NE(image, nullptr) << png;
    // GetPixel is given rows counted from the bottom, the table counts from the top: in a picture
    // 1920 high, y 1880 becomes row 39.
    shot.probe([&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); });
}

// Points of the 1080 x 1920 frame, x and y from the top left.
const Shot kShots[] = {
    {"reward_1",
     [](const At& at) {
         EXPECT_TRUE(Blue(at(539, 963))) << "the diamonds in the middle: " << Rgb(at(539, 963));
         EXPECT_TRUE(Glow(at(250, 1187))) << "the glow behind the haul: " << Rgb(at(250, 1187));
         EXPECT_TRUE(Dark(at(540, 1880))) << "the mask over the map: " << Rgb(at(540, 1880));
     }},
    {"reward_3",
     [](const At& at) {
         EXPECT_TRUE(Blue(at(208, 1055))) << "the diamonds on the left: " << Rgb(at(208, 1055));
         EXPECT_TRUE(Gold(at(539, 870))) << "the coins at the top: " << Rgb(at(539, 870));
         EXPECT_TRUE(White(at(870, 1062))) << "the rainbow booster on the right: " << Rgb(at(870, 1062));
     }},
    {"reward_5",
     [](const At& at) {
         EXPECT_TRUE(Blue(at(215, 943))) << "the diamonds: " << Rgb(at(215, 943));
         EXPECT_TRUE(Gold(at(539, 752))) << "the coins at the top: " << Rgb(at(539, 752));
         EXPECT_TRUE(White(at(864, 947))) << "the rainbow booster: " << Rgb(at(864, 947));
         EXPECT_TRUE(White(at(740, 1193))) << "the line booster below: " << Rgb(at(740, 1193));
     }},
    {"reward_9",
     [](const At& at) {
         EXPECT_TRUE(Blue(at(99, 976))) << "the diamonds at the far left: " << Rgb(at(99, 976));
         EXPECT_TRUE(Gold(at(298, 804))) << "the coins: " << Rgb(at(298, 804));
         EXPECT_TRUE(Teal(at(870, 1200))) << "the shuffle, the ninth slot: " << Rgb(at(870, 1200));
         // Only green against red is compared here; blue is left open.
         EXPECT_TRUE(at(170, 1230).g > at(170, 1230).r + 0.3f) << "the hammer's green: " << Rgb(at(170, 1230));
     }},
    {"reward_box_9",
     [](const At& at) {
         EXPECT_TRUE(Pink(at(470, 1332))) << "the standing box: " << Rgb(at(470, 1332));
         // The same point must be gold in reward_9, so this shows the coins are still missing.
         EXPECT_FALSE(Gold(at(298, 804))) << "no slot is out before the tap: " << Rgb(at(298, 804));
         EXPECT_TRUE(Dark(at(540, 1880))) << "the mask over the map: " << Rgb(at(540, 1880));
     }},
    {"reward_box_open",
     [](const At& at) {
         EXPECT_TRUE(Gold(at(298, 754))) << "the coins jumped out: " << Rgb(at(298, 754));
         EXPECT_TRUE(Blue(at(99, 920))) << "the diamonds jumped out: " << Rgb(at(99, 920));
         // The point where reward_box_9 expects the standing box.
         EXPECT_FALSE(Pink(at(470, 1332))) << "the open box under its glow: " << Rgb(at(470, 1332));
     }},
    {"reward_flybox",
     [](const At& at) {
         EXPECT_TRUE(Pink(at(501, 1319))) << "the flying box: " << Rgb(at(501, 1319));
         EXPECT_FALSE(Pink(at(539, 1418))) << "still small on its way in: " << Rgb(at(539, 1418));
         // A single pixel with all channels above 0.85 in this box would fail it.
         EXPECT_EQ(LightWidth(at, 380, 1640, 700, 1720, 0.85f), 0) << "no prompt while it flies";
     }},
    {"reward_infinite",
     [](const At& at) {
         EXPECT_TRUE(Red(at(488, 1002))) << "the infinite heart: " << Rgb(at(488, 1002));
         // "1h30min" under the slot is far wider than a count such as "x500" (about 120 pixels).
         EXPECT_GT(LightWidth(at, 300, 1040, 780, 1100, 0.85f), 180) << "the duration under the slot";
     }},
    {"shop_expanded",
     [](const At& at) {
         EXPECT_TRUE(Red(at(1010, 160))) << "the close button: " << Rgb(at(1010, 160));
         EXPECT_TRUE(Blue(at(200, 700))) << "the first package's diamonds: " << Rgb(at(200, 700));
         EXPECT_TRUE(at(440, 950).g > at(440, 950).r + 0.15f && at(440, 950).g > at(440, 950).b + 0.15f) << "its buy button: " << Rgb(at(440, 950));
     }},
    {"shop_hud",
     [](const At& at) {
         EXPECT_TRUE(Olive(at(79, 396))) << "the daily gift, right after the notice: " << Rgb(at(79, 396));
         EXPECT_TRUE(BrightGreen(at(760, 330))) << "its claim button: " << Rgb(at(760, 330));
         EXPECT_TRUE(Blue(at(198, 738))) << "the first package's diamonds below it: " << Rgb(at(198, 738));
     }},
    {"shop_hud_claimed",
     [](const At& at) {
         EXPECT_TRUE(Olive(at(79, 396))) << "the daily gift stays in its place: " << Rgb(at(79, 396));
         // The point where shop_hud expects the button, so the two pictures check each other.
         EXPECT_FALSE(BrightGreen(at(760, 330))) << "no claim button after the claim: " << Rgb(at(760, 330));
         // The lower floor lets greyer text count. The box is 200 pixels wide, so the result
         // cannot exceed 200, and its rows end above the countdown's.
         EXPECT_GT(LightWidth(at, 680, 270, 880, 330, 0.66f), 120) << "\"Claimed\"";
         EXPECT_GT(LightWidth(at, 680, 340, 880, 400, 0.85f), 140) << "the countdown to midnight";
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, EconomyScriptScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest wants parameter names without underscores, and unique ones, so two script names
    // must not differ by underscores alone. reward_box_9 becomes rewardbox9.
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
});

}  // namespace
