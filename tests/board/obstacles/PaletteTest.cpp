// The palette: a hit paints at most one of its five wells; with all painted it counts and leaves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "board/BoardSim.h"
#include "engine/json/Json.h"

namespace {

using boardtest::StageFromRows;
using engine::OrderedJson;
using E = GameElements;

// Places one palette with chosen wells already painted, plays a script of hits and reads the wells
// or the final count from the report. Run does the whole round: it builds the stage, simulates it,
// fails on a bad exit code or an error line, resets the run state and parses the output. While the
// palette stands the tests read hitColors; once it has left, the report has no obstacles part and
// the count tells the outcome.
const boardtest::Rows kFull(11, std::string(9, '.'));

class PaletteSimTest : public boardtest::SimFixture {
protected:
    static OrderedJson Run(const std::vector<bool>& wells, const std::string& script, int seed = 21) {
        StageData s = StageFromRows(kFull);
        StageData::Palette p;
        p.point = {4, 4};
        p.hitColors = wells;
        s.Palettes.Records().push_back(p);
        s.CollectTargets[1].target = E::Palette;
        s.CollectTargets[1].targetNum = 1;
        BoardSimOptions options;
        options.seed = seed;
        // Must exist before the run starts, so that it catches the lines the run logs.
        boardtest::CapturedLog log;
        const BoardSimResult r = BoardSim::Run(s, script, options);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        for (const auto& [level, line] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << line;
        BoardSim::ResetRunState();
        // An empty output becomes an empty object, so the parser does not fail on it after the
        // exit code check has already reported the problem.
        return OrderedJson::parse(r.output.empty() ? "{}" : r.output);
    }
};

int Palettes(const OrderedJson& j) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == "Palette") return c["count"].get<int>();
    }
    return -1;
}

TEST_F(PaletteSimTest, AColourHitPaintsItsOwnWellOnly) {
    // The well of colour n has index n - 1: SideMatch 3 sets index 2, while SideMatch 2 finds
    // index 1 painted.
    const std::vector<bool> oneAndTwo{true, true, false, false, false};
    const struct {
        const char* script;
        std::vector<bool> wells;
    } cases[] = {
        {"hit 4 4 SideMatch 3\n", {true, true, true, false, false}},
        {"hit 4 4 SideMatch 2\n", oneAndTwo},  // already painted
        {"hit 4 4 SideMatch 6\n", oneAndTwo},  // no well for colour 6
        {"hit 4 4 SideMatch 0\n", oneAndTwo},  // a plain hit without colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const OrderedJson j = Run(oneAndTwo, c.script);
        ASSERT_TRUE(j.contains("obstacles"));
        std::vector<bool> wells;
        for (const OrderedJson& w : j["obstacles"][0]["hitColors"]) wells.push_back(w.get<bool>());
        EXPECT_EQ(wells, c.wells);
    }
}

TEST_F(PaletteSimTest, ABombPaintsAMissingWell) {
    // Index 3 is the one open well, so the bomb has no choice, whatever the seed. It paints the
    // fifth well, and that same hit clears the palette and counts it.
    const OrderedJson last = Run({true, true, true, false, true}, "hit 4 4 Bomb\n");
    EXPECT_FALSE(last.contains("obstacles"));
    EXPECT_EQ(Palettes(last), 1);
    // Three wells are open here and the bomb paints one of them. Which one is left unchecked; the
    // test asks for 2 + 1 = 3 painted wells and for the two earlier ones to stay painted.
    for (const int seed : {3, 21, 40}) {
        const OrderedJson j = Run({true, false, true, false, false}, "hit 4 4 Bomb\n", seed);
        int painted = 0;
        for (const OrderedJson& w : j["obstacles"][0]["hitColors"]) painted += w.get<bool>() ? 1 : 0;
        EXPECT_EQ(painted, 3) << seed;
        EXPECT_EQ(j["obstacles"][0]["hitColors"][0], true);
        EXPECT_EQ(j["obstacles"][0]["hitColors"][2], true);
    }
}

TEST_F(PaletteSimTest, ThreeMoreHitsFinishIt) {
    // Two wells are painted and each hit brings a new colour, so the third one fills the palette.
    const OrderedJson j = Run({true, true, false, false, false}, "hit 4 4 SideMatch 3\nhit 4 4 SideMatch 4\nhit 4 4 SideMatch 5\n");
    EXPECT_FALSE(j.contains("obstacles"));
    EXPECT_EQ(Palettes(j), 1);
    const OrderedJson full = Run({true, true, true, true, true}, "hit 4 4 SideMatch 1\n");
    EXPECT_FALSE(full.contains("obstacles"));  // a stage palette already painted leaves on its first hit
    EXPECT_EQ(Palettes(full), 1);
}

}  // namespace
