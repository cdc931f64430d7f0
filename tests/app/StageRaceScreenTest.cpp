// The stage race's windows on screen: on a second start inside the race's window (Monday 21
// December 2026 and after, reachability on), with a race set by the develop fixture, each window
// is popped by name over the map, drawn headless and probed at known points of what it shows, so
// a black or empty frame fails: the start pop-up, the board mid-race (cars, ranks, faces), a car
// driving off when the player reaches the end stage, the claim, and the name panel of a player
// without a name.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/support/PoppedWindowRun.h"

namespace {

namespace fs = std::filesystem;
using popped_window::PoppedWindowRun;
using popped_window::Probe;
using popped_window::Rgb;

// The opening of the race's window, Monday 21 December 2026 00:00, in ticks.
constexpr long long kMondayTicks = 639334080000000000LL;

// A race from stage 15 to stage 25 with the player at `player` and the robots at `robots`; the
// robots hold the strategies 1 to 4 and portraits of both kinds.
std::string Race(int player, std::vector<int> robots) {
    std::string users;
    const int portraits[5][2] = {{0, 3}, {0, 5}, {1, 7}, {0, 9}, {1, 12}};
    const char* names[5] = {"Mira", "Amber", "Basil", "Cedric", "Dalia"};
    for (int i = 0; i < 5; ++i) {
        const int stage = i == 0 ? player : robots[static_cast<std::size_t>(i - 1)];
        users += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "isUser": )" + (i ? "false" : "true") +
                 R"(, "portrait": )" + std::to_string(portraits[i][1]) + R"(, "portrait_frame": 1, "name": ")" + names[i] +
                 R"(", "stage": )" + std::to_string(stage) + R"(, "final_rank": 0, "strategy": )" + std::to_string(i) +
                 R"(, "user_pass_stage": 0, "last_show_stage": 15, "last_add_stage_time": )" + std::to_string(kMondayTicks) +
                 R"(, "portrait_type": )" + std::to_string(portraits[i][0]) + "}";
    }
    return R"({"StageRaceManager": {"CurrentData": {"startTime": )" + std::to_string(kMondayTicks) +
           R"(, "start_stage": 15, "total_stage": 10, "lastLoginTime": )" + std::to_string(kMondayTicks) + R"(, "userDatas": [)" +
           users + R"(], "allRank": [], "allRankOld": [], "hasGetReward": false, "IsFinished": false, "IsAutoReward": false, "userOldRank": 0}}})";
}

const std::string kNamed = "pref AvailabeStage 15\npref DisplayName \"Mira\"\npref HeadUrl \"portrait3\"\n";

struct Shot {
    const char* file;
    const char* window;
    std::string prefs;
    std::string fixture;
    // Script lines after the pop and before the picture.
    std::string between;
    std::function<void(const Probe& at)> probe;
};

bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Grey(const engine::Color& c) { return std::abs(c.r - c.g) < 0.08f && std::abs(c.g - c.b) < 0.12f && c.r > 0.3f && c.r < 0.6f; }
bool Gold(const engine::Color& c) { return c.r > 0.75f && c.g > 0.5f && c.b < 0.35f; }

// The board's lanes are 210 pixels apart from y 630 (lane 1) on the 1080 x 1920 screen; a lane's
// car runs from x 290 (stage 15) to x 870 (stage 25) and the finish flag stands at x 940.
int LaneY(int lane) { return 630 + 210 * (lane - 1); }
int CarX(int stage) { return 290 + 58 * (stage - 15); }
// A point on the body of the car of a lane at a stage, and on the reward box at a lane's end.
engine::Color OnCar(const Probe& at, int stage, int lane) { return at(CarX(stage) + 40, LaneY(lane) - 4); }
engine::Color OnBox(const Probe& at, int lane) { return at(977, LaneY(lane) + 25); }

const Shot kShots[] = {
    {"race_tip.png", "UIMergeRaceTip", kNamed, Race(15, {15, 15, 15, 15}), "",
     [](const Probe& at) {
         EXPECT_TRUE(Red(at(300, 530))) << "the title banner: " << Rgb(at(300, 530));
         EXPECT_TRUE(Red(at(520, 790))) << "the car: " << Rgb(at(520, 790));
         EXPECT_TRUE(Green(at(540, 1280))) << "the play button: " << Rgb(at(540, 1280));
     }},
    {"race_board.png", "UIMergeRace", kNamed, Race(18, {20, 15, 25, 16}), "",
     [](const Probe& at) {
         EXPECT_TRUE(Red(at(300, 180))) << "the title banner: " << Rgb(at(300, 180));
         EXPECT_TRUE(Gold(at(270, 480))) << "the gold box of rank 1: " << Rgb(at(270, 480));
         // The player's car at stage 18 on lane 1, the lane's tarmac ahead of it.
         EXPECT_TRUE(Red(OnCar(at, 18, 1))) << "the player's car: " << Rgb(OnCar(at, 18, 1));
         EXPECT_TRUE(Grey(at(CarX(18) + 160, LaneY(1) + 25))) << "the lane: " << Rgb(at(CarX(18) + 160, LaneY(1) + 25));
         EXPECT_TRUE(Red(OnCar(at, 20, 2))) << "robot 1's car: " << Rgb(OnCar(at, 20, 2));
         // Robot 3 has finished first: no car, its gold box at the lane's end.
         EXPECT_TRUE(Grey(at(CarX(21), LaneY(4) + 25))) << "no car on lane 4: " << Rgb(at(CarX(21), LaneY(4) + 25));
         EXPECT_TRUE(Gold(OnBox(at, 4))) << "the finisher's gold box: " << Rgb(OnBox(at, 4));
         // The last racer is sad (a blue face); the one right behind the winner cheers (green).
         const engine::Color sad = at(952, LaneY(3) - 58), cheer = at(915, LaneY(5) - 88);
         EXPECT_TRUE(sad.b > sad.r + 0.2f) << "the fifth's face: " << Rgb(sad);
         EXPECT_TRUE(Green(cheer)) << "the second's face: " << Rgb(cheer);
     }},
    {"race_finish.png", "UIMergeRace", kNamed, Race(24, {20, 15, 22, 16}),
     "wait 1\nclick UIMergeRace ButtonClose\nwait 1\nreach 25\npop UIMergeRace\nwait 0.9\n",
     [](const Probe& at) {
         // The player's car, which stood at stage 24, is past the finish flag on its way off, and
         // its rank badge has gone with it.
         EXPECT_TRUE(Red(at(960, LaneY(1) - 4))) << "the car beyond the flag: " << Rgb(at(960, LaneY(1) - 4));
         const engine::Color badge = at(992, LaneY(1));
         EXPECT_FALSE(badge.r > 0.8f && badge.g > 0.4f && badge.g < 0.7f && badge.b < 0.3f) << "no rank badge: " << Rgb(badge);
     }},
    {"race_claim.png", "UIMergeRace", kNamed, Race(25, {25, 15, 25, 16}), "",
     [](const Probe& at) {
         EXPECT_TRUE(Green(at(360, 1710))) << "the claim button: " << Rgb(at(360, 1710));
         const engine::Color box = OnBox(at, 1);
         EXPECT_TRUE(box.r > box.g + 0.2f && box.g > box.b) << "the player's bronze box: " << Rgb(box);
     }},
    {"race_name.png", "UIMergeRace", "pref AvailabeStage 15\n", Race(15, {16, 15, 18, 15}), "",
     [](const Probe& at) {
         EXPECT_TRUE(Green(at(540, 1500))) << "the OK button: " << Rgb(at(540, 1500));
         const engine::Color panel = at(120, 400);
         EXPECT_TRUE(panel.b > panel.r + 0.2f) << "the name panel: " << Rgb(panel);
         EXPECT_TRUE(at(300, 540).r > 0.85f) << "the name field: " << Rgb(at(300, 540));
     }},
};

class StageRaceScreenTest : public ::testing::TestWithParam<Shot> {
protected:
    PoppedWindowRun run{"hollowtop-race"};
};

TEST_P(StageRaceScreenTest, TheWindowComesUpOverTheMapInItsState) {
    const Shot& shot = GetParam();
    const fs::path settings = run.scratch.File("race-settings.json");
    std::ofstream(settings) << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false},
                                  "systemInfo": {"internetReachability": "LocalAreaNetwork"}})";
    run.FirstRun(settings);
    if (HasFatalFailure()) return;
    const fs::path png = run.ShotPath(shot.file);
    fs::remove(png);
    const std::string fixture = run.scratch.File("fixture.json");
    std::ofstream(fixture) << shot.fixture;
    const std::string script = run.scratch.File("script.txt");
    std::ofstream(script) << shot.prefs << "click UILogin BtnLogin\nwait 6\npop " << shot.window << "\n"
                          << shot.between << (shot.between.empty() ? "wait 1\n" : "") << "screenshot " << png.string() << "\nquit\n";
    const auto second = run.Run({"--headless", "--data-dir", run.data.string(), "--frames", "1200", "--develop", "--verbose",
                                 "--now", "2026-12-22 12:00:00", "--fixture", fixture, "--script", script});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find(std::string("popped ") + shot.window), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find("BundleVersionItem is null:ui/ui_stagerace"), std::string::npos) << second.err;
    const Probe at = PoppedWindowRun::Picture(png);
    ASSERT_TRUE(at) << png;
    shot.probe(at);
}

INSTANTIATE_TEST_SUITE_P(Shots, StageRaceScreenTest, ::testing::ValuesIn(kShots), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
});

}  // namespace
