// The built program, run as a separate process: the books it keeps in its data folder over two
// headless runs, its command line, and what it does without a display.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ProgramOptions.h"
#include "engine/store/PreferenceStore.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path ProgramPath() {
    return std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "app" / "hollowtop";
}

// Runs the program with `args`, standard output and error captured in files of `scratch`. With
// `withoutDisplay` the display variables are taken out of its environment.
RunResult RunProgram(const std::vector<std::string>& args, const test_support::TempDir& scratch, bool withoutDisplay = false) {
    const std::string program = ProgramPath().string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (withoutDisplay && (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                               entry.rfind("SDL_VIDEODRIVER=", 0) == 0)) {
            continue;
        }
        envText.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const std::string outPath = scratch.File("stdout.txt");
    const std::string errPath = scratch.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
    }
    test_support::TempDir scratch{"hollowtop-program"};
};

TEST_F(ProgramTest, TwoHeadlessRunsKeepTheBooksInTheDataFolder) {
    const std::filesystem::path data = scratch.Path() / "data";
    std::filesystem::create_directories(data);
    // The network probe talks to nothing: no endpoints.
    std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    const std::vector<std::string> args{"--headless", "--frames", "3", "--data-dir", data.string()};

    const RunResult first = RunProgram(args, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("]---End Init: LT = 1 OpenCount = 1 LowDevice = "), std::string::npos) << first.err;

    const std::filesystem::path storeFile = data / hollowtop::kStoreFileName;
    int bucket = -1;
    int firstVersion = 0;
    {
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(storeFile));
        EXPECT_EQ(store.GetInt("GameInstalled"), 1);
        EXPECT_TRUE(store.HasKey("ClientVersion"));
        firstVersion = store.GetInt("ClientVersion");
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
    EXPECT_EQ(store.GetInt("UserAB", -1), bucket);
    // Install state Normal: the install and upgrade keys are as the first run left them (an
    // upgrade would have set "VersionNewUser" to 0 and moved "LastVersion").
    EXPECT_EQ(store.GetInt("ClientVersion"), firstVersion);
    EXPECT_EQ(store.GetInt("LastVersion"), firstVersion);
    EXPECT_EQ(store.GetInt("VersionNewUser"), 1);
}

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
    const Case bad[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "three"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--cloud-url"}, "--cloud-url needs a value"},
        {{"--cloud-url", "ftp://127.0.0.1/"}, "--cloud-url needs an http or https URL"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
    };
    for (const Case& c : bad) {
        const RunResult r = RunProgram(c.args, scratch);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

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
    const std::string png = ReadAll(shot);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1080u);
    EXPECT_EQ(be32(20), 1920u);

    // No frame drawn, or a file that cannot be written: one line and status 1.
    const RunResult none = RunProgram({"--headless", "--frames", "0", "--screenshot", shot, "--data-dir", data.string()}, scratch);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("hollowtop: the screenshot " + shot + " could not be written"), std::string::npos) << none.err;
    const std::string nowhere = (scratch.Path() / "missing-folder" / "shot.png").string();
    EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--screenshot", nowhere, "--data-dir", data.string()}, scratch).status, 1);
    const RunResult noName = RunProgram({"--screenshot"}, scratch);
    EXPECT_EQ(noName.status, 2);
    EXPECT_NE(noName.err.find("--screenshot needs a value"), std::string::npos) << noName.err;
}

}  // namespace
