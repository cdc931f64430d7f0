// The program and its data folder, run as a separate process: a --data-dir it cannot use is
// refused; an unusable default folder runs the game on a store in memory and says so over the
// login screen, as it names the place an unreadable store file was moved to; the whole log of a
// start goes to a file in the folder while the terminal shows only the errors unless --verbose.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "engine/render/Texture.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

test_support::ChildRun RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch) {
    test_support::ChildOptions options;
    options.outPath = scratch.File("stdout.txt");
    options.errPath = scratch.File("stderr.txt");
    options.killAfterSeconds = 300;
    return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), args, options);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool IsOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// The message box's panel and its green OK button at the middle of the 1080 x 1920 screen, as the
// last frame of a run shows them.
void ExpectMessageBox(const std::string& shot) {
    auto png = engine::Texture2D::LoadPNG(shot);
    ASSERT_NE(png, nullptr) << shot;
    const auto at = [&](int x, int yFromTop) { return png->GetPixel(x, png->height() - 1 - yFromTop); };
    const engine::Color button = at(540, 1170), panel = at(200, 1100);
    EXPECT_TRUE(button.g > button.r + 0.1f && button.g > button.b + 0.1f) << "the box's button";
    EXPECT_TRUE(panel.b > panel.r + 0.15f && panel.b > panel.g) << "the box's panel";
}

class DataFolderTest : public ::testing::Test {
protected:
    // A data folder whose probe asks no outside server.
    fs::path Data(const std::string& name) {
        const fs::path dir = scratch.Path() / name;
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << R"({"netProbe": {"endpoints": []}})";
        return dir;
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }
    test_support::TempDir scratch{"hollowtop-data-folder"};
};

TEST_F(DataFolderTest, AGivenFolderThatCannotBeUsedIsRefusedInOneLine) {
    const std::string aFile = scratch.File("a-file");
    std::ofstream(aFile) << "keep";
    std::vector<std::string> folders = {aFile, aFile + "/data", "/proc", "/proc/hollowtop-data"};
    // Permission bits do not stop the superuser, for whom /proc stands in for a read-only folder.
    if (::geteuid() != 0) {
        const std::string locked = scratch.File("locked");
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        folders.push_back(locked);
    }
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const test_support::ChildRun r = RunProgram({"--headless", "--frames", "2", "--data-dir", folder}, scratch);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(IsOneLine(r.err)) << r.err;
        EXPECT_EQ(r.err.rfind("hollowtop: --data-dir: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\"" + folder + "\""), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(aFile), "keep");
}

TEST_F(DataFolderTest, AnUnusableDefaultFolderRunsInMemoryAndSaysSoOverTheLogin) {
    const std::string aFile = scratch.File("xdg-file");
    std::ofstream(aFile) << "keep";
    setenv("XDG_DATA_HOME", aFile.c_str(), 1);
    const std::string shot = scratch.File("progress_not_kept.png");
    const test_support::ChildRun r = RunProgram({"--headless", "--verbose", "--frames", "300", "--screenshot", shot}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("hollowtop: the folder \"" + aFile + "/hollowtop\" cannot be made"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("progress is not kept"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("<StartNotices>---["), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("]---shown: Progress not saved"), std::string::npos) << r.err;
    ExpectMessageBox(shot);
    EXPECT_EQ(ReadFile(aFile), "keep");
}

TEST_F(DataFolderTest, AnUnreadableStoreIsMovedAsideWithItsLogAndNamedOverTheLogin) {
    const fs::path data = Data("data");
    const fs::path store = data / hollowtop::kStoreFileName;
    std::ofstream(store) << std::string(3000, 'x');
    std::ofstream(store.string() + "-wal") << std::string(4000, 'w');
    std::ofstream(store.string() + "-shm") << std::string(32768, 's');
    const std::string shot = scratch.File("store_moved.png");
    const test_support::ChildRun r =
        RunProgram({"--headless", "--verbose", "--frames", "300", "--data-dir", data.string(), "--screenshot", shot}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;

    fs::path aside;
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        const bool companion = name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos;
        if (name.rfind(std::string(hollowtop::kStoreFileName) + ".corrupt-", 0) == 0 && !companion) aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(ReadFile(aside), std::string(3000, 'x'));
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), std::string(4000, 'w'));
    EXPECT_EQ(ReadFile(aside.string() + "-shm"), std::string(32768, 's'));
    EXPECT_NE(r.err.find("]---shown: Saved game unreadable"), std::string::npos) << r.err;
    ExpectMessageBox(shot);
    // The new store is the game's own and keeps this run.
    engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(store));
    EXPECT_EQ(reopened.GetInt("OpenAppCount"), 1);
}

TEST_F(DataFolderTest, TheTerminalShowsErrorsAndTheLogFileEveryLine) {
    const fs::path data = Data("data");
    const fs::path log = data / hollowtop::kLogFile;
    const std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", data.string()};

    const test_support::ChildRun quiet = RunProgram(args, scratch);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    const std::string firstLog = ReadFile(log);
    EXPECT_NE(firstLog.find("]---End Init: LT = 1 OpenCount = 1 "), std::string::npos) << firstLog;
    EXPECT_EQ(quiet.err.find("End Init"), std::string::npos) << quiet.err;
    const std::vector<std::string> fileLines = Lines(firstLog);
    const std::set<std::string> inFile(fileLines.begin(), fileLines.end());
    for (const std::string& line : Lines(quiet.err)) EXPECT_TRUE(inFile.count(line)) << line;
    EXPECT_LT(Lines(quiet.err).size(), fileLines.size());

    // With --verbose the terminal shows what the file holds; the first start's file is kept.
    const std::vector<std::string> verboseArgs = {"--headless", "--verbose", "--frames", "3", "--data-dir", data.string()};
    const test_support::ChildRun verbose = RunProgram(verboseArgs, scratch);
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.err, ReadFile(log));
    EXPECT_NE(verbose.err.find("]---End Init: LT = 1 OpenCount = 2 "), std::string::npos) << verbose.err;
    EXPECT_EQ(ReadFile(log.parent_path() / "hollowtop.1.log"), firstLog);
}

TEST_F(DataFolderTest, ALogFolderThatCannotBeWrittenLeavesTheGameRunningWithOneError) {
    const fs::path data = Data("data");
    std::ofstream(data / "logs") << "not a folder";
    const test_support::ChildRun r = RunProgram({"--headless", "--frames", "3", "--data-dir", data.string()}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t told = 0;
    for (const std::string& line : Lines(r.err)) told += line.find("cannot write the log file") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1u) << r.err;
    EXPECT_EQ(ReadFile(data / "logs"), "not a folder");
    // The game ran: its store keeps the start.
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(data / hollowtop::kStoreFileName));
    EXPECT_EQ(store.GetInt("OpenAppCount"), 1);
}

}  // namespace
