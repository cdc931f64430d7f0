// The program's start road as a player sees it, run as a separate process: the boot screen (its
// picture, the logo and the filled bar with its text) and then the login window with its play
// button, checked by pixel probes at known points; the play button pressed through a recorded
// input file; and the failure box of a package whose start bundles are broken.

#include <gtest/gtest.h>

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

using ProgramRun = test_support::ChildRun;
using test_support::ReadFile;

// Runs the program to its end, every log line on its standard error (--verbose). With
// killAfterSeconds above 0 a run that has not ended by then is killed and reported with status -1:
// a guard against a hang, far above any normal run's length.
ProgramRun RunProgram(std::vector<std::string> args, const test_support::TempDir& scratch, int killAfterSeconds = 0) {
    args.push_back("--verbose");
    test_support::ChildOptions options;
    options.outPath = scratch.File("stdout.txt");
    options.errPath = scratch.File("stderr.txt");
    options.killAfterSeconds = killAfterSeconds;
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

// A pixel of the screenshot, x from the left and y from the top.
struct Probe {
    const char* what;
    int x, y;
    // The colour family expected there.
    enum Kind { Green, Blue, Bright, Purple, Dark, Orange } kind;
};

bool Matches(const engine::Color& c, Probe::Kind kind) {
    switch (kind) {
        case Probe::Green: return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
        case Probe::Blue: return c.b > c.r + 0.15f && c.b > c.g;
        case Probe::Bright: return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
        case Probe::Purple: return c.r > c.g + 0.1f && c.b > c.g + 0.1f;
        case Probe::Dark: return c.r < 0.3f && c.g < 0.3f && c.b < 0.35f;
        case Probe::Orange: return c.r > 0.6f && c.r > c.g + 0.1f && c.g > c.b + 0.1f;
    }
    return false;
}

void CheckProbes(const std::string& png, const std::vector<Probe>& probes) {
    auto shot = engine::Texture2D::LoadPNG(png);
    ASSERT_NE(shot, nullptr) << png;
    ASSERT_EQ(shot->width(), 1080);
    ASSERT_EQ(shot->height(), 1920);
    for (const Probe& p : probes) {
        const engine::Color c = shot->GetPixel(p.x, shot->height() - 1 - p.y);
        EXPECT_TRUE(Matches(c, p.kind)) << p.what << " at " << p.x << "," << p.y << ": " << c.r << " " << c.g << " "
                                        << c.b;
    }
}

class BootRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    }
    test_support::TempDir scratch{"hollowtop-boot"};
    std::filesystem::path data = scratch.Path() / "data";
};

// The boot screen is up at frame 20 (the start state's bundles have loaded, its second is not
// over); the login window's play button shows by frame 240.
TEST_F(BootRoadTest, BootScreenThenLoginWindow) {
    const std::string boot = scratch.File("boot_screen.png");
    const ProgramRun first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "20", "--screenshot", boot}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    CheckProbes(boot, {{"the filled bar", 300, 1600, Probe::Green},
                       {"the logo's banner", 240, 430, Probe::Purple},
                       {"the picture's night sky", 20, 20, Probe::Blue}});

    const std::string login = scratch.File("login_window.png");
    const ProgramRun second = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "240", "--screenshot", login}, scratch);
    ASSERT_EQ(second.status, 0) << second.err;
    CheckProbes(login, {{"the play button", 300, 1480, Probe::Green},
                        {"the play label", 540, 1480, Probe::Bright},
                        {"the sky behind", 540, 120, Probe::Blue}});
    // The first run's books are the kernel's, its start line now under the game's tag.
    EXPECT_NE(first.err.find("<HollowetopApp>---["), std::string::npos);
    EXPECT_NE(first.err.find("]---End Init: LT = 1 OpenCount = 1 "), std::string::npos) << first.err;
    EXPECT_NE(second.err.find("]---End Init: LT = 1 OpenCount = 2 "), std::string::npos) << second.err;
}

TEST_F(BootRoadTest, ARecordedPressReachesThePlayButton) {
    // The button's centre is 440 pixels above the bottom of the 1080 x 1920 screen.
    const std::string recording = scratch.File("press.txt");
    std::ofstream(recording) << "hollowtop-input 1\n"
                             << "200 down 0 540 440 0 0 -\n"
                             << "202 up 0 540 440 0 0 -\n";
    const std::string level = scratch.File("level_after_login.png");
    const ProgramRun run = RunProgram({"--headless", "--develop", "--data-dir", data.string(), "--frames", "500", "--replay", recording,
                                       "--screenshot", level},
                               scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("<UILogin>---["), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("]---play pressed"), std::string::npos) << run.err;
    // The press takes the player to the map, and a first run on from there into stage 1: the
    // login window is gone and the level's screen is up.
    EXPECT_NE(run.err.find("<MapState>---["), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<GameState>---["), std::string::npos) << run.err;
    EXPECT_NE((run.out + run.err).find("level_start level=1"), std::string::npos) << run.err;
    CheckProbes(level, {{"the map's wall behind the board, where the login's sky was", 79, 923, Probe::Orange},
                        {"the board's left border", 143, 1055, Probe::Orange}});

    const ProgramRun help = RunProgram({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--replay FILE"), std::string::npos) << help.out;
    const ProgramRun missing = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "1", "--replay", scratch.File("none.txt")},
                                   scratch);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("is not a readable input recording"), std::string::npos) << missing.err;
}

// The whole road of a first run by recorded touches: the login's play button, the map handing a
// fresh install on to stage 1, two swaps that collect its ten purple pieces, the skip button of
// the bonus phase, and the result window's continue, which leads back to the map and its first
// room's welcome.
TEST_F(BootRoadTest, ARecordedFirstRunWinsStageOneAndComesBackToTheMap) {
    const std::string recording = scratch.File("road.txt");
    std::ofstream(recording) << "hollowtop-input 1\n"
                             // the login's play button
                             << "200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n"
                             // two swaps on stage 1's board (y counts from the bottom)
                             << "720 down 0 319 1080 0 0 -\n722 move 0 429 1080 0 0 -\n724 up 0 429 1080 0 0 -\n"
                             << "950 down 0 429 641 0 0 -\n952 move 0 429 750 0 0 -\n954 up 0 429 750 0 0 -\n"
                             // the skip button, then the result window's continue
                             << "1220 down 0 540 193 0 0 -\n1222 up 0 540 193 0 0 -\n"
                             << "1620 down 0 540 845 0 0 -\n1622 up 0 540 845 0 0 -\n";
    const std::string map = scratch.File("map_after_the_level.png");
    const ProgramRun run = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "2100", "--replay", recording,
                                       "--screenshot", map},
                               scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("progression status=Complete stage=NormalStage0001"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Show:UIGameWin"), std::string::npos) << run.err;
    std::size_t mapLoads = 0;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("<MapState>---[") != std::string::npos && line.find("]---ChangeFlow:LoadComplete") != std::string::npos) ++mapLoads;
    EXPECT_EQ(mapLoads, 2u) << "the map loads once before the level and once after it";
    // Back on the map the first room's welcome opens over the room, the HUD held back for it.
    CheckProbes(map, {{"the welcome's panel", 100, 1500, Probe::Purple}, {"the fold of its closed picture, the room's sofa", 540, 828, Probe::Purple},
                      {"the dimmed map below it", 540, 1850, Probe::Dark}});
}

// A package whose start bundles are broken: one box names the failure for all of them, and its
// button ends the program half a second later, also when the broken bundle holds the settings
// (the box comes before the game clock runs).
TEST_F(BootRoadTest, BrokenStartBundlesShowOneBoxWhoseButtonQuits) {
    const std::filesystem::path built = std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "generated/bundles";
    const std::vector<std::vector<std::string>> cases = {{"ui/ui_login", "ui/ui_loading"}, {"datas/gamedatas"}};
    // The box's button is 750 pixels above the bottom of the 1080 x 1920 screen. The failure
    // comes after the content server's retries, which wait on the wall clock, so the button is
    // pressed several times, the first well after the box can show; presses after the box has
    // gone touch nothing.
    const std::string press = scratch.File("ok.txt");
    std::ofstream recording(press);
    recording << "hollowtop-input 1\n";
    for (int frame = 600; frame <= 3000; frame += 600)
        recording << frame << " down 0 540 750 0 0 -\n" << frame + 2 << " up 0 540 750 0 0 -\n";
    recording.close();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].front());
        const std::filesystem::path package = scratch.Path() / ("package" + std::to_string(i));
        std::filesystem::copy(built, package, std::filesystem::copy_options::recursive);
        for (const std::string& bundle : cases[i]) std::ofstream(package / bundle, std::ios::trunc) << "not a bundle";
        setenv("HOLLOWTOP_BUNDLES", package.c_str(), 1);
        const std::filesystem::path runData = scratch.Path() / ("data" + std::to_string(i));
        std::filesystem::create_directories(runData);
        std::filesystem::copy_file(data / "settings.json", runData / "settings.json");

        const std::string box = scratch.File("prewindow_box" + std::to_string(i) + ".png");
        const ProgramRun shown = RunProgram({"--headless", "--data-dir", runData.string(), "--frames", "50", "--screenshot", box}, scratch);
        ASSERT_EQ(shown.status, 0) << shown.err;
        std::size_t boxes = 0;
        for (std::size_t at = shown.err.find("a bundle failed to load"); at != std::string::npos;
             at = shown.err.find("a bundle failed to load", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, 1u) << shown.err;
        CheckProbes(box, {{"the box's button", 540, 1170, Probe::Green}, {"the box's panel", 200, 1100, Probe::Blue}});

        // No frame limit: only the box's button ends this run.
        const ProgramRun pressed = RunProgram({"--headless", "--data-dir", runData.string(), "--replay", press}, scratch, 120);
        EXPECT_EQ(pressed.status, 0) << pressed.err;
    }
    unsetenv("HOLLOWTOP_BUNDLES");
}

}  // namespace
