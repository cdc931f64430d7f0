// The built programs, run as separate processes: the books the game keeps in its data folder over
// two headless runs, the command lines of the game and the tools, and what the game does without
// a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

using RunResult = test_support::ChildRun;
using test_support::ReadFile;

// Starts the built executables as child processes and judges them from outside, by exit status,
// captured text and the files they leave. Every launch goes through RunBuilt, which turns a path
// relative to the build folder into a full one; RunProgram is the same launch fixed to the game.
// The fixture supplies one scratch folder, which holds both the captured output and the data
// folders the tests pass with --data-dir. Tests that look at the books open the store file
// themselves once the child has returned, so they check what was really written to disk.
std::filesystem::path ProgramPath(const std::string& relative = "app/hollowtop") {
    return std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / relative;
}

// Runs the program at `relative` in the build with `args`, standard output and error captured in
// files of `scratch`. With `withoutDisplay` the display variables are taken out of its environment.
RunResult RunBuilt(const std::string& relative, const std::vector<std::string>& args, const test_support::TempDir& scratch,
                   bool withoutDisplay = false) {
    test_support::ChildOptions options;
    // The two file names are fixed, so successive runs in one test capture to the same paths.
    // Compare runs through the returned results, as the tests here do, and not through these
    // files.
    options.outPath = scratch.File("stdout.txt");
    options.errPath = scratch.File("stderr.txt");
    options.withoutDisplay = withoutDisplay;
    return test_support::RunChild(ProgramPath(relative).string(), args, options);
}

RunResult RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch, bool withoutDisplay = false) {
    return RunBuilt("app/hollowtop", args, scratch, withoutDisplay);
}

// True when the first newline is also the last character: "a\n" has it at 1 and size 2, so it
// passes, while "a\nb\n" has it at 1 but size 4, and "a" has none. The empty check is needed
// because size() - 1 would wrap round to npos, which is also what find returns, and silence would
// pass as one line.
bool IsOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

// GoogleTest builds a new fixture object for each test, so each test has its own scratch member,
// while all the runs inside one test share it.
class ProgramTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so an unbuilt game is reported by its
    // path and not as a string of odd statuses.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
    }
    test_support::TempDir scratch{"hollowtop-program"};
};

// Both runs get the same arguments and the same data folder, so whatever differs in the second
// comes from what the first stored.
TEST_F(ProgramTest, TwoHeadlessRunsKeepTheBooksInTheDataFolder) {
    const std::filesystem::path data = scratch.Path() / "data";
    // The folder has to exist before the settings are written: an ofstream does not create missing
    // folders and fails without a word.
    std::filesystem::create_directories(data);
    // The network probe talks to nothing: no endpoints.
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    const std::vector<std::string> args{"--headless", "--verbose", "--frames", "3", "--data-dir", data.string()};

    const RunResult first = RunProgram(args, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    // The expected text stops before the LowDevice value, so either outcome of that check is
    // accepted.
    EXPECT_NE(first.err.find("]---End Init: LT = 1 OpenCount = 1 LowDevice = "), std::string::npos) << first.err;

    const std::filesystem::path storeFile = data / hollowtop::kStoreFileName;
    // These two outlive the block below, to be compared with the store after the second run. -1
    // lies outside the accepted buckets 0 and 1.
    int bucket = -1;
    int firstVersion = 0;
    {
        // The block ends this store object before the second run starts, so the test does not hold
        // it while the child works on the same file.
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(storeFile));
        EXPECT_EQ(store.GetInt("GameInstalled"), 1);
        EXPECT_TRUE(store.HasKey("ClientVersion"));
        firstVersion = store.GetInt("ClientVersion");
        // The default of -1 tells a missing key from a stored bucket 0.
        bucket = store.GetInt("UserAB", -1);
        EXPECT_TRUE(bucket == 0 || bucket == 1) << bucket;
        EXPECT_EQ(store.GetInt("OpenAppCount"), 1);
        EXPECT_EQ(store.GetInt("VersionNewUser"), 1);
    }

    const RunResult second = RunProgram(args, scratch);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("]---End Init: LT = 1 OpenCount = 2 LowDevice = "), std::string::npos) << second.err;
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(storeFile));
    EXPECT_EQ(store.GetInt("OpenAppCount"), 2);
    // Either bucket was fine the first time, but from then on it must stay: drawing it again on
    // each start would fail here about as often as not.
    EXPECT_EQ(store.GetInt("UserAB", -1), bucket);
    // Install state Normal: the install and upgrade keys are as the first run left them (an
    // upgrade would have set "VersionNewUser" to 0 and moved "LastVersion").
    EXPECT_EQ(store.GetInt("ClientVersion"), firstVersion);
    EXPECT_EQ(store.GetInt("LastVersion"), firstVersion);
    EXPECT_EQ(store.GetInt("VersionNewUser"), 1);
}

// Asking for help is a success, with status 0 and the text on standard output; a bad command line
// gives status 2 and a single line on standard error.
TEST_F(ProgramTest, CommandLine) {
    const RunResult help = RunProgram({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--headless", "--frames", "--data-dir", "--develop", "--cloud-url", "--help"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is matched as a part of the line after "hollowtop: ", so more text may follow
    // it. The "-1" case shows that a value with a leading dash is still taken as the value of
    // --frames, and the February case has the right form but names a day that does not exist.
    const Case bad[] = {
        {{"--frames"}, "--frames: 1 required N missing"},
        {{"--frames", "three"}, "--frames: needs a whole number of frames, 0 or more, not \"three\""},
        {{"--frames", "-1"}, "--frames: needs a whole number of frames, 0 or more, not \"-1\""},
        {{"--data-dir", ""}, "--data-dir: needs a folder"},
        {{"--screenshot", ""}, "--screenshot: needs a file name"},
        {{"--headless", "--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"extra"}, "unexpected argument \"extra\""},
        {{"--cloud-url"}, "--cloud-url: 1 required URL missing"},
        {{"--cloud-url", "ftp://127.0.0.1/"}, "--cloud-url: needs an http or https URL"},
        // A bad start time is refused with or without --develop.
        {{"--develop", "--now", "2026-02-30 10:00:00"}, "--now: needs a time of the form yyyy-MM-dd HH:mm:ss"},
        {{"--now", "tomorrow"}, "--now: needs a time of the form yyyy-MM-dd HH:mm:ss"},
    };
    for (const Case& c : bad) {
        const RunResult r = RunProgram(c.args, scratch);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(std::string("hollowtop: ") + c.message), std::string::npos) << r.err;
        EXPECT_TRUE(IsOneLine(r.err)) << r.err;
    }
}

// A develop run starts its clock at --now (the first login day is that date); a release run says it
// ignored the option and keeps the system clock.
TEST_F(ProgramTest, NowStartsTheClockOfADevelopRunOnly) {
    for (const bool develop : {true, false}) {
        SCOPED_TRACE(develop ? "develop" : "release");
        // Each mode has its own folder; in a shared one the release run would start from the login
        // date stored by the develop run.
        const std::filesystem::path data = scratch.Path() / (develop ? "develop" : "release");
        std::filesystem::create_directories(data);
        std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
        std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", data.string(), "--now", "2026-12-20 13:00:00"};
        if (develop) args.push_back("--develop");
        const RunResult run = RunProgram(args, scratch);
        ASSERT_EQ(run.status, 0) << run.err;
        // Both sides are truth values: with develop true the notice must be absent, with develop
        // false it must be present.
        EXPECT_EQ(run.err.find("hollowtop: --now is ignored without --develop") != std::string::npos, !develop) << run.err;
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(data / hollowtop::kStoreFileName));
        EXPECT_EQ(store.GetString("LastLoginDate") == "2026-12-20", develop) << store.GetString("LastLoginDate");
    }
}

// Every program answers --help with its options on standard output, and refuses an unknown option
// in one line with its status for a bad command line: 1 for board_sim, 2 for the others.
TEST_F(ProgramTest, EveryProgramAnswersHelpAndRefusesAnUnknownOption) {
    // The options are pieces of text the help must contain; for stagegen they are its subcommands.
    struct Program {
        std::string path;
        int badStatus;
        std::vector<std::string> options;
    };
    const Program programs[] = {
        {"app/hollowtop", 2, {"--headless", "--frames", "--screenshot", "--data-dir", "--develop", "--help"}},
        {"tools/artgen/artgen", 2, {"--out"}},
        {"tools/board_sim/board_sim", 1, {"--stage", "--seed", "--dt", "--script"}},
        {"tools/bundletool/bundletool", 2, {"--source", "--out", "--catalogue", "--extra", "--remote"}},
        {"tools/content-server/content-server", 2, {"--root", "--host", "--port", "--fail", "--stall", "--corrupt"}},
        {"tools/stagegen/stagegen", 2, {"write", "read", "all"}},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.path);
        const RunResult help = RunBuilt(p.path, {"--help"}, scratch);
        EXPECT_EQ(help.status, 0);
        // Help must leave standard error empty, so a stray warning at start fails this too.
        EXPECT_EQ(help.err, "");
        for (const std::string& option : p.options) EXPECT_NE(help.out.find(option), std::string::npos) << option;

        const RunResult unknown = RunBuilt(p.path, {"--no-such-option"}, scratch);
        EXPECT_EQ(unknown.status, p.badStatus);
        // The last part of the path is the name the message starts with:
        // "tools/board_sim/board_sim" gives "board_sim".
        const std::string name = std::filesystem::path(p.path).filename().string();
        // The whole text is compared here, which also rules out any second line.
        EXPECT_EQ(unknown.err, name + ": unknown option \"--no-such-option\" (see --help)\n");
        EXPECT_EQ(unknown.out, "");
    }
}

// Values the tools refuse before doing anything, each in one line with the status of a bad command line.
TEST_F(ProgramTest, ToolsRefuseBadValuesInOneLine) {
    struct Case {
        std::string path;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Handed to several tools as a folder but not created here, so the check after the loop can
    // show that no refused command made it.
    const std::string out = scratch.File("out");
    // The messages carry the tool's name themselves. Where several things could be wrong, the row
    // fixes which one is reported: a port without a root complains of the root.
    const Case cases[] = {
        {"tools/artgen/artgen", {}, 2, "artgen: --out is required"},
        {"tools/board_sim/board_sim", {"--seed", "1"}, 1, "board_sim: --stage is required"},
        {"tools/board_sim/board_sim", {"--stage", "s.json", "--dt", "0"}, 1, "board_sim: --dt: takes a positive number"},
        {"tools/board_sim/board_sim", {"--stage", "s.json", "--seed", "x"}, 1, "board_sim: --seed: takes a whole number"},
        {"tools/board_sim/board_sim", {"--stage"}, 1, "board_sim: --stage: 1 required FILE missing"},
        {"tools/bundletool/bundletool", {"--out", out}, 2, "bundletool: --catalogue is required"},
        {"tools/bundletool/bundletool", {"--out", out, "--catalogue", out, "--extra", "=folder"}, 2,
         "bundletool: --extra: takes NAME=FOLDER, not \"=folder\""},
        {"tools/bundletool/bundletool", {"--out", out, "--catalogue", out, "--remote", "a", "b"}, 2,
         "bundletool: unexpected argument \"b\""},
        {"tools/content-server/content-server", {"--port", "80"}, 2, "content-server: --root is required"},
        {"tools/content-server/content-server", {"--root", out, "--port", "http"}, 2,
         "content-server: --port: takes a port number, 0 to 65535, not \"http\""},
        {"tools/content-server/content-server", {"--root", out, "--fail", "/x=abc"}, 2,
         "content-server: --fail: takes a whole number after \"=\""},
        {"tools/content-server/content-server", {"--root", out, "--stall", "=5"}, 2,
         "content-server: --stall: needs a path prefix"},
        {"tools/stagegen/stagegen", {}, 2, "stagegen: A subcommand is required"},
        {"tools/stagegen/stagegen", {"write", "in.txt"}, 2, "stagegen: OUT is required"},
        {"tools/stagegen/stagegen", {"read", "a", "b", "c"}, 2, "stagegen: unexpected argument \"c\""},
    };
    for (const Case& c : cases) {
        const RunResult r = RunBuilt(c.path, c.args, scratch);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(IsOneLine(r.err)) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The run leaves out --headless, so it needs a display. Status 1 marks a run that could not go
// ahead, as against 2 for a bad command line.
TEST_F(ProgramTest, WithoutDisplaySaysSoInOneLine) {
    const RunResult r = RunProgram({"--frames", "1", "--data-dir", (scratch.Path() / "data").string()}, scratch, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "hollowtop: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to run "
              "without a window\n");
    // Nothing was started: no store was made.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "data"));
}

TEST_F(ProgramTest, ScreenshotIsThePngOfTheLastHeadlessFrame) {
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    const std::string shot = scratch.File("last-frame.png");
    const RunResult r = RunProgram({"--headless", "--frames", "2", "--screenshot", shot, "--data-dir", data.string()}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    // A PNG of the 1080 x 1920 screen: the signature, then the header chunk with the size.
    const std::string png = ReadFile(shot);
    // The size fields read below end at byte 23, so a shorter file must stop the test here before
    // png is indexed past its end.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes with the highest first, as PNG stores its numbers. The casts matter where
    // char is signed: 1920 is stored as 00 07 80 in its low bytes, 7 * 256 + 128, and an uncast
    // 0x80 would become negative and fill the upper bits.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    // The width follows 8 signature bytes, the 4-byte chunk length and the 4-byte chunk name,
    // hence offset 16; the height comes 4 bytes later.
    EXPECT_EQ(be32(16), 1080u);
    EXPECT_EQ(be32(20), 1920u);

    // No frame drawn, or a file that cannot be written: one line and status 1.
    const RunResult none = RunProgram({"--headless", "--frames", "0", "--screenshot", shot, "--data-dir", data.string()}, scratch);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("hollowtop: the screenshot " + shot + " could not be written"), std::string::npos) << none.err;
    // The parent folder is not created, so the write has to fail even though a frame was drawn.
    const std::string nowhere = (scratch.Path() / "missing-folder" / "shot.png").string();
    EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--screenshot", nowhere, "--data-dir", data.string()}, scratch).status, 1);
    // A missing file name is caught while the command line is read, hence 2 and not the 1 of a
    // failed write.
    const RunResult noName = RunProgram({"--screenshot"}, scratch);
    EXPECT_EQ(noName.status, 2);
    EXPECT_NE(noName.err.find("--screenshot: 1 required FILE missing"), std::string::npos) << noName.err;
}

}  // namespace
