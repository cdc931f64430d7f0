// Loading a stage by number: clamping, the dimension variant and its fall-back, the data upgrade,
// the stage data version, the dimension list and the authoring save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelTestSupport.h"

namespace {

using leveltest::CapturedLog;
using leveltest::SmallStage;

// Adds a way to plant stage files in the fake services of the base fixture. The tests set up
// `services` first and then call the static loader, which reads its input from there.
class StageLoaderTest : public leveltest::LoaderTest {
protected:
    // Takes the record by value, so the caller's copy keeps its number. Where the file is found
    // depends on the two arguments alone, and the text comes from the real writer, so a writer
    // fault shows up in these tests too.
    void Put(int stage, int dimension, StageData s) {
        s.StageNum = 1000;  // the loader overwrites it with the number it loaded
        services.PutStage(stage, dimension, StageJson::Write(s));
    }
};

TEST_F(StageLoaderTest, StageNumberIsClamped) {
    // The released count is the upper bound of the clamp: with 3 stages, a request for 0 loads
    // stage 1 and a request for 9 loads stage 3.
    services.totalStageCount = 3;
    for (int n = 1; n <= 3; ++n) Put(n, 1, SmallStage());

    CapturedLog log;
    auto low = StageData::LoadStage(0);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->StageNum, 1);
    // The logged text says that the stage number is less than 1.
    EXPECT_TRUE(log.Contains("关卡数小于1"));

    auto high = StageData::LoadStage(9);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->StageNum, 3);

    // A released count of 0 still leaves stage 1 to play.
    services.totalStageCount = 0;
    auto none = StageData::LoadStage(2);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->StageNum, 1);
}

// Each row sets the inputs and names the variant that must come out. With nothing else set, bucket
// 0 gives 1 and bucket 1 gives 2. A cloud value of "4" overrides the bucket, but "0" counts as not
// set. The debug value 5 is used in develop mode and ignored outside it, and a debug value of 0
// changes nothing.
TEST_F(StageLoaderTest, DimensionComesFromCloudFlagBucketAndDeveloper) {
    struct Case {
        int bucket;
        const char* cloud;
        bool develop;
        int debug;
        int code;
    };
    const Case cases[] = {
        {0, nullptr, false, 0, 1}, {1, nullptr, false, 0, 2}, {0, "4", false, 0, 4}, {1, "0", false, 0, 2},
        {1, "3", true, 0, 3},      {0, nullptr, true, 5, 5},  {0, nullptr, false, 5, 1},
    };
    // Every variant a row can choose has a file. Otherwise the fall-back to variant 1 would set
    // CurStageDimension to 1 and the second expectation would fail.
    for (int d : {1, 2, 3, 4, 5}) Put(5, d, SmallStage());
    for (const Case& c : cases) {
        services.abUser = c.bucket;
        // Without this, the cloud value of one row would still be set in the next row that has
        // none.
        services.flags.clear();
        if (c.cloud) services.flags["CloudDimension"] = c.cloud;
        services.developMode = c.develop;
        services.debugDimension = c.debug;
        ASSERT_TRUE(StageData::LoadStage(5)) << c.code;
        EXPECT_EQ(StageData::DimensionCode, c.code);
        EXPECT_EQ(StageGlobals::CurStageDimension, c.code);
    }
}

// Bucket 1 chooses variant 2, but only variant 1 has a file. The two globals then differ:
// CurStageDimension tells which file was used, 1, and DimensionCode keeps the choice, 2.
TEST_F(StageLoaderTest, MissingVariantFallsBackToTheFirst) {
    services.abUser = 1;
    Put(5, 1, SmallStage());
    CapturedLog log;
    auto s = StageData::LoadStage(5);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->StageNum, 5);
    EXPECT_EQ(StageGlobals::CurStageDimension, 1);
    EXPECT_EQ(StageData::DimensionCode, 2);
    EXPECT_TRUE(log.Contains("not found Dimension2stage 5file,use default stage"));
    // Falling back is normal operation, so it is logged without raising an error.
    EXPECT_TRUE(log.Errors().empty());

    // No file for variant 1 either.
    services.abUser = 0;
    EXPECT_EQ(StageData::LoadStage(6), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("the stage 6file is null"), std::string::npos);
}

TEST_F(StageLoaderTest, TextThatIsNotAStageGivesNull) {
    // Valid JSON with the wrong type in one member, so the file is found and the refusal comes
    // from the stage reader.
    services.PutStage(2, 1, R"({"ColorCount": "four"})");
    CapturedLog log;
    EXPECT_EQ(StageData::LoadStage(2), nullptr);
    // The error line is the fixed text alone; the reason follows on a trace line.
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string error = log.Errors()[0];
    const std::string fixed = "---Not found StageData:2";
    // Guards the subtraction below. With a shorter line the unsigned difference would wrap around
    // and substr would throw instead of giving a readable failure.
    ASSERT_GE(error.size(), fixed.size());
    // Compares only the tail, so text in front of the fixed message does not matter, but anything
    // added after it fails the test.
    EXPECT_EQ(error.substr(error.size() - fixed.size()), fixed) << error;
    EXPECT_EQ(log.Count("Stage2_1: ColorCount: expected an integer"), 1);
}

// Shrinks a current stage to the older sizes, stores it and loads it again. Old values must keep
// their indexes, and the added places at the end must hold defaults: layer 10, elements 60 and 61,
// and flag 4.
TEST_F(StageLoaderTest, OldLayoutsComeBackUpgraded) {
    StageData old = SmallStage();
    old.MaxLayerCount = 10;
    old.MaxGameElementCount = 60;
    old.MaxGridFlagCount = 4;
    old.ElementLayerIndex.assign(60, 0);
    old.ElementLayerIndex[59] = 7;
    old.ElementFlyBombScore.assign(60, 3);
    for (auto& cell : old.Datas.values) {
        // Holes are skipped because they have no layers, and giving them ten empty ones would turn
        // them into cells.
        if (!cell.IsHole()) cell.Grids.resize(10);
    }
    old.Datas.target(1, 1)->Grids[5] = {GameElements::Block, TBlockColor::Color2, 1};
    // Flags of 4 entries, and a list that stops after cell 10.
    old.GridSettings.target.resize(11);
    for (auto& flags : old.GridSettings.target) {
        // Only entries that hold flags are cut to four values. Empty ones stay empty, as they mark
        // places without flags.
        if (!flags.target.empty()) flags.target = {1, 0, 0, 0};
    }
    Put(1, 1, old);

    auto s = StageData::LoadStage(1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MaxLayerCount, 11);
    EXPECT_EQ(s->MaxGameElementCount, 62);
    EXPECT_EQ(s->MaxGridFlagCount, 5);
    ASSERT_EQ(s->Datas.target(1, 1)->Grids.size(), 11u);
    EXPECT_EQ(s->Datas.target(1, 1)->Grids[5].color, TBlockColor::Color2);
    EXPECT_EQ(s->Datas.target(1, 1)->Grids[10], StageData::GridData{});
    EXPECT_TRUE(s->Datas.target(5, 5)->IsHole());
    ASSERT_EQ(s->ElementLayerIndex.size(), 62u);
    EXPECT_EQ(s->ElementLayerIndex[59], 7);
    EXPECT_EQ(s->ElementFlyBombScore[60], 0);
    EXPECT_EQ(s->ElementFlyBombScore[59], 3);
    // Flag lists are indexed by x + 9 * y, so index 9 is cell (0, 1), the first of the second row.
    // Its four stored values gain a 0 at the end.
    EXPECT_EQ(s->GridSettings.target[9].target, (std::vector<int>{1, 0, 0, 0, 0}));
    // The cells the short list left out read as no flags.
    ASSERT_EQ(s->GridSettings.target.size(), 99u);
    EXPECT_TRUE(s->GridSettings.target[20].target.empty());
    EXPECT_EQ(s->GetValidGridCount(), 5);  // indexes 0, 1, 2, 9 and 10
}

TEST_F(StageLoaderTest, StageVersionIsStoredOnlyWhenItIsAnInteger) {
    CapturedLog log;
    // Relies on the version being back at 0 when the test starts, so a value stored by another
    // test must not carry over.
    EXPECT_EQ(StageData::DataVersion(), 0);
    StageData::LoadStageVersion();
    EXPECT_TRUE(log.Contains("<StageVersion>---[") && log.Contains("]---Can not read StageVersion"));

    // The line break at the end is tolerated. An accepted number goes both to StageData and to the
    // services.
    services.texts["datas/stage:StageVersion"] = "12\n";
    StageData::LoadStageVersion();
    EXPECT_EQ(StageData::DataVersion(), 12);
    EXPECT_EQ(services.dataVer, 12);

    // Digits followed by a letter are refused as a whole, not read as 12 up to the letter. The
    // earlier version stays in force.
    services.texts["datas/stage:StageVersion"] = "12a";
    StageData::LoadStageVersion();
    EXPECT_TRUE(log.Contains("content: 12a"));
    EXPECT_EQ(StageData::DataVersion(), 12);

    services.texts["datas/stage:StageVersion"] = "  \t";
    StageData::LoadStageVersion();
    EXPECT_EQ(log.Count("Can not read StageVersion"), 2);
}

// The two cohorts differ in their start stage, so loading stage 1 joins T1 and leaves T2 out.
// Joining stores a key made of "Dimension" and the tag and sends one event. The cohort's own
// dimension, 3, does not become the loaded variant.
TEST_F(StageLoaderTest, DimensionListDecidesMembershipButNotTheCode) {
    services.flags["StageDimension"] =
        R"({"dimensions":[{"dimension":3,"analyticsTag":"T1","startStage":1,"endStage":10,"install":0,"activeToAll":0},
                          {"dimension":7,"analyticsTag":"T2","startStage":2,"endStage":10,"install":0,"activeToAll":0}]})";
    Put(1, 1, SmallStage());
    CapturedLog log;
    ASSERT_TRUE(StageData::LoadStage(1));
    EXPECT_EQ(StageData::DimensionCode, 1);  // bucket 0 decides
    EXPECT_EQ(services.GetInt("DimensionT1", 0), 1);
    EXPECT_FALSE(services.HasKey("DimensionT2"));  // not at its start stage
    EXPECT_EQ(services.events, std::vector<std::string>{"Stage:Dimension:T1"});
    EXPECT_TRUE(log.Contains("InitDimensions："));

    // Joined once: later loads keep the membership without a second event.
    ASSERT_TRUE(StageData::LoadStage(1));
    EXPECT_EQ(services.events.size(), 1u);

    // Past the end stage the cohort is not active.
    services.store["AvailabeStage"] = 11;
    // Starts as true so that the expectation below proves that IsActive clears it, and not merely
    // that it was left alone.
    bool firstIn = true;
    EXPECT_FALSE(StageData::dimensions.dimensions[0].IsActive(firstIn));
    EXPECT_FALSE(firstIn);
}

// An install value of 0 admits anyone and 1 only new users, while 2 admits the existing user tried
// here. An empty media source or campaign matches everything. A filled one is compared without
// regard to case, so "fb" matches "FB", and when both are filled both must match, which is why
// "spring" against "x" fails.
TEST_F(StageLoaderTest, JoinRulesOfACohort) {
    struct Case {
        int install;
        const char* media;
        const char* campaign;
        bool newUser;
        const char* installMedia;
        const char* installCampaign;
        bool joins;
    };
    const Case cases[] = {
        {0, "", "", false, "", "", true},           {1, "", "", true, "", "", true},
        {1, "", "", false, "", "", false},          {2, "", "", false, "", "", true},
        {0, "fb", "", false, "FB", "", true},       {0, "fb", "", false, "google", "", false},
        {0, "fb", "spring", false, "FB", "x", false}, {0, "", "spring", false, "", "Spring", true},
    };
    for (const Case& c : cases) {
        // All rows use the tag "A", so a membership stored by one row would let the next one in
        // without testing its rules.
        services.store.clear();
        services.versionNewUser = c.newUser;
        services.mediaSource = c.installMedia;
        services.campaign = c.installCampaign;
        Dimensions::DimensionItem item;
        item.analyticsTag = "A";
        item.startStage = 1;
        item.endStage = 5;
        item.install = c.install;
        item.mediaSource = c.media;
        item.campaign = c.campaign;
        bool firstIn = false;
        EXPECT_EQ(item.IsActive(firstIn), c.joins) << c.install << c.media << c.campaign;
        // With the store emptied, being active can only mean having joined in this call, so the
        // two results agree.
        EXPECT_EQ(firstIn, c.joins);
    }
}

TEST_F(StageLoaderTest, BrokenDimensionFlagIsRefusedOnce) {
    services.flags["StageDimension"] = "{not json";
    Put(1, 1, SmallStage());
    CapturedLog log;
    ASSERT_TRUE(StageData::LoadStage(1));
    ASSERT_TRUE(StageData::LoadStage(1));
    // One error for two loads: the first load marks the flag as handled even though its text was
    // refused, and the second does not parse it again.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(StageData::dimensions.dimensions.empty());

    // A blank flag is tried again at the next load.
    StageData::m_dimensionChange = false;
    services.flags["StageDimension"] = "  ";
    StageData::InitDimensions();
    EXPECT_FALSE(StageData::m_dimensionChange);
}

// The result follows the order in which layers are first met and is not sorted. The HardIce cell
// adds no number, so its layer is already in the list by then.
TEST_F(StageLoaderTest, UseLayersListsDefaultLayersOnce) {
    StageData s = SmallStage();
    s.Machines.Records().emplace_back();
    s.Datas.target(0, 0)->Grids[4] = {GameElements::Ice, TBlockColor::None, 1};
    s.Datas.target(1, 0)->Grids[5] = {GameElements::Block, TBlockColor::Color1, 1};
    s.Datas.target(2, 0)->Grids[4] = {GameElements::HardIce, TBlockColor::None, 1};
    // Foam (8) and Machine (7) come from the machine list, then Ice (4) and Block (5) from cells.
    EXPECT_EQ(s.GetUseLayers(), (std::vector<int>{8, 7, 4, 5}));
}

class StageSaveTest : public StageLoaderTest {
protected:
    void SetUp() override {
        StageLoaderTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("level_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name is built from the seed and the test name and can be the same in another
        // run, so leftovers are removed first. The folder itself is not created here: Save has to
        // make it, and the refusal test checks that it stays absent.
        std::filesystem::remove_all(dir);
        services.resDir = dir.string();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        StageLoaderTest::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(StageSaveTest, SavesInDevelopModeAndRaisesTheVersion) {
    services.developMode = true;
    StageData s = SmallStage(12);
    s.Version = 3;
    // The stage number and the argument of Save both shape the path: stage 12 and variant 2 give
    // Dimension2/Stage12_2.txt.
    const std::filesystem::path file = dir / "PrivateStage/Stage/Dimension2/Stage12_2.txt";
    ASSERT_TRUE(s.Save(2));
    EXPECT_EQ(s.Version, 4);
    // Binary mode keeps the bytes as stored, which the check for a byte order mark below depends
    // on.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    StageData back(0);
    ASSERT_TRUE(StageJson::Read(text.str(), back));
    EXPECT_EQ(back.Version, 3);  // the file holds the value from before
    EXPECT_NE(text.str().substr(0, 3), "\xEF\xBB\xBF");

    // Saving again replaces the file.
    ASSERT_TRUE(s.Save(2));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST_F(StageSaveTest, RefusedOutsideDevelopModeAndForFoldersThatEscape) {
    CapturedLog log;
    StageData s = SmallStage(1);
    EXPECT_FALSE(s.Save(1));
    EXPECT_EQ(s.Version, 0);
    EXPECT_FALSE(std::filesystem::exists(dir));

    services.developMode = true;
    // Three unusable folders: an empty one, one that climbs out through "..", and one that ends in
    // a line break.
    for (const std::string& bad : {std::string(), (dir / ".." / "elsewhere").string(), dir.string() + "\n"}) {
        services.resDir = bad;
        EXPECT_FALSE(s.Save(1)) << bad;
    }
    // One error from the save outside develop mode and one for each of the three folders.
    EXPECT_EQ(log.Errors().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "elsewhere"));
}

}  // namespace
