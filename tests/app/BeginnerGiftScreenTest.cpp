// The beginner gift windows on screen: each popped by name over the map in a develop run on a
// second start, its state set by the develop script's prefs before the first frame (the reached
// stage, the ads watched, the money gift's pack), drawn headless and probed at known points of
// what it shows, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <algorithm>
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

struct Shot {
    const char* file;
    const char* window;
    // The script's lines before the pop.
    std::string prefs;
    // The probes, at (x, y from the top) of the 1080 x 1920 frame.
    std::function<void(const std::function<engine::Color(int, int)>& at)> probe;
};

bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.2f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Light(const engine::Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
bool Dark(const engine::Color& c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }
std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

class BeginnerGiftScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    test_support::TempDir scratch{"hollowtop-beginner-gift"};
};

TEST_P(BeginnerGiftScreenTest, TheWindowComesUpOverTheMapInItsState) {
    const Shot& shot = GetParam();
    const fs::path data = scratch.Path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
    // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
    const std::string press = scratch.File("press.txt");
    std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
    const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
    ASSERT_EQ(first.status, 0) << first.err;

    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const fs::path png = dir && *dir ? fs::path(dir) / shot.file : scratch.Path() / shot.file;
    fs::remove(png);
    const std::string script = scratch.File("script.txt");
    std::ofstream(script) << shot.prefs << "click UILogin BtnLogin\nwait 6\npop " << shot.window << "\nwait 1\nscreenshot "
                          << png.string() << "\nquit\n";
    const auto run = Run({"--headless", "--data-dir", data.string(), "--frames", "900", "--develop", "--verbose", "--script", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(std::string("popped ") + shot.window), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("BundleVersionItem is null:ui/ui_beginner"), std::string::npos) << run.err;
    auto image = engine::Texture2D::LoadPNG(png.string());
    ASSERT_NE(image, nullptr) << png;
    shot.probe([&](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); });
}

// The window's board is centred: its safe's left rim at (110, 1000), its progress bar from x 190
// to 890 at y 1229, its ad button at (540, 1520); the money gift's reward rows at y 710 and 1000,
// its buy button at (540, 1570) with the crossed-out old price's stroke at (400, 1564).
const Shot kShots[] = {
    {"beginner_ads_normal.png", "UIBeginnerAdsGift", "pref AvailabeStage 5\npref BeginnerAdsProgress 1\n",
     [](const auto& at) {
         EXPECT_TRUE(Blue(at(110, 1000))) << "the blue safe: " << Rgb(at(110, 1000));
         EXPECT_TRUE(Green(at(303, 1229))) << "a third of the bar filled: " << Rgb(at(303, 1229));
         EXPECT_FALSE(Green(at(700, 1229))) << "two thirds of the bar empty: " << Rgb(at(700, 1229));
         EXPECT_TRUE(Green(at(540, 1520))) << "the green ad button: " << Rgb(at(540, 1520));
         EXPECT_TRUE(Dark(at(540, 1880))) << "the mask below the window: " << Rgb(at(540, 1880));
     }},
    {"beginner_ads_red.png", "UIBeginnerAdsGift", "pref AvailabeStage 12\npref BeginnerAdsProgress 1\n",
     [](const auto& at) {
         EXPECT_TRUE(Red(at(110, 1000))) << "the red safe: " << Rgb(at(110, 1000));
         EXPECT_TRUE(Green(at(303, 1229))) << "a third of the bar filled: " << Rgb(at(303, 1229));
         EXPECT_TRUE(Green(at(540, 1520))) << "the ad button: " << Rgb(at(540, 1520));
     }},
    {"beginner_money_5.png", "UIBeginnerMoneyGift", "pref AvailabeStage 8\npref BeginnerMoneyGift_GiftIndex 0\n",
     [](const auto& at) {
         const engine::Color back = at(300, 1300);
         EXPECT_TRUE(back.b > back.r + 0.05f && back.r > 0.7f) << "the pale blue background: " << Rgb(back);
         EXPECT_TRUE(Red(at(170, 1000))) << "the fifth reward, the infinite heart: " << Rgb(at(170, 1000));
         EXPECT_TRUE(Light(at(900, 1000))) << "no ninth row: " << Rgb(at(900, 1000));
         EXPECT_TRUE(Red(at(400, 1564))) << "the old price's stroke: " << Rgb(at(400, 1564));
         EXPECT_TRUE(Green(at(540, 1570))) << "the buy button: " << Rgb(at(540, 1570));
     }},
    {"beginner_money_9.png", "UIBeginnerMoneyGift", "pref AvailabeStage 8\npref BeginnerMoneyGift_GiftIndex 1\n",
     [](const auto& at) {
         const engine::Color back = at(300, 1300);
         EXPECT_TRUE(back.r > back.b + 0.15f) << "the second pack's warm background: " << Rgb(back);
         EXPECT_TRUE(Red(at(910, 1030))) << "the ninth reward, the timed heart: " << Rgb(at(910, 1030));
         EXPECT_TRUE(Green(at(540, 1570))) << "the buy button: " << Rgb(at(540, 1570));
     }},
    {"beginner_money_noold.png", "UIBeginnerMoneyGift", "pref AvailabeStage 8\npref BeginnerMoneyGift_GiftIndex 2\n",
     [](const auto& at) {
         EXPECT_TRUE(Green(at(400, 1564))) << "no old price across the button: " << Rgb(at(400, 1564));
         EXPECT_TRUE(Light(at(170, 1000))) << "three rewards, one line: " << Rgb(at(170, 1000));
     }},
};

INSTANTIATE_TEST_SUITE_P(Shots, BeginnerGiftScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::string out;
    for (char c : name) out += c == '_' ? '\0' : c;
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
});

}  // namespace
