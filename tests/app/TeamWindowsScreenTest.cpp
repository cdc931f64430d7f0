// The team windows on screen: develop runs on a second start whose fixture gives the team
// manager a five-member team and the player's role in it (leader, co-leader, plain member, or none
// with the team made current as the HUD's list makes it), then scripts that pop the card, tap a
// member's row for the action bubble, open the edit window and step its level past the player's
// limit, open the logo picker, the team lives window, the join prompt and the team help ("OUT/" in a script stands for the
// pictures' folder, $HOLLOWTOP_SCREENSHOT_DIR when set, else a scratch folder). Each picture is
// probed at known points of what it shows, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using Probe = std::function<engine::Color(int, int)>;
using Test = std::function<bool(const engine::Color&)>;

bool Green(const engine::Color& c) { return c.g > c.r + 0.15f && c.g > c.b + 0.1f; }
bool Red(const engine::Color& c) { return c.r > c.g + 0.3f && c.r > c.b + 0.3f; }
bool Navy(const engine::Color& c) { return c.b > c.r + 0.15f && c.b > 0.3f; }
bool Cream(const engine::Color& c) { return c.r > 0.85f && c.g > 0.8f && c.b > 0.7f; }
bool Dark(const engine::Color& c) { return c.r < 0.2f && c.g < 0.2f && c.b < 0.3f; }
bool White(const engine::Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
bool Orange(const engine::Color& c) { return c.r > 0.7f && c.g > 0.45f && c.g < c.r - 0.1f && c.b < c.g; }

// Whether any probed point of the box (x0, y0)-(x1, y1), from the top left, passes.
bool AnyIn(const Probe& at, int x0, int y0, int x1, int y1, const Test& pass) {
    for (int y = y0; y <= y1; y += 4)
        for (int x = x0; x <= x1; x += 4)
            if (pass(at(x, y))) return true;
    return false;
}

class TeamWindowsScreenTest : public ::testing::Test {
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
    // Runs tests/game/screens/team_windows_NAME.script with its fixture; the pictures it names
    // are removed first, so a picture left by an earlier run never passes.
    void Play(const std::string& name, const std::vector<std::string>& shots) {
        for (const std::string& shot : shots) fs::remove(out / shot);
        std::ifstream in(Source() / ("team_windows_" + name + ".script"));
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto at = text.find("OUT/"); at != std::string::npos; at = text.find("OUT/", at)) text.replace(at, 4, out.string() + "/");
        const std::string script = scratch.File(name + ".script");
        std::ofstream(script) << text;
        const auto run = Run({"--headless", "--data-dir", data.string(), "--frames", "3000", "--develop", "--verbose", "--fixture",
                              (Source() / ("team_windows_" + name + ".json")).string(), "--script", script});
        ASSERT_EQ(run.status, 0) << run.err;
        // A failed line is an error "<ScriptRunner>---[time]---line N: why"; the pops log beside it.
        EXPECT_FALSE(std::regex_search(run.err, std::regex("<ScriptRunner>---\\[[^\\]]*\\]---line "))) << "no script line failed\n" << run.err;
    }
    Probe Picture(const std::string& name) {
        const fs::path png = out / name;
        auto image = std::shared_ptr<engine::Texture2D>(engine::Texture2D::LoadPNG(png.string()));
        EXPECT_NE(image, nullptr) << png;
        if (!image) return [](int, int) { return engine::Color{}; };
        return [image](int x, int y) { return image->GetPixel(x, image->height() - 1 - y); };
    }
    // The card's parts every role sees: the navy team panel and the first member row.
    void ExpectCard(const Probe& shot) {
        EXPECT_TRUE(AnyIn(shot, 80, 640, 1000, 690, Navy)) << "the team panel";
        EXPECT_TRUE(AnyIn(shot, 120, 800, 1000, 890, Cream)) << "the first member row";
        EXPECT_TRUE(AnyIn(shot, 150, 790, 190, 870, Orange)) << "the first row's gold medal";
    }
    test_support::TempDir scratch{"hollowtop-team-windows"};
    fs::path out;
    fs::path data;
};

TEST_F(TeamWindowsScreenTest, ALeaderSeesEditAndTheFullBubbleAndTheEditTip) {
    Play("leader", {"team_card_leader.png", "team_bubble_leader.png", "team_edit_tip.png"});
    const Probe card = Picture("team_card_leader.png");
    ExpectCard(card);
    EXPECT_TRUE(AnyIn(card, 140, 1690, 440, 1750, Red)) << "the leave button";
    EXPECT_TRUE(AnyIn(card, 640, 1690, 940, 1750, Green)) << "the edit button";
    const Probe bubble = Picture("team_bubble_leader.png");
    EXPECT_TRUE(AnyIn(bubble, 640, 1000, 940, 1320, Dark)) << "the bubble";
    EXPECT_TRUE(AnyIn(bubble, 660, 1000, 920, 1130, Green)) << "the co-leader button";
    EXPECT_TRUE(AnyIn(bubble, 660, 1130, 920, 1230, Red)) << "the kick-out button";
    const Probe tip = Picture("team_edit_tip.png");
    EXPECT_TRUE(AnyIn(tip, 150, 600, 930, 720, Dark)) << "the tip's band";
    EXPECT_TRUE(AnyIn(tip, 300, 1300, 780, 1360, Cream)) << "the level row";
    EXPECT_TRUE(AnyIn(tip, 400, 1460, 680, 1520, Green)) << "the save button";
}

TEST_F(TeamWindowsScreenTest, ACoLeaderGetsKickOnlyAndSeesThreeLives) {
    Play("coleader", {"team_bubble_coleader.png", "team_lives_three.png"});
    const Probe bubble = Picture("team_bubble_coleader.png");
    ExpectCard(bubble);
    EXPECT_TRUE(AnyIn(bubble, 660, 1280, 920, 1390, Red)) << "the kick-out button";
    EXPECT_FALSE(AnyIn(bubble, 660, 1170, 920, 1250, Green)) << "no co-leader button";
    const Probe lives = Picture("team_lives_three.png");
    for (int y : {644, 807, 972}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(AnyIn(lives, 380, y - 20, 640, y + 20, Cream)) << "a waiting life's row";
        EXPECT_TRUE(AnyIn(lives, 740, y - 20, 900, y + 20, Green)) << "its collect button";
    }
    EXPECT_FALSE(AnyIn(lives, 380, 1116, 640, 1156, Cream)) << "no fourth row";
}

TEST_F(TeamWindowsScreenTest, APlainMemberHasNoEditIsAskedToRequestLivesAndSeesTheClaimedHelp) {
    Play("member", {"team_card_member.png", "team_lives_none.png", "team_help_claimed.png"});
    const Probe card = Picture("team_card_member.png");
    ExpectCard(card);
    EXPECT_TRUE(AnyIn(card, 140, 1690, 440, 1750, Red)) << "the leave button";
    EXPECT_FALSE(AnyIn(card, 640, 1690, 940, 1750, Green)) << "no edit button";
    const Probe lives = Picture("team_lives_none.png");
    EXPECT_TRUE(AnyIn(lives, 200, 900, 880, 1000, Cream)) << "the request view";
    EXPECT_TRUE(AnyIn(lives, 400, 1230, 680, 1290, Green)) << "its button to the team page";
    // With the join reward claimed the help shows the two-line text, so the third line's band
    // below it stays empty.
    const Probe help = Picture("team_help_claimed.png");
    EXPECT_TRUE(AnyIn(help, 200, 1120, 880, 1180, Navy)) << "the help panel";
    EXPECT_TRUE(AnyIn(help, 200, 915, 880, 950, White)) << "the help text";
    EXPECT_FALSE(AnyIn(help, 370, 1012, 710, 1026, White)) << "no third line";
}

TEST_F(TeamWindowsScreenTest, AnOutsiderSeesJoinThePickerTheJoinPromptAndTheUnclaimedHelp) {
    Play("outsider", {"team_card_outsider.png", "team_logo_picker.png", "team_join_prompt.png", "team_help_unclaimed.png"});
    const Probe card = Picture("team_card_outsider.png");
    ExpectCard(card);
    EXPECT_TRUE(AnyIn(card, 340, 610, 740, 670, Green)) << "the join button";
    EXPECT_FALSE(AnyIn(card, 140, 1690, 440, 1750, Red)) << "no leave button";
    const Probe picker = Picture("team_logo_picker.png");
    EXPECT_TRUE(AnyIn(picker, 200, 440, 880, 620, Cream)) << "the first logo's row";
    EXPECT_TRUE(AnyIn(picker, 480, 470, 600, 590, Orange)) << "logo 0";
    EXPECT_TRUE(AnyIn(picker, 480, 690, 600, 800, Green)) << "logo 1";
    const Probe prompt = Picture("team_join_prompt.png");
    EXPECT_TRUE(AnyIn(prompt, 200, 1030, 880, 1080, Navy)) << "the prompt's panel";
    EXPECT_TRUE(AnyIn(prompt, 400, 1150, 680, 1210, Green)) << "its join button";
    // The join reward is not claimed yet: the help's longer text runs to a third line.
    const Probe help = Picture("team_help_unclaimed.png");
    EXPECT_TRUE(AnyIn(help, 200, 1120, 880, 1180, Navy)) << "the help panel";
    EXPECT_TRUE(AnyIn(help, 370, 1012, 710, 1026, White)) << "the third line of the help text";
}

}  // namespace
