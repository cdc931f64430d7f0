// The board simulator: its report, its script errors and refusals, and the program itself with
// its exit codes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "PlayTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using boardtest::Rows;
using engine::OrderedJson;

// Runs scripts on a small board with a fixed seed, so that the opening and all refills are the
// same on every run and the reports can be compared with exact numbers.
class SimTest : public boardtest::SimFixture {
protected:
    // A board of 5 by 5 cells on which four colours carry equal weight, one entry each in the
    // list.
    static StageData Small() {
        StageData s = boardtest::StageFromRows(Rows(5, "....."));
        s.ColorCount = 4;
        s.ColorWeight.target = {1, 2, 3, 4};
        return s;
    }
    static BoardSimResult Run(const StageData& s, const std::string& script) {
        BoardSimOptions options;
        options.seed = 9;
        return BoardSim::Run(s, script, options);
    }
};

TEST_F(SimTest, TheReportHoldsTheBoardTheMovesTheHitsAndTheMessages) {
    StageData s = Small();
    boardtest::PutLayer(s, 0, 4, GameElements::Box, 2);
    // Three commands, but only the tap and the swap are moves; still just waits, and the text
    // after the hash is ignored. Both moves are refused, and the run nevertheless ends with code
    // 0, because a refused move is a result and not a script error.
    const BoardSimResult r = Run(s, "still\ntap 0 0\nswap 0 0 3 3  # not neighbours\n");
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const OrderedJson j = OrderedJson::parse(r.output);
    EXPECT_EQ(j["seed"], 9);
    // Refused moves cost nothing, so the count is still the full 20.
    EXPECT_EQ(j["steps"], 20);
    ASSERT_EQ(j["moves"].size(), 2u);
    EXPECT_EQ(j["moves"][0]["action"], "P1_Click");
    EXPECT_FALSE(j["moves"][0]["accepted"].get<bool>());  // a plain piece does not fire
    EXPECT_FALSE(j["moves"][1]["accepted"].get<bool>());
    EXPECT_EQ(j["moves"][1]["p2"]["x"], 3);
    ASSERT_EQ(j["cells"].size(), 25u);
    // Cells are listed row by row, five to a row, so index 20 is 4 * 5 + 0, the cell (0, 4) that
    // was given the box.
    const OrderedJson& boxCell = j["cells"][20];
    EXPECT_EQ(boxCell["x"], 0);
    EXPECT_EQ(boxCell["y"], 4);
    EXPECT_EQ(boxCell["block"]["element"], "Block");
    // The piece and the box are reported separately: the box sits in the layers of the cell and
    // does not replace its block.
    ASSERT_EQ(boxCell["layers"].size(), 1u);
    EXPECT_EQ(boxCell["layers"][0]["element"], "Box");
    EXPECT_EQ(boxCell["layers"][0]["hp"], 2);
    ASSERT_EQ(j["collected"].size(), 1u);
    EXPECT_EQ(j["collected"][0]["color"], "Color1");
    EXPECT_TRUE(j["hits"].empty());
    // The only message gives the starting step count; a refused move sends none.
    ASSERT_EQ(j["messages"].size(), 1u);
    EXPECT_EQ(j["messages"][0]["name"], "ON_STEPS_CHANGE");
    EXPECT_EQ(j["messages"][0]["args"][0], 20);
}

TEST_F(SimTest, ATapOnALineFiresItForOneStepAndEveryHitIsReported) {
    // Find the opening, then turn one piece into a line and tap it.
    StageData s = Small();
    // The line is part of the stage, so its place is known whatever pieces the opening draws
    // around it.
    boardtest::PutLayer(s, 2, 2, GameElements::LineHorizontal, 1);
    const BoardSimResult r = Run(s, "tap 2 2\n");
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const OrderedJson j = OrderedJson::parse(r.output);
    EXPECT_TRUE(j["moves"][0]["accepted"].get<bool>());
    EXPECT_EQ(j["steps"], 19);
    // The line's own cell first, then its row outwards.
    ASSERT_GE(j["hits"].size(), 5u);
    EXPECT_EQ(j["hits"][0]["cell"]["x"], 2);
    EXPECT_EQ(j["hits"][0]["hitType"], "LineBomb");
    int rowHits = 0;
    // Counts line hits in row 2 over the whole report. Later chain reactions may add more, so the
    // check below asks for at least the five cells of the row.
    for (const auto& h : j["hits"]) rowHits += h["cell"]["y"] == 2 && h["hitType"] == "LineBomb" ? 1 : 0;
    EXPECT_GE(rowHits, 5);
    // One message more than in a run without an accepted move.
    EXPECT_EQ(j["messages"].size(), 2u);
}

TEST_F(SimTest, ScriptErrorsNameTheirLine) {
    struct Case {
        const char* script;
        const char* part;
    };
    for (const Case c : {Case{"still\n\njump 1 2\n", "line 3: unknown command"},
                         Case{"swap 1 2 3\n", "line 1: swap takes"}, Case{"frames x\n", "line 1: 'x'"},
                         Case{"# fine\nfames 3\n", "line 2:"}, Case{"frames -1\n", "line 1: frames"}}) {
        const BoardSimResult r = Run(Small(), c.script);
        EXPECT_EQ(r.exitCode, 3) << c.script;
        EXPECT_NE(r.error.find(c.part), std::string::npos) << r.error;
    }
}

TEST_F(SimTest, AStageThatFailsTheChecksIsRefused) {
    StageData s;
    std::string error;
    // This text is valid JSON, so the refusal comes from the stage checks and not from the parser;
    // the second text fails earlier, at parsing.
    EXPECT_FALSE(BoardSim::ReadStage("{\"ColorCount\": 0}", s, &error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_FALSE(BoardSim::ReadStage("not json", s, &error));
}

TEST_F(SimTest, EveryAuthoredStagePlaysHintedMovesUntilItsStepsOrTargetsRunOut) {
    for (int number = 1; number <= 20; ++number) {
        std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage" +
                         std::to_string(number) + "_1.json");
        std::stringstream text;
        text << in.rdbuf();
        StageData stage;
        std::string error;
        ASSERT_TRUE(BoardSim::ReadStage(text.str(), stage, &error)) << number << ": " << error;
        // Clears what is kept outside the core between runs, so that one stage does not influence
        // the next.
        BoardSim::ResetRunState();
        GameLogicCore core;
        ASSERT_TRUE(core.Init(stage, 100 + number)) << number;
        BoardSim::Frame(core, 1.0f / 60.0f);
        int moves = 0;
        // Help both answers whether a move exists and leaves it in m_help, so it is asked last,
        // when steps remain and the stage is unfinished.
        while (core.Board().leftSteps > 0 && !core.IsStageFinish() && core.Help(true)) {
            // A copy, since later calls on the core may overwrite m_help while the move is still
            // being made.
            const ExchangeReslut hint = core.m_help;
            const bool accepted = hint.action == ExchangeReslut::ExchangeAction::P1_Click
                                      ? core.TapSpecial(hint.p1)
                                      : BoardSim::PlayerSwap(core, hint.p1, hint.p2).result;
            // The hint search and the move rules must agree: a hinted move that is refused would
            // repeat without end.
            ASSERT_TRUE(accepted) << "stage " << number << " move " << moves;
            // The board has to be at rest before the next hint is sought, or the hint could name
            // pieces that are still falling.
            ASSERT_TRUE(BoardSim::RunUntilStill(core, 1.0f / 60.0f)) << "stage " << number << " move " << moves;
            ++moves;
        }
        // Without this, a stage that offers no move at its opening would pass without being
        // played.
        EXPECT_GT(moves, 0) << number;
        // At rest every cell of the board that takes pieces holds one.
        for (int x = 0; x < 9; ++x) {
            for (int y = 0; y < 11; ++y) {
                if (core.Board().HasFlag(x, y, GridFlag::Generate)) {
                    EXPECT_NE(core.Board().GetBlock(x, y), nullptr) << number << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(SimTest, TheProgramPrintsTheReportAndExitsByItsCodes) {
    const std::filesystem::path program =
        std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "board_sim" / "board_sim";
    ASSERT_TRUE(std::filesystem::exists(program)) << "board_sim is not built: " << program;
    const std::string stage = std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage1_1.json";
    test_support::TempDir dir("board-sim");
    const std::filesystem::path bad = dir.Path() / "bad.json";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // program reads it.
    std::ofstream(bad) << "{\"ColorCount\": 9}";
    const std::filesystem::path script = dir.Path() / "script.txt";
    std::ofstream(script) << "still\n";
    const std::filesystem::path broken = dir.Path() / "broken.txt";
    std::ofstream(broken) << "swap 1\n";
    auto run = [&](const std::string& args) {
        // Each run overwrites out.txt and sends both output streams there, so the report must be
        // read before the next run.
        const std::string cmd = program.string() + " " + args + " > " + (dir.Path() / "out.txt").string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status on POSIX systems; the exit code has to be extracted
        // from it.
        return WEXITSTATUS(status);
    };
    EXPECT_EQ(run("--stage " + stage + " --seed 3 --script " + script.string()), 0);
    std::ifstream out(dir.Path() / "out.txt");
    std::stringstream text;
    text << out.rdbuf();
    // The search text has no space after the colon, so it also ties the report to compact JSON.
    EXPECT_NE(text.str().find("\"seed\":3"), std::string::npos);
    // The codes separate the causes: 2 for a refused stage, 3 for a script error and 1 for a bad
    // option such as a frame time of 0.
    EXPECT_EQ(run("--stage " + bad.string() + " --script " + script.string()), 2);
    EXPECT_EQ(run("--stage " + stage + " --script " + broken.string()), 3);
    EXPECT_EQ(run("--stage " + stage + " --dt 0 --script " + script.string()), 1);
}

}  // namespace
