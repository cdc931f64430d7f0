// The level driver's hit command and trace, and the keys a driven level reports as written.

#include <string>
#include <vector>

#include "tests/game/support/GameTestSupport.h"

namespace {

using engine::OrderedJson;
using gametest::AuthoredStage;
using gametest::Drive;
using gametest::Seeded;

int Collected(const OrderedJson& j, const std::string& element) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == element) return c["count"].get<int>();
    }
    return -1;
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// Stage 21 introduces the machine (at 3, 4 with hp 4).
TEST(DriverScriptTest, HitsBreakAMachineThroughTheControllerWithoutSpendingSteps) {
    const StageData s = AuthoredStage(21);
    LevelDriverOptions options = Seeded(3);
    options.trace = true;
    const gametest::Driven d = Drive(s, Repeat("hit 4 5 Bomb", 4), options);
    ASSERT_EQ(d.raw.exitCode, 0) << d.raw.error;
    EXPECT_EQ(d.report["steps"], s.TotalStep);
    EXPECT_EQ(Collected(d.report, "Machine"), 1);
    EXPECT_EQ(d.report["flow"], "EGameState_Playing");

    int machineFlights = 0;
    for (const OrderedJson& r : d.report["presentation"]) {
        machineFlights += r["kind"] == "flight" && r["name"] == "MachineCollect";
    }
    EXPECT_EQ(machineFlights, 1);
    bool shown = false;
    for (const OrderedJson& t : d.report["targets"]) {
        if (t["element"] != "Machine") continue;
        shown = true;
        EXPECT_EQ(t["currentNum"], 1);
        EXPECT_EQ(t["temp_currentNum"], 1);
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(d.report["gridRedraws"].get<int>(), 0);
}

TEST(DriverScriptTest, AMalformedHitIsAScriptError) {
    const StageData s = AuthoredStage(21);
    for (const char* line : {"hit 4", "hit 4 5 Smash", "hit 4 5 Bomb 9"}) {
        const gametest::Driven d = Drive(s, std::string("still\n") + line + "\n", Seeded(3));
        EXPECT_EQ(d.raw.exitCode, 3) << line;
        EXPECT_EQ(d.raw.error, "line 2: hit takes X Y HITTYPE [COLOR 0 to 6]") << line;
    }
}

// Every key the level wrote is reported with its value as stored at the end, the keys the game
// writes beside the settlement's own included.
TEST(DriverScriptTest, TheStoreReportListsEveryKeyTheLevelWrote) {
    const StageData s = AuthoredStage(1);
    const gametest::Driven d = Drive(s, "", Seeded(1, true));
    ASSERT_EQ(d.raw.exitCode, 0) << d.raw.error;
    ASSERT_EQ(d.report["result"], "win");
    const OrderedJson& store = d.report["store"];
    EXPECT_EQ(store["AvailabeStage"], 2);
    EXPECT_EQ(store["SameStageFailCount"], 0);
    // Written by the profile's earn records and the step tuning, beside the settlement.
    EXPECT_EQ(store["TotalAddCoin"], 1);
    EXPECT_EQ(store["BeforeTenStageOpenCount"], "1");
    EXPECT_EQ(store["UserMoney"], store["TotalAddDiamond"]);
    for (const auto& [key, value] : store.items()) {
        const bool typed = value.is_number() || value.is_string() || value.is_null();
        EXPECT_TRUE(typed) << key;
    }
}

}  // namespace
