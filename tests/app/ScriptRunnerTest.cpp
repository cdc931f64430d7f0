// The develop script run as the program. Alone (--script without a stage, seed, stage file or the
// auto-player) it plays in the game from the first frame, on a second start as
// tests/app/MapPopRoadTest makes it: its click presses the login's play button, then the develop
// commands run on the map (pop, screenshot, click by path, back, accept, advance, daychange,
// pref, showreward, quit) and its board commands wait for a level entered from the map. Beside a
// stage it plays in the level launcher, where the new commands run too and the report stays.
// A line that cannot run is one error line naming its line number, and the script goes on. A
// release run ignores --script and --fixture with one line each.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/render/Texture.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using ProgramRun = test_support::ChildRun;

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The colour at a pixel of a screenshot, x from the left and y from the top.
engine::Color At(const fs::path& png, int x, int y) {
    auto shot = engine::Texture2D::LoadPNG(png.string());
    if (!shot) return {};
    return shot->GetPixel(x, shot->height() - 1 - y);
}
bool Yellow(const engine::Color& c) { return c.r > 0.8f && c.g > 0.55f && c.b < 0.4f; }
bool Purple(const engine::Color& c) { return c.b > c.g + 0.2f && c.r > c.g + 0.05f; }
// A frame that is neither black nor one flat colour: a grid of its pixels holds several colours.
bool Drawn(const fs::path& png) {
    auto shot = engine::Texture2D::LoadPNG(png.string());
    if (!shot) return false;
    std::vector<engine::Color> seen;
    for (int y = 1; y < 10; ++y) {
        for (int x = 1; x < 10; ++x) {
            const engine::Color c = shot->GetPixel(x * shot->width() / 10, y * shot->height() / 10);
            bool known = false;
            for (const engine::Color& s : seen) known = known || (std::abs(s.r - c.r) + std::abs(s.g - c.g) + std::abs(s.b - c.b) < 0.05f);
            if (!known) seen.push_back(c);
        }
    }
    return seen.size() >= 4;
}

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        // A first run presses play on the login (440 pixels above the bottom of the screen) and
        // goes on from the map into stage 1; the runs below are second starts.
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const ProgramRun first = Run({"--headless", "--data-dir", data.string(), "--frames", "500", "--replay", press});
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
        moneyBefore = engine::PlayerPrefs::GetInt("UserMoney", -1);
        engine::PlayerPrefs::Close();
    }
    ProgramRun Run(const std::vector<std::string>& args) {
        test_support::ChildOptions options;
        options.outPath = scratch.File("stdout.txt");
        options.errPath = scratch.File("stderr.txt");
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }
    // A second start that plays `script` in the game, develop or release.
    ProgramRun Play(const std::string& script, const std::string& frames, bool develop = true,
                    std::vector<std::string> extra = {}) {
        const std::string path = scratch.File("script.txt");
        std::ofstream(path) << script;
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--frames", frames, "--script", path};
        if (develop) args.push_back("--develop");
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    fs::path Shot(const std::string& name) const {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        return dir && *dir ? fs::path(dir) / name : scratch.Path() / name;
    }

    test_support::TempDir scratch{"hollowtop-script-runner"};
    fs::path data = scratch.Path() / "data";
    std::string press = scratch.File("press.txt");
    int moneyBefore = 0;
};

TEST_F(ScriptRunnerTest, TheDevelopCommandsRunOnTheMapAndBadLinesAreToldAndPassedOver) {
    const fs::path ticket = Shot("script_ticket.png"), closed = Shot("script_ticket_closed.png");
    const fs::path never = scratch.Path() / "never.png";
    fs::remove(ticket);
    fs::remove(closed);
    // The pop waits for a state with windows and no loading window; the wait lets the login hand
    // over to the map first.
    const std::string script = "click UILogin BtnLogin\n"                              // 1
                               "wait 6\n"                                              // 2
                               "pop UIBattlePassTicket\n"                              // 3
                               "wait 0.75\n"                                           // 4
                               "screenshot " + ticket.string() + "\n"                  // 5
                               "click UIBattlePassTicket Ticket/NoSuchLabel\n"         // 6: a bad path
                               "click UIBattlePassTicket PopUpButtons/ButtonClose\n"   // 7
                               "frames 40\n"                                           // 8
                               "pop UIBattlePassTicket\n"                              // 9
                               "frames 40\n"                                           // 10
                               "back\n"                                                // 11
                               "frames 40\n"                                           // 12
                               "screenshot " + closed.string() + "\n"                  // 13
                               "nosuchcommand 1 two\n"                                 // 14
                               "accept 0 0 250 0 ScriptTest\n"                         // 15
                               "advance 7200\n"                                        // 16
                               "daychange 3\n"                                         // 17
                               "showreward Sideways\n"                                 // 18
                               "showreward Pop\n"                                      // 19
                               "pref ScriptLong 5000000000\n"
                               "pref ScriptText \"two words\"\n"
                               "pref ScriptInt -7\n"
                               "quit\n"
                               "screenshot " + never.string() + "\n";
    const ProgramRun r = Play(script, "20000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, "<ScriptRunner>---"), Count(r.err, "popped UIBattlePassTicket") + 3) << r.err;
    EXPECT_EQ(Count(r.err, "line 6: UIBattlePassTicket has no child Ticket/NoSuchLabel"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "line 14: unknown command nosuchcommand"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "line 18: showreward's mode is Pop, PopSub or Normal"), 1) << r.err;
    EXPECT_EQ(r.err.find("cannot be made"), std::string::npos) << r.err;

    // The ticket over the map, its two prices on the gold ticket, and the map without it after
    // the close button and the back key.
    ASSERT_TRUE(fs::exists(ticket));
    EXPECT_TRUE(Yellow(At(ticket, 250, 900))) << "the ticket";
    EXPECT_TRUE(Purple(At(ticket, 150, 1000))) << "the window's board";
    ASSERT_TRUE(fs::exists(closed));
    // The room's wall behind it is warm too: the ticket is gone when the point changed colour.
    const engine::Color onTicket = At(ticket, 250, 900), afterClose = At(closed, 250, 900);
    EXPECT_GT(std::abs(onTicket.r - afterClose.r) + std::abs(onTicket.g - afterClose.g) + std::abs(onTicket.b - afterClose.b), 0.15f)
        << "the ticket is closed";
    // Nothing runs after quit.
    EXPECT_FALSE(fs::exists(never));

    ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UserMoney", -1), moneyBefore + 250);
    // A number beyond the int range is written as a long (in its text form), a quoted value as text.
    EXPECT_EQ(engine::PlayerPrefs::GetString("ScriptLong"), "5000000000");
    EXPECT_EQ(engine::PlayerPrefs::GetString("ScriptText"), "two words");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ScriptInt", 0), -7);
    engine::PlayerPrefs::Close();
}

TEST_F(ScriptRunnerTest, BoardCommandsWaitForALevelEnteredFromTheMap) {
    const fs::path level = Shot("script_level_from_map.png");
    fs::remove(level);
    const std::string script = "still\n"
                               "screenshot " + level.string() + "\n"
                               "quit\n"
                               "click UILogin BtnLogin\n";
    // The board command waits for a level, so the click after it never runs: no level comes.
    const ProgramRun idle = Play(script, "900");
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_FALSE(fs::exists(level));

    // The map takes its first seconds for its arrival (the HUD is locked meanwhile). The player
    // saw the subscription offer on an earlier start, and the first room's welcome is marked as
    // shown, so no pop-up covers the start button and the HUD is not held back.
    const std::string enter = "pref Subscribe_PopTip 1\n"
                              "pref HasPopedAcceptRoom0 1\n"
                              "click UILogin BtnLogin\n"
                              "wait 6\n"
                              "click HUD ButtonStart\n"
                              "click UIStage StartBtn\n"
                              "still\n"
                              "frames 60\n"
                              "screenshot " + level.string() + "\n"
                              "quit\n";
    const ProgramRun r = Play(enter, "6000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, "<ScriptRunner>"), 0) << r.err;
    ASSERT_TRUE(fs::exists(level));
    EXPECT_TRUE(Drawn(level)) << "the level is drawn";
}

TEST_F(ScriptRunnerTest, AReleaseRunIgnoresTheScriptAndTheFixture) {
    const fs::path never = scratch.Path() / "never.png";
    const std::string fixture = scratch.File("fixture.json");
    std::ofstream(fixture) << R"({"BattlePassManager": {"m_isActive": true}})";
    const ProgramRun r = Play("pref ScriptInt 3\nscreenshot " + never.string() + "\n", "30", false, {"--fixture", fixture});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, "--script is ignored without --develop"), 1) << r.err;
    EXPECT_EQ(Count(r.err, "--fixture is ignored without --develop"), 1) << r.err;
    EXPECT_FALSE(fs::exists(never));
    ASSERT_TRUE(engine::PlayerPrefs::Open(data / "prefs.sqlite"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ScriptInt", 0), 0);
    engine::PlayerPrefs::Close();
    // The help lists the develop options.
    const ProgramRun help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--script", "--fixture", "--pop"}) EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// In the level launcher the new commands run beside board_sim's, its errors keep the launcher's
// tag, and the run still writes its report.
TEST(LauncherScriptTest, TheNewCommandsRunInTheLauncherAndTheReportStays) {
    test_support::TempDir scratch("hollowtop-launcher-script");
    const fs::path shot = scratch.Path() / "launcher.png";
    const std::string path = scratch.File("script.txt");
    std::ofstream(path) << "wait 1\nscreenshot " << shot.string() << "\nnosuch\nquit\nframes 1\n";
    test_support::ChildOptions options;
    options.outPath = scratch.File("out.txt");
    options.errPath = scratch.File("err.txt");
    const ProgramRun r = test_support::RunChild(
        (fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(),
        {"--headless", "--develop", "--data-dir", scratch.File("data"), "--stage", "2", "--seed", "3", "--script", path,
         "--frames", "3000"},
        options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.err, "line 3: unknown command nosuch"), 1) << r.err;
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_TRUE(Drawn(shot)) << "the level is drawn";
    const auto report = engine::ParseJson(r.out.substr(r.out.rfind("\n{") == std::string::npos ? 0 : r.out.rfind("\n{") + 1));
    ASSERT_TRUE(report) << r.out;
    EXPECT_EQ(report->value("result", ""), "none");
    EXPECT_TRUE(report->contains("pieces"));
}

}  // namespace
