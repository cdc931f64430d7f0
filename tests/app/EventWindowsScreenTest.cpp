// The battle pass and collect element windows on screen, in develop runs on a clock the run sets
// (--now): a first run presses the login's play button; later starts of the same folder at
// stage 15 (the first room's welcome and the offers' pop-ups already seen) open the windows, by
// the map's own pop-up queue where one is due, else by name. Each picture is probed where the
// window draws its parts, so a black or empty frame fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/json/Json.h"
#include "engine/store/PlayerPrefs.h"
#include "tests/app/support/PoppedWindowRun.h"

namespace {

using popped_window::Dark;
using popped_window::PoppedWindowRun;
using popped_window::Rgb;

constexpr const char* kSunday = "2026-12-20 13:00:00";
constexpr const char* kMonday = "2026-12-21 00:00:10";
constexpr const char* kThursday = "2026-12-24 00:00:10";

// How many pixels of a rectangle pass a test.
int CountIn(const popped_window::Probe& at, int x0, int y0, int x1, int y1, const std::function<bool(const engine::Color&)>& test) {
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) n += test(at(x, y));
    return n;
}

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
    // `extra`: further members of the settings file, each after a comma.
    void FirstRun(PoppedWindowRun& run, const char* now, const std::string& extra = "") {
        std::filesystem::create_directories(run.data);
        std::ofstream(run.data / "settings.json") << R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false})" << extra << "}";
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

    // The ticket offer: the price on the golden ticket and the whole premium track on one line
    // inside the panel.
    auto ticket = Shoot(run, kSunday, "pop UIBattlePassTicket\nwait 1\n", "bp_ticket.png");
    ASSERT_EQ(ticket.status, 0) << ticket.err;
    EXPECT_NE(ticket.err.find("popped UIBattlePassTicket"), std::string::npos) << ticket.err;
    at = PoppedWindowRun::Picture(run.ShotPath("bp_ticket.png"));
    ASSERT_TRUE(at);
    const engine::Color gold = at(300, 900), ticketPanel = at(150, 1150);
    EXPECT_TRUE(gold.r > 0.8f && gold.g > 0.6f && gold.b < 0.4f) << "the golden ticket: " << Rgb(gold);
    EXPECT_TRUE(ticketPanel.b > ticketPanel.g + 0.2f) << "the purple panel: " << Rgb(ticketPanel);
    const auto darkText = [](const engine::Color& c) { return c.r < 0.35f && c.g < 0.3f && c.b < 0.2f; };
    EXPECT_GT(CountIn(at, 430, 880, 650, 980, darkText), 60) << "the price \"$7.99\" on the ticket";
    const auto bright = [](const engine::Color& c) { return c.r + c.g + c.b > 1.8f; };
    EXPECT_GT(CountIn(at, 110, 1020, 980, 1150, bright), 200) << "the premium track's icons and counts";
    EXPECT_EQ(CountIn(at, 1000, 1020, 1080, 1150, bright), 0) << "no reward spills out of the panel";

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
    // The rules idle on their picture: the clip is in the bundle and the window has its player.
    EXPECT_EQ(rules.err.find("not found AniUICollectElementHelpIdle02"), std::string::npos) << rules.err;
    EXPECT_EQ(rules.err.find("has no clip player"), std::string::npos) << rules.err;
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

    // Thursday brings the fly-bomb record, whose rules wear the fly-bomb skin.
    auto fly = Shoot(run, kThursday, "pop UICollectElementHelp\nwait 1\n", "collect_help_flybomb_109.png");
    ASSERT_EQ(fly.status, 0) << fly.err;
    EXPECT_NE(fly.err.find("popped UICollectElementHelp"), std::string::npos) << fly.err;
    EXPECT_EQ(fly.err.find("not found AniUICollectElementHelpIdle01"), std::string::npos) << fly.err;
    at = PoppedWindowRun::Picture(run.ShotPath("collect_help_flybomb_109.png"));
    ASSERT_TRUE(at);
    const engine::Color flyBanner = at(540, 396), flyPicture = at(400, 700), flyPlay = at(540, 1418), flyBoard = at(105, 1319);
    EXPECT_TRUE(flyBanner.g > flyBanner.r + 0.2f) << "the green banner of the fly-bomb skin: " << Rgb(flyBanner);
    EXPECT_TRUE(flyPicture.r > flyPicture.g + 0.2f) << "the fly-bomb kind's picture board: " << Rgb(flyPicture);
    EXPECT_TRUE(flyPlay.g > flyPlay.r + 0.15f) << "the green play button: " << Rgb(flyPlay);
    EXPECT_TRUE(flyBoard.b > flyBoard.r + 0.1f) << "the fly-bomb board: " << Rgb(flyBoard);
}

// Project 113 through the remote flag "CurrentProject": the rules wear the plain skin, without the
// 109 skin's banners.
TEST_F(EventWindowsScreenTest, TheCollectElementRulesOfProject113WearItsSkin) {
    std::ifstream in(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets/resources/CurrentProject.json");
    std::stringstream text;
    text << in.rdbuf();
    engine::Json project = engine::Json::parse(text.str());
    project["code"] = 113;
    engine::Json flags;
    flags["flags"]["CurrentProject"] = project.dump();
    PoppedWindowRun run("hollowtop-collect-113");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday, ", \"remoteConfig\": " + flags.dump()));

    auto rules = Shoot(run, kMonday, "back\nwait 1.5\n", "collect_help_purple_113.png");
    ASSERT_EQ(rules.status, 0) << rules.err;
    EXPECT_EQ(rules.err.find("远程CurrentProject配置错误"), std::string::npos) << "the flag's project is taken\n" << rules.err;
    auto at = PoppedWindowRun::Picture(run.ShotPath("collect_help_purple_113.png"));
    ASSERT_TRUE(at);
    // The purple kind dresses alike in both projects: the red banner and the purple board.
    const engine::Color banner = at(198, 422), board = at(120, 1300);
    EXPECT_TRUE(banner.r > banner.g + 0.3f) << "the red banner: " << Rgb(banner);
    EXPECT_TRUE(board.b > board.g + 0.2f) << "the purple board: " << Rgb(board);

    auto fly = Shoot(run, kThursday, "pop UICollectElementHelp\nwait 1\n", "collect_help_flybomb_113.png");
    ASSERT_EQ(fly.status, 0) << fly.err;
    at = PoppedWindowRun::Picture(run.ShotPath("collect_help_flybomb_113.png"));
    ASSERT_TRUE(at);
    // The fly-bomb kind keeps the window's red banner (109 lays a green one over it) on the green
    // board of project 113 (109's is blue-grey).
    const engine::Color flyBanner = at(540, 396), flyBoard = at(105, 1319), flyPicture = at(400, 700);
    EXPECT_TRUE(flyBanner.r > flyBanner.g + 0.3f) << "the red banner: " << Rgb(flyBanner);
    EXPECT_TRUE(flyBoard.g > flyBoard.b + 0.1f && flyBoard.g > flyBoard.r + 0.1f) << "the green board: " << Rgb(flyBoard);
    EXPECT_TRUE(flyPicture.r > flyPicture.g + 0.2f) << "the fly-bomb kind's picture board: " << Rgb(flyPicture);
}

// After a won level the map's post-game chain plays the title's progress: the level's pieces
// gather in the middle of the screen and fly into the bar (collect_fly.png), the bar fills to the
// level's end (collect_bar.png) and the completed level's reward flies into the reward window
// (collect_reward.png). The fixture puts the shown values below the record, as a won level leaves
// them.
TEST_F(EventWindowsScreenTest, TheTitlePlaysTheWonLevelsProgressOnTheMap) {
    PoppedWindowRun run("hollowtop-collect-title");
    ASSERT_NO_FATAL_FAILURE(FirstRun(run, kSunday));
    const std::string fixture = run.scratch.File("collect.json");
    std::ofstream(fixture) << R"({"CollectElementManager": {"CurrentData": {"startTime": 639334080000000000, "type": 0,)"
                              R"( "currentLevel": 1, "currentExp": 6, "hasFirstShow": true, "lastGetCount": 0},)"
                              R"( "lastShowLevel": 0, "lastShowExp": 12, "lastElementCount": 14}})";
    const std::string script = run.scratch.File("collect.txt");
    std::ofstream(script) << "pref DevelopMode 1\npref AvailabeStage 15\npref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\n"
                             "pref SettingSail_PopTip 1\npref BattlePass_PopTip 1\nclick UILogin BtnLogin\nwait 2.75\nscreenshot "
                          << run.ShotPath("collect_fly.png").string() << "\nwait 0.5\nscreenshot " << run.ShotPath("collect_bar.png").string()
                          << "\nwait 1.5\nscreenshot " << run.ShotPath("collect_reward.png").string() << "\nquit\n";
    auto r = run.Run({"--headless", "--data-dir", run.data.string(), "--frames", "1500", "--develop", "--verbose", "--now", kMonday,
                      "--fixture", fixture, "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* step : {"start CollectShow", "start CollectGoToTarget", "start CollectProgressChange", "start GetReward"})
        EXPECT_NE(r.err.find(step), std::string::npos) << step << "\n" << r.err;
    EXPECT_EQ(r.err.find("UICollectElementTitle:"), std::string::npos) << "no step lacked its animation or object\n" << r.err;
    for (const char* agile : {"GetTargetShow", "TargetGoTo", "TargetGoTo1", "CollectElement_ShowReward"})
        EXPECT_EQ(r.err.find(std::string("AgileObject ") + agile + " not found"), std::string::npos) << agile;
    for (const char* clip : {"CollectElement_ShowMask", "CollectElement_HideMask", "AniCollectElementShow", "AniCollectElementGoTo"})
        EXPECT_EQ(r.err.find(std::string("not found ") + clip), std::string::npos) << clip;
    EXPECT_EQ(r.err.find("UIAgileObject not found"), std::string::npos) << r.err;
    const auto purple = [](const engine::Color& c) { return c.b > 0.55f && c.r > 0.4f && c.g < 0.35f; };
    auto fly = PoppedWindowRun::Picture(run.ShotPath("collect_fly.png"));
    ASSERT_TRUE(fly);
    EXPECT_GT(CountIn(fly, 250, 500, 700, 1000, purple), 100) << "the piece flying from the middle to the bar";
    const auto pill = [](const engine::Color& c) { return c.r < 0.35f && c.g < 0.2f && c.b > 0.3f; };
    EXPECT_LT(CountIn(fly, 400, 900, 680, 1020, pill), 50) << "the gathered pieces left the middle";
    auto bar = PoppedWindowRun::Picture(run.ShotPath("collect_bar.png"));
    ASSERT_TRUE(bar);
    const engine::Color filled = bar(360, 252), empty = bar(705, 252);
    EXPECT_TRUE(filled.g > filled.r + 0.3f) << "the bar filling: " << Rgb(filled);
    EXPECT_FALSE(empty.g > empty.r + 0.3f) << "the bar not yet full: " << Rgb(empty);
    auto reward = PoppedWindowRun::Picture(run.ShotPath("collect_reward.png"));
    ASSERT_TRUE(reward);
    const auto diamond = [](const engine::Color& c) { return c.b > 0.8f && c.g > 0.6f && c.r < 0.6f; };
    EXPECT_GT(CountIn(reward, 440, 880, 640, 1040, diamond), 100) << "the level's diamonds in the reward window";
    EXPECT_TRUE(Dark(reward(540, 1700)) || reward(540, 1700).r < 0.4f) << "the dim over the map: " << Rgb(reward(540, 1700));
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
