// The tutorial's highlights: a lifted cell's piece and layer views sort above the overlay at
// y x 100 + layer depth + 1000, and go back to their own order.

#include "GameTestSupport.h"

namespace {

using E = GameElements;

// A piece that keeps the sort order it is given, as its view would.
class SortedBlock : public LogicBlock {
public:
    int order = -1;
    void SetSortOrder(int o) override { order = o; }
    void RefreshOrder(int y, int plus) override { order = y * 100 + plus; }
};

class FtueTest : public gametest::LevelTest {};

TEST_F(FtueTest, ALitCellSortsAboveTheOverlayAndGoesBack) {
    StageData s = FullStage(1);
    boardtest::PutLayer(s, 3, 4, E::Box, 1);
    ASSERT_TRUE(Start(s));
    const int boxLayer = Board().GetElementLayerIndex(E::Box);
    // The cell's piece stands in for one with a view for the length of the test.
    SortedBlock sorted;
    sorted.element = E::Block;
    sorted.color = TBlockColor::Color2;
    LogicBlock*& slot = Board().m_blocks[3][4];
    LogicBlock* const original = slot;
    slot = &sorted;
    const SortedBlock* piece = &sorted;

    const GameLogic::FtueObj lit = logic->ShowFtueLight(3, 4);
    EXPECT_EQ(lit.piece, piece);
    EXPECT_EQ(logic->GetFtueObj(3, 4), lit);
    EXPECT_EQ(piece->order, 4 * 100 + GameLogic::GetLayerDepth(Board().BlockLayer()) + 1000);
    EXPECT_EQ(logic->GridSpritesAt(3, 4)->layers[static_cast<std::size_t>(boxLayer)],
              4 * 100 + GameLogic::GetLayerDepth(boxLayer) + 1000);

    logic->HideHightLight(3, 4);
    EXPECT_EQ(piece->order, 400);
    EXPECT_EQ(logic->GridSpritesAt(3, 4)->layers[static_cast<std::size_t>(boxLayer)],
              400 + GameLogic::GetLayerDepth(boxLayer));

    // Without a piece the last layer's view is the object.
    slot = nullptr;
    EXPECT_EQ(logic->ShowFtueLight(3, 4).layer, boxLayer);
    EXPECT_EQ(logic->GetFtueObj(3, 4).layer, boxLayer);
    slot = original;
}

TEST_F(FtueTest, ACellWithoutGridDataIsAStageErrorAndLightsNothing) {
    boardtest::Rows rows(11, ".........");
    rows[2] = "#........";
    ASSERT_TRUE(Start(boardtest::StageFromRows(rows, 1)));
    const boardtest::CapturedLog log;
    EXPECT_FALSE(logic->ShowFtueLight(0, 2));
    EXPECT_EQ(log.Count("配置了FTUE,但是没有设置格子信息"), 1);
}

}  // namespace
