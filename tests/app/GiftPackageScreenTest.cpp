// The two gift package windows on screen: each popped by name over the map in a develop run on a
// second start, drawn headless and probed at known points of what it shows. The package window
// shows a package of the remote flag "GiftPackageConfig" (tests/game/screens/
// gift_package_settings.json, open every day of the week) with its second gift bought out; the
// first-day window the packaged first-day package of a new player at stage 5.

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
    // The settings file of the second start, from the source tree; empty: the plain one.
    const char* settings;
    // The script's lines before the pop.
    std::string prefs;
    // The probes, at (x, y from the top) of the 1080 x 1920 frame.
    std::function<void(const std::function<engine::Color(int, int)>& at)> probe;
};

bool Red(const engine::Color& c) { return c.r > 0.7f && c.r > c.g + 0.4f && c.r > c.b + 0.4f; }
bool Purple(const engine::Color& c) { return c.b > c.g + 0.25f && c.r > c.g + 0.05f; }
bool DarkPurple(const engine::Color& c) { return c.b < 0.45f && c.b > c.g + 0.1f && c.r < 0.3f; }
bool Orange(const engine::Color& c) { return c.r > 0.85f && c.g > 0.5f && c.g < 0.85f && c.b < 0.35f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.4f && c.g > c.r + 0.2f; }
bool Pink(const engine::Color& c) { return c.r > 0.7f && c.b > 0.6f && c.g < c.b - 0.2f; }

class GiftPackageScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    PoppedWindowRun run{"hollowtop-gift-package"};
};

TEST_P(GiftPackageScreenTest, TheWindowComesUpOverTheMapWithItsPackage) {
    const Shot& shot = GetParam();
    run.FirstRun(*shot.settings ? fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / shot.settings : fs::path());
    if (HasFatalFailure()) return;
    if (*shot.settings)
        fs::copy_file(fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / shot.settings, run.data / "settings.json", fs::copy_options::overwrite_existing);
    const fs::path png = run.ShotPath(shot.file);
    const auto second = run.PopAndShoot(shot.prefs, shot.window, png);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find(std::string("popped ") + shot.window), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("no current gift package"), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("shows no price"), std::string::npos) << second.err;
    const Probe at = PoppedWindowRun::Picture(png);
    ASSERT_TRUE(at) << png;
    shot.probe(at);
}

// The package window's two bags stand side by side: their discount badges at y 560, their first
// reward at y 746, their buy buttons at y 1437 (the left at x 294, the right at x 785). The
// first-day window's gift box is at (475, 910) and its buy button at (396, 1266).
const Shot kShots[] = {
    {"gift_package_soldout.png", "UIVolatileGift", "tests/game/screens/gift_package_settings.json",
     "pref HasBuyFirstGiftBag 1\npref Buy_Times_ScreenGift2 2\n",
     [](const auto& at) {
         EXPECT_TRUE(Purple(at(294, 1437))) << "the first gift's buy button: " << Rgb(at(294, 1437));
         EXPECT_TRUE(Red(at(785, 1437))) << "the bought-out gift's red button: " << Rgb(at(785, 1437));
         EXPECT_TRUE(Orange(at(165, 560))) << "the first bag's discount badge: " << Rgb(at(165, 560));
         EXPECT_TRUE(Orange(at(655, 560))) << "the second bag's discount badge: " << Rgb(at(655, 560));
         EXPECT_TRUE(Blue(at(200, 746))) << "the first gift's diamonds: " << Rgb(at(200, 746));
         EXPECT_TRUE(Blue(at(690, 746))) << "the second gift's diamonds: " << Rgb(at(690, 746));
         EXPECT_TRUE(DarkPurple(at(880, 920))) << "the second gift has three rewards, no fourth: " << Rgb(at(880, 920));
         EXPECT_TRUE(Dark(at(540, 1880))) << "the mask below the window: " << Rgb(at(540, 1880));
     }},
    {"first_day_gift.png", "UIFirstDayGift", "", "pref AvailabeStage 5\n",
     [](const auto& at) {
         EXPECT_TRUE(Pink(at(475, 910))) << "the gift box: " << Rgb(at(475, 910));
         EXPECT_TRUE(Purple(at(396, 1266))) << "the buy button: " << Rgb(at(396, 1266));
         EXPECT_TRUE(Purple(at(79, 923))) << "the window's board: " << Rgb(at(79, 923));
         EXPECT_TRUE(Dark(at(540, 1880))) << "the mask below the window: " << Rgb(at(540, 1880));
     }},
};

INSTANTIATE_TEST_SUITE_P(Shots, GiftPackageScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
});

}  // namespace
