// A purchase grants exactly once, also when the program is killed between the payment and the
// grant: the built economy_sim buys and is killed (at each exit point of the store stand-in and at
// every frame from the press to the confirmed finish), then a second run on the same data folder
// starts normally.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json/Json.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "economy-once-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct SimRun {
    int exitCode = -1;
    bool killed = false;
    engine::Json report;
    std::string log;
};

class EconomyExactlyOnceTest : public ::testing::Test {
protected:
    static fs::path Program() {
        return fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "economy_sim" / "economy_sim";
    }
    void SetUp() override {
        if (!fs::exists(Program())) GTEST_SKIP() << "economy_sim is not built";
    }

    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    // Runs the tool on `data` with a settings file holding `store` as its "store" section.
    static SimRun Sim(const fs::path& data, const std::string& store, const std::string& script,
                   const std::string& extra = {}) {
        const fs::path settings = data.parent_path() / "settings.json";
        const fs::path scriptFile = data.parent_path() / "script.txt";
        const fs::path out = data.parent_path() / "out.json";
        const fs::path err = data.parent_path() / "err.txt";
        Write(settings, "{\"store\": " + store + "}");
        Write(scriptFile, script);
        const std::string cmd = Program().string() + " --data-dir " + data.string() + " --sdk-settings " +
                                settings.string() + " --script " + scriptFile.string() +
                                " --now \"2026-12-20 10:00:00\" " + extra + " > " + out.string() + " 2> " + err.string();
        const int status = std::system(cmd.c_str());
        SimRun run;
        // The shell reports a child ended by a signal as 128 + the signal.
        run.exitCode = WEXITSTATUS(status);
        run.killed = run.exitCode == 128 + SIGKILL;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        if (!run.killed && !text.str().empty()) run.report = engine::Json::parse(text.str(), nullptr, false);
        std::ifstream log(err);
        std::stringstream logText;
        logText << log.rdbuf();
        run.log = logText.str();
        return run;
    }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    // After the second run: the grant is there exactly when the store took the money.
    static void ExpectExactlyOnce(const SimRun& second, const std::string& label) {
        SCOPED_TRACE(label);
        ASSERT_EQ(second.exitCode, 0) << second.log;
        const engine::Json& r = second.report;
        const engine::Json& ledger = r["purchases"]["ledger"];
        const bool paid = !ledger.empty();
        ASSERT_LE(ledger.size(), 1u);
        if (paid) {
            EXPECT_EQ(ledger[0]["finishes"], 1);
        }
        // A new player starts with 1000 diamonds; pack 8 at a total of 0 pays 500 twice.
        const int grant = paid ? 1 : 0;
        EXPECT_EQ(r["money"], 1000 + 1000 * grant);
        EXPECT_EQ(r["store"].value("UserMoney", 0), 1000 + 1000 * grant);
        EXPECT_EQ(r["store"].value("BuyCount1", 0), grant);
        EXPECT_EQ(r["purchases"]["purchaseCount"], grant);
        EXPECT_TRUE(r["purchases"]["pending"].empty());
        EXPECT_TRUE(r["purchases"]["granted"].empty());
        EXPECT_TRUE(r["boxes"].empty());
        EXPECT_TRUE(r["presentations"].empty());
    }
};

constexpr const char* kBuy = "buy shop 8\nframes 20\n";
constexpr const char* kStartAgain = "frames 5\n";

TEST_F(EconomyExactlyOnceTest, KilledAtTheStoresExitPoints) {
    for (const char* exitPoint : {"paid", "finish"}) {
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const SimRun first = Sim(data, std::string(R"({"answerFrames": 3, "exit": ")") + exitPoint + "\"}", kBuy);
        EXPECT_TRUE(first.killed) << exitPoint << ": " << first.log;
        const SimRun second = Sim(data, R"({"answerFrames": 3})", kStartAgain);
        ExpectExactlyOnce(second, exitPoint);
        // The payment was recorded before either end; "paid" recovers the grant with one trace
        // line, "finish" had granted and only finishes.
        EXPECT_EQ(Count(second.log, "recovered order"), std::string(exitPoint) == "paid" ? 1 : 0) << second.log;
        EXPECT_EQ(second.report["purchases"]["ledger"].size(), 1u);
    }
}

TEST_F(EconomyExactlyOnceTest, KilledAtEveryFrameFromThePressToTheConfirmedFinish) {
    // The store answers at the third frame after the press and confirms the finish one frame
    // later, so frames 1 to 5 hold every step of the order.
    for (int frame = 1; frame <= 5; ++frame) {
        TempFolder dir;
        const fs::path data = dir.path / "data";
        const SimRun first = Sim(data, R"({"answerFrames": 3})", kBuy, "--kill-at-frame " + std::to_string(frame));
        EXPECT_TRUE(first.killed) << frame;
        const SimRun second = Sim(data, R"({"answerFrames": 3})", kStartAgain);
        ExpectExactlyOnce(second, "frame " + std::to_string(frame));
        EXPECT_LE(Count(second.log, "recovered order"), 1);
    }
    // Unkilled, the same run ends with everything settled in the first run.
    TempFolder dir;
    const SimRun whole = Sim(dir.path / "data", R"({"answerFrames": 3})", kBuy);
    ExpectExactlyOnce(whole, "not killed");
    EXPECT_EQ(whole.report["purchases"]["ledger"].size(), 1u);
}

TEST_F(EconomyExactlyOnceTest, TheToolsCommandLineAndScriptErrors) {
    TempFolder dir;
    const fs::path data = dir.path / "data";
    EXPECT_EQ(Sim(data, "{}", "frames 1\n").exitCode, 0);
    const SimRun bad = Sim(data, "{}", "frames 1\nfly away\n");
    EXPECT_EQ(bad.exitCode, 3);
    EXPECT_NE(bad.log.find("line 2"), std::string::npos) << bad.log;
    EXPECT_EQ(Sim(data, "{}", "frames 1\n", "--now yesterday").exitCode, 1);
    EXPECT_EQ(Sim(data, "{}", "frames 1\n", "--flags " + (dir.path / "missing.json").string()).exitCode, 1);
}

}  // namespace
