// Where the engine's log lines go without a sink: every line to the log file of the start, and to
// standard error the lines the terminal's level lets through; the files of earlier starts are
// kept up to a count; a file that cannot be had leaves the log on the terminal with one error.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard error, sent to a file while the object lives.
class CapturedTerminal {
public:
    explicit CapturedTerminal(const fs::path& file) : m_file(file) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedTerminal() { Restore(); }
    // Everything written to standard error so far.
    std::string Text() {
        std::fflush(stderr);
        return ReadText(m_file);
    }
    void Restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

private:
    fs::path m_file;
    int m_saved = -1;
};

class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        Log::CloseFile();
        Log::SetTerminalLevel(LogLevel::Info);
        Log::SetSink({});
    }
    test_support::TempDir dir{"engine-log"};
};

TEST_F(LogTest, TheFileHoldsEveryLineAndTheTerminalWhatItsLevelLetsThrough) {
    const fs::path file = dir.Path() / "logs" / "run.log";
    CapturedTerminal terminal(dir.Path() / "terminal.txt");
    ASSERT_TRUE(Log::OpenFile(file, 5));  // the folder is made
    EXPECT_EQ(Log::FilePath(), file);

    Log::SetTerminalLevel(LogLevel::Error);
    Log::Write(LogLevel::Info, "quiet info");
    Log::Write(LogLevel::Error, "loud error");
    // Each line is in the file as soon as it is written: a run killed now keeps both.
    EXPECT_EQ(ReadText(file), "quiet info\nloud error\n");
    EXPECT_EQ(terminal.Text(), "loud error\n");

    Log::SetTerminalLevel(LogLevel::Info);
    Log::Write(LogLevel::Info, "verbose info");
    EXPECT_EQ(terminal.Text(), "loud error\nverbose info\n");

    // A sink takes the lines in place of both.
    std::vector<std::string> caught;
    Log::SetSink([&](LogLevel, const std::string& line) { caught.push_back(line); });
    Log::Write(LogLevel::Error, "to the sink");
    Log::SetSink({});
    EXPECT_EQ(caught, std::vector<std::string>{"to the sink"});

    Log::CloseFile();
    EXPECT_TRUE(Log::FilePath().empty());
    Log::Write(LogLevel::Info, "after close");
    terminal.Restore();
    EXPECT_EQ(ReadText(file), "quiet info\nloud error\nverbose info\n");
}

TEST_F(LogTest, EachStartHasItsOwnFileAndTheLastFiveAreKept) {
    const fs::path file = dir.Path() / "run.log";
    std::ofstream(dir.Path() / "notes.log") << "not a log of ours";
    for (int start = 1; start <= 7; ++start) {
        ASSERT_TRUE(Log::OpenFile(file, 5));
        Log::SetTerminalLevel(LogLevel::Error);
        Log::Write(LogLevel::Info, "start " + std::to_string(start));
        Log::CloseFile();
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"notes.log", "run.1.log", "run.2.log", "run.3.log", "run.4.log", "run.log"}));
    EXPECT_EQ(ReadText(file), "start 7\n");
    EXPECT_EQ(ReadText(dir.Path() / "run.1.log"), "start 6\n");
    EXPECT_EQ(ReadText(dir.Path() / "run.4.log"), "start 3\n");
    EXPECT_EQ(ReadText(dir.Path() / "notes.log"), "not a log of ours");
}

TEST_F(LogTest, AFileThatCannotBeHadLeavesTheLogOnTheTerminalWithOneError) {
    std::ofstream(dir.Path() / "a-file") << "x";
    const fs::path places[] = {dir.Path() / "a-file" / "logs" / "run.log", dir.Path() / "a-folder.log"};
    fs::create_directories(places[1]);
    for (const fs::path& place : places) {
        SCOPED_TRACE(place.string());
        CapturedTerminal terminal(dir.Path() / "terminal.txt");
        Log::SetTerminalLevel(LogLevel::Error);
        EXPECT_FALSE(Log::OpenFile(place, 5));
        EXPECT_TRUE(Log::FilePath().empty());
        Log::Write(LogLevel::Info, "info");
        Log::Write(LogLevel::Error, "error");
        const std::string shown = terminal.Text();
        ASSERT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
        EXPECT_EQ(shown.rfind("Log: cannot write the log file " + place.string(), 0), 0u) << shown;
        EXPECT_NE(shown.find("\nerror\n"), std::string::npos) << shown;
    }
    EXPECT_EQ(ReadText(dir.Path() / "a-file"), "x");
}

}  // namespace
