// The beginner gift windows on screen: each popped by name over the map in a develop run on a
// second start, its state set by the develop script's prefs before the first frame (the reached
// stage, the ads watched, the money gift's pack), drawn headless and probed at known points of
// what it shows, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/support/PoppedWindowRun.h"

namespace {

namespace fs = std::filesystem;
using popped_window::Dark;
using popped_window::PoppedWindowRun;
using popped_window::Probe;
using popped_window::Rgb;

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

class BeginnerGiftScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    PoppedWindowRun run{"hollowtop-beginner-gift"};
};

TEST_P(BeginnerGiftScreenTest, TheWindowComesUpOverTheMapInItsState) {
    const Shot& shot = GetParam();
    run.FirstRun();
    if (HasFatalFailure()) return;
    const fs::path png = run.ShotPath(shot.file);
    const auto second = run.PopAndShoot(shot.prefs, shot.window, png);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find(std::string("popped ") + shot.window), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("BundleVersionItem is null:ui/ui_beginner"), std::string::npos) << second.err;
    const Probe at = PoppedWindowRun::Picture(png);
    ASSERT_TRUE(at) << png;
    shot.probe(at);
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
