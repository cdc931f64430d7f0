// The tutorial's board side without views: a cell without cell data is a stage error, and a
// level that runs headless has no view to light or point at (the lifts themselves run on the
// started game, in FtueOverlayTest).

#include "GameTestSupport.h"

namespace {

class FtueTest : public gametest::LevelTest {};

TEST_F(FtueTest, ACellWithoutGridDataIsAStageErrorAndLightsNothing) {
    boardtest::Rows rows(11, ".........");
    rows[2] = "#........";
    ASSERT_TRUE(Start(boardtest::StageFromRows(rows, 1)));
    const boardtest::CapturedLog log;
    EXPECT_EQ(logic->ShowFtueLight(0, 2), nullptr);
    EXPECT_EQ(log.Count("配置了FTUE,但是没有设置格子信息"), 1);
}

TEST_F(FtueTest, AHeadlessLevelHasNothingToLightAndSaysSo) {
    ASSERT_TRUE(Start(FullStage(1)));
    const boardtest::CapturedLog log;
    EXPECT_EQ(logic->ShowFtueLight(3, 4), nullptr);
    EXPECT_EQ(logic->GetFtueObj(3, 4), nullptr);
    logic->HideHightLight(3, 4);
    EXPECT_EQ(log.Count("a level without views"), 3);
    // Off the board: nothing, and no view is asked for.
    EXPECT_EQ(logic->GetFtueObj(-1, 4), nullptr);
    EXPECT_EQ(log.Count("a level without views"), 3);
}

}  // namespace
