// The program's crash reports end to end: a develop run that ends by a fault on purpose, then a
// second start on the same data folder that files the report with its frames and context.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That query sits
// in an #if of its own because a preprocessor without it could not parse the call even behind a
// defined() test on the same line.
#define CRASH_RUN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRASH_RUN_SANITIZED 1
#endif
#endif
#ifndef CRASH_RUN_SANITIZED
// Defined as 0 rather than left undefined, so the test can use it in an ordinary condition and
// both branches compile in every build.
#define CRASH_RUN_SANITIZED 0
#endif

namespace {

namespace fs = std::filesystem;

// Settings are written only when absent, so a second call on the same folder starts from what the
// first run left there. The temporary stream closes at the end of its statement, before the child
// starts.
test_support::ChildRun RunProgram(const fs::path& data, const std::vector<std::string>& args, bool develop) {
    fs::create_directories(data);
    if (!fs::exists(data / "settings.json")) std::ofstream(data / "settings.json") << R"({"netProbe": {"endpoints": []}})";
    std::vector<std::string> all = {"--headless", "--verbose", "--data-dir", data.string()};
    if (develop) all.push_back("--develop");
    all.insert(all.end(), args.begin(), args.end());
    test_support::ChildOptions options;
    options.outPath = (data / "run.out").string();
    options.errPath = (data / "run.err").string();
    options.killAfterSeconds = 300;
    return test_support::RunChild((fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "app/hollowtop").string(), all, options);
}

// A file that cannot be opened yields an empty string, so the text searches on it fail instead of
// throwing.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the lines whose first character is '#': "signal X\n#0 a\n#1 b\n" gives 2.
int FrameLines(const std::string& report) {
    std::istringstream lines(report);
    int frames = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("#", 0) == 0) ++frames;
    return frames;
}

}  // namespace

TEST(CrashReportRunTest, ACrashOnPurposeIsFiledAtTheNextStart) {
    struct Case {
        const char* kind;
        int signal;
        const char* signalName;
        // Text the report must contain: a function name for the first two kinds, the exception's
        // message for "throw".
        const char* text;
    };
    // "throw" expects SIGABRT because an uncaught exception reaches std::terminate, which aborts
    // by default.
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV", "CrashOnPurposeSegv"},
        {"abort", SIGABRT, "SIGABRT", "CrashOnPurposeAbort"},
        {"throw", SIGABRT, "SIGABRT", "an exception thrown on purpose by --crash throw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Under AddressSanitizer the sanitizer keeps SIGSEGV for its own report.
        if (CRASH_RUN_SANITIZED && c.signal == SIGSEGV) continue;
        // A new folder for each kind keeps the report number at 1, which the fixed name
        // crash-1.txt below relies on.
        test_support::TempDir dir;
        const fs::path data = dir.Path() / "data";
        const auto crashed = RunProgram(data, {"--crash", c.kind, "--frames", "900"}, true);
        // The sanitizer's own handler ends a faulting run its own way (a status, or an abort).
        const bool sanitizerEnded = CRASH_RUN_SANITIZED && (crashed.status > 0 || crashed.signal != 0);
        EXPECT_TRUE(crashed.signal == c.signal || sanitizerEnded) << crashed.status << " " << crashed.signal << "\n"
                                                                  << crashed.err.substr(0, 4000);
        // Checked before the second start, which empties this folder. is_empty throws if the
        // folder does not exist, which also fails the test.
        ASSERT_FALSE(fs::is_empty(data / "crashes" / "pending"));

        // Runs without --develop, so filing an earlier crash must work in a release run too.
        const auto next = RunProgram(data, {"--frames", "5"}, false);
        EXPECT_EQ(next.status, 0) << next.err.substr(0, 4000);
        const fs::path report = data / "crashes" / "filed" / "crash-1.txt";
        ASSERT_TRUE(fs::exists(report)) << next.err.substr(0, 4000);
        const std::string text = Read(report);
        EXPECT_NE(text.find(std::string("signal ") + c.signalName), std::string::npos) << text;
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        // The frame that faulted, with the program as its module.
        EXPECT_NE(text.find("CrashOnPurpose"), std::string::npos) << text;
        EXPECT_NE(text.find(" hollowtop+0x"), std::string::npos) << text;
        EXPECT_GE(FrameLines(text), 3) << text;
        // The trailing newline pins the whole value; for Stage and Room only the key has to be
        // present.
        EXPECT_NE(text.find("State=StartState\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Stage="), std::string::npos) << text;
        EXPECT_NE(text.find("Room="), std::string::npos) << text;
        EXPECT_NE(text.find("UserId=set\n"), std::string::npos) << text;
        EXPECT_NE(next.err.find(std::string("SDK CrashReports: report ") + c.signalName + " frames="), std::string::npos);
        // The second run quit cleanly: its own pending file is gone.
        EXPECT_TRUE(fs::is_empty(data / "crashes" / "pending"));
    }
}

TEST(CrashReportRunTest, AReleaseRunIgnoresCrashWithOneLine) {
    test_support::TempDir dir;
    const fs::path data = dir.Path() / "data";
    const auto run = RunProgram(data, {"--crash", "segv", "--frames", "300"}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.err.find("hollowtop: --crash is ignored without --develop"), std::string::npos);
    // The existence test comes first because is_empty throws on a missing path; a run without a
    // crash may leave the folder absent or empty.
    EXPECT_TRUE(!fs::exists(data / "crashes" / "pending") || fs::is_empty(data / "crashes" / "pending"));
    EXPECT_FALSE(fs::exists(data / "crashes" / "filed" / "crash-1.txt"));
}
