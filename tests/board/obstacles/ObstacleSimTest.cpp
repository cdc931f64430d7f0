// Board simulator runs of small stages with the 2 x 2 obstacles: each case a stage, a script of
// hits and the report fields expected.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "board/BoardSim.h"
#include "engine/json/Json.h"
#include "level/StageJson.h"
#include "tests/support/TempDir.h"

namespace {

using boardtest::StageFromRows;
using engine::OrderedJson;
using E = GameElements;
using C = TBlockColor;

// Checks obstacles through the simulator's report, first with a table of cases and then with tests
// of repeatability and refusal. Each table case supplies a builder that changes a plain stage, a
// script and a check; one loop builds, runs, parses and checks them in turn. Run hands back the
// raw result, so each caller judges the exit code itself. Callers also call
// BoardSim::ResetRunState between runs, so that one run's state does not reach the next. The last
// test starts the board_sim program as a child process and reads its exit code and printed text.
const boardtest::Rows kFull(11, std::string(9, '.'));

StageData::CollectItem TargetOf(GameElements e, int num) {
    StageData::CollectItem t;
    t.target = e;
    t.targetNum = num;
    return t;
}

// The count of the report's collected entry for the element, or -1.
int Collected(const OrderedJson& j, const std::string& element) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == element) return c["count"].get<int>();
    }
    // An element that is listed but not yet counted gives 0, so a check for 0 also proves that the
    // report lists it.
    return -1;
}

std::string Repeat(const std::string& line, int times) {
    std::string out;
    // The script is read line by line, so each copy ends in its own newline.
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// One row of the table. An ASSERT inside check returns from that function only; the loop still
// looks at the log and goes on to the next case.
struct SimCase {
    const char* name;
    std::function<void(StageData&)> build;
    std::string script;
    std::function<void(const OrderedJson&)> check;
};

class ObstacleSimTest : public boardtest::SimFixture {
protected:
    // Does not assert success, because the script-error test expects a failing exit code. It does
    // not reset the run state either, so callers do that after each run.
    static BoardSimResult Run(const StageData& s, const std::string& script) {
        BoardSimOptions options;
        options.seed = 21;
        return BoardSim::Run(s, script, options);
    }
};

// A full machine at (3, 4) with Machine and Foam targets.
void MachineStage(StageData& s) {
    StageData::Machine m;
    // hp is left at its default of 4: three hits leave 1 and the fourth breaks the machine.
    m.point = {3, 4};
    s.Machines.Records().push_back(m);
    s.CollectTargets[1] = TargetOf(E::Machine, 1);
    s.CollectTargets[2] = TargetOf(E::Foam, 20);
}

const std::vector<SimCase>& Cases() {
    static const std::vector<SimCase> cases = {
        {"machine keeps its last hp after three hits", MachineStage, Repeat("hit 3 4 Bomb", 3),
         [](const OrderedJson& j) {
             ASSERT_TRUE(j.contains("obstacles"));
             EXPECT_EQ(j["obstacles"][0]["kind"], "Machine");
             EXPECT_EQ(j["obstacles"][0]["hp"], 1);
             // The machine counts when it breaks and not per hit, so three hits still give 0.
             EXPECT_EQ(Collected(j, "Machine"), 0);
         }},
        {"machine breaks on its fourth hit", MachineStage, Repeat("hit 4 5 Bomb", 4),
         [](const OrderedJson& j) {
             EXPECT_FALSE(j.contains("obstacles"));
             EXPECT_EQ(Collected(j, "Machine"), 1);
             // The hits land on (4, 5), the corner opposite the anchor (3, 4), and still reach the
             // machine. Breaking it also counts four Foam, as many as the block has cells.
             EXPECT_EQ(Collected(j, "Foam"), 4);
         }},
        {"hard machine untouched by a plain match",
         [](StageData& s) {
             StageData::HardMachine m;
             // The block covers x 2 to 3 and y 2 to 3, so both scripted hits land on it. A
             // SideMatch and a Match each leave hp at 5.
             m.point = {2, 2};
             s.HardMachines.Records().push_back(m);
         },
         "hit 2 2 SideMatch 1\nhit 3 3 Match 2\n",
         [](const OrderedJson& j) { EXPECT_EQ(j["obstacles"][0]["hp"], 5); }},
        {"juice box of hp 10 takes 11 hits",
         [](StageData& s) {
             StageData::JuiceBox b;
             b.point = {4, 4};
             s.JuiceBoxs.Records().push_back(b);
             s.CollectTargets[1] = TargetOf(E::JuiceBox, 10);
         },
         Repeat("hit 4 4 Item", 10),
         [](const OrderedJson& j) {
             // The first hit sets firstHitted and costs no hp. Ten hits therefore take nine hp, 10
             // - 9 = 1, and count nine; an eleventh would be needed to finish the box.
             EXPECT_EQ(j["obstacles"][0]["hp"], 1);
             EXPECT_EQ(j["obstacles"][0]["firstHitted"], true);
             EXPECT_EQ(Collected(j, "JuiceBox"), 9);
         }},
        {"colour machine drops a colour it does not show",
         [](StageData& s) {
             StageData::ColorMachine m;
             m.point = {4, 4};
             m.hp = 2;
             m.dataColors = {C::Color3, C::None, C::Color5, C::Color1};
             s.ColorMachines.Records().push_back(m);
         },
         "hit 4 4 SideMatch 5\nhit 4 4 SideMatch 3\n",
         [](const OrderedJson& j) {
             const OrderedJson& r = j["obstacles"][0];
             EXPECT_EQ(r["runColors"][0], "Color3");
             // Compares all four flags at once, so a change to a flag that no hit should touch
             // fails as well.
             EXPECT_EQ(r["hits"], OrderedJson::parse("[true,false,true,true]"));
         }},
        {"explode box colour 3 takes its top charge",
         [](StageData& s) {
             StageData::ExplodeBox b;
             b.point = {0, 0};
             s.ExplodeBoxs.Records().push_back(b);
         },
         "hit 0 0 SideMatch 3\nhit 1 1 SideMatch 6\n",
         [](const OrderedJson& j) {
             // Each of four colours holds two neighbouring charges. The colour 3 hit empties the
             // later of its pair, index 5, and the colour 6 hit finds no charge and changes
             // nothing.
             EXPECT_EQ(j["obstacles"][0]["color"],
                       OrderedJson::parse(
                           R"(["Color1","Color1","Color2","Color2","Color3","None","Color4","Color4"])"));
         }},
        {"bowling box opened by a bomb without a count",
         [](StageData& s) {
             StageData::BowlingBox b;
             b.boxPosition = {3, 3};
             s.BowlingBoxs.Records().push_back(b);
             s.CollectTargets[1] = TargetOf(E::BowlingBox, 6);
         },
         "hit 3 3 SideMatch 1\nhit 4 4 Bomb\n",
         [](const OrderedJson& j) {
             // Opening the box costs one hp but counts nothing, which leaves six hp for the target
             // of six.
             EXPECT_EQ(j["obstacles"][0]["hp"], 6);
             EXPECT_EQ(Collected(j, "BowlingBox"), 0);
         }},
        {"mole box hit lowers hp and marks the blow",
         [](StageData& s) {
             StageData::MoleBox b;
             // No target is set for this box, so the check reads the fields of its record and no
             // count.
             b.position = {5, 5};
             s.moleBox.Records().push_back(b);
         },
         "hit 5 5 Bomb\n",
         [](const OrderedJson& j) {
             EXPECT_EQ(j["obstacles"][0]["hp"], 3);
             EXPECT_EQ(j["obstacles"][0]["HasBlow"], true);
         }},
    };
    return cases;
}

TEST_F(ObstacleSimTest, ScriptedHitsGiveTheExpectedReport) {
    for (const SimCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new stage for each case, because build writes its obstacle and targets into it.
        StageData s = StageFromRows(kFull);
        c.build(s);
        boardtest::CapturedLog log;
        const BoardSimResult r = Run(s, c.script);
        // Checked before parsing, since a failed run may have no report to parse. The ASSERT ends
        // the whole test, so later cases do not run.
        ASSERT_EQ(r.exitCode, 0) << r.error;
        c.check(OrderedJson::parse(r.output));
        // An obstacle's end clears its cells while its own hit is being settled; nothing on the
        // way may close that hit a second time.
        for (const auto& [level, line] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << line;
        BoardSim::ResetRunState();
    }
}

TEST_F(ObstacleSimTest, TheSameStageAndSeedPlayTheSameTwice) {
    StageData s = StageFromRows(kFull);
    StageData::ColorMachine m;
    m.point = {1, 1};
    s.ColorMachines.Records().push_back(m);
    StageData::FruitBox f;
    f.point = {5, 6};
    f.hp = 1;
    s.FruitBoxs.Records().push_back(f);
    // The exit is stored as the integer form of a cell, here in the last of the 11 rows.
    s.FruitExitMap = {Position::ToInt(4, 10)};
    // The first and third hits both land on the machine at (1, 1), which reaches to (2, 2); the
    // second goes to the fruit box.
    const std::string script = "hit 1 1 LineBomb\nhit 5 6 Bomb\nhit 2 2 Bomb\n";
    const OrderedJson first = OrderedJson::parse(Run(s, script).output);
    // Without this the second run could start from what the first left behind, and the comparison
    // would not test the seed alone.
    BoardSim::ResetRunState();
    const OrderedJson second = OrderedJson::parse(Run(s, script).output);
    EXPECT_EQ(first["obstacles"], second["obstacles"]);
    EXPECT_EQ(first["hits"], second["hits"]);
    EXPECT_EQ(s.ColorMachines.colorMachines()[0].hp, 4);  // the stage's own record is untouched
}

TEST_F(ObstacleSimTest, AMalformedHitLineIsAScriptError) {
    const StageData s = StageFromRows(kFull);
    for (const char* line :
         {"hit 1", "hit 1 1 Smash", "hit 1 1 Bomb 7", "hit a 1 Bomb", "hit 1 1 Bomb 2 2"}) {
        const BoardSimResult r = Run(s, std::string("still\n") + line + "\n");
        EXPECT_EQ(r.exitCode, 3) << line;
        // Compares the start of the message only and leaves the rest of its wording free.
        EXPECT_EQ(r.error.rfind("line 2: hit takes", 0), 0u) << r.error;
        BoardSim::ResetRunState();
    }
}

// The program refuses a stage file whose obstacles break the loader's rules before play, with
// exit 2 and the loader's problem.
TEST_F(ObstacleSimTest, TheProgramRefusesMalformedObstacleStagesWithExit2) {
    const std::filesystem::path program =
        std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "board_sim" / "board_sim";
    // Stops with a clear message if the program is missing; otherwise the shell's own failure code
    // would look like a wrong answer from board_sim.
    ASSERT_TRUE(std::filesystem::exists(program)) << "board_sim is not built: " << program;
    // A stage change that breaks one loader rule, and the problem text the program must print for
    // it.
    struct Refused {
        const char* name;
        std::function<void(StageData&)> build;
        const char* line;
    };
    const std::vector<Refused> cases = {
        {"machine hp 0",
         [](StageData& s) {
             StageData::Machine m;
             m.point = {3, 4};
             m.hp = 0;
             s.Machines.Records().push_back(m);
         },
         "Machines.machines[0].hp = 0 (must be 1 to 4)"},
        {"bowling box hp 8",
         [](StageData& s) {
             StageData::BowlingBox b;
             b.boxPosition = {3, 3};
             b.hp = 8;
             s.BowlingBoxs.Records().push_back(b);
         },
         "BowlingBoxs.Bowlings[0].hp = 8 (must be 1 to 7)"},
        {"two kinds in one layer",
         [](StageData& s) {
             StageData::Machine m;
             m.point = {0, 0};
             s.Machines.Records().push_back(m);
             StageData::JuiceBox j;
             // The machine at (0, 0) covers (1, 1) too, so sharing this one cell in the same layer
             // is enough for a refusal.
             j.point = {1, 1};
             s.JuiceBoxs.Records().push_back(j);
         },
         "JuiceBoxs.juiceBoxs[0] = cell (1,1) layer 7 of Machines.machines[0]"},
        {"fruit target without an exit",
         [](StageData& s) {
             // Cleared here so that the case does not depend on the exits StageFromRows may have
             // set.
             s.FruitExitMap.clear();
             s.CollectTargets[2] = TargetOf(E::Fruit, 3);
         },
         "CollectTargets[2].target = Fruit (a Fruit target needs a fruit-exit cell in FruitExitMap)"},
    };
    test_support::TempDir dir("obstacle-refused");
    const std::filesystem::path script = dir.Path() / "script.txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // program opens it. The script is valid, which leaves the stage as the one thing to refuse.
    std::ofstream(script) << "still\n";
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        StageData s = StageFromRows(kFull, 23);
        c.build(s);
        const std::filesystem::path file = dir.Path() / "stage.json";
        // The cases share one file name, so the old stage is truncated before the next is written.
        std::ofstream(file, std::ios::trunc) << StageJson::Write(s);
        const std::filesystem::path out = dir.Path() / "out.txt";
        // Standard output goes to the file first and 2>&1 then joins the error stream to it; in
        // the other order the error text would miss the file.
        const std::string cmd = program.string() + " --stage " + file.string() + " --script " + script.string() + " > " +
                                out.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status and not the exit code itself, so the code has to be
        // taken out of it.
        EXPECT_EQ(WEXITSTATUS(status), 2);
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // Searches within the text, since the program may print other lines around the refusal.
        EXPECT_NE(text.str().find(std::string("board_sim: stage file refused: ") + c.line), std::string::npos)
            << text.str();
    }
}

}  // namespace
