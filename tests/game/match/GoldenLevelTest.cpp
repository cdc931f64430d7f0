// Determinism of a whole level: an authored stage with a fixed seed, played by the auto-player
// through a win with its end bonus to the settlement, gives a pinned hash, in process and from
// the board_sim program alike. When a rule or flow change moves the play, re-pin the hash
// after checking the new report by hand, and say why here.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/game/support/GameTestSupport.h"
#include "framework/tools/encoding/WrenfoldMd5Helper.h"
#include "tests/support/TempDir.h"

namespace {

// Re-pinned when the step tuning joined the level (the report's stored keys gained its counters)
// when flying bombs began to fly (their planes now hit), when the win's coins and money went
// through the player profile (its earn events joined the report; the once-step mark left the
// stored keys for the once-step list), and when the animation player replaced the timed stand-in
// (a start callback now runs inside Play, a delayed play starts on the first frame past its time,
// waiting plays no longer count as moving, and a time scale multiplies a play's length), when the
// hearts became real (the heart taken at the start and given back by the win now report their
// resource events), when the report's stored keys became every key the level wrote, and when the
// profile began to keep the balances' unconfirmed changes for the cloud merge (the won coins and
// money now also write "UserCoin_Change" and "UserMoney_Change"), and when the analytics
// wrappers began to queue their events for their services and the resource-change report stopped
// sending anything, when the ads rules began to keep their play counters in the store, when the
// passed stage's "curr_level" became the second analytics service's user property (the report's
// analytics list names it under "Verov" in place of the event-analytics wrapper), and when a heart
// change began to write the heart countdowns at once (the stored keys gain "CountDownString").
constexpr const char* kPinnedHash = "5a2101d684d336cc944e23dd42e7a385";

TEST(GoldenLevelTest, AWonLevelReplaysToThePinnedHash) {
    const StageData stage = gametest::AuthoredStage(5);
    const gametest::Driven d = gametest::Drive(stage, "auto\n", gametest::Seeded(3));
    ASSERT_EQ(d.raw.exitCode, 0) << d.raw.error;
    EXPECT_EQ(d.report["result"], "win");
    EXPECT_EQ(d.report["flow"], "EGameState_WaittingUserAction");
    EXPECT_GT(d.report["reward"]["extra"].get<int>(), 0);
    EXPECT_EQ(WrenfoldMd5Helper::GetStringMD5(d.raw.output), kPinnedHash);

    const std::filesystem::path program =
        std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools" / "board_sim" / "board_sim";
    ASSERT_TRUE(std::filesystem::exists(program)) << "board_sim is not built: " << program;
    test_support::TempDir dir("golden-level");
    std::ofstream(dir.Path() / "script.txt") << "auto\n";
    const std::string cmd = program.string() + " --stage " + std::string(HOLLOWTOP_TEST_SOURCE_DIR) +
                            "/assets/bundles/datas/stage/stage5_1.json --seed 3 --script " +
                            (dir.Path() / "script.txt").string() + " > " + (dir.Path() / "out.txt").string() +
                            " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream out(dir.Path() / "out.txt");
    std::stringstream text;
    text << out.rdbuf();
    std::string printed = text.str();
    if (!printed.empty() && printed.back() == '\n') printed.pop_back();
    EXPECT_EQ(printed, d.raw.output);
}

}  // namespace
