// The level driver's swap report, its hit command and trace, and the keys a driven level reports
// as written.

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

// A stage whose every cell holds a preset plain piece: the codes '1' to '6' of `rows` where they
// are drawn, and elsewhere colours 2 to 6 laid so that no colour comes back within two cells of a
// row or a column and no 2 x 2 block holds a colour twice, so that only the drawn pieces can make
// a line or a square (the rest of the board holds no move).
StageData PresetStage(const boardtest::Rows& rows) {
    const boardtest::Rows full(StageLayout::BlockCountY, std::string(StageLayout::BlockCountX, '.'));
    StageData s = boardtest::StageFromRows(full, 40);
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        for (int y = 0; y < StageLayout::BlockCountY; ++y) {
            const char code = boardtest::CodeAt(rows, x, y);
            const int colour = code >= '1' && code <= '6' ? code - '0' : 2 + (x + 2 * y) % 5;
            boardtest::PutLayer(s, x, y, GameElements::Block, 1, static_cast<TBlockColor>(colour));
        }
    }
    return s;
}

// Each swap reports the board's answer as the swap was made, not as the settled board would
// answer the same two cells afterwards: the side whose match counted and the special it made.
// The drawn pieces are colour 1 and the swap drags the piece at its first cell onto its second.
TEST(DriverScriptTest, ASwapReportsTheActionAndTheSpecialOfTheSwapMade) {
    struct Case {
        const char* name;
        boardtest::Rows rows;
        const char* swap;
        bool accepted;
        const char* action;
        const char* gen;
    };
    const Case cases[] = {
        {"plain three", {"11.", "..1"}, "2 1 2 0", true, "P2_To_P1", "Block"},
        {"row of four", {"11.1", "..1."}, "2 1 2 0", true, "P2_To_P1", "LineVertical"},
        {"column of four", {"1.", "1.", ".1", "1."}, "1 2 0 2", true, "P2_To_P1", "LineHorizontal"},
        {"column of four, the other piece dragged", {"1.", "1.", ".1", "1."}, "0 2 1 2", true, "P1_To_P2",
         "LineHorizontal"},
        {"L", {"1..", "1..", ".11", "1.."}, "0 3 0 2", true, "P2_To_P1", "Bomb"},
        {"T", {".1.", "1.1", ".1.", ".1."}, "1 0 1 1", true, "P2_To_P1", "Bomb"},
        {"five", {"11.11", "..1.."}, "2 1 2 0", true, "P2_To_P1", "Rainbow"},
        {"square", {"11", "1.", ".1"}, "1 2 1 1", true, "P2_To_P1", "FlyBomb"},
        {"two pieces that make nothing", {"11.", "..1"}, "4 4 5 4", false, "P1_To_P2", "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = std::string("swap ") + c.swap + "\n";
        const gametest::Driven d = Drive(PresetStage(c.rows), script, Seeded(3));
        ASSERT_EQ(d.raw.exitCode, 0) << d.raw.error;
        ASSERT_EQ(d.report["moves"].size(), 1u);
        const OrderedJson& move = d.report["moves"][0];
        EXPECT_EQ(move["accepted"], c.accepted);
        EXPECT_EQ(move["action"], std::string(c.action));
        EXPECT_EQ(move["gen"], std::string(c.gen));
    }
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
