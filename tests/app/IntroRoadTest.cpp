// The first-launch intro, run as a separate process with --intro: the flag is stored before the
// video plays, the skip button fades in after five seconds of video, and a later launch goes to
// "Start" without building the intro scene.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string err;
};

// Runs the program with `args` and every log line on its standard error.
ProgramRun Hollowtop(const test_support::TempDir& scratch, const std::string& args) {
    const std::string program = (std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string();
    const std::string err = scratch.File("stderr.txt");
    const int raw = std::system(("'" + program + "' --verbose " + args + " > /dev/null 2> '" + err + "'").c_str());
    ProgramRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(err);
    std::ostringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

// A fresh data folder whose probe asks no outside server.
std::filesystem::path Data(const test_support::TempDir& scratch, const std::string& name) {
    const std::filesystem::path dir = scratch.Path() / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    return dir;
}

int Watched(const std::filesystem::path& data) {
    engine::PlayerPrefs::Open(data / "prefs.sqlite");
    const int value = engine::PlayerPrefs::GetInt("WatchedStartVideo", -1);
    engine::PlayerPrefs::Close();
    return value;
}

// The skip button's centre, from the top-left corner: its face is blue (0x3f8fdb), the title card
// behind it a dark violet sky.
engine::Color SkipButton(const std::string& png) {
    auto shot = engine::Texture2D::LoadPNG(png);
    EXPECT_TRUE(shot) << png;
    if (!shot) return {};
    return shot->GetPixel(910, shot->height() - 1 - 110);
}

TEST(IntroRoadTest, TheIntroPlaysOnceWithItsSkipButtonFadingIn) {
    test_support::TempDir scratch("hollowtop-intro");

    // One frame: the flag is stored already, though the video has not started yet.
    const auto one = Data(scratch, "one");
    ASSERT_EQ(Hollowtop(scratch, "--intro --headless --frames 1 --data-dir '" + one.string() + "'").status, 0);
    EXPECT_EQ(Watched(one), 1);

    // Four seconds in, the button is invisible over the title card; at 5.5 s it is half faded in.
    const auto early = Data(scratch, "early");
    const std::string s240 = scratch.File("intro_240.png");
    const ProgramRun first = Hollowtop(scratch, "--intro --headless --frames 240 --data-dir '" + early.string() + "' --screenshot '" + s240 + "'");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("scene \"Intro\""), std::string::npos) << first.err;
    EXPECT_EQ(first.err.find("scene \"Start\""), std::string::npos) << "the game has not started yet";
    const engine::Color hidden = SkipButton(s240);
    EXPECT_LT(hidden.b, 0.45f) << "the sky, not the button";
    EXPECT_LT(hidden.g, 0.2f);

    const auto later = Data(scratch, "later");
    const std::string s330 = scratch.File("intro_330.png");
    ASSERT_EQ(Hollowtop(scratch, "--intro --headless --frames 330 --data-dir '" + later.string() + "' --screenshot '" + s330 + "'").status, 0);
    const engine::Color half = SkipButton(s330);
    EXPECT_GT(half.g, hidden.g + 0.1f);
    EXPECT_LT(half.g, 0.56f - 0.1f) << "not fully faded in";

    // The second launch on the same folder goes to "Start" and builds nothing of the intro.
    const ProgramRun second = Hollowtop(scratch, "--intro --headless --frames 5 --data-dir '" + early.string() + "'");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("scene \"Intro\""), std::string::npos) << second.err;
    EXPECT_NE(second.err.find("scene \"Start\""), std::string::npos);

    // Headless without --intro starts at "Start" as before and leaves the flag alone.
    const auto plain = Data(scratch, "plain");
    ASSERT_EQ(Hollowtop(scratch, "--headless --frames 5 --data-dir '" + plain.string() + "'").status, 0);
    EXPECT_EQ(Watched(plain), -1);
}

}  // namespace
