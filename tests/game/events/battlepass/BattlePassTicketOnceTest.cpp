// The premium ticket grants exactly once across a kill: economy_sim buys it (a player at stage 15)
// and is killed at the store stand-in's exit points and at every frame from the press to the
// confirmed finish; the next run on the same data folder ends either unpaid or paid with level
// 1's premium set claimed, the ledger finishing the order once and no pending order left.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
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
        std::string pattern = (fs::temp_directory_path() / "pass-once-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct PassRun {
    bool killed = false;
    int exitCode = -1;
    engine::Json report;
    std::string log;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PassRun Sim(const fs::path& data, const std::string& store, const std::string& script, const std::string& extra = {}) {
    const fs::path program = fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "economy_sim" / "economy_sim";
    const fs::path dir = data.parent_path();
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"store\": " << store << "}";
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = program.string() + " --data-dir " + data.string() + " --sdk-settings " +
                            (dir / "settings.json").string() + " --script " + (dir / "script.txt").string() +
                            " --now \"2026-12-20 13:00:00\" " + extra + " > " + (dir / "out.json").string() + " 2> " +
                            (dir / "err.txt").string();
    PassRun run;
    run.exitCode = WEXITSTATUS(std::system(cmd.c_str()));
    run.killed = run.exitCode == 128 + SIGKILL;
    const std::string out = ReadAll(dir / "out.json");
    if (!run.killed && !out.empty()) run.report = engine::Json::parse(out, nullptr, false);
    run.log = ReadAll(dir / "err.txt");
    return run;
}

// After the next run the pass is paid, with level 1's premium set claimed, exactly when the store
// took the money.
void ExpectExactlyOnce(const PassRun& next, const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_EQ(next.exitCode, 0) << next.log;
    const engine::Json& r = next.report;
    const engine::Json& ledger = r["purchases"]["ledger"];
    ASSERT_LE(ledger.size(), 1u);
    const bool paid = !ledger.empty();
    if (paid) {
        EXPECT_EQ(ledger[0]["finishes"], 1);
    }
    EXPECT_TRUE(r["purchases"]["pending"].empty());
    const engine::Json pass = engine::Json::parse(r["store"].value("UserBattlePassData", std::string("{}")), nullptr, false);
    ASSERT_TRUE(pass.is_object()) << r["store"].dump();
    EXPECT_EQ(pass.value("id", 0), 365);
    EXPECT_EQ(pass.value("paid", false), paid);
    ASSERT_TRUE(pass["getRewards"].is_array());
    EXPECT_EQ(pass["getRewards"][0], paid ? 2 : 0) << "level 1's premium set once, with the ticket";
    EXPECT_EQ(r["hearts"]["max"], paid ? 8 : 5);
}

constexpr const char* kBuy = "stage 15\nbuy battlepass\nframes 20\n";
constexpr const char* kAgain = "frames 5\n";

TEST(BattlePassTicketOnceTest, KilledAtTheStoresExitPointsAndAtEveryFrame) {
    ASSERT_TRUE(fs::exists(fs::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "economy_sim" / "economy_sim"));
    for (const char* exitPoint : {"paid", "finish"}) {
        TempFolder dir;
        const PassRun first = Sim(dir.path / "data", std::string(R"({"answerFrames": 3, "exit": ")") + exitPoint + "\"}", kBuy);
        EXPECT_TRUE(first.killed) << exitPoint << ": " << first.log;
        const PassRun next = Sim(dir.path / "data", R"({"answerFrames": 3})", kAgain);
        ExpectExactlyOnce(next, exitPoint);
        EXPECT_EQ(next.report["purchases"]["ledger"].size(), 1u);
    }
    // The press is the second command; the store answers 3 frames later and confirms a frame
    // after that.
    for (int frame = 1; frame <= 7; ++frame) {
        TempFolder dir;
        const PassRun first = Sim(dir.path / "data", R"({"answerFrames": 3})", kBuy, "--kill-at-frame " + std::to_string(frame));
        EXPECT_TRUE(first.killed) << frame;
        ExpectExactlyOnce(Sim(dir.path / "data", R"({"answerFrames": 3})", kAgain), "frame " + std::to_string(frame));
    }
    TempFolder dir;
    const PassRun whole = Sim(dir.path / "data", R"({"answerFrames": 3})", kBuy);
    ExpectExactlyOnce(whole, "not killed");
    EXPECT_EQ(whole.report["purchases"]["ledger"].size(), 1u);
}

TEST(BattlePassTicketOnceTest, CancelAndErrorGrantNothingAndShowTheirBox) {
    for (const char* outcome : {"cancel", "error"}) {
        TempFolder dir;
        const PassRun run = Sim(dir.path / "data", std::string(R"({"answerFrames": 3, "outcome": ")") + outcome + "\"}", kBuy);
        ASSERT_EQ(run.exitCode, 0) << run.log;
        ExpectExactlyOnce(run, outcome);
        EXPECT_TRUE(run.report["purchases"]["ledger"].empty());
        ASSERT_EQ(run.report["boxes"].size(), 1u) << outcome;
    }
}

}  // namespace
