// The battle pass and collect element windows on screen, in develop runs on a clock the run sets
// (--now): a first run presses the login's play button; later starts of the same folder at
// stage 15 (the first room's welcome and the offers' pop-ups already seen) open the windows, by
// the map's own pop-up queue where one is due, else by name. Each picture is probed where the
// window draws its parts, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/PlayerPrefs.h"
#include "tests/app/support/PoppedWindowRun.h"

namespace {

using popped_window::Dark;
using popped_window::PoppedWindowRun;
using popped_window::Rgb;

constexpr const char* kSunday = "2026-12-20 13:00:00";
constexpr const char* kMonday = "2026-12-21 00:00:10";

class EventWindowsScreenTest : public ::testing::Test {
protected:
    // A start at `now` running `lines` after the login press, then a picture named `png`.
    test_support::ChildRun Shoot(PoppedWindowRun& run, const char* now, const std::string& lines, const std::string& png) {
        const std::string script = run.scratch.File("script.txt");
        std::ofstream(script) << "pref DevelopMode 1\npref AvailabeStage 15\npref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\npref SettingSail_PopTip 1\nclick UILogin BtnLogin\nwait 6\n"
                              << lines << "screenshot " << run.ShotPath(png).string() << "\nquit\n";
        return run.Run({"--headless", "--data-dir", run.data.string(), "--frames", "1200", "--develop", "--verbose",
                        "--now", now, "--script", script});
    }
    void FirstRun(PoppedWindowRun& run, const char* now) {
        std::filesystem::create_directories(run.data);
        std::ofstream(run.data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
        const std::string press = run.scratch.File("press.txt");
        std::ofstream(press) << "hollowtop-input 1\n200 down 0 540 440 0 0 -\n202 up 0 540 440 0 0 -\n";
        const auto first = run.Run({"--headless", "--data-dir", run.data.string(), "--frames", "500", "--replay", press,
                                    "--develop", "--now", now});
        ASSERT_EQ(first.status, 0) << first.err;
    }
};

TEST_F(EventWindowsScreenTest, TheBattlePassWindowsShowThePassOfTheClocksPeriod) {
    PoppedWindowRun run("hollowtop-bp-screens");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));

    // Stage 15 makes the pass active: its pop-up is due on the map and opens the pass window.
    auto main = Shoot(run, kSunday, "", "bp_main.png");
    ASSERT_EQ(main.status, 0) << main.err;
    auto at = PoppedWindowRun::Picture(run.ShotPath("bp_main.png"));
    ASSERT_TRUE(at);
    const engine::Color panel = at(100, 700), purchase = at(540, 470), close = at(985, 150), level = at(120, 330),
                        freeCell = at(180, 720), claim = at(230, 945), lockedCell = at(700, 1300);
    EXPECT_TRUE(panel.b > panel.g + 0.2f && panel.r > panel.g) << "the purple panel: " << Rgb(panel);
    EXPECT_TRUE(purchase.g > purchase.r + 0.15f && purchase.g > purchase.b + 0.1f) << "the green unlock button: " << Rgb(purchase);
    EXPECT_TRUE(close.r > close.g + 0.3f) << "the red close button: " << Rgb(close);
    EXPECT_TRUE(level.r > 0.8f && level.g > 0.55f && level.b < 0.4f) << "the golden level badge: " << Rgb(level);
    EXPECT_TRUE(freeCell.r > 0.85f && freeCell.g > 0.85f && freeCell.b > 0.75f) << "the level-1 free cell: " << Rgb(freeCell);
    EXPECT_TRUE(claim.g > claim.r + 0.15f) << "the level-1 claim button: " << Rgb(claim);
    EXPECT_TRUE(lockedCell.r > 0.85f && lockedCell.b < lockedCell.g) << "a premium cell of the first rows: " << Rgb(lockedCell);

    auto info = Shoot(run, kSunday, "pop UIBattlePassInfo\nwait 1\n", "bp_info.png");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.err.find("popped UIBattlePassInfo"), std::string::npos) << info.err;
    at = PoppedWindowRun::Picture(run.ShotPath("bp_info.png"));
    ASSERT_TRUE(at);
    const engine::Color infoPanel = at(200, 1000), below = at(540, 1900);
    EXPECT_TRUE(infoPanel.b > infoPanel.g + 0.2f) << "the help page's panel: " << Rgb(infoPanel);
    EXPECT_TRUE(Dark(below)) << "the dim over the map: " << Rgb(below);

    auto end = Shoot(run, kSunday, "pop UIBattlePassEnd\nwait 1\n", "bp_end.png");
    ASSERT_EQ(end.status, 0) << end.err;
    EXPECT_NE(end.err.find("popped UIBattlePassEnd"), std::string::npos) << end.err;
    at = PoppedWindowRun::Picture(run.ShotPath("bp_end.png"));
    ASSERT_TRUE(at);
    const engine::Color endPanel = at(200, 960), collect = at(380, 1265);
    EXPECT_TRUE(endPanel.b > endPanel.g + 0.2f) << "the notice's panel: " << Rgb(endPanel);
    EXPECT_TRUE(collect.g > collect.r + 0.15f) << "the green collect button: " << Rgb(collect);
}

TEST_F(EventWindowsScreenTest, TheCollectElementRulesAreDueOnTheMapOnMondayAndTheBoardListsTheLadder) {
    PoppedWindowRun run("hollowtop-collect-screens");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));

    // Monday opens the purple window: the rules pop by themselves on the map, once the stage race's
    // start pop-up, due first, is closed.
    auto rules = Shoot(run, kMonday, "back\nwait 1.5\n", "collect_help_purple_109.png");
    ASSERT_EQ(rules.status, 0) << rules.err;
    auto at = PoppedWindowRun::Picture(run.ShotPath("collect_help_purple_109.png"));
    ASSERT_TRUE(at);
    const engine::Color banner = at(198, 422), picture = at(300, 780), play = at(540, 1420), board = at(120, 1300);
    EXPECT_TRUE(banner.r > banner.g + 0.3f) << "the red banner of the 109 skin: " << Rgb(banner);
    EXPECT_TRUE(picture.g > picture.r + 0.1f) << "the purple kind's picture board: " << Rgb(picture);
    EXPECT_TRUE(play.g > play.r + 0.15f) << "the green play button: " << Rgb(play);
    EXPECT_TRUE(board.b > board.g + 0.2f) << "the purple board: " << Rgb(board);

    // Closed, they do not come again for this record; the board opens by name.
    auto shown = Shoot(run, kMonday, "pop UICollectElementBoard\nwait 1\n", "collect_board.png");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("popped UICollectElementBoard"), std::string::npos) << shown.err;
    at = PoppedWindowRun::Picture(run.ShotPath("collect_board.png"));
    ASSERT_TRUE(at);
    const engine::Color firstRow = at(620, 1260), badge = at(240, 1260), head = at(540, 400);
    EXPECT_TRUE(firstRow.r > 0.85f && firstRow.g > 0.85f) << "the first level's reward row: " << Rgb(firstRow);
    EXPECT_TRUE(badge.r > 0.6f && badge.g > 0.5f) << "the current level's marked badge: " << Rgb(badge);
    EXPECT_TRUE(head.b > head.r + 0.05f) << "the head row: " << Rgb(head);
}

// The develop script's team gift buys the ticket through the store stand-in, which completes it a
// second later: the pass of the period is paid and its level-1 premium set shown. A word other
// than "buy" is told and passed over.
TEST_F(EventWindowsScreenTest, TheScriptsGiftBuysTheTicket) {
    PoppedWindowRun run("hollowtop-gift-buy");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));
    auto bought = Shoot(run, kSunday, "back\nwait 1\ngift sell\ngift buy\nwait 3\n", "gift_buy.png");
    ASSERT_EQ(bought.status, 0) << bought.err;
    EXPECT_NE(bought.err.find("line 10: gift takes buy"), std::string::npos) << bought.err;
    ASSERT_TRUE(engine::PlayerPrefs::Open(run.data / "prefs.sqlite"));
    const std::string record = engine::PlayerPrefs::GetString("UserBattlePassData");
    engine::PlayerPrefs::Close();
    EXPECT_NE(record.find("\"id\":365"), std::string::npos) << record;
    EXPECT_NE(record.find("\"paid\":true"), std::string::npos) << record;
    // The level-1 premium set, a gift box, is shown as it is granted.
    auto at = PoppedWindowRun::Picture(run.ShotPath("gift_buy.png"));
    ASSERT_TRUE(at);
    const engine::Color box = at(470, 1345);
    EXPECT_TRUE(box.r > 0.7f && box.b > 0.7f && box.g < 0.55f) << "the gift box of the premium set: " << Rgb(box);
}

// Pressed on screen, the level-1 free cell pays its reward, and a premium cell of a level without
// a gift box explains, while unpaid, that it needs the ticket (bp_vip_tip.png).
TEST_F(EventWindowsScreenTest, APassCellPressedOnScreenClaimsOrExplains) {
    PoppedWindowRun run("hollowtop-bp-claims");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));
    ASSERT_TRUE(engine::PlayerPrefs::Open(run.data / "prefs.sqlite"));
    const long long before = engine::PlayerPrefs::GetInt("UserMoney", -1);
    engine::PlayerPrefs::Close();
    const std::string content = "ScrollRect/Viewport/Content/";
    auto r = Shoot(run, kSunday,
                   "click UIBattlePass " + content + "RewardObj0/Free\nwait 1\nclick UIBattlePass " + content +
                       "RewardObj1/Paid\nwait 0.5\n",
                   "bp_vip_tip.png");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("is not shown"), std::string::npos) << r.err;
    ASSERT_TRUE(engine::PlayerPrefs::Open(run.data / "prefs.sqlite"));
    const long long after = engine::PlayerPrefs::GetInt("UserMoney", -1);
    const std::string record = engine::PlayerPrefs::GetString("UserBattlePassData");
    engine::PlayerPrefs::Close();
    EXPECT_EQ(after - before, 6) << "the level-1 free set";
    EXPECT_NE(record.find("\"getRewards\":[1,0"), std::string::npos) << record;
    auto at = PoppedWindowRun::Picture(run.ShotPath("bp_vip_tip.png"));
    ASSERT_TRUE(at);
    // The text bubble opens above the pressed premium cell of level 2.
    const engine::Color bubble = at(700, 1019), cell = at(700, 1300);
    EXPECT_TRUE(bubble.r > 0.9f && bubble.g > 0.85f && bubble.b > 0.75f) << "the tip's bubble: " << Rgb(bubble);
    EXPECT_TRUE(cell.r > 0.85f && cell.b < cell.g) << "the pass stays open under it: " << Rgb(cell);
}

// A won stage that raised the pass from level 1 to 3 (set by the fixture) makes the HUD's chain pop
// the pass with its level-up run: mid-run the bar fills level by level and the rows just reached
// hold their buttons back; at its end the list has scrolled to level 3 and its claim shows.
TEST_F(EventWindowsScreenTest, TheHudPopsThePassWithItsLevelUpRun) {
    PoppedWindowRun run("hollowtop-bp-levelup");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));
    const std::string fixture = run.scratch.File("levelup.json");
    std::ofstream(fixture) << R"({"BattlePassManager": {"LevelUp": true, "CurrentData": {"level": 3}}})";
    const std::string script = run.scratch.File("levelup.txt");
    std::ofstream(script) << "pref DevelopMode 1\npref AvailabeStage 15\npref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\n"
                             "pref SettingSail_PopTip 1\npref BattlePass_PopTip 1\nclick UILogin BtnLogin\nwait 2.3\nscreenshot "
                          << run.ShotPath("bp_levelup_mid.png").string() << "\nwait 3.5\nscreenshot "
                          << run.ShotPath("bp_levelup_end.png").string() << "\nquit\n";
    auto r = run.Run({"--headless", "--data-dir", run.data.string(), "--frames", "1500", "--develop", "--verbose", "--now", kSunday,
                      "--fixture", fixture, "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("start BattlePassPop"), std::string::npos) << r.err;
    auto mid = PoppedWindowRun::Picture(run.ShotPath("bp_levelup_mid.png"));
    ASSERT_TRUE(mid);
    const engine::Color filling = mid(262, 360), reachedCell = mid(230, 1050);
    EXPECT_TRUE(filling.g > filling.r + 0.15f) << "the bar filling: " << Rgb(filling);
    EXPECT_TRUE(reachedCell.r > 0.8f && reachedCell.r > reachedCell.g) << "a row just reached shows no claim yet: " << Rgb(reachedCell);
    auto end = PoppedWindowRun::Picture(run.ShotPath("bp_levelup_end.png"));
    ASSERT_TRUE(end);
    const engine::Color claim = end(230, 672), barAfter = end(262, 360);
    EXPECT_TRUE(claim.g > claim.r + 0.15f) << "level 3's claim, unlocked: " << Rgb(claim);
    EXPECT_FALSE(barAfter.g > barAfter.r + 0.15f) << "level 3's bar starts empty: " << Rgb(barAfter);
}

}  // namespace
