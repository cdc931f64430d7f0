// The develop runs of the program as a new user tries them, each run as a separate process on a
// fresh data folder: the level launcher's command lines and --pop's, each with the status it
// exits with and the one line it must print (the auto-player's headless run ends with its level's
// result; a stage above the last released one, a stage file that is not there and a window
// --pop does not know are refused), the names --help lists, and the retry of a lost stage that
// lies beyond the player's reached one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/DevelopPop.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A headless run of the program on the data folder `data` (made fresh), every log line on its
// standard error, with `args` after the run's own options. A run still going after five minutes is killed: a run that should end by
// itself and does not fails instead of hanging the suite.
test_support::ChildRun RunProgram(const fs::path& data, const std::vector<std::string>& args, bool develop = true) {
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    std::vector<std::string> all = {"--headless", "--verbose", "--data-dir", data.string()};
    if (develop) all.push_back("--develop");
    all.insert(all.end(), args.begin(), args.end());
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    options.killAfterSeconds = 300;
    return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), all, options);
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(what) != std::string::npos) found.push_back(line);
    return found;
}

std::string KnownWindows() {
    std::string known;
    for (const std::string& name : DevelopPop::Names()) known += (known.empty() ? "" : ", ") + name;
    return known;
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // The one line of standard error that holds this text.
    std::string line;
    // The whole of standard error is that line.
    bool onlyLine = false;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

const std::string kMissingStageFile = "/nonexistent/hollowtop/stage.json";

const CommandLineCase kCommandLines[] = {
    {"AutoPlayedWin", {"--stage", "1", "--seed", "3", "--autoplay"}, 0, "autoplay: stage 1 win after "},
    {"AutoPlayedLoss", {"--stage", "30", "--seed", "2", "--autoplay"}, 3, "autoplay: stage 30 loss after "},
    {"StageAboveTheLast", {"--stage", "49", "--autoplay"}, 2, "stage 49 is not released; the highest stage is 48"},
    {"StageFarAboveTheLast", {"--stage", "1000000"}, 2, "stage 1000000 is not released; the highest stage is 48"},
    {"MissingStageFile", {"--stage-file", kMissingStageFile}, 2,
     "the stage file " + kMissingStageFile + " cannot be played: there is no such file"},
    {"UnknownWindow", {"--pop", "UINoSuchWindow"}, 2,
     "hollowtop: --pop: needs the name of a window it can pop (" + KnownWindows() +
         "), not \"UINoSuchWindow\" (see --help)",
     true},
};

class DevelopCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {
protected:
    test_support::TempDir scratch{"hollowtop-develop-run"};
};

TEST_P(DevelopCommandLineTest, ExitsWithItsStatusAndItsLine) {
    const CommandLineCase& c = GetParam();
    const test_support::ChildRun r = RunProgram(scratch.Path() / "data", c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(LinesWith(r.err, c.line).size(), 1u) << c.line << "\n" << r.err;
    if (c.onlyLine) {
        EXPECT_EQ(r.err, c.line + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, DevelopCommandLineTest, ::testing::ValuesIn(kCommandLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DevelopRunTest, HelpListsTheWindowsPopKnows) {
    test_support::TempDir scratch("hollowtop-develop-help");
    const test_support::ChildRun r = RunProgram(scratch.Path() / "data", {"--help"}, false);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(KnownWindows()), std::string::npos) << r.out;
}

TEST(DevelopRunTest, ARetryPlaysTheLostStageAgain) {
    // The auto-player loses stage 30 and the launcher retries it. A new player has reached only
    // stage 1, which the retry window shows; the retry still plays stage 30.
    test_support::TempDir scratch("hollowtop-develop-retry");
    const std::string script = scratch.File("auto.txt");
    std::ofstream(script) << "auto\n";
    const test_support::ChildRun r = RunProgram(scratch.Path() / "data", {"--stage", "30", "--seed", "2", "--script", script, "--frames", "4000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> starts = LinesWith(r.err, "StartStage:");
    ASSERT_GE(starts.size(), 2u) << r.err;
    for (const std::string& line : starts) EXPECT_NE(line.find("StartStage:30"), std::string::npos) << line;
}

}  // namespace
