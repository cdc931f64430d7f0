// The text form's lines for neon boxes, four-flowers, soft sweets, the feeders and the cup and
// link groups: read, then written back unchanged.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "level/StageData.h"
#include "tools/stagegen/StageText.h"

namespace {

std::string Grid() {
    std::string grid = "grid\n";
    for (int y = 0; y < 11; ++y) grid += ". . . . . . . . .\n";
    return grid;
}

TEST(StageTextGroupRecordsTest, RecordLinesReadBackUnchanged) {
    const std::string records =
        "neonbox 3 3 hp=9 colors=3,5\nneonbox 0 8 hp=2\nfourflower 4 0 hp=3\nsoftsweets 6 6\n"
        "basket 1 1 hp=3\ncrucible 8 0 hp=2\nseedbox 0 0 hp=1\ncups 2,2 3,2\nlinks 5,1 6,1 7,1\n";
    const std::string text = "stage 1\nsteps 10\ncolors 5\n" + records + Grid();
    StageData s(0);
    std::string error;
    ASSERT_TRUE(StageText::Parse(text, s, &error)) << error;
    ASSERT_EQ(s.NeonBoxes.Count(), 2);
    EXPECT_EQ(s.NeonBoxes.neonBoxs()[0].colorList,
              (std::vector<TBlockColor>{TBlockColor::Color3, TBlockColor::Color5}));
    EXPECT_EQ(s.FourFlowers.fourFlowers()[0].hp, 3);
    EXPECT_EQ(s.SoftSweetsBoxData.softSweets()[0].position, Position(6, 6));
    ASSERT_NE(s.BlueBaskets.GetBlock(1, 1), nullptr);
    EXPECT_EQ(s.Crucibles.GetBlock(8, 0)->hp, 2);
    EXPECT_EQ(s.SeedBox.GetBlock(0, 0)->hp, 1);
    ASSERT_EQ(s.CupsGroups.Count(), 1);
    EXPECT_EQ(s.CupsGroups.cupsGroups()[0].cupsList[1].point, Position(3, 2));
    EXPECT_EQ(s.LinkGroups.Links()[0].links, (std::vector<Position>{{5, 1}, {6, 1}, {7, 1}}));
    std::string written;
    ASSERT_TRUE(StageText::Format(s, written, &error)) << error;
    EXPECT_EQ(written, text);

    const std::pair<const char*, const char*> bad[] = {
        {"links\n", "links takes its cells as X,Y"},
        {"cups 2,2 3\n", "\"3\" must be X,Y"},
        {"basket 1 1\n", "basket needs hp="},
        {"softsweets 1 1 hp=4\n", "softsweets has no field hp"},
        {"neonbox 1 1 hp=3 colors=1,x\n", "\"x\" is not an integer"},
    };
    for (const auto& [line, expected] : bad) {
        StageData t(0);
        EXPECT_FALSE(StageText::Parse(std::string("stage 1\nsteps 10\ncolors 4\n") + line + Grid(), t, &error));
        EXPECT_NE(error.find(std::string("line 4: ") + expected), std::string::npos) << line << " -> " << error;
    }
}

}  // namespace
