// The stage file's text form: every stored field through the writer and reader, the layout rules,
// and what the reader refuses.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelTestSupport.h"

namespace {

using leveltest::SmallStage;

// A stage with a value other than the default in every stored field and one record of every kind.
StageData RichStage() {
    // Starts from the shared small fixture, which must already hold drop targets under keys 0 and
    // 1, at least one count record, four collect slots and the cells (1, 1) and (2, 2). The lines
    // below write through those entries without checking them, so shrinking the fixture breaks
    // this helper before any expectation runs.
    StageData s = SmallStage(7);
    s.useIntervalDrop = true;
    s.dropData.target.TryGetValue(0)->colorWeight = {1, 2, 2};
    s.dropData.target.TryGetValue(0)->normalPercent = 80;
    // Appends to a list that already has one entry in the fixture, which is why the round-trip
    // test finds the Bomb at index 1 and not at index 0.
    s.dropData.target.TryGetValue(1)->specialDropConfigs.emplace_back(3, GameElements::Bomb, 2);
    s.dropCount[0] = {GameElements::Bomb, 3};
    s.Type = StageData::StageType::TimeReward;
    s.Difficuty = StageData::StageDifficuty::SuperHard;
    s.Version = 4;
    s.Seed = -17;
    s.TotalStep = 31;
    s.StageDuration = 90;
    s.RewardCoin = 6;
    s.ColorCount = 5;
    s.HoldingStage = s.UsePathDrop = s.CloseSubWeight = s.StartWithoutDrop = true;
    // Index 3 is the last of the four slots a new stage has. Resetting it first leaves the fields
    // not named below at their defaults, whatever the fixture put there.
    s.CollectTargets[3] = {};
    s.CollectTargets[3].target = GameElements::Ice;
    s.CollectTargets[3].targetNum = 12;
    s.ColorWeight.target = {1, 1, 3, 5};
    s.ElementLayerIndex[ToInt(GameElements::Egg)] = 6;
    s.ElementFlyBombScore[ToInt(GameElements::Box)] = 40;
    s.GridSettings.target[4].target = {1, 1, 1, 1, 1};
    s.Datas.target(1, 1)->Grids[8] = {GameElements::Ice, TBlockColor::None, 2};
    // Path is optional and starts out absent, so it has to be created before the next two lines
    // write through it. This is also what makes the writer and reader handle a cell with a path.
    s.Datas.target(2, 2)->Path.emplace();
    s.Datas.target(2, 2)->Path->fromGrids = {19, -1, -1, -1};
    s.Datas.target(2, 2)->Path->toGrid = -1;
    s.PortalMap.target.Add(4, {{2, 2}, {0, 0}, 3});
    s.FruitExitMap = {20};
    s.SpBoxTargets.target.Add(10, {2, 50});

    s.Machines.Records().push_back({});
    s.Machines.Records().back().point = {0, 0};
    s.Machines.Records().back().hp = 2;
    s.JuiceBoxs.Records().emplace_back().point = {1, 1};
    // The reference stays on the new record while its fields are filled in. Finish with it before
    // adding another record to the same list, since growing a list may move its elements.
    auto& palette = s.Palettes.Records().emplace_back();
    palette.point = {2, 0};
    palette.hitColors = {true, false, true, false, false};
    auto& tape = s.BandTapes.Records().emplace_back();
    tape.point = {0, 2};
    tape.growDir = TDirection::EDir_Right;
    tape.coverLength = 2;
    auto& pipe = s.HardPipes.Records().emplace_back();
    pipe.point = {2, 0};
    pipe.growDir = TDirection::EDir_Down;
    pipe.coverLength = 1;
    StageData::BlueBasket basket;
    basket.point = {1, 0};
    basket.hp = 5;
    // Key and position are given separately and must be kept in step by hand. The keys follow x +
    // 9 * y: the basket at (1, 0) has key 1, the crucible at (2, 2) has key 20 and the seed box at
    // (0, 2) has key 18. Cells in Datas are numbered differently, by y + 11 * x.
    s.BlueBaskets.target.Add(1, basket);
    s.FourFlowers.Records().emplace_back().point = {2, 1};
    auto& curtain = s.Curtains.Records().emplace_back();
    curtain.pointStart = {0, 0};
    curtain.pointEnd = {1, 2};
    curtain.collectItem.target = GameElements::Block;
    curtain.collectItem.color = TBlockColor::Color2;
    curtain.collectItem.targetNum = 5;
    auto& grass = s.GrowGrasses.Records().emplace_back();
    grass.point = {1, 2};
    grass.growDir = TDirection::EDir_Up;
    auto& cm = s.ColorMachines.Records().emplace_back();
    cm.point = {0, 1};
    cm.hp = 3;
    // The None between two colours is deliberate data: a reader that skipped it would shift the
    // later colours, and the second text would differ from the first.
    cm.dataColors = {TBlockColor::Color3, TBlockColor::None, TBlockColor::Color5, TBlockColor::Color1};
    s.FruitBoxs.Records().emplace_back().point = {1, 0};
    s.HardMachines.Records().emplace_back().hp = 2;
    auto& neon = s.NeonBoxes.Records().emplace_back();
    neon.hp = 6;
    neon.colorList = {TBlockColor::Color3, TBlockColor::Color5};
    s.IceBoxes.Records().emplace_back().point = {1, 1};
    s.ExplodeBoxs.Records().emplace_back().point = {0, 1};
    s.IceCages.target.Add(3, {GameElements::Block, 2, TBlockColor::Color4});
    s.GlassBoxes = {5, 6};
    s.CupsGroups.Records().emplace_back().cupsList = {{{0, 0}}, {{1, 0}}};
    s.LinkGroups.Records().emplace_back().links = {{2, 2}, {2, 1}};
    auto& rocket = s.Rockets.Records().emplace_back();
    rocket.point = {0, 1};
    rocket.dir = TDirection::EDir_Left;
    rocket.color = TBlockColor::Color2;
    rocket.count = 8;
    s.BowlingBoxs.Records().emplace_back().boxPosition = {1, 1};
    StageData::Crucible crucible;
    crucible.position = {2, 2};
    crucible.m_genPos = {3, 4};
    crucible.m_tempPos = {5};
    s.Crucibles.target.Add(20, crucible);
    s.FukubukuroDatas.target.Add(9, StageData::FukubukuroData({5, 4, 3, 2, 1}));
    StageData::SeedBoxData seed;
    seed.position = {0, 2};
    seed.hp = 2;
    s.SeedBox.target.Add(18, seed);
    s.SoftSweetsBoxData.Records().emplace_back().position = {1, 1};
    s.moleBox.Records().emplace_back().position = {0, 0};
    auto& map = s.treasureMap.Records().emplace_back();
    map.point = {2, 2};
    map.needCollectCount = 3;
    return s;
}

// Reads into a new record and reports a refusal with the reader's own message. It returns a value,
// and the fatal ASSERT macros need a void function, so a failed read does not stop the caller: it
// goes on with the record it gets back.
StageData ReadOrFail(const std::string& text) {
    StageData s(0);
    std::string error;
    EXPECT_TRUE(StageJson::Read(text, s, &error)) << error;
    return s;
}

// Writes the rich stage, reads it back and writes it again. Comparing the two texts covers every
// value at once: one that the reader ignored would come back as its default, and as RichStage
// chose something else, the second text would change.
TEST(StageJsonTest, EveryStoredFieldRoundTrips) {
    const std::string first = StageJson::Write(RichStage());
    const StageData back = ReadOrFail(first);
    EXPECT_EQ(StageJson::Write(back), first);
    // The writer produces JSON that another parser reads, with the keys in file order.
    const auto doc = nlohmann::ordered_json::parse(first);
    EXPECT_EQ(doc.begin().key(), "useIntervalDrop");
    // Stepping back from end() gives the last member, which works as a check only because
    // ordered_json keeps the order of the text. The plain json type sorts its keys.
    EXPECT_EQ((--doc.end()).key(), "MaxGridFlagCount");
    // The number of top-level members. Adding or removing a stored field changes it, and RichStage
    // should then set that field too.
    EXPECT_EQ(doc.size(), 55u);
    // The writer emits compact text, with no space after colons or commas.
    EXPECT_EQ(first.find(' '), std::string::npos);

    // Spot checks that values land where they belong, not only that the text is stable.
    EXPECT_EQ(back.Seed, -17);
    EXPECT_EQ(back.Difficuty, StageData::StageDifficuty::SuperHard);
    EXPECT_EQ(back.Datas.target(1, 1)->Grids[8].hp, 2);
    EXPECT_EQ(back.Datas.target(2, 2)->Path->fromGrids[0], 19);
    EXPECT_EQ(back.BlueBaskets.GetBlock(1, 0)->hp, 5);
    EXPECT_EQ(back.Crucibles.target.TryGetValue(20)->m_genPos, (std::vector<int>{3, 4}));
    EXPECT_EQ(back.Palettes.palettes()[0].hitColors, (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(back.dropData.target.TryGetValue(1)->specialDropConfigs[1].element, GameElements::Bomb);
    EXPECT_EQ(back.treasureMap.mapList()[0].needCollectCount, 3);
    EXPECT_TRUE(back.StartWithoutDrop);
}

// Takes the untouched record through the writer and reader, then an empty object through the
// reader alone. The first shows that defaults survive being written, the second that missing
// members do not disturb them.
TEST(StageJsonTest, FreshStageKeepsItsDefaults) {
    const StageData fresh(3);
    const StageData back = ReadOrFail(StageJson::Write(fresh));
    ASSERT_EQ(back.CollectTargets.size(), 4u);
    for (const auto& t : back.CollectTargets) EXPECT_EQ(t.target, GameElements::None);
    ASSERT_EQ(back.dropCount.size(), 7u);
    EXPECT_EQ(back.ElementLayerIndex, std::vector<int>(62, 0));
    // 9 columns of 11 cells, present even when all of them are holes.
    EXPECT_EQ(back.Datas.values.size(), 99u);
    EXPECT_TRUE(back.Datas.target(4, 4)->IsHole());
    EXPECT_EQ(back.MaxLayerCount, 11);
    EXPECT_EQ(back.StageNum, 3);
    // Covers the fields that have no expectation of their own above.
    EXPECT_EQ(StageJson::Write(back), StageJson::Write(fresh));

    // An empty object leaves everything at the defaults of a new record.
    const StageData empty = ReadOrFail("{}");
    EXPECT_EQ(empty.IceBoxes.Count(), 0);
    EXPECT_EQ(empty.MaxGameElementCount, 62);
}

TEST(StageJsonTest, LayoutRulesOfTheReader) {
    // 99 cells: values[0] holds a block, values[11] a cell of one layer, values[12] no layers.
    std::string cells;
    // Builds the list of 99 cells with a comma before each one but the first. A trailing comma
    // would make the text invalid JSON.
    for (int i = 0; i < 99; ++i) {
        if (i > 0) cells += ",";
        cells += i == 0 ? R"({"Grids": [{"element": 1}]})" : i == 11 ? R"({"Grids": [{}]})"
                                                          : i == 12 ? R"({"Grids": []})" : "{}";
    }
    const StageData s = ReadOrFail(R"({
        "Unknown": {"deep": [1, 2.5e3, "x", null, true]},
        "PortalMap": {"keys": [4, 5, 6], "values": [{"from": {"x": 1, "y": 2}}, {"flag": 1}]},
        "Datas": {"row": 9, "col": 11, "values": [)" + cells + R"(]},
        "GridSettings": {"target": [{"target": [1, 0, 0, 0, 0]}, {"target": [0, 0, 0, 0, 0]}, {"target": []}, null]},
        "Machin\u0065s": {"machines": [{"point": {"x": 3, "y": 4}}]}
    })");
    // Fatal on purpose: the cell lookups below are only meaningful with a full list of 99.
    ASSERT_TRUE(s.Datas.SizeMatches());
    // Pairs up to the shorter list; the extra key is dropped.
    EXPECT_EQ(s.PortalMap.target.Count(), 2);
    EXPECT_EQ(s.PortalMap.target.TryGetValue(4)->from, Position(1, 2));
    // The second portal gives only its flag, so its end point keeps the default.
    EXPECT_EQ(s.PortalMap.target.TryGetValue(5)->to, Position::UnAvailablePos);
    // Cell (x, y) is values[y + 11x]: values[11] is (1, 0), values[12] is (1, 1).
    EXPECT_EQ(s.Datas.target(0, 0)->Grids[0].element, GameElements::Block);
    // One layer with default contents is enough to make a cell. Only the cell whose layer list is
    // empty counts as a hole here.
    EXPECT_FALSE(s.Datas.target(1, 0)->IsHole());
    EXPECT_TRUE(s.Datas.target(1, 1)->IsHole());
    // Only the first entry holds a flag above 0.
    EXPECT_EQ(s.GetValidGridCount(), 1);
    // Escaped key names are matched by their value; a machine without hp starts at its maximum.
    ASSERT_EQ(s.Machines.Count(), 1);
    EXPECT_EQ(s.Machines.machines()[0].hp, 4);
}

// Runs each refused text through the reader and checks three things: the message, the untouched
// record, and whether a reference parser calls the text JSON.
TEST(StageJsonTest, ReaderRefusesTextsThatAreNotStages) {
    // `json`: whether the text is JSON at all (then only its shape is wrong).
    struct Case {
        // The message is searched for errorPart, so a row may quote just the stretch that matters,
        // usually the path to the bad value and the start of the reason.
        const char* text;
        const char* errorPart;
        bool json;
    };
    const Case cases[] = {
        {"", "unexpected end", false},
        {"null", "not a JSON object", true},
        {"[1]", "expected an object", true},
        {R"({"ColorCount": 5)", "unexpected end", false},
        {R"({"ColorCount": 5} x)", "after the end", false},
        {R"({"ColorCount": 5,})", "expected a member name", false},
        {R"({"ColorCount": "5"})", "ColorCount: expected an integer", true},
        {R"({"ColorCount": 5.0})", "ColorCount: expected an integer, found a fraction", true},
        {R"({"ColorCount": 2147483648})", "ColorCount: integer out of range", true},
        {R"({"ColorCount": 012})", "leading zero", false},
        {R"({"UsePathDrop": 1})", "UsePathDrop: expected true or false", true},
        {R"({"CollectTargets": {"targetNum": 1}})", "CollectTargets: expected an array", true},
        {R"({"CollectTargets": [{"targetNum": []}]})", "CollectTargets[0].targetNum: expected an integer", true},
        {R"({"Datas": {"values": [{"Grids": [{"hp": true}]}]}})", "Datas.values[0].Grids[0].hp: expected", true},
        {R"({"PortalMap": {"keys": [3, 4, 3], "values": [{}, {}, {}]}})", "PortalMap.keys[2]: key 3 is listed twice",
         true},
        {R"({"Rockets": {"Rockets": [{"dir": null}]}})", "Rockets.Rockets[0].dir: expected", true},
        {R"({"Unknown": [1, 2})", "expected ',' or ']'", false},
        {"{\"Unknown\": \"\x01\"}", "control character", false},
        {"{\"Unknown\": \"\xC0\xAF\"}", "invalid UTF-8", false},
        {R"({"Unknown": "\ud800"})", "unpaired surrogate", false},
        {R"({"Unknown": tru})", "invalid literal", false},
        {R"({"Unknown": -})", "invalid number", false},
    };
    for (const Case& c : cases) {
        StageData s(5);
        // Marks the record with a value that no row contains. In `{"ColorCount": 5} x` the 5 is
        // read before the fault is met, so the check below fails if the reader stores members
        // before the whole text has been accepted.
        s.ColorCount = 3;
        std::string error;
        EXPECT_FALSE(StageJson::Read(c.text, s, &error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(s.ColorCount, 3) << "a refused text leaves the record unchanged";
        // The reference parser agrees on which texts are JSON.
        EXPECT_EQ(nlohmann::json::accept(c.text), c.json) << c.text;
    }
}

// Pins the nesting limit from both sides: 200 levels of an unknown value must pass and 100000 must
// be refused with an error. A reader that recursed once per bracket without a limit could exhaust
// the call stack on the long text.
TEST(StageJsonTest, DeepUnknownValuesAreBoundedNotRecursed) {
    std::string deep = R"({"Unknown": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    StageData s(0);
    std::string error;
    EXPECT_FALSE(StageJson::Read(deep, s, &error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos);
    const std::string shallow = R"({"Unknown": )" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_TRUE(StageJson::Read(shallow, s, &error)) << error;
}

}  // namespace
