// The crash reporter: a real fault in a child process writes a pending report, the next start
// files it symbolised, and the folders stay bounded.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "SdkTestSupport.h"
#include "engine/sdk/CrashReports.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a macro, Clang through __has_feature. The inner #if stays
// nested because a preprocessor without __has_feature could not parse the call on the same line.
#define CRASH_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CRASH_TEST_SANITIZED 1
#endif
#endif
#ifndef CRASH_TEST_SANITIZED
// Defined as 0 instead of left undefined, so that the tests can use the name in ordinary
// expressions such as the expected SIGSEGV count.
#define CRASH_TEST_SANITIZED 0
#endif

namespace fs = std::filesystem;

namespace {

// Each fault happens in a function of its own, kept out of line so that it shows in the report.
[[gnu::noinline]] void CrashOnPurposeSegv() {
    // The pointer is read at run time, so the compiler cannot prove the write faults and drop it.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 7;
}

[[gnu::noinline]] void CrashOnPurposeAbort() { std::abort(); }

// A separate inner function does the throwing, so the exception really tries to leave the noexcept
// function. Its text must turn up in the filed report.
[[gnu::noinline]] void CrashOnPurposeThrowInner() { throw std::runtime_error("the exception's own text"); }
// An exception leaving a function that may not throw ends the program through terminate.
[[gnu::noinline]] void CrashOnPurposeThrow() noexcept { CrashOnPurposeThrowInner(); }

// Gives an empty string when the file can't be opened, so a missing report shows up as failed text
// searches.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In a sanitizer build the handler chains to the sanitizer's, which ends the process its own way
// (an exit status, or an abort when asked to abort on error) rather than by the signal.
bool DiedBy(int signal, int status) {
    // In a plain build only this test counts: the child must have been killed by exactly the
    // expected signal. An exit with status 0 is refused in either build.
    if (WIFSIGNALED(status) && WTERMSIG(status) == signal) return true;
    return CRASH_TEST_SANITIZED && (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
}

// Gives each test an empty reports folder of its own and points the reporter at it. The process id
// in the name keeps test programs that run side by side apart.
class CrashReportsTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        folder = fs::temp_directory_path() / ("crash_reports_test_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        engine::CrashReports::SetFolder(folder);
    }
    void TearDown() override {
        // Stop must come before the folder is removed, because stopping still works on the files
        // in it: it clears the pending file and notes how many reports were dropped.
        engine::CrashReports::Stop();
        fs::remove_all(folder);
        SdkTest::TearDown();
    }
    // The user id and app id are recognisable texts, so the tests can search a report for leaks.
    // The app id is 21 characters long, which is the number the start line logs as
    // "appId=set(21)".
    static engine::CrashReports::Options WithUser() {
        engine::CrashReports::Options options;
        options.userId = "0123456789abcdef0123456789abcdef";
        options.appId = "app-id-of-the-service";
        return options;
    }
    fs::path folder;
};

}  // namespace

TEST_F(CrashReportsTest, FaultsAreFiledAtTheNextStartWithFramesAndContext) {
    struct Case {
        const char* name;
        int signal;
        void (*crash)();
        const char* function;
        const char* text;
    };
    // The throw case also ends in SIGABRT, because terminate calls abort by default. What tells it
    // apart from the abort case is the function name and the exception's text.
    const Case cases[] = {
        {"segv", SIGSEGV, CrashOnPurposeSegv, "CrashOnPurposeSegv", "signal SIGSEGV"},
        {"abort", SIGABRT, CrashOnPurposeAbort, "CrashOnPurposeAbort", "signal SIGABRT"},
        {"throw", SIGABRT, CrashOnPurposeThrow, "CrashOnPurposeThrow", "the exception's own text"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Under AddressSanitizer the sanitizer keeps SIGSEGV for its own report.
        if (CRASH_TEST_SANITIZED && c.signal == SIGSEGV) continue;
        const auto crash = c.crash;
        // EXPECT_EXIT runs the block in a child process, so the reporter is started there and the
        // fault kills only the child. What comes back is the wait status and the file left in the
        // shared folder. The empty pattern accepts whatever the child prints.
        EXPECT_EXIT(
            {
                engine::CrashReports::Start(WithUser());
                engine::CrashReports::SetContext({{"State", "StartState"}, {"Stage", "12"}, {"Room", "3"}});
                crash();
            },
            [&](int status) { return DiedBy(c.signal, status); }, "");
        // The test process plays the part of the next start and files the one report the child
        // left behind.
        EXPECT_EQ(engine::CrashReports::FilePending(folder), 1);
        // Counts filed reports, not cases. When the segv case is skipped, the abort case is the
        // one that becomes crash-1.txt.
        ++number;
        const fs::path report = folder / "filed" / ("crash-" + std::to_string(number) + ".txt");
        ASSERT_TRUE(fs::exists(report));
        const std::string text = ReadAll(report);
        EXPECT_NE(text.find(c.text), std::string::npos) << text;
        // Finding the function's name, and not just an address, shows that the frames were
        // symbolised.
        EXPECT_NE(text.find(c.function), std::string::npos) << text;
        EXPECT_NE(text.find("State=StartState\n"), std::string::npos);
        EXPECT_NE(text.find("Stage=12\n"), std::string::npos);
        EXPECT_NE(text.find("Room=3\n"), std::string::npos);
        EXPECT_NE(text.find("UserId=set\n"), std::string::npos);
        // The user id and the service's app id are never written out.
        EXPECT_EQ(text.find("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(text.find("app-id-of"), std::string::npos);
        std::istringstream lines(text);
        std::string line;
        int frames = 0;
        // Frame lines are those with "#" as their first character; a "#" further along a line does
        // not count.
        while (std::getline(lines, line))
            if (line.rfind("#", 0) == 0) ++frames;
        EXPECT_GE(frames, 3) << text;
        // The pending folder must still exist here, since is_empty throws for a path that is not
        // there.
        EXPECT_TRUE(fs::is_empty(folder / "pending"));
    }
    const auto actions = Actions("CrashReports");
    // Two, because both the abort and the throw case die by SIGABRT.
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](const std::string& a) { return a.rfind("report SIGABRT frames=", 0) == 0; }),
              2);
    EXPECT_EQ(std::count_if(actions.begin(), actions.end(),
                            [](const std::string& a) { return a.rfind("report SIGSEGV frames=", 0) == 0; }),
              CRASH_TEST_SANITIZED ? 0 : 1);
}

// Puts four kinds of leftover file in the pending folder: one complete report, one with foreign
// text, one cut short and one empty. Only the first is filed. The middle two are moved to "bad"
// with an error each, and the empty one is dropped.
TEST_F(CrashReportsTest, PendingFilesAreFiledMovedAsideOrDropped) {
    fs::create_directories(folder / "pending");
    fs::create_directories(folder / "filed");
    // Twenty-one filed reports already: the newest twenty stay after one more is filed.
    for (int n = 1; n <= 21; ++n) std::ofstream(folder / "filed" / ("crash-" + std::to_string(n) + ".txt")) << n;
    std::ofstream(folder / "pending" / "pending-999999991.txt")
        << "HOLLOWTOP-CRASH 1\nsignal 11\naddress 0x0\nuser none\nframes 1\n0x10\nmaps\nendmaps\ncontext\n"
           "State=MapState\nendcontext\n";
    std::ofstream(folder / "pending" / "pending-999999992.txt") << "not a report at all";
    // The header is right, but the file announces 70 frames and ends without any of them, so it is
    // set aside as well.
    std::ofstream(folder / "pending" / "pending-999999993.txt") << "HOLLOWTOP-CRASH 1\nsignal 11\nframes 70\n";
    std::ofstream(folder / "pending" / "pending-999999994.txt");  // a killed run: empty

    EXPECT_EQ(engine::CrashReports::FilePending(folder), 1);
    EXPECT_TRUE(fs::exists(folder / "filed" / "crash-22.txt"));
    // The new report takes number 22, one above the highest. Keeping twenty leaves 3 to 22, so 1
    // and 2 go. Age must follow the number: sorted as text, crash-3 would come after crash-22.
    EXPECT_FALSE(fs::exists(folder / "filed" / "crash-2.txt"));
    EXPECT_TRUE(fs::exists(folder / "filed" / "crash-3.txt"));
    EXPECT_TRUE(fs::exists(folder / "bad" / "pending-999999992.txt"));
    EXPECT_TRUE(fs::exists(folder / "bad" / "pending-999999993.txt"));
    EXPECT_TRUE(fs::is_empty(folder / "pending"));
    // One error for each file moved to "bad"; the empty file goes without one.
    EXPECT_EQ(errors.size(), 2u);
    const std::string text = ReadAll(folder / "filed" / "crash-22.txt");
    EXPECT_NE(text.find("signal SIGSEGV (11)"), std::string::npos);
    // The stored "user none" is written as a UserId line straight after the context lines.
    EXPECT_NE(text.find("State=MapState\nUserId=none\n"), std::string::npos);
}

// Follows a run without a fault: 53 logged errors and one reported exception make 54 non-fatal
// reports, of which 50 are written and 4 are only counted.
TEST_F(CrashReportsTest, ACleanQuitLeavesNoPendingFileAndNonFatalReportsAreBounded) {
    engine::CrashReports::Options options = WithUser();
    ASSERT_TRUE(engine::CrashReports::Start(options));
    // The pending file is made at the start, before any fault, so a clean stop has to take it away
    // again.
    EXPECT_FALSE(fs::is_empty(folder / "pending"));
    for (int i = 0; i < 53; ++i) engine::Log::Write(engine::LogLevel::Error, "Test: error line " + std::to_string(i));
    engine::CrashReports::ReportException("an exception the game caught");
    engine::CrashReports::Stop();
    EXPECT_TRUE(fs::is_empty(folder / "pending"));

    fs::path nonFatal;
    for (const auto& entry : fs::directory_iterator(folder / "filed"))
        if (entry.path().filename().string().rfind("nonfatal-", 0) == 0) nonFatal = entry.path();
    ASSERT_FALSE(nonFatal.empty());
    const std::string text = ReadAll(nonFatal);
    EXPECT_NE(text.find("message Test: error line 49\n"), std::string::npos);
    EXPECT_EQ(text.find("error line 50"), std::string::npos);
    EXPECT_NE(text.find("nonfatal reports not written this run: 4\n"), std::string::npos);
    // Each report carries its caller's frames.
    EXPECT_NE(text.find("#0 "), std::string::npos);
    const auto actions = Actions("CrashReports");
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "nonfatal error"), 50);
    EXPECT_NE(std::find(actions.begin(), actions.end(), "nonfatal dropped 4"), actions.end());
    EXPECT_EQ(actions.front(), "start debug=false appId=set(21) user=set");
}

TEST_F(CrashReportsTest, ContextIsCleanedAndBounded) {
    EXPECT_EXIT(
        {
            engine::CrashReports::Start({});
            engine::CrashReports::SetContext({{"Pop", "a\nb"}, {"Z", std::string(5000, 'z')}});
            CrashOnPurposeAbort();
        },
        [](int status) { return DiedBy(SIGABRT, status); }, "");
    ASSERT_EQ(engine::CrashReports::FilePending(folder), 1);
    const std::string text = ReadAll(folder / "filed" / "crash-1.txt");
    EXPECT_NE(text.find("Pop=a?b\n"), std::string::npos);
    const std::size_t z = text.find("Z=");
    ASSERT_NE(z, std::string::npos);
    // The whole context is bounded at 4096 characters, not each value. "Pop=a?b" and its line end
    // take 8, which leaves 4088 for the Z line: "Z=" and 4086 letters.
    EXPECT_EQ(text.find('\n', z) - z, 4096u - std::string("Pop=a?b\n").size());
}

// An empty path turns the reporter off: Start returns false and Started stays false.
TEST_F(CrashReportsTest, WithoutAFolderNothingIsInstalled) {
    engine::CrashReports::SetFolder({});
    EXPECT_FALSE(engine::CrashReports::Start({}));
    EXPECT_FALSE(engine::CrashReports::Started());
}
