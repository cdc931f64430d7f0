// The champion league's windows on screen: a player past the last stage (48 released) on a second
// start, the league's state set by the develop script's prefs, each window popped by name over
// the map, drawn headless and probed at known points of what it shows, so a black or empty frame
// fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/app/support/PoppedWindowRun.h"

namespace {

namespace fs = std::filesystem;
using popped_window::PoppedWindowRun;
using popped_window::Probe;
using popped_window::Rgb;

struct Shot {
    const char* file;
    const char* window;
    std::string prefs;
    std::function<void(const std::function<engine::Color(int, int)>& at)> probe;
    // Script lines between the pop and the picture.
    std::string after = "wait 1\n";
};

bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Brown(const engine::Color& c) { return c.r > c.b + 0.2f && c.r > 0.35f && c.g < c.r; }

const std::string kPastTheLastStage = "pref AvailabeStage 48\npref FinishAllStage 1\n";

// The league window's slider runs from y 1432 (empty) to 968 (full) at x 580: at round stage 9 of
// 15 its lower 60 % is green and its top dark; the play button is at (540, 1560).
const Shot kShots[] = {
    {"league_window.png", "UIChampionLeague",
     kPastTheLastStage + "pref champion_current_stage 10\npref champion_personal_round_stage 9\n",
     [](const auto& at) {
         EXPECT_TRUE(Green(at(580, 1400))) << "the slider's filled part: " << Rgb(at(580, 1400));
         EXPECT_TRUE(Green(at(580, 1200))) << "filled up to 60 %: " << Rgb(at(580, 1200));
         EXPECT_FALSE(Green(at(580, 1100))) << "empty above 60 %: " << Rgb(at(580, 1100));
         EXPECT_TRUE(Green(at(540, 1560))) << "the play button: " << Rgb(at(540, 1560));
         EXPECT_TRUE(Brown(at(150, 400))) << "the panel: " << Rgb(at(150, 400));
     }},
    {"league_tips.png", "UIChampionTips", kPastTheLastStage,
     [](const auto& at) {
         EXPECT_TRUE(Green(at(540, 1320))) << "the play button: " << Rgb(at(540, 1320));
         EXPECT_TRUE(Brown(at(150, 700))) << "the panel: " << Rgb(at(150, 700));
         EXPECT_TRUE(Red(at(300, 540))) << "the title banner: " << Rgb(at(300, 540));
     }},
    // A tap on the third box, not yet due, opens its information panel.
    {"league_info.png", "UIChampionLeague",
     kPastTheLastStage + "pref champion_current_stage 10\npref champion_personal_round_stage 9\n",
     [](const auto& at) {
         EXPECT_TRUE(Brown(at(150, 400))) << "the panel: " << Rgb(at(150, 400));
         const engine::Color info = at(560, 1260), gems = at(629, 1319), hammer = at(877, 1352);
         EXPECT_TRUE(info.r < 0.25f && info.g < 0.2f && info.b < 0.15f) << "the dark information panel: " << Rgb(info);
         EXPECT_TRUE(gems.b > gems.r + 0.2f) << "the box's gems: " << Rgb(gems);
         EXPECT_TRUE(Green(hammer)) << "the box's hammer: " << Rgb(hammer);
     },
     "wait 1\nclick UIChampionLeague ImageRewardBox3\nwait 0.6\n"},
    // The round's 15th stage won with all three boxes due: the boxes open as the window comes up
    // and every due reward is paid in one reward window (30 + 60 + 120 gems and the boosters).
    {"league_boxes.png", "UIChampionLeague",
     kPastTheLastStage + "pref champion_current_stage 16\npref champion_personal_round_stage 15\npref champion_personal_rewards \"1|1|1\"\n",
     [](const auto& at) {
         const engine::Color gems = at(214, 943), hammer = at(700, 1230);
         EXPECT_TRUE(gems.b > gems.r + 0.2f) << "the gems of all three boxes: " << Rgb(gems);
         EXPECT_TRUE(Green(hammer)) << "the third box's hammer: " << Rgb(hammer);
     },
     "wait 1.5\n"},
    {"league_help.png", "UIChampionHelp", kPastTheLastStage,
     [](const auto& at) {
         EXPECT_TRUE(Brown(at(150, 900))) << "the panel: " << Rgb(at(150, 900));
         EXPECT_TRUE(Red(at(300, 580))) << "the title banner: " << Rgb(at(300, 580));
     }},
};

class ChampionLeagueScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    PoppedWindowRun run{"hollowtop-league"};
};

TEST_P(ChampionLeagueScreenTest, TheWindowComesUpOverTheMapInItsState) {
    const Shot& shot = GetParam();
    run.FirstRun();
    if (HasFatalFailure()) return;
    const fs::path png = run.ShotPath(shot.file);
    const auto second = run.PopAndShoot(shot.prefs, shot.window, png, shot.after);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find(std::string("popped ") + shot.window), std::string::npos) << second.err;
    const Probe at = PoppedWindowRun::Picture(png);
    ASSERT_TRUE(at) << png;
    shot.probe(at);
}

INSTANTIATE_TEST_SUITE_P(Shots, ChampionLeagueScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
});

}  // namespace
