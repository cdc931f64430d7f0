// The HUD's leaderboard and team pages on screen, each a run of the program on a second start
// with its script and fixture from tests/game/screens (hud_*.script, hud_*.json; "OUT/" in a
// script stands for the pictures' folder, $HOLLOWTOP_SCREENSHOT_DIR when set, else a scratch
// folder): the leaderboard of 30 players with the own row pinned, the team finder's join list,
// the chat with one row of each message kind (and the same chat with a message of an unknown kind
// and a lives request for no lives), and the join prompt landing on the team page. Each picture
// is probed at known points of what it shows, so a black or empty frame fails.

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
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Blue(const engine::Color& c) { return c.b > c.r + 0.2f && c.b > c.g + 0.1f; }
bool Light(const engine::Color& c) { return c.r > 0.7f && c.g > 0.7f && c.b > 0.7f; }
bool Yellow(const engine::Color& c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.55f; }

// Whether any pixel of the box (x0, y0)-(x1, y1), stepped by 4, passes.
bool AnyIn(const Probe& at, int x0, int y0, int x1, int y1, const std::function<bool(const engine::Color&)>& pass) {
    for (int y = y0; y <= y1; y += 4)
        for (int x = x0; x <= x1; x += 4)
            if (pass(at(x, y))) return true;
    return false;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class HudSocialScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        out = dir && *dir ? fs::path(dir) : scratch.Path() / "shots";
        fs::create_directories(out);
        data = scratch.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // A first start goes through the login's play button into the game.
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
    // The second start with the script and fixture, on a copy of the first start's data.
    test_support::ChildRun Play(const std::string& scriptName, const std::string& fixture, int frames) {
        std::ifstream in(Source() / scriptName);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto at = text.find("OUT/"); at != std::string::npos; at = text.find("OUT/", at)) text.replace(at, 4, out.string() + "/");
        const std::string script = scratch.File(scriptName);
        std::ofstream(script) << text;
        const fs::path copy = scratch.Path() / ("data_" + fixture);
        fs::remove_all(copy);
        fs::copy(data, copy, fs::copy_options::recursive);
        return Run({"--headless", "--data-dir", copy.string(), "--frames", std::to_string(frames), "--develop", "--verbose",
                    "--fixture", (Source() / fixture).string(), "--script", script});
    }
    Probe Picture(const std::string& name) {
        const fs::path png = out / name;
        auto image = std::shared_ptr<engine::Texture2D>(engine::Texture2D::LoadPNG(png.string()));
        EXPECT_NE(image, nullptr) << png;
        if (!image) return [](int, int) { return engine::Color{}; };
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    }
    test_support::TempDir scratch{"hollowtop-hud-social"};
    fs::path out;
    fs::path data;
};

TEST_F(HudSocialScreenTest, TheLeaderboardListsThirtyPlayersWithTheOwnRowPinned) {
    fs::remove(out / "hud_leaderboard.png");
    const auto run = Play("hud_leaderboard.script", "hud_leaderboard.json", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "<ScriptRunner>"), 0) << "no script line failed\n" << run.err;
    const Probe shot = Picture("hud_leaderboard.png");
    EXPECT_TRUE(Blue(shot(540, 1650))) << "the page's panel: " << Rgb(shot(540, 1650));
    EXPECT_TRUE(Light(shot(593, 686))) << "the first row: " << Rgb(shot(593, 686));
    EXPECT_TRUE(AnyIn(shot, 110, 610, 170, 690, Yellow)) << "the first rank's medal";
    EXPECT_TRUE(Yellow(shot(527, 1510))) << "the own row, highlighted and pinned: " << Rgb(shot(527, 1510));
}

TEST_F(HudSocialScreenTest, TheFinderListsTheTeamsToJoin) {
    fs::remove(out / "hud_team_join.png");
    const auto run = Play("hud_team_join.script", "hud_team_join.json", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(Count(run.err, "Team_JoinPop"), 1) << run.err;
    const Probe shot = Picture("hud_team_join.png");
    EXPECT_TRUE(AnyIn(shot, 80, 320, 340, 390, Yellow)) << "the join tab, chosen";
    EXPECT_TRUE(Light(shot(527, 620))) << "a team's row: " << Rgb(shot(527, 620));
    EXPECT_TRUE(Green(shot(890, 554))) << "its join button: " << Rgb(shot(890, 554));
}

TEST_F(HudSocialScreenTest, TheChatShowsARowOfEachKindAndSurvivesBadRecords) {
    for (const char* fixture : {"hud_team_chat.json", "hud_team_chat_bad.json"}) {
        fs::remove(out / "hud_team_chat.png");
        const auto run = Play("hud_team_chat.script", fixture, 1500);
        ASSERT_EQ(run.status, 0) << run.err;
        const bool bad = std::string(fixture) == "hud_team_chat_bad.json";
        EXPECT_EQ(Count(run.err, "a team message of kind 9 is not one of 0 to 7"), bad ? 1 : 0) << run.err;
        EXPECT_EQ(Count(run.err, "asks for no lives"), bad ? 1 : 0) << run.err;
        const Probe shot = Picture("hud_team_chat.png");
        EXPECT_TRUE(Light(shot(396, 580))) << fixture << " the chat bubble: " << Rgb(shot(396, 580));
        EXPECT_TRUE(AnyIn(shot, 110, 700, 560, 1000, Red)) << fixture << " the lives bar";
        if (bad) continue;
        // The good chat is kept as the picture the issue asks for.
        fs::copy_file(out / "hud_team_chat.png", out / "hud_team_chat_good.png", fs::copy_options::overwrite_existing);
        EXPECT_TRUE(AnyIn(shot, 640, 700, 820, 1000, Green)) << "the help button of the lives request";
        EXPECT_TRUE(AnyIn(shot, 560, 1300, 780, 1500, Green)) << "the gift's claim button";
    }
    fs::rename(out / "hud_team_chat_good.png", out / "hud_team_chat.png");
}

TEST_F(HudSocialScreenTest, TheJoinPromptLandsOnTheTeamPage) {
    fs::remove(out / "hud_join_to_team.png");
    const auto run = Play("hud_join_to_team.script", "hud_team_join.json", 1500);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Count(run.err, "the map HUD has no page view"), 0) << run.err;
    const Probe shot = Picture("hud_join_to_team.png");
    EXPECT_TRUE(AnyIn(shot, 80, 320, 340, 390, Yellow)) << "the team page's join tab";
    EXPECT_TRUE(Green(shot(890, 554))) << "a join button: " << Rgb(shot(890, 554));
}

}  // namespace
