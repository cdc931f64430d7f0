// The ranking window on screen: a second start whose fixture lists the world and the local
// players with the player's earlier places, and whose store holds an IP record, so the map's
// leaderboard rebuilds record two rises and the map's pop-up queue opens the window with two
// rows, the local one first ("OUT/" in the script stands for the pictures' folder,
// $HOLLOWTOP_SCREENSHOT_DIR when set, else a scratch folder). The picture is probed at known
// points of what it shows, so a black or empty frame fails.

#include <gtest/gtest.h>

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

using Probe = std::function<engine::Color(int, int)>;

std::string Rgb(const engine::Color& c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }
bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.2f && c.b > c.g + 0.1f; }
bool Cream(const engine::Color& c) { return c.r > 0.85f && c.g > 0.8f && c.b > 0.7f; }

bool AnyIn(const Probe& at, int x0, int y0, int x1, int y1, const std::function<bool(const engine::Color&)>& pass) {
    for (int y = y0; y <= y1; y += 4)
        for (int x = x0; x <= x1; x += 4)
            if (pass(at(x, y))) return true;
    return false;
}

class RankingRisingScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        out = dir && *dir ? fs::path(dir) : scratch.Path() / "shots";
        fs::create_directories(out);
        data = scratch.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        const std::string press = (Source() / "login_play_press.rec").string();
        const auto first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
    }
    static fs::path Source() { return fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests/game/screens"; }
    test_support::ChildRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        options.killAfterSeconds = 600;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    test_support::ChildRun Play(const std::string& scriptName, const std::string& fixture, int frames) {
        std::ifstream in(Source() / scriptName);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto at = text.find("OUT/"); at != std::string::npos; at = text.find("OUT/", at)) text.replace(at, 4, out.string() + "/");
        const std::string script = scratch.File(scriptName);
        std::ofstream(script) << text;
        return Run({"--headless", "--data-dir", data.string(), "--frames", std::to_string(frames), "--develop", "--verbose",
                    "--fixture", (Source() / fixture).string(), "--script", script});
    }
    Probe Picture(const std::string& name) {
        const fs::path png = out / name;
        auto image = std::shared_ptr<engine::Texture2D>(engine::Texture2D::LoadPNG(png.string()));
        EXPECT_NE(image, nullptr) << png;
        if (!image) return [](int, int) { return engine::Color{}; };
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    }
    test_support::TempDir scratch{"hollowtop-ranking-rising"};
    fs::path out;
    fs::path data;
};

TEST_F(RankingRisingScreenTest, TwoRisesShowTwoRowsTheLocalOneFirst) {
    fs::remove(out / "ranking_rising.png");
    const auto run = Play("ranking_rising.script", "ranking_rising.json", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("<ScriptRunner>"), std::string::npos) << "no script line failed\n" << run.err;
    const Probe shot = Picture("ranking_rising.png");
    EXPECT_TRUE(Blue(shot(527, 1187))) << "the window's panel below the rows: " << Rgb(shot(527, 1187));
    EXPECT_TRUE(Cream(shot(857, 791))) << "the first row: " << Rgb(shot(857, 791));
    EXPECT_TRUE(Cream(shot(857, 1042))) << "the second row: " << Rgb(shot(857, 1042));
    EXPECT_TRUE(AnyIn(shot, 160, 706, 200, 731, Green)) << "the first row's local medal";
    EXPECT_TRUE(AnyIn(shot, 160, 955, 200, 980, Blue)) << "the second row's world medal";
}

}  // namespace
