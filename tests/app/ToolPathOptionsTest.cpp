// The file and folder options of board_sim and economy_sim, run as the programs: a path a tool
// cannot use (a folder where a file is read, a data folder that is a file or cannot be made or
// written) is refused before anything runs, in one line that names the option and the path, with
// the tool's status for a bad command line. The game's develop run logs a script it cannot read,
// a folder as a missing file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

test_support::ChildRun RunBuilt(const std::string& relative, const std::vector<std::string>& args,
                                const test_support::TempDir& scratch) {
    test_support::ChildOptions options;
    options.outPath = scratch.File("stdout.txt");
    options.errPath = scratch.File("stderr.txt");
    options.killAfterSeconds = 120;
    return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / relative).string(), args, options);
}

bool IsOneLine(const std::string& text) {
    return !text.empty() && text.find('\n') == text.size() - 1;
}

class ToolPathOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(script) << "still\n";
        std::ofstream(emptyScript) << "";
        std::ofstream(aFile) << "{}";
        fs::create_directories(aFolder);
    }

    test_support::TempDir scratch{"tool-path-options"};
    const std::string stage = std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage1_1.json";
    const std::string script = scratch.File("script.txt");
    const std::string emptyScript = scratch.File("empty.txt");
    const std::string aFile = scratch.File("a-file.json");
    const std::string aFolder = scratch.File("a-folder");
    const std::string data = scratch.File("data");
};

TEST_F(ToolPathOptionsTest, APathAToolCannotUseIsRefusedInOneLineNamingItsOption) {
    struct Case {
        std::string tool;
        std::string option;
        std::string path;
        std::vector<std::string> args;
    };
    const std::string underAFile = (fs::path(aFile) / "data").string();
    const std::string boardSim = "tools/board_sim/board_sim";
    const std::string economySim = "tools/economy_sim/economy_sim";
    std::vector<Case> cases = {
        {boardSim, "--stage", aFolder, {"--stage", aFolder, "--script", script}},
        {boardSim, "--script", aFolder, {"--stage", stage, "--script", aFolder}},
        {boardSim, "--data-dir", aFile, {"--stage", stage, "--script", script, "--data-dir", aFile}},
        {boardSim, "--data-dir", underAFile, {"--stage", stage, "--script", script, "--data-dir", underAFile}},
        {economySim, "--flags", aFolder, {"--data-dir", data, "--script", emptyScript, "--flags", aFolder}},
        {economySim, "--sdk-settings", aFolder, {"--data-dir", data, "--script", emptyScript, "--sdk-settings", aFolder}},
        {economySim, "--script", aFolder, {"--data-dir", data, "--script", aFolder}},
        {economySim, "--data-dir", aFile, {"--data-dir", aFile, "--script", emptyScript}},
        {economySim, "--data-dir", underAFile, {"--data-dir", underAFile, "--script", emptyScript}},
    };
    // A folder without write permission still takes files from the superuser, so only another
    // user sees it refused.
    if (::geteuid() != 0) {
        const std::string locked = scratch.File("locked");
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({boardSim, "--data-dir", locked, {"--stage", stage, "--script", script, "--data-dir", locked}});
        cases.push_back({economySim, "--data-dir", locked, {"--data-dir", locked, "--script", emptyScript}});
    }
    for (const Case& c : cases) {
        const std::string name = fs::path(c.tool).filename().string();
        SCOPED_TRACE(name + " " + c.option + " " + c.path);
        const test_support::ChildRun r = RunBuilt(c.tool, c.args, scratch);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(name + ": " + c.option + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
        EXPECT_TRUE(IsOneLine(r.err)) << r.err;
        // Nothing ran: no report was printed.
        EXPECT_EQ(r.out, "");
    }
}

// The launcher goes on without a script it cannot read, and says so in its log.
TEST_F(ToolPathOptionsTest, TheDevelopRunLogsAScriptFolderAsAMissingScript) {
    fs::create_directories(data);
    std::ofstream(fs::path(data) / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    for (const std::string& path : {scratch.File("no-such-script.txt"), aFolder}) {
        SCOPED_TRACE(path);
        const test_support::ChildRun r = RunBuilt(
            "app/hollowtop",
            {"--headless", "--develop", "--data-dir", data, "--stage", "1", "--script", path, "--frames", "2"}, scratch);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("the script " + path + " cannot be read"), std::string::npos) << r.err;
    }
}

}  // namespace
