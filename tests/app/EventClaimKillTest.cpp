// Live event claims of a device killed with SIGKILL in the middle of them: a develop run presses
// the claim on screen and is killed inside the claim's write batch (after the rewards were
// accepted, before the mark that says they were taken), as the press goes in, at frames after it
// or once the claim has finished. The store then passes SQLite's integrity check and holds the
// reward and its mark together or neither, and the next start on the same folder holds the reward
// exactly once: a claim left open pays once when pressed again, a taken one pays nothing.
// The claims: the battle pass's level-1 free cell, the stage race's reward claimed as its
// finished window closes (in the race's window, and after it, when the race is dropped with its
// reward), the daily gift's ad with the ad stand-in answering, and the champion league's personal
// rewards (one box tapped, and the round's three paid as its window comes up).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The first room's welcome and the offers' tip pop-ups already seen, so the map opens to the
// event window the script names.
constexpr const char* kSeen =
    "pref DevelopMode 1\npref HasPopedAcceptRoom0 1\npref Subscribe_PopTip 1\npref SettingSail_PopTip 1\n"
    "pref BattlePass_PopTip 1\n";
constexpr const char* kToMap = "click UILogin BtnLogin\nwait 6\n";

// What a claim leaves in the store: the money, the achievement points and the claim's own mark.
struct Held {
    int money = 0;
    int points = 0;
    std::string mark;
};

// One event's claim: its clock, SDK settings and set-up run, the script lines that press it, and
// the store's mark of it before and after it was taken.
struct Claim {
    const char* label;
    const char* now;
    const char* settings;    // the SDK settings of every run
    std::string setup;       // lines of a run before the killed one (empty: none); prefs alone
                             // are written before its first frame
    std::string fixture;     // the develop fixture of the set-up run
    std::string prefs;       // lines of the killed run before the login press
    std::string open;        // lines that open the claim's window (after the map)
    std::string press;       // the press (its first line) and the lines that let the claim finish
    const char* owner;       // the manager whose grant batch the kill lands in
    int money;               // the money the claim pays
    std::function<std::string(engine::PreferenceStore&)> mark;
    std::string open_mark;   // the mark while the claim is due
    std::string taken_mark;  // the mark once it has been taken
    int points = 0;          // the achievement points the claim awards
};

constexpr const char* kPlainSettings = R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false}})";
// The ad stand-in loads its videos and shows each for half a second to its end.
constexpr const char* kAdSettings = R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false},
                                        "adMediation": {"cardSeconds": 0.5}})";
constexpr const char* kRaceSettings = R"({"netProbe": {"endpoints": []}, "urlOpener": {"launch": false},
                                          "systemInfo": {"internetReachability": "LocalAreaNetwork"}})";

// The opening of the race's window, Monday 21 December 2026 00:00, in ticks.
constexpr long long kMondayTicks = 639334080000000000LL;

// A race from stage 15 to 25 that the player has reached the end of third, behind two robots.
std::string FinishedRace() {
    std::string users;
    const int stages[5] = {25, 25, 15, 25, 16};
    for (int i = 0; i < 5; ++i) {
        users += std::string(i ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "isUser": )" + (i ? "false" : "true") +
                 R"(, "portrait": 3, "portrait_frame": 1, "name": "Racer)" + std::to_string(i) + R"(", "stage": )" +
                 std::to_string(stages[i]) + R"(, "final_rank": 0, "strategy": )" + std::to_string(i) +
                 R"(, "user_pass_stage": 0, "last_show_stage": 15, "last_add_stage_time": )" + std::to_string(kMondayTicks) +
                 R"(, "portrait_type": 0})";
    }
    return R"({"StageRaceManager": {"CurrentData": {"startTime": )" + std::to_string(kMondayTicks) +
           R"(, "start_stage": 15, "total_stage": 10, "lastLoginTime": )" + std::to_string(kMondayTicks) + R"(, "userDatas": [)" +
           users + R"(], "allRank": [], "allRankOld": [], "hasGetReward": false, "IsFinished": false, "IsAutoReward": false, "userOldRank": 0}}})";
}

// The race's stored claim flag, "none" without a stored race.
std::string RaceMark(engine::PreferenceStore& store) {
    if (!store.HasKey("StageRace_Data")) return "none";
    const engine::Json race = engine::Json::parse(store.GetString("StageRace_Data"), nullptr, false);
    if (!race.is_object() || !race.contains("hasGetReward")) return "unreadable";
    return race["hasGetReward"].get<bool>() ? "taken" : "due";
}

// The pass record's first free claim state.
std::string PassMark(engine::PreferenceStore& store) {
    const engine::Json pass = engine::Json::parse(store.GetString("UserBattlePassData"), nullptr, false);
    if (!pass.is_object() || !pass.contains("getRewards") || !pass["getRewards"].is_array() || pass["getRewards"].empty())
        return "unreadable";
    return pass["getRewards"][0].dump();
}

const std::string kPastTheLastStage = "pref AvailabeStage 48\npref FinishAllStage 1\n";

const Claim kClaims[] = {
    {"battle pass level-1 free cell", "2026-12-20 13:00:00", kPlainSettings, "", "", "pref AvailabeStage 15\n",
     "pop UIBattlePass\nwait 1\n", "click UIBattlePass ScrollRect/Viewport/Content/RewardObj0/Free\nwait 1\n",
     "BattlePassManager", 6, PassMark, "0", "1"},
    // The fixture's race is stored by a run of its own, so the killed run and the one after read
    // the race the store keeps.
    {"stage race reward on closing the finished race", "2026-12-22 12:00:00", kRaceSettings,
     "pref AvailabeStage 25\npref DisplayName \"Mira\"\npref HeadUrl \"portrait3\"\n" + std::string(kToMap), FinishedRace(), "",
     "pop UIMergeRace\nwait 1\n", "click UIMergeRace ButtonClaim\nwait 2\n", "StageRaceManager", 100, RaceMark, "due", "taken"},
    // Once the race's window has ended the claimed race is dropped from the store with its reward.
    {"stage race reward after its window ended", "2026-12-25 12:00:00", kRaceSettings,
     "pref AvailabeStage 25\npref DisplayName \"Mira\"\npref HeadUrl \"portrait3\"\n" + std::string(kToMap), FinishedRace(), "",
     "pop UIMergeRace\nwait 1\n", "click UIMergeRace ButtonClaim\nwait 2\n", "StageRaceManager", 100, RaceMark, "due", "none"},
    {"daily gift's ad", "2026-12-20 13:00:00", kAdSettings, "", "", "pref AvailabeStage 5\n", "pop UIDailyReward\nwait 1\n",
     "click UIDailyReward CollectBtn\nwait 4\n", "DailyAdsReward", 50,
     [](engine::PreferenceStore& store) { return std::to_string(store.GetInt("GetDailyReward", 0)); }, "0", "1"},
    {"league box tapped", "2026-12-20 13:00:00", kPlainSettings,
     kPastTheLastStage + "pref champion_current_stage 4\npref champion_personal_round_stage 3\npref champion_personal_rewards \"1|0|0\"\n",
     "", "",
     "pop UIChampionLeague\nwait 1.5\n", "click UIChampionLeague ImageRewardBox1\nwait 1\n", "ChampionLeagueManager", 30,
     [](engine::PreferenceStore& store) { return store.GetString("champion_personal_rewards"); }, "1|0|0", "2|0|0"},
    // At the round's 15th stage the window pays all three boxes (and the second's achievement
    // points) itself as they have opened, and the round starts over.
    {"league round of three", "2026-12-20 13:00:00", kPlainSettings,
     kPastTheLastStage + "pref champion_current_stage 16\npref champion_personal_round_stage 15\npref champion_personal_rewards \"1|1|1\"\n",
     "", "",
     "", "pop UIChampionLeague\nwait 2\n", "ChampionLeagueManager", 210,
     [](engine::PreferenceStore& store) {
         return store.GetString("champion_personal_rewards") + " round " + std::to_string(store.GetInt("champion_personal_round_stage", -1));
     },
     "1|1|1 round 15", "0|0|0 round 0", 5},
};

class EventClaimKillTest : public ::testing::TestWithParam<Claim> {
protected:
    test_support::ChildRun Run(const std::string& lines, const std::string& fixture = {}) {
        const Claim& c = GetParam();
        const std::string script = scratch.File("script.txt");
        std::ofstream(script, std::ios::trunc) << lines;
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--frames", "1500", "--develop", "--verbose",
                                         "--now", c.now, "--script", script};
        if (!fixture.empty()) {
            const std::string file = scratch.File("fixture.json");
            std::ofstream(file, std::ios::trunc) << fixture;
            args.insert(args.end(), {"--fixture", file});
        }
        test_support::ChildOptions options;
        options.errPath = scratch.File("stderr.txt");
        options.killAfterSeconds = 240;
        return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
    }

    // A fresh folder: a first start presses the login's play button and reaches the map, then the
    // claim's own set-up run, if it has one.
    void Prepare() {
        const Claim& c = GetParam();
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "settings.json") << c.settings;
        const auto first = Run(std::string(kSeen) + kToMap + "quit\n");
        ASSERT_EQ(first.status, 0) << first.err;
        if (!c.setup.empty()) {
            const auto setup = Run(std::string(kSeen) + c.setup + "quit\n", c.fixture);
            ASSERT_EQ(setup.status, 0) << setup.err;
        }
    }

    Held Store() {
        engine::PreferenceStore store;
        Held held;
        if (!store.Open(data / "prefs.sqlite")) {
            ADD_FAILURE() << "the store does not open";
            return held;
        }
        held.money = store.GetInt("UserMoney", -1);
        held.points = store.GetInt("AchievementPoint", 0);
        held.mark = GetParam().mark(store);
        store.Close();
        return held;
    }

    // SQLite's own check of the store file as the killed run left it.
    std::string Integrity() const {
        sqlite3* db = nullptr;
        std::string result = "cannot open";
        if (sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return result;
    }

    test_support::TempDir scratch{"hollowtop-claimkill"};
    fs::path data = scratch.Path() / "data";
};

// Killed inside the claim's batch, as the press goes in, at frames after it (the ad playing, the
// boxes opening) and once the claim has finished: after each kill the store holds the reward and
// its mark together or neither, and the next start holds it exactly once.
TEST_P(EventClaimKillTest, AClaimKilledInItsSaveOrAfterItIsHeldOnce) {
    const Claim& c = GetParam();
    const std::string click = c.press.substr(0, c.press.find('\n') + 1);
    struct Kill {
        std::string label;
        std::string lines;         // the press and what follows it
        bool arm;                  // a kill armed inside the owner's grant batch
        std::optional<bool> paid;  // whether the killed run's claim reached the store, when known
    };
    const Kill kills[] = {
        {"killed inside the claim's write batch", c.press + "wait 2\nquit\n", true, false},
        {"killed as the press goes in", click + "kill\n", false, std::nullopt},
        {"killed 10 frames after the press", click + "frames 10\nkill\n", false, std::nullopt},
        {"killed 40 frames after the press", click + "frames 40\nkill\n", false, std::nullopt},
        {"killed once the claim has finished", c.press + "kill\n", false, true},
    };
    for (const Kill& k : kills) {
        SCOPED_TRACE(k.label);
        ASSERT_NO_FATAL_FAILURE(Prepare());
        const Held before = Store();
        ASSERT_EQ(before.mark, c.open_mark) << "the claim is due before the run";

        const std::string arm = k.arm ? std::string("kill grant ") + c.owner + "\n" : std::string();
        const auto killed = Run(std::string(kSeen) + c.prefs + kToMap + c.open + arm + k.lines);
        ASSERT_EQ(killed.signal, SIGKILL) << "the run was not killed\n" << killed.err;
        EXPECT_EQ(killed.err.find("is not shown"), std::string::npos) << killed.err;
        if (k.arm) {
            EXPECT_NE(killed.err.find(std::string("killed inside the grant of ") + c.owner), std::string::npos)
                << "the kill came in no grant of the claim\n" << killed.err;
        }
        EXPECT_EQ(Integrity(), "ok");
        const Held left = Store();
        EXPECT_TRUE(left.mark == c.open_mark || left.mark == c.taken_mark) << left.mark;
        const bool paid = left.mark == c.taken_mark;
        if (k.paid) {
            EXPECT_EQ(paid, *k.paid);
        }
        EXPECT_EQ(left.money, before.money + (paid ? c.money : 0)) << "the reward with its mark, or neither";
        EXPECT_EQ(left.points, before.points + (paid ? c.points : 0));

        // The next start (the prefs of the killed run are in the store) presses the claim again,
        // twice: a claim left open pays once, a taken one pays nothing.
        const auto next = Run(std::string(kSeen) + kToMap + c.open + c.press + "wait 0.5\n" + c.open + c.press + "quit\n");
        ASSERT_EQ(next.status, 0) << next.err;
        const Held after = Store();
        EXPECT_EQ(after.money, before.money + c.money) << "the reward is held exactly once";
        EXPECT_EQ(after.points, before.points + c.points);
        EXPECT_EQ(after.mark, c.taken_mark);
    }
}

INSTANTIATE_TEST_SUITE_P(Claims, EventClaimKillTest, ::testing::ValuesIn(kClaims), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
