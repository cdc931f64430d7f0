// The animation tables: reading, linking, lookups, time queries, emptiness, and bad tables.

#include <gtest/gtest.h>

#include "PresentationTestSupport.h"
#include "presentation/agile/AgileDB.h"
#include "presentation/agile/BezierUtils.h"

namespace presentation_test {
namespace {

// Tests the animation database against small JSON tables held in memory, and the curve helpers
// against points worked out by hand. A step in the Agile table names an id, and flags such as
// usePos tell which kinds of record are linked to it by that id. Tests of the shared database
// install their tables first and then ask for the instance; tests of bad input build a database of
// their own and count the logged lines.
Tables SampleTables() {
    Tables t;
    t.texts["TweenerPos"] = R"({"values": [
        {"id": "drop", "duration": 1, "posType": 0, "from": {"x": 0, "y": 100, "z": 0}},
        {"id": "still", "duration": 1, "posType": 0},
        {"id": "target", "duration": 1, "posType": 1}]})";
    t.texts["TweenerScale"] = R"({"values": [{"id": "grow", "duration": 0.5, "dely": 0.25,
        "from": {"x": 0, "y": 0, "z": 0}, "to": {"x": 1, "y": 1, "z": 1}}]})";
    // The id drop has a position record of duration 1 and this alpha record of duration 3, so the
    // longest play time of that step must be 3.
    t.texts["TweenerAlpha"] = R"({"values": [{"id": "glow", "type": 1, "dely": 0.5, "duration": 2, "from": 0, "to": 1},
        {"id": "drop", "duration": 3, "from": 1, "to": 0}]})";
    t.texts["TweenerColor"] = R"({"values": [{"id": "white", "duration": 1},
        {"id": "fade", "duration": 1, "to": {"r": 1, "g": 1, "b": 1, "a": 0.5}}]})";
    t.texts["WindowSchema"] = R"({"values": [{"objectId": "S1", "Show": "in", "ShowSubs": [{"objectId": "title", "agile": "in"}]},
        {"objectId": "S1", "Show": "second"}]})";
    t.texts["Agile"] = R"({"values": [
        {"Name": "in", "Id": "A1", "datas": [{"name": "drop", "usePos": true, "useAlpha": true}, {"name": "grow", "useScale": true}]},
        {"Name": "again", "datas": [{"name": "drop", "usePos": true}]},
        {"Name": "loop", "datas": [{"name": "glow", "useAlpha": true}]},
        {"Name": "scaleOnly", "datas": [{"name": "missing", "useScale": true}]}]})";
    return t;
}

// The database is shared by the whole process and a second load is ignored, so without the reset
// in TearDown a test would go on seeing the tables of the one before it.
class AgileDBTest : public ::testing::Test {
protected:
    void TearDown() override { AgileDB::ResetForTests(); }
};

TEST_F(AgileDBTest, LoadsLinksAndLooksUp) {
    SampleTables().Install();
    AgileDB* db = AgileDB::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(AgileDBRuntime::Instance(), db);
    const Agile* in = db->GetAgile("in");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->datas.size(), 2u);
    EXPECT_EQ(in->datas[0].posData->from.y, 100.0f);
    EXPECT_EQ(in->datas[0].alphaData->to, 0.0f);
    // The step neither sets useScale nor has a scale record, so the link is null and has to be
    // tested before use.
    EXPECT_EQ(in->datas[0].scaleData, nullptr);
    // Steps of one name share their records.
    EXPECT_EQ(db->GetAgile("again")->datas[0].posData, in->datas[0].posData);
    // GetData points at the step inside the agile's own list, not at a copy, and gives null for a
    // name that is not there.
    EXPECT_EQ(in->GetData("grow"), &in->datas[1]);
    EXPECT_EQ(in->GetData("none"), nullptr);
    for (const char* name : {"", "   ", "In", "unknown"}) {
        EXPECT_EQ(db->GetAgile(name), nullptr) << name;
        EXPECT_FALSE(db->Contains(name)) << name;
    }
    EXPECT_TRUE(db->Contains("loop"));
    // The first schema of an id wins.
    ASSERT_NE(db->GetWindowSchema("S1"), nullptr);
    EXPECT_EQ(db->GetWindowSchema("S1")->Show, "in");
    EXPECT_EQ(db->GetWindowSchema("S1")->ShowSubs.size(), 1u);
    EXPECT_EQ(db->GetWindowSchema("S2"), nullptr);
    // Absent curves are the default linear curve.
    EXPECT_EQ(in->datas[0].posData->curve.length(), 2);
    EXPECT_FLOAT_EQ(in->datas[0].posData->curve.Evaluate(0.25f), 0.25f);
}

TEST_F(AgileDBTest, TimeQueriesValidAndCanPlay) {
    SampleTables().Install();
    AgileDB* db = AgileDB::Instance();
    const AgileData& loop = db->GetAgile("loop")->datas[0];
    // The step waits 0.5 and then runs for 2. With true the answer equals the delay, 0.5; with
    // false it is 0.5 + 2 = 2.5.
    EXPECT_FLOAT_EQ(loop.GetMaxTime(true), 0.5f);
    EXPECT_FLOAT_EQ(loop.GetMaxTime(false), 2.5f);
    EXPECT_FLOAT_EQ(loop.GetMaxPlayTime(), 2.0f);
    EXPECT_FLOAT_EQ(loop.GetMaxDelyTime(), 0.5f);
    const AgileData& first = db->GetAgile("in")->datas[0];
    EXPECT_FLOAT_EQ(first.GetMaxPlayTime(), 3.0f);
    EXPECT_FLOAT_EQ(db->GetAgile("in")->datas[1].GetMaxTime(), 0.75f);
    // A scale step without a scale record and without a position record is still valid.
    const AgileData& scaleOnly = db->GetAgile("scaleOnly")->datas[0];
    EXPECT_TRUE(scaleOnly.Valid());
    // Valid therefore does not promise that there is a scale to play; CanPlayScale has to be
    // asked.
    EXPECT_FALSE(scaleOnly.CanPlayScale());
    AgileData none;
    EXPECT_FALSE(none.Valid());
    EXPECT_TRUE(first.CanPlayPos());
    EXPECT_FALSE(first.CanPlayScale());
}

// A record is empty when its duration is 0 or its start and end are alike. MoveToTarget counts as
// a movement although from and to are equal, but a duration of 0 outweighs even that.
TEST(AgileRecordTest, IsEmptyRules) {
    TweenerData_Pos pos;
    pos.duration = 1;
    EXPECT_TRUE(pos.IsEmpty());
    pos.posType = MoveType::MoveToTarget;
    EXPECT_FALSE(pos.IsEmpty());
    pos.duration = 0;
    EXPECT_TRUE(pos.IsEmpty());
    TweenerData_Color color;
    color.duration = 1;
    EXPECT_TRUE(color.IsEmpty());
    color.to = engine::Color{1, 1, 1, 0.5f};
    EXPECT_FALSE(color.IsEmpty());
    TweenerData_Alpha alpha;
    alpha.duration = 1;
    EXPECT_TRUE(alpha.IsEmpty());
    alpha.to = 1;
    EXPECT_FALSE(alpha.IsEmpty());
    EXPECT_TRUE(TweenerData().IsEmpty());
}

// A load while a database exists changes nothing: the old one is neither replaced nor added to.
TEST_F(AgileDBTest, SecondLoadKeepsTheDatabase) {
    SampleTables().Install();
    AgileDB* db = AgileDB::Instance();
    Tables other;
    other.texts["Agile"] = R"({"values": [{"Name": "x", "datas": []}]})";
    AgileDB::Load(other.Source());
    EXPECT_EQ(AgileDB::Instance(), db);
    EXPECT_TRUE(db->Contains("in"));
    EXPECT_FALSE(db->Contains("x"));
}

TEST_F(AgileDBTest, BadTablesLoadAsEmptyWithOneLineEach) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "is blank"},
        {"{not json", "is not JSON"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"other": []})", "has no \"values\" array"},
        {R"({"values": 3})", "has no \"values\" array"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        Tables t = SampleTables();
        t.texts["TweenerPos"] = c.text;
        // Build hands back a database owned by the caller, apart from the shared instance.
        std::unique_ptr<AgileDB> db = AgileDB::Build(t.Source());
        EXPECT_TRUE(db->posList().empty()) << c.text;
        EXPECT_EQ(db->faults().size(), 1u) << c.text;
        EXPECT_EQ(log.Count(c.fault), 1) << c.text;
        EXPECT_EQ(log.Count("\"TweenerPos\""), 1) << c.text;
        // The other tables still load.
        EXPECT_TRUE(db->Contains("in")) << c.text;
        EXPECT_EQ(db->GetAgile("in")->datas[0].alphaData->duration, 3.0f) << c.text;
    }
    // A missing asset.
    CapturedLog log;
    // A source that finds nothing for any name. Seven tables are asked for, one more than
    // SampleTables fills, and each gives one fault and one line.
    std::unique_ptr<AgileDB> db = AgileDB::Build([](std::string_view) { return std::optional<std::string>(); });
    EXPECT_EQ(db->faults().size(), 7u);
    EXPECT_EQ(log.Count("is missing"), 7);
}

TEST_F(AgileDBTest, BadRecordsAreSkippedAndRepeatsKeepTheFirst) {
    CapturedLog log;
    Tables t;
    // The log numbers records from 0, so b is 1, the bare 7 is 2 and c is 4. What sinks c is its
    // from, a number where an object is needed; its negative times alone would be read as 0, as
    // the end of this test shows.
    t.texts["TweenerPos"] = R"({"values": [
        {"id": "a", "duration": 1},
        {"id": "b", "duration": "long"},
        7,
        {"id": "a", "duration": 2},
        {"id": "c", "duration": -3, "dely": -1, "from": 5}]})";
    // 1e20 is more than even a 64-bit integer can hold, so y is refused as a whole.
    t.texts["Agile"] = R"({"values": [{"Name": "x", "datas": [{"name": "a"}]}, {"Name": "x"},
        {"Name": "y", "datas": [{"name": "a", "startTriggerCount": 1e20}]}]})";
    std::unique_ptr<AgileDB> db = AgileDB::Build(t.Source());
    ASSERT_EQ(db->posList().size(), 2u);  // a and the repeated a; b, 7 and c are refused
    EXPECT_EQ(log.Count("\"TweenerPos\": record 1 is skipped"), 1);
    EXPECT_EQ(log.Count("\"TweenerPos\": record 2 is skipped"), 1);
    EXPECT_EQ(log.Count("\"TweenerPos\": record 4 is skipped"), 1);
    EXPECT_EQ(log.Count("the id \"a\" is repeated"), 1);
    EXPECT_EQ(db->GetAgile("x")->datas.size(), 1u);
    // The repeated a stays in the list, but links go to the first one, with duration 1.
    EXPECT_EQ(db->GetAgile("x")->datas[0].posData->duration, 1.0f);
    EXPECT_EQ(log.Count("the Name \"x\" is repeated"), 1);
    EXPECT_FALSE(db->Contains("y"));
    EXPECT_EQ(log.Count("\"Agile\": record 2 is skipped"), 1);
    // Negative durations and delays read as 0.
    Tables n;
    n.texts["TweenerPos"] = R"({"values": [{"id": "c", "duration": -3, "dely": -1}]})";
    db = AgileDB::Build(n.Source());
    ASSERT_EQ(db->posList().size(), 1u);
    EXPECT_EQ(db->posList()[0].duration, 0.0f);
    EXPECT_EQ(db->posList()[0].dely, 0.0f);
}

TEST(BezierUtilsTest, CurvePoints) {
    using engine::Vector3;
    // The points stand at t = 0.1, 0.2 and so on to 1, so the start is left out and the end comes
    // last. Point 4 is at t = 0.5, where y = 2 * 0.5 * 0.5 * 2 = 1.
    const auto ten = BezierUtils::GetBeizerList(Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(2, 0, 0), 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_NEAR(ten[9].x, 2.0f, 1e-6f);
    EXPECT_NEAR(ten[9].y, 0.0f, 1e-6f);
    EXPECT_NEAR(ten[4].x, 1.0f, 1e-6f);  // t = 0.5
    EXPECT_NEAR(ten[4].y, 1.0f, 1e-6f);
    EXPECT_TRUE(BezierUtils::GetBeizerList(Vector3(), Vector3(), Vector3(), 0).empty());
    EXPECT_TRUE(BezierUtils::GetBeizerList(Vector3(), Vector3(), Vector3(), -4).empty());
    // The centre is the curve at t = 0.5, not the mean of the three points, whose y would be about
    // 0.67.
    const Vector3 c = BezierUtils::GetBeizerCenter(Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(2, 0, 0));
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 1.0f);
    EXPECT_FLOAT_EQ(c.z, 0.0f);
}

TEST(BezierUtilsTest, CirclePoints) {
    using engine::Vector3;
    Vector3 centre;
    const auto pts = BezierUtils::GetCirclePoint(engine::Vector2{0, 0}, 0, 1, 1, 1, centre);
    EXPECT_NEAR(centre.x, -1.0f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-6f);
    // One turn is 36 steps of 10 degrees plus the starting point. Point 18 is half way round, at x
    // = -1 - 1 = -2.
    ASSERT_EQ(pts.size(), 37u);
    EXPECT_NEAR(pts.front().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pts.back().x, 0.0f, 1e-4f);
    EXPECT_NEAR(pts.back().y, 0.0f, 1e-4f);
    EXPECT_NEAR(pts[18].x, -2.0f, 1e-5f);
    EXPECT_NEAR(pts[18].y, 0.0f, 1e-5f);
    // Clockwise: the same circle walked the other way still starts and ends at the position.
    const auto back = BezierUtils::GetCirclePoint(engine::Vector2{3, 4}, 90, -1, 2, 2, centre);
    ASSERT_EQ(back.size(), 73u);
    EXPECT_NEAR(back.front().x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.front().y, 4.0f, 1e-4f);
    EXPECT_NEAR(back.back().x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.back().y, 4.0f, 1e-4f);
    // No turns: one point, the position.
    const auto one = BezierUtils::GetCirclePoint(engine::Vector2{5, 6}, 30, 1, 2, 0, centre);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].x, 5.0f, 1e-5f);
    EXPECT_NEAR(one[0].y, 6.0f, 1e-5f);
    // Another direction leaves the points at the origin; absurd counts are bounded.
    const auto other = BezierUtils::GetCirclePoint(engine::Vector2{5, 6}, 0, 0.5f, 2, 1, centre);
    EXPECT_EQ(other[3].x, 0.0f);
    // 3601 is 100 * 36 + 1, so the turns are capped at 100. Uncapped, the number of points would
    // not fit a 32-bit int.
    EXPECT_EQ(BezierUtils::GetCirclePoint(engine::Vector2{}, 0, 1, 1, 1 << 30, centre).size(), 3601u);
}

}  // namespace
}  // namespace presentation_test
