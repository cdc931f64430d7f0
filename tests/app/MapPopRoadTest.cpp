// A shell window put on screen by name in a develop run (--pop NAME), run as a separate process on
// a second start: the login press leads to the map, and once its loading window has hidden the
// privacy notice is up in its consent form over the room. A run without --develop ignores the
// option with one line. Every window the option knows is made when popped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/DevelopPop.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using ProgramRun = test_support::ChildRun;
using test_support::ReadFile;

// Runs the program with every log line on its standard error.
ProgramRun RunProgram(std::vector<std::string> args, const test_support::TempDir& scratch) {
    args.push_back("--verbose");
    test_support::ChildOptions options;
    options.errPath = scratch.File("stderr.txt");
    return test_support::RunChild((std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

class MapPopRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // The login's play button, 440 pixels above the bottom of the 1080 x 1920 screen.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        // A first run goes on from the map into stage 1; the runs below are second starts.
        const ProgramRun first = RunProgram({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press}, scratch);
        ASSERT_EQ(first.status, 0) << first.err;
    }
    ProgramRun SecondStart(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--frames", "660", "--replay", press};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProgram(args, scratch);
    }
    test_support::TempDir scratch{"hollowtop-pop"};
    std::filesystem::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
};

TEST_F(MapPopRoadTest, TheNamedWindowComesUpOverTheMapInDevelopRunsOnly) {
    const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const std::string shot = dir && *dir ? (std::filesystem::path(dir) / "privacy_policy.png").string() : scratch.File("privacy_policy.png");
    const ProgramRun run = SecondStart({"--develop", "--pop", "UIPrivacyPolicy", "--screenshot", shot});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("popped UIPrivacyPolicy"), std::string::npos) << run.err;
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr);
    const auto at = [&](int x, int yFromTop) { return png->GetPixel(x, png->height() - 1 - yFromTop); };
    const engine::Color accept = at(330, 1250), terms = at(160, 1000), wall = at(40, 923), close = at(905, 518);
    EXPECT_TRUE(accept.g > accept.r + 0.2f && accept.g > accept.b + 0.2f) << "the green accept button";
    EXPECT_TRUE(terms.b > terms.r + 0.3f) << "the blue terms button";
    EXPECT_TRUE(close.r > close.g + 0.3f) << "the consent form's red close button";
    // The pop-up mask dims the room behind the window, which keeps its warm wall colour.
    EXPECT_TRUE(wall.r > 0.15f && wall.r < 0.5f && wall.r > wall.b + 0.05f)
        << "the room beside the window, under the mask: " << wall.r << " " << wall.g << " " << wall.b;

    const ProgramRun release = SecondStart({"--pop", "UIPrivacyPolicy"});
    ASSERT_EQ(release.status, 0) << release.err;
    EXPECT_NE(release.err.find("--pop is ignored without --develop"), std::string::npos) << release.err;
    EXPECT_EQ(release.err.find("popped"), std::string::npos) << release.err;
}

class EveryPopWindowTest : public MapPopRoadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryPopWindowTest, IsMade) {
    // The developer panel opens only where develop mode holds: stored, in a --develop run.
    if (GetParam() == "UIDevelop") {
        ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
        engine::PlayerPrefs::SetInt("DevelopMode", 1);
        engine::PlayerPrefs::Close();
    }
    const ProgramRun run = SecondStart({"--develop", "--pop", GetParam()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("popped " + GetParam()), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("cannot be made"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Windows, EveryPopWindowTest, ::testing::ValuesIn(DevelopPop::Names()),
                         [](const auto& info) { return info.param; });

}  // namespace
