// The auto-player on the authored stages: every stage is won within its steps in at least one
// of five seeds, and a seeded run replays byte for byte.

#include "tests/game/support/GameTestSupport.h"

namespace {

using gametest::AuthoredStage;
using gametest::Drive;
using gametest::Seeded;

TEST(AutoPlayTest, EveryAuthoredStageIsWonInOneOfFiveSeeds) {
    // 1 to 20 plain, 21 to 45 each bringing an obstacle kind, 46 hard, 47 super-hard and 48 on
    // the clock.
    for (int stage = 1; stage <= 48; ++stage) {
        const StageData s = AuthoredStage(stage);
        std::string outcomes;
        bool won = false;
        for (int seed = 1; seed <= 5 && !won; ++seed) {
            const gametest::Driven d = Drive(s, "", Seeded(seed, true));
            ASSERT_EQ(d.raw.exitCode, 0) << "stage " << stage << " seed " << seed << ": " << d.raw.error;
            const std::string result = d.report["result"];
            outcomes += " " + result + "(" + d.report["flow"].get<std::string>() + ")";
            EXPECT_EQ(d.report["flow"], "EGameState_WaittingUserAction");
            won = result == "win";
        }
        EXPECT_TRUE(won) << "stage " << stage << ":" << outcomes;
    }
}

TEST(AutoPlayTest, ASeededRunReplaysByteForByte) {
    const StageData s = AuthoredStage(3);
    const gametest::Driven first = Drive(s, "", Seeded(2, true));
    const gametest::Driven second = Drive(s, "", Seeded(2, true));
    ASSERT_EQ(first.raw.exitCode, 0) << first.raw.error;
    EXPECT_EQ(first.raw.output, second.raw.output);
}

}  // namespace
