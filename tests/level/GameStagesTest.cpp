// The game's own stages: each source in the text form turns into exactly the stage file the game
// ships, the file reads back into the same text, and the loader accepts it as a plain stage with
// refill on every column.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "LevelTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/stagegen/StageText.h"

namespace {

// The build supplies this path as a macro, so the tests find the assets whatever directory they
// are started from.
std::filesystem::path SourceDir() {
    return std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR);
}

// Binary mode keeps line endings as stored, which the byte comparisons below need. A file that
// cannot be opened gives an empty string and no error, so callers that depend on the file check
// for that.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

constexpr int kStageCount = 48;
// Stages 1 to 20 are plain; 21 to 29 each introduce one 2 x 2 obstacle kind and 30 mixes them;
// 31 to 45 each introduce one kind of the cup and link groups, the neon box, the four-flower,
// the blue basket, the seed box, soft sweets, band tape, hard pipe, grass, the curtain, the
// rocket, the palette, the crucible and the treasure map. 46 is hard, 47 super-hard, and 48 is
// played against the clock.
constexpr int kPlainStageCount = 20;
// The end constants are inclusive, and each group begins one stage after the previous end: squares
// cover 21 to 30 and single kinds 31 to 45.
constexpr int kSquareStageEnd = 30;
constexpr int kKindStageEnd = 45;

class GameStagesTest : public leveltest::LoaderTest {};

TEST_F(GameStagesTest, TextSourcesAndStageFilesAgree) {
    for (int n = 1; n <= kStageCount; ++n) {
        // The number is followed by dimension 1, as in stage7_1; source and stage file share the
        // name and differ in folder and extension.
        const std::string name = "stage" + std::to_string(n) + "_1";
        const std::string source = ReadFile(SourceDir() / "assets/stagesrc" / (name + ".txt"));
        const std::string file = ReadFile(SourceDir() / "assets/bundles/datas/stage" / (name + ".json"));
        // A missing file reads as empty, so stop here with the stage name before the parser
        // reports something less clear.
        ASSERT_FALSE(source.empty()) << name;
        ASSERT_FALSE(file.empty()) << name;

        StageData fromText(0);
        std::string error;
        ASSERT_TRUE(StageText::Parse(source, fromText, &error)) << name << ": " << error;
        // The strings are compared whole, so a change in the writer's spacing or field order fails
        // too and means the shipped files have to be generated again.
        EXPECT_EQ(StageJson::Write(fromText), file) << name;

        // The way back starts from the shipped file in a new record, not from fromText, so
        // anything the stage file does not carry is lost here and shows up as a text difference.
        StageData fromFile(0);
        ASSERT_TRUE(StageJson::Read(file, fromFile, &error)) << name << ": " << error;
        std::string text;
        ASSERT_TRUE(StageText::Format(fromFile, text, &error)) << name << ": " << error;
        EXPECT_EQ(text, source) << name;
    }
}

// The stagegen program itself: "all" turns the sources into the shipped files byte for byte, and
// "read" turns each shipped file back into its source.
TEST_F(GameStagesTest, StagegenProgramWritesAndReadsBackEveryStage) {
    // The program has to be built before this test runs; the check below stops with its path
    // instead of letting each command fail.
    const std::filesystem::path tool = std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/stagegen/stagegen";
    ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    test_support::TempDir dir("level-stagegen");
    // Runs the tool through the shell and returns the status from std::system, where 0 means
    // success. Both output streams are discarded, so a failure shows only as a status.
    const auto run = [&](const std::string& args) {
        const std::string command = "\"" + tool.string() + "\" " + args + " >/dev/null 2>&1";
        return std::system(command.c_str());
    };
    // Quotes keep a path with spaces together as one argument.
    const auto quoted = [](const std::filesystem::path& p) { return "\"" + p.string() + "\""; };

    // One call writes all the stages into the temporary folder. It must succeed, since the loop
    // reads those files.
    ASSERT_EQ(run("all " + quoted(SourceDir() / "assets/stagesrc") + " " + quoted(dir.Path())), 0);
    for (int n = 1; n <= kStageCount; ++n) {
        const std::string name = "stage" + std::to_string(n) + "_1";
        const std::filesystem::path written = dir.Path() / (name + ".json");
        EXPECT_EQ(ReadFile(written), ReadFile(SourceDir() / "assets/bundles/datas/stage" / (name + ".json"))) << name;

        const std::filesystem::path back = dir.Path() / (name + ".txt");
        // Reads the file just written and puts the text beside it, so the asset folders are not
        // touched.
        ASSERT_EQ(run("read " + quoted(written) + " " + quoted(back)), 0) << name;
        EXPECT_EQ(ReadFile(back), ReadFile(SourceDir() / "assets/stagesrc" / (name + ".txt"))) << name;
    }

    // A source the loader would refuse is not written.
    const std::filesystem::path bad = dir.Path() / "bad.txt";
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the tool starts. The lambda supplies a full grid of 11 rows with 9 cells.
    std::ofstream(bad) << "stage 1\nsteps 10\ncolors 0\ngrid\n" << [] {
        std::string rows;
        for (int y = 0; y < 11; ++y) rows += ". . . . . . . . .\n";
        return rows;
    }();
    EXPECT_NE(run("write " + quoted(bad) + " " + quoted(dir.Path() / "bad.json")), 0);
    // A failing status alone is not enough: no output file may be left behind that could pass for
    // a valid stage.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "bad.json"));
}

TEST_F(GameStagesTest, LoaderAcceptsEveryStageAsAPlainStageWithRefill) {
    FolderStageServices folder((SourceDir() / "assets/bundles").string());
    folder.totalStageCount = kStageCount;
    // Replaces the fixture's in-memory services so that LoadStage reads the real assets. The
    // object is local, so the fixture's own services are put back before the test ends.
    StageServices::SetCurrent(&folder);
    // Collects log lines over all the stage loads; the check for errors comes before the load that
    // is meant to fail.
    leveltest::CapturedLog log;
    // Carried from stage to stage so that neither the steps nor the summed target may drop as the
    // plain stages go on.
    int previousSteps = 0;
    int previousTarget = 0;
    for (int n = 1; n <= kPlainStageCount; ++n) {
        auto s = StageData::LoadStage(n);
        ASSERT_TRUE(s) << n;
        EXPECT_EQ(s->StageNum, n);
        EXPECT_EQ(s->Type, StageData::StageType::Normal);
        EXPECT_EQ(s->GetUseLayers(), std::vector<int>{}) << "plain stages carry no obstacles";

        // Every column with board cells has a birth cell on its top cell that drops plain blocks.
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            // Walks down from the top, skips holes and checks the first board cell, then leaves
            // the column. A column made only of holes has nothing to check.
            for (int y = 0; y < StageLayout::BlockCountY; ++y) {
                if (s->Datas.target(x, y)->IsHole()) continue;
                // Drop data is keyed by cell index, and a cell without an entry gives null.
                auto* drop = s->dropData.target.TryGetValue(Position::ToInt(x, y));
                ASSERT_NE(drop, nullptr) << "stage " << n << " column " << x;
                ASSERT_NE(drop->GetNormalDropConfig(), nullptr);
                // Asking again is harmless here, because a Block config is not used up by earlier
                // calls.
                EXPECT_EQ(drop->GetNormalDropConfig()->element, GameElements::Block);
                break;
            }
        }
        int target = 0;
        for (const auto& t : s->CollectTargets) target += t.targetNum;
        EXPECT_GE(s->TotalStep, previousSteps) << n;
        EXPECT_GE(target, previousTarget) << n;
        // At most 1.6 collected pieces needed per step keeps every stage winnable by plain play.
        EXPECT_LE(target * 10, s->TotalStep * 16) << n;
        previousSteps = s->TotalStep;
        previousTarget = target;
    }
    for (int n = kPlainStageCount + 1; n <= kSquareStageEnd; ++n) {
        auto s = StageData::LoadStage(n);
        ASSERT_TRUE(s) << n;
        // Sums the records of nine kinds, one for each of the stages 21 to 29. Only the total is
        // checked, so this does not show which kind a stage holds.
        const int records = s->Machines.Count() + s->HardMachines.Count() + s->IceBoxes.Count() + s->JuiceBoxs.Count() +
                            s->FruitBoxs.Count() + s->ColorMachines.Count() + s->ExplodeBoxs.Count() +
                            s->BowlingBoxs.Count() + s->moleBox.Count();
        EXPECT_EQ(records, n == kSquareStageEnd ? 6 : 1) << n;
    }
    // Each later stage introduces one kind, in this order.
    for (int n = kSquareStageEnd + 1; n <= kKindStageEnd; ++n) {
        auto s = StageData::LoadStage(n);
        ASSERT_TRUE(s) << n;
        // The position in this list is the stage order: index 0 belongs to stage 31 and index 14
        // to stage 45. Moving an entry without moving its stage breaks the check below.
        const int counts[] = {s->CupsGroups.Count(),  s->LinkGroups.Count(),   s->NeonBoxes.Count(),
                              s->FourFlowers.Count(), s->BlueBaskets.Count(),  s->SeedBox.Count(),
                              s->SoftSweetsBoxData.Count(), s->BandTapes.Count(), s->HardPipes.Count(),
                              s->GrowGrasses.Count(), s->Curtains.Count(),     s->Rockets.Count(),
                              s->Palettes.Count(),    s->Crucibles.Count(),    s->treasureMap.Count()};
        // Ties the list to the stage range, 45 - 30 = 15, so a new single-kind stage does not
        // compile until its count is added.
        static_assert(std::size(counts) == kKindStageEnd - kSquareStageEnd);
        // Exactly one kind may be present. For stage 33 the expected index is 33 - 30 - 1 = 2, the
        // neon boxes, and the other counts must be zero.
        for (std::size_t k = 0; k < std::size(counts); ++k)
            EXPECT_EQ(counts[k] > 0, static_cast<int>(k) == n - kSquareStageEnd - 1) << n << " kind " << k;
    }
    // The stages that show the difficulty skins and the clock.
    struct Shown {
        int stage;
        StageData::StageDifficuty difficulty;
        StageData::StageType type;
    };
    const Shown shown[] = {{46, StageData::StageDifficuty::Hard, StageData::StageType::Normal},
                           {47, StageData::StageDifficuty::SuperHard, StageData::StageType::Normal},
                           {48, StageData::StageDifficuty::Normal, StageData::StageType::TimeReward}};
    for (const Shown& want : shown) {
        auto s = StageData::LoadStage(want.stage);
        ASSERT_TRUE(s) << want.stage;
        EXPECT_EQ(s->Difficuty, want.difficulty) << want.stage;
        EXPECT_EQ(s->Type, want.type) << want.stage;
        // A duration is required only of the stage played against the clock.
        if (want.type == StageData::StageType::TimeReward) {
            EXPECT_GT(s->StageDuration, 0);
        }
    }
    EXPECT_TRUE(log.Errors().empty());

    FolderStageServices missing((SourceDir() / "assets/bundles").string());
    // The total is raised to 49 so that the number itself is within the count, while the shipped
    // stages end at 48. The load must then answer with null.
    missing.totalStageCount = kStageCount + 1;
    StageServices::SetCurrent(&missing);
    EXPECT_EQ(StageData::LoadStage(kStageCount + 1), nullptr);
    // Both folder objects go out of scope after this, so the global pointer must not keep pointing
    // at one of them.
    StageServices::SetCurrent(&services);
}

TEST_F(GameStagesTest, StageVersionAssetIsAnInteger) {
    FolderStageServices folder((SourceDir() / "assets/bundles").string());
    StageServices::SetCurrent(&folder);
    // The version has to be loaded before DataVersion is read, and the value comes from the asset
    // folder installed above.
    StageData::LoadStageVersion();
    EXPECT_EQ(StageData::DataVersion(), 1);
    StageServices::SetCurrent(&services);
}

TEST(StageTextTest, MalformedSourcesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const std::string grid = "grid\n" + [] {
        std::string rows;
        for (int y = 0; y < 11; ++y) rows += ". . . . . . . . .\n";
        return rows;
    }();
    const std::string head = "stage 1\nsteps 10\ncolors 4\n";
    // Each message is matched as a part of the error, since most carry a line number or further
    // text around it. The first case has no line number because it concerns lines that are absent.
    const Case cases[] = {
        {"steps 10\ncolors 4\n", "the lines stage, steps and colors are required"},
        {"stage x\n", "line 1: \"x\" is not an integer"},
        {"stage 1\nbogus 3\n", "line 2: unknown line \"bogus\""},
        {"stage 1\ntargets Blok:1:3\n", "line 2: \"Blok\" is not an element name"},
        {"stage 1\ndrop a Block:1\n", "must be Name and 2 numbers"},
        {"stage 1\ngrid\n. .\n", "line 3: a grid row has 9 cell codes"},
    };
    for (const Case& c : cases) {
        StageData s(0);
        std::string error;
        EXPECT_FALSE(StageText::Parse(c.text, s, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    StageData s(0);
    std::string error;
    // The rule is well formed, but no cell refers to it with ^a, and an unused rule is refused
    // rather than dropped silently.
    std::string bad = head + "drop a Block:1:0\n" + grid;
    EXPECT_FALSE(StageText::Parse(bad, s, &error));
    EXPECT_NE(error.find("drop rule a is not used"), std::string::npos) << error;
    bad = head + grid;
    // The first match is the start of the grid, as the header has no dots, so only cell (0,0)
    // changes. Two Ice entries then compete for layer 4, which holds one element.
    bad.replace(bad.find(". . ."), 1, ".+Ice+Ice:2");
    EXPECT_FALSE(StageText::Parse(bad, s, &error));
    EXPECT_NE(error.find("two elements in layer 4"), std::string::npos) << error;

    // The form carries cell layers, flags and drop rules; other obstacle records are refused by name.
    std::string good = head + "drop a Block:1:0 Bomb:1:2 colors 1 2 percent 40\n" + grid;
    // One cell with everything: colour 3 in layer 5, flags x and f, drop rule a, Ice with 2 in
    // layer 4, and Box with 3 and colour 1 in layer 6.
    good.replace(good.find(". . ."), 1, "3~xf^a+Ice:2+Box:3:1");
    ASSERT_TRUE(StageText::Parse(good, s, &error)) << error;
    const auto& cell = *s.Datas.target(0, 0);
    EXPECT_EQ(cell.Grids[5].color, TBlockColor::Color3);
    EXPECT_EQ(cell.Grids[4], (StageData::GridData{GameElements::Ice, TBlockColor::None, 2}));
    // Box:3:1 puts its first number in the last field and its second in the colour.
    EXPECT_EQ(cell.Grids[6], (StageData::GridData{GameElements::Box, TBlockColor::Color1, 3}));
    // The two flag letters each set one entry to 1, and the entries for flags not given stay 0.
    EXPECT_EQ(s.GridSettings.target[0].target, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(s.dropData.target.TryGetValue(0)->normalPercent, 40);
    std::string text;
    ASSERT_TRUE(StageText::Format(s, text, &error)) << error;
    StageData again(0);
    ASSERT_TRUE(StageText::Parse(text, again, &error)) << error;
    // Both records are compared through their stage file text, which covers all that the writer
    // puts out.
    EXPECT_EQ(StageJson::Write(again), StageJson::Write(s));

    // A record kind the text form cannot express makes Format fail by name, so a stage never loses
    // obstacles unnoticed on its way to text.
    s.GlassBoxes.push_back(0);
    EXPECT_FALSE(StageText::Format(s, text, &error));
    EXPECT_NE(error.find("GlassBoxes cannot be written"), std::string::npos);
}

TEST(StageTextTest, SquareObstacleRecordsAndFruitExitsReadBackUnchanged) {
    std::string grid = "grid\n";
    for (int y = 0; y < 11; ++y) grid += ". . . . . . . . .\n";
    // Format's result is compared with this text as a whole, so the lines must stand in the order
    // Format writes them. The machines at (3,4) and (4,4) overlap, yet both records are kept.
    const std::string records =
        "icebox 0 0 hp=2\nmachine 3 4 hp=4\nmachine 4 4 hp=1\nexplodebox 6 0\ncolormachine 3 0 hp=2 colors=3,0,5,1\n"
        "fruitbox 0 7 hp=5\nhardmachine 2 2 hp=3\nbowlingbox 6 8 hp=7\njuicebox 0 4 hp=10\nmolebox 7 4 hp=2\n"
        "fruitexits 94 95\n";
    const std::string text = "stage 1\nsteps 10\ncolors 4\n" + records + grid;
    StageData s(0);
    std::string error;
    ASSERT_TRUE(StageText::Parse(text, s, &error)) << error;
    ASSERT_EQ(s.Machines.Count(), 2);
    EXPECT_EQ(s.Machines.machines()[1].hp, 1);
    // Colour 0 in the list becomes None and keeps its place, so the order of the four entries is
    // unchanged.
    EXPECT_EQ(s.ColorMachines.colorMachines()[0].dataColors,
              (std::vector<TBlockColor>{TBlockColor::Color3, TBlockColor::None, TBlockColor::Color5, TBlockColor::Color1}));
    EXPECT_EQ(s.BowlingBoxs.Bowlings()[0].boxPosition, Position(6, 8));
    EXPECT_EQ(s.moleBox.moleBoxs()[0].position, Position(7, 4));
    // Exits are cell indexes: 94 = 10 * 9 + 4 and 95 are neighbours in the bottom row.
    EXPECT_EQ(s.FruitExitMap, (std::vector<int>{94, 95}));
    std::string written;
    ASSERT_TRUE(StageText::Format(s, written, &error)) << error;
    EXPECT_EQ(written, text);

    const std::pair<const char*, const char*> bad[] = {
        {"machine 1 1\n", "machine needs hp="},
        {"machine 1 x hp=2\n", "\"x\" is not an integer"},
        {"explodebox 1 1 hp=2\n", "explodebox has no field hp"},
        {"juicebox 1 1 hp=2 door=1\n", "juicebox has no field door"},
        {"molebox 1 1 hp\n", "\"hp\" must be name=value"},
        {"colormachine 1 1 hp=2 colors=1,a\n", "\"a\" is not an integer"},
    };
    for (const auto& [line, expected] : bad) {
        // A new record for each case keeps whatever a failed parse left behind out of the next
        // one.
        StageData t(0);
        EXPECT_FALSE(StageText::Parse(std::string("stage 1\nsteps 10\ncolors 4\n") + line + grid, t, &error));
        EXPECT_NE(error.find(std::string("line 4: ") + expected), std::string::npos) << line << " -> " << error;
    }
}

}  // namespace
