// event_sim, the live events headless over simulated days: its command line and exit codes, one
// report for one script, the battle pass across a period's end (with a run between that has the
// pass switched off, is killed before the map, or is killed inside the settling), the clock set
// back, setting sail and achievement points fed by won levels, and claims and paid steps that a
// killed program pays exactly once by the next run on the same folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "tests/app/support/CloudServerProcess.h"
#include "tests/app/support/PoppedWindowRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "event_sim" / "event_sim";
const fs::path kScripts = fs::path(HOLLOWTOP_TEST_SOURCE_DIR) / "tests" / "app" / "event_sim";

constexpr const char* kSettings = R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}, "store": {"answerFrames": 3}})";

struct SimRun {
    int status = -1;
    bool killed = false;
    engine::Json report;
    std::string err;
};

class EventSimTest : public ::testing::Test {
protected:
    // One run on the test's data folder; `script` is a file of tests/app/event_sim or, when it
    // holds a line break, the script's text.
    SimRun Run(const std::string& now, const std::string& script, std::vector<std::string> extra = {},
               const std::string& settings = kSettings) {
        const std::string settingsFile = scratch.File("settings-" + std::to_string(++m_runs) + ".json");
        std::ofstream(settingsFile) << settings;
        std::string scriptFile = (kScripts / script).string();
        if (script.find('\n') != std::string::npos) {
            scriptFile = scratch.File("script-" + std::to_string(m_runs) + ".txt");
            std::ofstream(scriptFile) << script;
        }
        std::vector<std::string> args = {"--data-dir", data.string(), "--sdk-settings", settingsFile, "--now", now,
                                         "--script", scriptFile};
        args.insert(args.end(), extra.begin(), extra.end());
        test_support::ChildOptions options;
        options.outPath = scratch.File("out.json");
        options.errPath = scratch.File("err.txt");
        options.killAfterSeconds = 300;
        const test_support::ChildRun child = test_support::RunChild(kProgram.string(), args, options);
        SimRun run;
        run.status = child.status;
        run.killed = child.signal == SIGKILL;
        run.err = test_support::ReadFile(options.errPath);
        if (!run.killed) run.report = engine::Json::parse(test_support::ReadFile(options.outPath), nullptr, false);
        return run;
    }
    std::string Flags(const std::string& json) {
        const std::string file = scratch.File("flags.json");
        std::ofstream(file) << json;
        return file;
    }

    test_support::TempDir scratch{"event-sim"};
    fs::path data = scratch.Path() / "data";

private:
    int m_runs = 0;
};

// The rewards of a report accepted from one source.
std::vector<engine::Json> RewardsFrom(const SimRun& run, const std::string& source) {
    std::vector<engine::Json> out;
    if (!run.report.is_object()) return out;
    for (const engine::Json& r : run.report["rewards"]) {
        if (r.value("source", std::string()) == source) out.push_back(r);
    }
    return out;
}

engine::Json StoredJson(const SimRun& run, const std::string& key) {
    return engine::Json::parse(run.report["store"].value(key, std::string("null")), nullptr, false);
}

int Count(const engine::Json& list, const std::string& text) {
    int n = 0;
    for (const engine::Json& entry : list) n += entry.is_string() && entry.get<std::string>() == text;
    return n;
}

TEST_F(EventSimTest, CommandLineAndScriptErrorsExitWithTheirCodes) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int status;
        std::string err;
    };
    const std::string dir = data.string();
    const Case cases[] = {
        {{"--help"}, "", 0, ""},
        {{"--data-dir", dir, "--bogus"}, "", 1, "--bogus"},
        {{"--now", "2026-12-20 13:00:00"}, "", 1, "--data-dir"},
        {{"--data-dir", dir, "--now", "2026-13-01 00:00:00"}, "", 1, "--now"},
        {{"--data-dir", dir, "--script", scratch.File("missing.txt")}, "", 1, "--script"},
        {{"--data-dir", dir, "--random-seed", "-1"}, "", 1, "--random-seed"},
        {{"--data-dir", dir}, "frames 1\n# a comment\nfly away\n", 3, "line 3: unknown command \"fly away\""},
        {{"--data-dir", dir}, "enter\nenter\n", 3, "line 2: \"enter\" while a level waits"},
        // A play bounded by a number of frames leaves its level waiting, as `enter` does.
        {{"--data-dir", dir}, "play 1 30\nenter\n", 3, "line 2: \"enter\" while a level waits"},
        {{"--data-dir", dir}, "play 1 0\n", 3, "line 1: \"0\" is not a whole number from 1"},
        {{"--data-dir", dir}, "advance 5x\n", 3, "line 1: \"5x\" is not a span"},
        {{"--data-dir", dir}, "now 2026-02-30 00:00:00\n", 3, "line 1: \"now\" takes a time"},
        {{"--data-dir", dir}, "click UINoSuchWindow Button\n", 3, "line 1: UINoSuchWindow is not shown"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            std::ofstream(scratch.File("bad.txt")) << c.script;
            args.insert(args.end(), {"--script", scratch.File("bad.txt"), "--now", "2026-12-20 13:00:00"});
        }
        test_support::ChildOptions options;
        options.outPath = scratch.File("out.json");
        options.errPath = scratch.File("err.txt");
        options.killAfterSeconds = 300;
        const test_support::ChildRun run = test_support::RunChild(kProgram.string(), args, options);
        const std::string err = test_support::ReadFile(options.errPath);
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.script << err;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        // A script error still prints the report of what ran.
        if (c.status == 3) {
            EXPECT_TRUE(engine::Json::parse(test_support::ReadFile(options.outPath), nullptr, false).is_object());
        }
    }
}

// A play bounded by a number of frames stops in the middle of the level, drawn on screen with the
// auto-player's moves made, and `win` then settles that level.
TEST_F(EventSimTest, ABoundedPlayStopsMidLevelAndWinSettlesIt) {
    const std::string png = scratch.File("mid_level.png");
    const SimRun run = Run("2026-12-20 13:00:00", "pref HasPopedAcceptRoom0 1\nstage 15\nmap\npops\nplay 1 240\nscreenshot " + png + "\nwin\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.report["stage"], 16);
    const auto at = popped_window::PoppedWindowRun::Picture(png);
    ASSERT_TRUE(at);
    // The board's frame and the step counter's panel of the level, not the map.
    const engine::Color frame = at(35, 1200), moves = at(620, 240);
    EXPECT_TRUE(frame.r > frame.b + 0.2f) << "the board's wooden frame: " << popped_window::Rgb(frame);
    EXPECT_TRUE(moves.b > moves.r + 0.2f) << "the moves panel: " << popped_window::Rgb(moves);
}

// While the collect element event runs (Monday's purple window), the pieces one move collects
// through a cell rise from it as one "+N" popup over the board; on Sunday, with the event closed,
// the same play shows none there.
TEST_F(EventSimTest, TheCollectEventsPopupsRiseOverTheBoardMidLevel) {
    const char* env = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
    const struct {
        const char* now;
        const char* png;
        bool popup;
    } cases[] = {
        {"2026-12-21 00:00:10", "collect_level.png", true},
        {"2026-12-20 13:00:00", "collect_level_closed.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now);
        std::filesystem::remove_all(data);
        const std::string png = env && *env ? (std::filesystem::path(env) / c.png).string() : scratch.File(c.png);
        const SimRun run = Run(c.now, "pref HasPopedAcceptRoom0 1\nstage 15\nmap\npops\nplay 1 50\nscreenshot " + png + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.report["events"]["collectElement"]["active"], c.popup);
        const auto at = popped_window::PoppedWindowRun::Picture(png);
        ASSERT_TRUE(at);
        // The first move's four purple pieces leave from the cell below the popup's "+4".
        int white = 0;
        for (int y = 1040; y < 1110; y += 2) {
            for (int x = 530; x < 620; x += 2) {
                const engine::Color p = at(x, y);
                white += p.r > 0.94f && p.g > 0.94f && p.b > 0.94f;
            }
        }
        if (c.popup) EXPECT_GT(white, 20) << "the popup's white count over the board";
        else EXPECT_EQ(white, 0) << "no popup with the event closed";
        const engine::Color frame = at(35, 1200);
        EXPECT_TRUE(frame.r > frame.b + 0.2f) << "the board's wooden frame: " << popped_window::Rgb(frame);
    }
}

TEST_F(EventSimTest, OneScriptOnAFreshFolderGivesOneReport) {
    const std::string script = "pref HasPopedAcceptRoom0 1\nstage 15\nmap\nwin\nlose\nadvance 1d\nrestart\nmap\n";
    const SimRun first = Run("2026-12-20 13:00:00", script);
    ASSERT_EQ(first.status, 0) << first.err;
    fs::remove_all(data);
    const SimRun second = Run("2026-12-20 13:00:00", script);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.report["now"].get<std::string>().substr(0, 13), "2026-12-21 13");
}

// The pass of period 365 (to Friday 2026-12-25 00:00) with 3 experience from the hard stage 46;
// then, after the run between, the map entry of period 366 settles the ended pass once.
TEST_F(EventSimTest, AnEndedPassSettlesOnceWhateverRunCameBetween) {
    struct Between {
        const char* name;
        std::vector<std::string> extra;
        std::string flags;
        bool killed;
    };
    const Between cases[] = {
        {"nothing", {}, "", false},
        {"the pass switched off", {}, R"({"CloudSwitchBattlePass": 0})", false},
        {"killed before the map", {"--kill-at-frame", "40"}, "", true},
        {"killed inside the settling", {"--kill-in-grant"}, "", true},
    };
    std::vector<engine::Json> baseline;
    for (const Between& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        const SimRun first = Run("2026-12-20 13:00:00", "pass_first_period.script");
        ASSERT_EQ(first.status, 0) << first.err;
        const engine::Json& pass = first.report["events"]["battlePass"];
        EXPECT_EQ(pass["id"], 365);
        EXPECT_EQ(pass["endTime"], "2026-12-25 00:00:00");
        EXPECT_EQ(pass["exp"], 3);
        EXPECT_EQ(StoredJson(first, "UserBattlePassData").value("id", 0), 365);
        EXPECT_TRUE(first.report["store"].contains("BattlePassLocalConfig"));

        std::vector<engine::Json> granted;
        std::vector<std::string> extra = c.extra;
        if (!c.flags.empty()) extra.insert(extra.end(), {"--flags", Flags(c.flags)});
        const SimRun between = Run("2026-12-25 00:30:00", "map_and_pops.script", extra);
        EXPECT_EQ(between.killed, c.killed) << between.err;
        if (!c.flags.empty()) {
            ASSERT_EQ(between.status, 0) << between.err;
            EXPECT_FALSE(between.report["events"]["battlePass"]["active"]);
            EXPECT_TRUE(RewardsFrom(between, "BattlePass").empty());
        }
        if (!between.killed && c.flags.empty()) granted = RewardsFrom(between, "BattlePass");

        const SimRun next = Run("2026-12-25 00:40:00", "map_and_pops.script");
        ASSERT_EQ(next.status, 0) << next.err;
        const engine::Json& now = next.report["events"]["battlePass"];
        EXPECT_EQ(now["id"], 366);
        EXPECT_EQ(now["paid"], false);
        EXPECT_EQ(now["level"], 1);
        for (const engine::Json& r : RewardsFrom(next, "BattlePass")) granted.push_back(r);
        const SimRun third = Run("2026-12-25 00:50:00", "map_and_pops.script");
        ASSERT_EQ(third.status, 0) << third.err;
        EXPECT_TRUE(RewardsFrom(third, "BattlePass").empty());

        EXPECT_FALSE(granted.empty());
        if (baseline.empty()) baseline = granted;
        EXPECT_EQ(granted, baseline) << "the ended pass's unclaimed sets, exactly once";
    }
}

TEST_F(EventSimTest, APassOfALaterPeriodWaitsWhileTheClockIsSetBack) {
    const SimRun later = Run("2026-12-26 13:00:00", "pass_first_period.script");
    ASSERT_EQ(later.status, 0) << later.err;
    ASSERT_EQ(later.report["events"]["battlePass"]["id"], 366);
    const std::string kept = later.report["store"].value("UserBattlePassData", std::string());

    const SimRun back = Run("2026-12-20 13:00:00", "map_and_pops.script");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_FALSE(back.report["events"]["battlePass"]["active"]);
    EXPECT_EQ(back.report["store"].value("UserBattlePassData", std::string()), kept);
    EXPECT_TRUE(RewardsFrom(back, "BattlePass").empty());
    int lines = 0;
    for (const engine::Json& e : back.report["errors"]) lines += e.get<std::string>().rfind("BattlePass", 0) == 0;
    EXPECT_EQ(lines, 1) << back.report["errors"].dump();

    const SimRun forward = Run("2026-12-27 13:00:00", "map_and_pops.script");
    ASSERT_EQ(forward.status, 0) << forward.err;
    EXPECT_TRUE(forward.report["events"]["battlePass"]["active"]);
    EXPECT_EQ(forward.report["events"]["battlePass"]["id"], 366);
    EXPECT_EQ(forward.report["events"]["battlePass"]["exp"], 3);
}

TEST_F(EventSimTest, WonLevelsFeedSettingSailAndAchievementPoints) {
    const SimRun sail = Run("2026-12-20 13:00:00", "setting_sail_three_wins.script");
    ASSERT_EQ(sail.status, 0) << sail.err;
    EXPECT_EQ(sail.report["store"]["SettingSailProgress"], 3);
    for (const char* rank : {"GA: boat_rank1", "GA: boat_rank2", "GA: boat_rank3"}) EXPECT_EQ(Count(sail.report["sdk"], rank), 1) << rank;
    // The next level carries the streak; a loss keeps it as the lost progress.
    const SimRun lost = Run("2026-12-20 14:00:00", "enter\nlose\n");
    ASSERT_EQ(lost.status, 0) << lost.err;
    EXPECT_EQ(lost.report["events"]["settingSail"]["loseProgress"], 3);
    EXPECT_EQ(lost.report["events"]["settingSail"]["progress"], 0);

    fs::remove_all(data);
    const SimRun points = Run("2026-12-20 13:00:00", "pref HasPopedAcceptRoom0 1\nstage 40\nmap\nwin\n");
    ASSERT_EQ(points.status, 0) << points.err;
    EXPECT_EQ(points.report["store"]["AchievementPoint"], 1);
    EXPECT_EQ(points.report["events"]["achievementPoint"]["waitToAddPoint"], 1);
}

// The seven-day claim killed between its set and its mark: the next run opens the claim again and
// pays the set once; a third run that day opens nothing. Two runs first take the start's one-off
// grants and pop-ups (the achievement back-fill and its name window), so that the claim is the
// first grant of the killed run.
TEST_F(EventSimTest, ASevenDayClaimKilledInsideItsGrantPaysOnce) {
    const SimRun open = Run("2026-12-20 13:00:00", "pref HasPopedAcceptRoom0 1\nstage 20\nmap\npops\n");
    ASSERT_EQ(open.status, 0) << open.err;
    EXPECT_EQ(open.report["store"]["7DayRewardCanCollect"], 1);
    // Its back key does nothing while the claim is open: the pop-up stays up.
    ASSERT_FALSE(open.report["windows"].empty());
    EXPECT_EQ(open.report["windows"].back(), "UISevenDayReward Show");
    ASSERT_EQ(Run("2026-12-20 13:05:00", "map_and_pops.script").status, 0);

    const std::string claim = "map\npops\nclick UISevenDayReward ButtonGet\nframes 60\n";
    const SimRun killed = Run("2026-12-20 13:10:00", claim, {"--kill-in-grant"});
    ASSERT_TRUE(killed.killed) << killed.err;
    const SimRun again = Run("2026-12-20 13:20:00", claim);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(RewardsFrom(again, "SevenDayReward").size(), 1u) << again.report["rewards"].dump();
    EXPECT_EQ(again.report["store"]["7DayRewardProgress"], 1);
    EXPECT_EQ(again.report["store"]["7DayRewardCanCollect"], 0);
    const SimRun third = Run("2026-12-20 13:30:00", "map_and_pops.script");
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_TRUE(RewardsFrom(third, "SevenDayReward").empty());
    EXPECT_EQ(third.report["events"]["sevenDay"]["progress"], 1);
    EXPECT_EQ(Count(third.report["mapPops"][0], "UISevenDayReward"), 0);
}

// Other grants killed inside their batch: a collect level paid at a won level (Monday, purple
// pieces counted by play) and the achievement award of stage 40. Two runs first take the start's
// one-off grants; the killed run's level is lost whole, and the next run's replay of it pays once.
TEST_F(EventSimTest, ACollectLevelAndAnAwardKilledInsideTheirBatchPayOnce) {
    struct Case {
        const char* name;
        const char* now;
        const char* open;
        const char* level;
    };
    const Case cases[] = {
        {"collect level", "2026-12-21 00:00:10", "pref HasPopedAcceptRoom0 1\nstage 15\nmap\npops\n", "map\npops\nplay 1\n"},
        {"achievement award", "2026-12-20 13:00:00", "pref HasPopedAcceptRoom0 1\nstage 40\nmap\npops\n", "win\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        ASSERT_EQ(Run(c.now, c.open).status, 0);
        const SimRun before = Run(c.now, "map_and_pops.script");
        ASSERT_EQ(before.status, 0) << before.err;
        const SimRun killed = Run(c.now, c.level, {"--kill-in-grant"});
        ASSERT_TRUE(killed.killed) << killed.err;
        const SimRun again = Run(c.now, c.level);
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(again.report["stage"], before.report["stage"].get<int>() + 1) << "the killed level was lost whole";
        if (std::string(c.name) == "collect level") {
            EXPECT_EQ(RewardsFrom(again, "CollectElement").size(), 1u) << again.report["rewards"].dump();
            EXPECT_EQ(again.report["events"]["collectElement"]["currentLevel"], 1);
            EXPECT_EQ(before.report["events"]["collectElement"]["currentLevel"], 0);
        } else {
            EXPECT_EQ(again.report["store"]["AchievementPoint"], before.report["store"]["AchievementPoint"].get<int>() + 1);
            EXPECT_EQ(again.report["store"]["WaitToAddPoint"], before.report["store"]["WaitToAddPoint"].get<int>() + 1);
        }
    }
}

TEST_F(EventSimTest, PastTheLastStageTheLeagueDrawsItsLevelsFromThePool) {
    const SimRun run = Run("2026-12-20 13:00:00", "league_first_win.script");
    ASSERT_EQ(run.status, 0) << run.err;
    const engine::Json& league = run.report["events"]["league"];
    EXPECT_TRUE(league["active"]);
    EXPECT_EQ(run.report["store"]["champion_current_stage"], 2);
    EXPECT_EQ(run.report["store"]["champion_cup_count"], 1);
    EXPECT_EQ(run.report["store"]["champion_personal_round_stage"], 1);
    EXPECT_EQ(league["currentStage"], 2);
    EXPECT_EQ(league["cups"], 1);
    EXPECT_EQ(run.report["store"]["FinishAllStage"], 1);
    EXPECT_EQ(run.report["stage"], 48) << "a league win raises the league level, not the stage";
}

// A paid endless step killed at the store's exit point "paid" or at frames from the press to the
// finish: the next run ends with the step either unpaid and first in the chain, or paid once with
// the chain one step on, and no pending order left.
TEST_F(EventSimTest, APaidEndlessStepThroughAKilledProgramIsGrantedOnce) {
    struct Kill {
        std::string name;
        std::vector<std::string> extra;
        std::string settings;
    };
    std::vector<Kill> kills = {{"exit paid", {}, R"({"netProbe": {"endpoints": []}, "store": {"answerFrames": 3, "exit": "paid"}})"}};
    // The claim's press comes about 190 frames in (the start, the map); every 4th frame from
    // before it to the script's end, past the store's answer and its confirmation.
    for (int frame = 170; frame <= 226; frame += 4) kills.push_back({"frame " + std::to_string(frame), {"--kill-at-frame", std::to_string(frame)}, kSettings});
    bool sawPaid = false, sawUnpaid = false;
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.name);
        fs::remove_all(data);
        const SimRun first = Run("2026-12-26 10:00:00", "endless_paid_step.script", k.extra, k.settings);
        if (!first.killed) {
            EXPECT_EQ(first.status, 0) << first.err;
        }
        const SimRun next = Run("2026-12-26 10:05:00", "frames 5\nmap\n");
        ASSERT_EQ(next.status, 0) << next.err;
        const engine::Json& purchases = next.report["purchases"];
        EXPECT_TRUE(purchases["pending"].empty());
        ASSERT_LE(purchases["ledger"].size(), 1u);
        const bool paid = !purchases["ledger"].empty();
        if (paid) {
            EXPECT_EQ(purchases["ledger"][0]["finishes"], 1);
        }
        // The step's 300 money on the new player's 1000, whichever run granted it.
        EXPECT_EQ(next.report["money"], paid ? 1300 : 1000);
        const engine::Json& chain = next.report["events"]["endless"]["chain"];
        ASSERT_FALSE(chain.empty());
        if (paid) {
            sawPaid = true;
            EXPECT_EQ(chain[0]["index"], 1) << "the chain one step on";
            const SimRun third = Run("2026-12-26 10:10:00", "frames 5\nmap\n");
            ASSERT_EQ(third.status, 0) << third.err;
            EXPECT_TRUE(RewardsFrom(third, "EndlessRewards").empty());
            EXPECT_EQ(third.report["money"], 1300);
            EXPECT_EQ(third.report["events"]["endless"]["chain"][0]["index"], 1);
        } else {
            sawUnpaid = true;
            EXPECT_EQ(chain[0]["index"], 0);
            EXPECT_EQ(chain[0]["type"], "Purchase");
        }
    }
    EXPECT_TRUE(sawPaid && sawUnpaid) << "the kills fall both before and after the payment";
}


// Ticks of a day, and of the race's Monday 2026-12-21 00:00 (local midnight, offset 0).
constexpr long long kTicksPerDay = 864000000000LL;
constexpr long long kMonday21 = 639334080000000000LL;
constexpr const char* kReachable =
    R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}, "store": {"answerFrames": 3}, "systemInfo": {"internetReachability": "LocalAreaNetwork"}})";

// The stage of the race's racer with a strategy (0 the player), -1 when none has it.
int RacerStage(const SimRun& run, int strategy) {
    for (const engine::Json& r : run.report["events"]["stageRace"]["racers"])
        if (r["strategy"] == strategy) return r["stage"].get<int>();
    return -1;
}

// Before this was fixed a level left for the map with its result window still the current
// pop-up, so no map pop-up opened after any level: here the stage won or lost, the next map
// entry opens the due ones.
TEST_F(EventSimTest, TheMapEntryAfterALevelOpensItsDuePopUps) {
    for (const char* settle : {"win", "lose"}) {
        SCOPED_TRACE(settle);
        fs::remove_all(data);
        const SimRun run = Run("2026-12-20 13:00:00", std::string("pref HasPopedAcceptRoom0 1\nstage 19\nmap\n") + settle + "\nmap\npops\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.report["mapPops"].size(), 2u);
        EXPECT_FALSE(run.report["mapPops"][1].empty()) << run.report["windows"].dump();
        EXPECT_EQ(Count(run.report["mapPops"][1], "UISettingSail"), 1);
    }
}

// The league's tips over days: the map entry after the last stage pops them (and the
// finished-all window); they come at every start of a day until the league window has been
// shown that day (its stored day), and again the next day.
TEST_F(EventSimTest, TheLeagueTipsPopAtTheFirstMapPastTheLastStageAndOnceADay) {
    const SimRun finished = Run("2026-12-20 13:00:00", "league_after_the_last_stage.script");
    ASSERT_EQ(finished.status, 0) << finished.err;
    EXPECT_TRUE(finished.report["events"]["league"]["active"]);
    const engine::Json& pops = finished.report["mapPops"].back();
    EXPECT_EQ(Count(pops, "UIChampionTips"), 1) << pops.dump();
    EXPECT_EQ(Count(pops, "UIFinishAllStage"), 1) << pops.dump();

    const SimRun again = Run("2026-12-20 14:00:00", "map_and_pops.script");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Count(again.report["mapPops"][0], "UIChampionTips"), 1) << "closed by its back key, the league window unseen";
    EXPECT_EQ(Count(again.report["mapPops"][0], "UIFinishAllStage"), 0);

    // 2026-12-20 is day 354 of the year: the league window shown then keeps the tips away.
    const SimRun shown = Run("2026-12-20 15:00:00", "pref championTips_PopDay 354\nrestart\nmap\npops\n");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(Count(shown.report["mapPops"].back(), "UIChampionTips"), 0) << shown.report["mapPops"].dump();
    const SimRun nextDay = Run("2026-12-21 09:00:00", "map_and_pops.script");
    ASSERT_EQ(nextDay.status, 0) << nextDay.err;
    EXPECT_EQ(Count(nextDay.report["mapPops"][0], "UIChampionTips"), 1);
}

// The stage race over its clock (seed 7, the network reachable): made at 15:00 on Monday, the
// strategy-3 robot has played the 10:00 slot and leads, the strategy-4 robot follows at 60 % of
// its lead and the player is fifth; a start at 20:00 plays the 19:00 slot; the window's end
// settles the race three ways (claimed at the end stage, unclaimed at the end stage, dropped below
// it) and the next Monday's map entry makes the next race.
TEST_F(EventSimTest, TheRaceRunsInItsSlotsEndsAndTheNextOneOpens) {
    struct Ending {
        const char* name;
        const char* play;  // on Tuesday 09:00
        bool paid;         // the reward paid by the end of the window's first map entry after it
    };
    const Ending endings[] = {
        {"claimed at the end stage", "race_ten_wins.script", true},
        {"unclaimed at the end stage", "win\nwin\nwin\nwin\nwin\nwin\nwin\nwin\nwin\nwin\n", true},
        {"dropped below the end stage", "frames 1\n", false},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        fs::remove_all(data);
        const SimRun made = Run("2026-12-21 15:00:00", "race_from_stage_15.script", {"--random-seed", "7"}, kReachable);
        ASSERT_EQ(made.status, 0) << made.err;
        const engine::Json& race = made.report["events"]["stageRace"];
        ASSERT_TRUE(race["active"]);
        EXPECT_EQ(race["startTime"], kMonday21);
        ASSERT_EQ(race["racers"].size(), 5u);
        std::vector<int> strategies;
        for (const engine::Json& r : race["racers"]) strategies.push_back(r["strategy"].get<int>());
        EXPECT_EQ(strategies[0], 0);
        std::sort(strategies.begin() + 1, strategies.end());
        EXPECT_EQ(strategies, (std::vector<int>{0, 1, 2, 3, 4}));
        const int third = RacerStage(made, 3);
        EXPECT_GE(third, 18);
        EXPECT_LE(third, 21);
        EXPECT_EQ(RacerStage(made, 4), 15 + static_cast<int>((third - 15) * 0.6f));
        EXPECT_EQ(RacerStage(made, 1), 15);
        EXPECT_EQ(RacerStage(made, 2), 15);
        EXPECT_EQ(RacerStage(made, 0), 15);
        EXPECT_EQ(race["rank"], 5);
        EXPECT_EQ(Count(made.report["sdk"], "GA: StageRace_Open"), 1);

        const SimRun evening = Run("2026-12-21 20:00:00", "map\n", {"--random-seed", "7"}, kReachable);
        ASSERT_EQ(evening.status, 0) << evening.err;
        const int played = RacerStage(evening, 3);
        EXPECT_TRUE((played >= third + 3 && played <= third + 6) || played == 25) << third << " -> " << played;
        EXPECT_EQ(evening.report["events"]["stageRace"]["startTime"], kMonday21) << "the same race";

        std::string play = e.play;
        const SimRun tuesday = Run("2026-12-22 09:00:00", play, {"--random-seed", "7"}, kReachable);
        ASSERT_EQ(tuesday.status, 0) << tuesday.err;
        std::vector<engine::Json> paid = RewardsFrom(tuesday, "StageRace");
        if (std::string(e.name) == "claimed at the end stage") {
            const SimRun claim = Run("2026-12-22 10:00:00", "map_and_pops.script", {"--random-seed", "7"}, kReachable);
            ASSERT_EQ(claim.status, 0) << claim.err;
            EXPECT_EQ(Count(claim.report["mapPops"][0], "UIMergeRace"), 1);
            paid = RewardsFrom(claim, "StageRace");
            EXPECT_FALSE(paid.empty());
            EXPECT_TRUE(claim.report["events"]["stageRace"]["active"]) << "the claimed race stays shown";
            EXPECT_EQ(claim.report["events"]["stageRace"]["racers"].size(), 5u);
        }
        if (e.paid) {
            EXPECT_EQ(RacerStage(tuesday, 0), 25);
        }

        // Friday 00:30: the four-day window is over.
        const SimRun over = Run("2026-12-25 00:30:00", "map_and_pops.script", {"--random-seed", "7"}, kReachable);
        ASSERT_EQ(over.status, 0) << over.err;
        const std::vector<engine::Json> late = RewardsFrom(over, "StageRace");
        if (std::string(e.name) == "unclaimed at the end stage") {
            EXPECT_EQ(Count(over.report["mapPops"][0], "UIMergeRace"), 1) << over.report["mapPops"].dump();
            EXPECT_FALSE(late.empty()) << "the reward window of the closed race";
        } else {
            EXPECT_TRUE(late.empty());
        }
        if (std::string(e.name) == "dropped below the end stage") {
            EXPECT_EQ(Count(over.report["sdk"], "GA: StageRace_FinishOverTime:5"), 1) << over.report["sdk"].dump();
        }
        // A collected race is dropped with the event left active, as its closing reports it
        // (the HUD hides it, having no race to show); the others end inactive.
        if (std::string(e.name) != "claimed at the end stage") {
            EXPECT_FALSE(over.report["events"]["stageRace"]["active"]);
        }
        EXPECT_TRUE(over.report["events"]["stageRace"]["racers"].empty());
        EXPECT_FALSE(over.report["store"].contains("StageRace_Data"));
        EXPECT_EQ(paid.empty() && late.empty(), !e.paid);

        const SimRun next = Run("2026-12-28 09:00:00", "map\n", {"--random-seed", "7"}, kReachable);
        ASSERT_EQ(next.status, 0) << next.err;
        EXPECT_TRUE(next.report["events"]["stageRace"]["active"]);
        EXPECT_EQ(next.report["events"]["stageRace"]["startTime"], kMonday21 + 7 * kTicksPerDay);
        EXPECT_EQ(RacerStage(next, 0), next.report["stage"].get<int>()) << "the next race starts at the reached stage";
    }
}

// A race made at 15:00 on its window's fourth day plays seven slots at once (21 to 42 stages,
// cut at the end stage); without the network no race is made.
TEST_F(EventSimTest, ALateRacePlaysItsMissedSlotsAndNoNetworkMakesNone) {
    const SimRun late = Run("2026-12-24 15:00:00", "race_from_stage_15.script", {"--random-seed", "7"}, kReachable);
    ASSERT_EQ(late.status, 0) << late.err;
    EXPECT_EQ(late.report["events"]["stageRace"]["startTime"], kMonday21);
    EXPECT_EQ(RacerStage(late, 3), 25);
    for (const engine::Json& r : late.report["events"]["stageRace"]["racers"])
        if (r["strategy"] == 3) {
            EXPECT_EQ(r["final_rank"], 1);
        }

    fs::remove_all(data);
    const std::string offline =
        R"({"netProbe": {"endpoints": []}, "store": {"answerFrames": 3}, "systemInfo": {"internetReachability": "NotReachable"}})";
    const SimRun none = Run("2026-12-21 15:00:00", "race_from_stage_15.script", {"--random-seed", "7"}, offline);
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_FALSE(none.report["events"]["stageRace"]["active"]);
    EXPECT_TRUE(none.report["events"]["stageRace"]["racers"].empty());
    EXPECT_FALSE(none.report["store"].contains("StageRace_Data"));
}

// The endless window on the clock: closed on Friday 23:59; open from Saturday 00:00 with the
// normal list's first six steps and its pop-up once in the run (not again at the map entry
// after a level); closed by the per-frame check on the first frames past Sunday 12:00.
TEST_F(EventSimTest, TheEndlessWindowOpensSaturdayAndClosesSundayNoon) {
    const SimRun friday = Run("2026-12-25 23:59:00", "pref HasPopedAcceptRoom0 1\nstage 15\nmap\n");
    ASSERT_EQ(friday.status, 0) << friday.err;
    EXPECT_FALSE(friday.report["events"]["endless"]["active"]);
    EXPECT_FALSE(friday.report["store"].contains("EndlessRewards_Rewards"));

    const SimRun saturday = Run("2026-12-26 00:00:10", "endless_window_map_entries.script");
    ASSERT_EQ(saturday.status, 0) << saturday.err;
    const engine::Json& endless = saturday.report["events"]["endless"];
    EXPECT_TRUE(endless["active"]);
    EXPECT_EQ(endless["endDate"], kMonday21 + 6 * kTicksPerDay + kTicksPerDay / 2) << "Sunday 12:00";
    EXPECT_EQ(endless["configType"], 2) << "the purchase chain in a never-paying player's first window";
    ASSERT_EQ(endless["chain"].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(endless["chain"][i]["group"], 1);
        EXPECT_EQ(endless["chain"][i]["index"], i);
    }
    EXPECT_EQ(StoredJson(saturday, "EndlessRewards_Rewards")["target"].size(), 6u);
    ASSERT_EQ(saturday.report["mapPops"].size(), 2u);
    EXPECT_EQ(Count(saturday.report["mapPops"][0], "UIEndlessRewards"), 1);
    EXPECT_EQ(Count(saturday.report["mapPops"][1], "UIEndlessRewards"), 0);

    const SimRun noon = Run("2026-12-27 11:59:50", "map\nframes 900\n");
    ASSERT_EQ(noon.status, 0) << noon.err;
    EXPECT_FALSE(noon.report["events"]["endless"]["active"]);
    EXPECT_FALSE(noon.report["store"].contains("EndlessRewards_Rewards"));

    // The next window: the ads chain, from the normal list's start.
    const SimRun next = Run("2027-01-02 09:00:00", "map\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(next.report["events"]["endless"]["active"]);
    EXPECT_EQ(next.report["events"]["endless"]["configType"], 1);
    EXPECT_EQ(next.report["events"]["endless"]["chain"][0]["index"], 0);
    EXPECT_EQ(next.report["store"]["EndlessRewards_FirstOpen"], 0);
}


// The writes of "CountryDataTable" rows the server was sent, oldest first: a new row's whole body,
// or an update's changed fields with "update" set.
std::vector<engine::Json> CountryRowsWritten(const fs::path& serverData) {
    std::vector<engine::Json> rows;
    std::istringstream log(test_support::ReadFile(serverData / "requests.log"));
    for (std::string line; std::getline(log, line);) {
        const engine::Json request = engine::Json::parse(line, nullptr, false);
        if (!request.is_object() || request.value("status", 0) >= 300 || request.value("method", std::string()) != "POST") continue;
        const std::string path = request.value("path", std::string());
        const std::string objects = "/buckets/CountryDataTable/objects";
        const std::size_t at = path.find(objects);
        if (at == std::string::npos) continue;
        engine::Json row = request["body"];
        if (!row.is_object()) continue;
        row["update"] = at + objects.size() < path.size();
        rows.push_back(row);
    }
    return rows;
}

// The achievement points' country upload through event_sim and the local cloud server, the IP
// lookup answering "DE": the day's first map load uploads what waits (none on day 1, so the award
// of stage 40 that day waits), day 2 creates the country's row with 1, a second award that day
// waits for day 3, which adds it to the row found.
TEST_F(EventSimTest, AchievementPointsGoToTheCountryRowOnceADay) {
    test_support::CloudServerProcess server(scratch.Path() / "server", scratch.Path() / "faults.json");
    ASSERT_FALSE(server.url.empty()) << "the cloud server did not start";
    test_support::LocalHttpServer ip;
    ip.Handle("GET", "/json", {200, {{"Content-Type", "application/json"}},
                               R"({"status": "success", "country": "Germany", "countryCode": "DE", "query": "203.0.113.7"})"});
    const std::string settings =
        R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}, "store": {"answerFrames": 3}, "ipGeolocation": {"url": ")" +
        ip.Url("") + R"(", "timeoutSeconds": 5}})";
    const std::vector<std::string> cloud = {"--cloud-url", server.url};

    const SimRun first = Run("2026-12-20 13:00:00", "pref HasPopedAcceptRoom0 1\nstage 40\nmap\nwin\nmap\n", cloud, settings);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.report["store"]["WaitToAddPoint"], 1);
    EXPECT_EQ(first.report["store"]["SavedAchievementPointToday"], 1);
    EXPECT_TRUE(CountryRowsWritten(server.Data()).empty());

    const SimRun second = Run("2026-12-21 09:00:00", "map\nstage 40\nwin\nmap\n", cloud, settings);
    ASSERT_EQ(second.status, 0) << second.err;
    std::vector<engine::Json> rows = CountryRowsWritten(server.Data());
    ASSERT_EQ(rows.size(), 1u) << second.report["errors"].dump();
    EXPECT_EQ(rows[0].value("code", std::string()), "DE");
    EXPECT_EQ(rows[0].value("point", 0), 1);
    EXPECT_FALSE(rows[0]["update"]);
    EXPECT_EQ(second.report["store"]["WaitToAddPoint"], 1) << "the second award waits for the next day";
    EXPECT_EQ(second.report["store"]["SavedAchievementPointToday"], 1);

    const SimRun third = Run("2026-12-22 09:00:00", "map\n", cloud, settings);
    ASSERT_EQ(third.status, 0) << third.err;
    rows = CountryRowsWritten(server.Data());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[1]["update"]) << "the row the query found, " << rows[1].dump();
    EXPECT_EQ(rows[1].value("point", 0), 2) << "its 1 and the day's 1";
    EXPECT_FALSE(rows[1].contains("code")) << "the row keeps its code";
    EXPECT_EQ(third.report["store"]["WaitToAddPoint"], 0);
    EXPECT_EQ(third.report["store"]["AchievementPoint"], 2);
}


// The endless ad cool-down across runs of one Saturday (the ads chain of a second window: free,
// ad, free, ad, ...; rewarded videos filled at once): after the ad step claimed at 10:00 the next
// ad step is refused by the window's checks at 10:29:30 and claimed at 10:31.
TEST_F(EventSimTest, TheEndlessAdStepsWaitOutTheirCoolDown) {
    const std::string ads =
        R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}, "store": {"answerFrames": 3}, "adMediation": {"cardSeconds": 1, "loadSeconds": 0.1}})";
    ASSERT_EQ(Run("2026-12-26 10:00:00", "pref HasPopedAcceptRoom0 1\nstage 15\nmap\n", {}, ads).status, 0);
    const std::string claim = "map\nframes 60\nclaim endless-window\nframes 200\n";
    const SimRun ten = Run("2027-01-02 10:00:00", "map\nframes 60\nclaim endless-window\nframes 30\nclaim endless-window\nframes 200\nclaim endless-window\nframes 30\n", {}, ads);
    ASSERT_EQ(ten.status, 0) << ten.err;
    const engine::Json& chain = ten.report["events"]["endless"]["chain"];
    EXPECT_EQ(ten.report["events"]["endless"]["configType"], 1);
    EXPECT_EQ(chain[0]["index"], 3) << "the free, ad and free steps claimed";
    EXPECT_EQ(chain[0]["type"], "Ads");
    EXPECT_EQ(Count(ten.report["sdk"], "GA: EndlessAds:EndlessRewards"), 1);

    const SimRun early = Run("2027-01-02 10:29:30", claim, {}, ads);
    ASSERT_EQ(early.status, 0) << early.err;
    EXPECT_EQ(early.report["events"]["endless"]["chain"][0]["index"], 3) << "still cooling down";
    EXPECT_TRUE(RewardsFrom(early, "EndlessRewards").empty());

    const SimRun after = Run("2027-01-02 10:31:00", claim, {}, ads);
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.report["events"]["endless"]["chain"][0]["index"], 4);
    EXPECT_FALSE(RewardsFrom(after, "EndlessRewards").empty());
}

}  // namespace
