// The text form's lines for neon boxes, four-flowers, soft sweets, the feeders, the cup and link
// groups, the lines, curtains, rockets, palettes and treasure maps: read, then written back
// unchanged.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "level/StageData.h"
#include "tools/stagegen/StageText.h"

namespace {

// An empty board in the text form, 11 rows of 9 cells. Both tests put it after the record lines,
// where the writer places it as well.
std::string Grid() {
    std::string grid = "grid\n";
    for (int y = 0; y < 11; ++y) grid += ". . . . . . . . .\n";
    return grid;
}

// Parses a text, checks a few values, and expects the writer to return the same bytes. The record
// lines must therefore stand in the writer's own order and spelling, and an optional field that
// was left out, such as colors= on the second neon box, must not appear in the output.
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
    // Fatal, because a missing basket would mean that the record lines were not stored as
    // positions, and the lookups below dereference such results directly.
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

// Does the same for records with directions, areas and targets. In `curtain 0 0 2 1
// target=Block:2:5` the numbers are the corners (0, 0) and (2, 1), and the target is Block in
// colour 2, five times.
TEST(StageTextGroupRecordsTest, LineAndCollectingRecordLinesReadBackUnchanged) {
    const std::string records =
        "bandtape 2 3 dir=down length=3\nhardpipe 0 10 dir=right length=2\ngrass 8 0 dir=leftdown length=0\n"
        "curtain 0 0 2 1 target=Block:2:5\ncurtain 4 4 4 4 target=Box:0:1\nrocket 1 5 dir=right color=3 count=5\n"
        "rocket 7 0 dir=up color=6 count=1\npalette 4 4 painted=1,2\npalette 6 6\ntreasuremap 3 3 need=3\n";
    const std::string text = "stage 1\nsteps 10\ncolors 5\n" + records + Grid();
    StageData s(0);
    std::string error;
    ASSERT_TRUE(StageText::Parse(text, s, &error)) << error;
    ASSERT_EQ(s.BandTapes.Count(), 1);
    EXPECT_EQ(s.BandTapes.bandTypes()[0].point, Position(2, 3));
    EXPECT_EQ(s.BandTapes.bandTypes()[0].growDir, TDirection::EDir_Down);
    EXPECT_EQ(s.BandTapes.bandTypes()[0].coverLength, 3);
    EXPECT_EQ(s.HardPipes.hardPipes()[0].growDir, TDirection::EDir_Right);
    EXPECT_EQ(s.GrowGrasses.growGrasses()[0].growDir, TDirection::EDir_LeftDown);
    ASSERT_EQ(s.Curtains.Count(), 2);
    const StageData::Curtain& c = s.Curtains.curtains()[0];
    EXPECT_EQ(c.pointEnd, Position(2, 1));
    EXPECT_EQ(c.collectItem.target, GameElements::Block);
    EXPECT_EQ(c.collectItem.color, TBlockColor::Color2);
    EXPECT_EQ(c.collectItem.targetNum, 5);
    const StageData::Rocket& r = s.Rockets.Rockets()[0];
    EXPECT_EQ(r.dir, TDirection::EDir_Right);
    EXPECT_EQ(r.color, TBlockColor::Color3);
    EXPECT_EQ(r.count, 5);
    // Painted wells are numbered from 1 and stored from index 0, so painted=1,2 sets the first two
    // of five entries. A palette without the field has all five unset and is written back without
    // it.
    EXPECT_EQ(s.Palettes.palettes()[0].hitColors, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(s.Palettes.palettes()[1].hitColors, std::vector<bool>(5, false));
    EXPECT_EQ(s.treasureMap.mapList()[0].needCollectCount, 3);
    std::string written;
    ASSERT_TRUE(StageText::Format(s, written, &error)) << error;
    EXPECT_EQ(written, text);

    // The curtain rows show how words are assigned. With one number missing, `target=` lands in
    // the place of Y1 and is reported as not being an integer. With too few words in total, the
    // message lists the expected form instead.
    const std::pair<const char*, const char*> bad[] = {
        {"bandtape 1 1 length=2\n", "bandtape needs dir="},
        {"grass 1 1 dir=sideways length=1\n", "\"sideways\" is not a direction"},
        {"hardpipe 1 1 dir=up length=1 hp=2\n", "hardpipe has no field hp"},
        {"curtain 0 0 1 target=Block:1:2\n", "\"target=Block:1:2\" is not an integer"},
        {"curtain 0 0 1\n", "curtain takes X0 Y0 X1 Y1 and target="},
        {"curtain 0 0 1 1\n", "curtain needs target="},
        {"curtain 0 0 1 1 target=Block:2\n", "\"Block:2\" must be Name and 2 numbers"},
        {"rocket 1 1 dir=up color=2\n", "rocket needs count="},
        {"palette 1 1 painted=6\n", "a palette's wells are colours 1 to 5, not 6"},
        {"treasuremap 1 1\n", "treasuremap needs need="},
    };
    for (const auto& [line, expected] : bad) {
        StageData t(0);
        EXPECT_FALSE(StageText::Parse(std::string("stage 1\nsteps 10\ncolors 4\n") + line + Grid(), t, &error));
        EXPECT_NE(error.find(std::string("line 4: ") + expected), std::string::npos) << line << " -> " << error;
    }

    // A stored line whose direction has no word cannot be written.
    s.BandTapes.bandTypes()[0].growDir = static_cast<TDirection>(9);
    // The same record was written successfully above, so the changed direction is the only
    // possible cause of the refusal, and the error must name that field.
    EXPECT_FALSE(StageText::Format(s, written, &error));
    EXPECT_NE(error.find("growDir"), std::string::npos) << error;
}

}  // namespace
