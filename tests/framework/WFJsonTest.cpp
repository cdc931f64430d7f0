/*
 * Writes records to JSON text, reads them back, and checks both the text and the values that
 * return. Most tests follow one path: fill a record, write it through WFJson, compare the text or
 * its parsed tree, then read it into a new record. Dictionaries and matrices have stored forms of
 * their own, so they are also read from handwritten text whose sizes or keys disagree. A shared
 * fixture collects logged errors, which lets a test tell a tolerated oddity from a reported one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "framework/tools/json/SerializableContainers.h"
#include "framework/tools/text/StringCache.h"
#include "framework/tools/json/WFJson.h"

namespace {

// The initializers are what a missing field falls back to: reading only an id of 7 gives {7,
// "none", 1}.
struct Reward {
    int id = 0;
    std::string name = "none";
    int count = 1;
    bool operator==(const Reward&) const = default;
};
HT_JSON_FIELDS(Reward, id, name, count)

struct Shape {
    // The virtual destructor makes Shape polymorphic: typeid and dynamic_cast then see the real
    // class, and a unique_ptr<Shape> can delete a Square.
    virtual ~Shape() = default;
    int sides = 0;
};
HT_JSON_FIELDS(Shape, sides)
struct Square : Shape {
    Square() { sides = 4; }
    float edge = 1.0f;
};
HT_JSON_FIELDS(Square, sides, edge)
struct Triangle : Shape {};
// No test here registers Triangle; writing one through a Shape reference depends on that to fail.
HT_JSON_FIELDS(Triangle, sides)

class GroupDictionary : public SerializableDictionary<std::string, int> {};

// Fields declared out of alphabetical order, with nested records, a list of records, an enum and a
// container with its own mapping.
enum class Track { Free = 0, Paid = 1 };
// z comes first and a last, so declaration order and sorted order give visibly different texts.
struct Progress {
    Progress() {}
    int z = 1;
    std::vector<Reward> rewards;
    Track track = Track::Free;
    Reward best;
    GroupDictionary groups;
    std::string a = "last";
};
HT_JSON_FIELDS(Progress, z, rewards, track, best, groups, a)

enum class ClockKind { Local = 0, LocalUTC = 1 };
std::string_view EnumName(ClockKind kind) {
    return kind == ClockKind::Local ? "Local" : "LocalUTC";
}

class WFJsonTest : public ::testing::Test {
protected:
    std::vector<std::string> errors;
    void SetUp() override {
        // The sink captures this fixture, so it must be replaced before the fixture is destroyed;
        // TearDown does that.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            // Lines of other levels are dropped, so the error counts in the tests are not
            // disturbed by warnings or traces.
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override { engine::Log::SetSink({}); }
};

TEST_F(WFJsonTest, EngineJsonReadsBlankAsNoneKeepsDefaultsAndLetsFailuresThrough) {
    // Blank text gives an empty result instead of an exception. The last sample is the UTF-8 form
    // of the ideographic space U+3000, so blank covers more than ASCII whitespace.
    for (std::string_view blank : {"", "   ", "\n\t \r", "\xE3\x80\x80"}) {
        EXPECT_FALSE(WFJson::FromEngineJson<Reward>(blank).has_value()) << blank;
        EXPECT_EQ(WFJson::FromTreeJson<Reward>(blank), nullptr);
    }
    auto reward = WFJson::FromEngineJson<Reward>(R"({"id": 7, "unknown": true})");
    ASSERT_TRUE(reward);
    EXPECT_EQ(*reward, (Reward{7, "none", 1}));

    // An unfinished object, plain words, a field of the wrong type and an array in place of a
    // record must each throw, not come back as an empty result.
    for (std::string_view bad : {"{", "not json", R"({"id": "seven"})", "[1, 2]"}) {
        EXPECT_ANY_THROW(WFJson::FromEngineJson<Reward>(bad)) << bad;
    }
}

TEST_F(WFJsonTest, OrderedJsonWritesFieldsInDeclarationOrderAndReadsBackByName) {
    Progress p;
    p.rewards = {{3, "gem", 2}, {1, "coin", 9}};
    p.track = Track::Paid;
    p.best = {5, "box", 1};
    // Inserted as b then a, but expected in the text as a then b: the dictionary's keys come out
    // sorted even when the record's fields do not.
    p.groups["b"] = 2;
    p.groups["a"] = 1;
    const std::string text = WFJson::ToOrderedEngineJson(p);
    EXPECT_EQ(text,
              R"({"z":1,"rewards":[{"id":3,"name":"gem","count":2},{"id":1,"name":"coin","count":9}],"track":1,)"
              R"("best":{"id":5,"name":"box","count":1},"groups":{"keys":["a","b"],"values":[1,2]},"a":"last"})");
    // The plain writer sorts; both read back to the same record by name.
    EXPECT_EQ(WFJson::ToEngineJson(p).substr(0, 6), R"({"a":")");
    // Progress has no equality operator, so the records are compared by writing them again in
    // declaration order.
    for (const std::string& form : {text, WFJson::ToEngineJson(p)}) {
        auto back = WFJson::FromEngineJson<Progress>(form);
        ASSERT_TRUE(back);
        EXPECT_EQ(WFJson::ToOrderedEngineJson(*back), text);
    }
    // A list of records at the root keeps each element's order.
    EXPECT_EQ(WFJson::ToOrderedEngineJson(std::vector<Reward>{{1, "x", 2}}), R"([{"id":1,"name":"x","count":2}])");
}

TEST_F(WFJsonTest, WritingANullObjectFails) {
    const Reward* none = nullptr;
    // The unary plus turns each lambda into a plain function pointer, giving both the one type
    // that the braced list needs.
    for (auto write : {+[](const Reward* r) { return WFJson::ToEngineJson(r); },
                       +[](const Reward* r) { return WFJson::ToTreeJson(r); }}) {
        try {
            write(none);
            ADD_FAILURE() << "no failure";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "序列化的对象是null");
        }
    }
    Reward reward{3, "coin", 5};
    EXPECT_EQ(WFJson::FromEngineJson<Reward>(WFJson::ToEngineJson(&reward, true)), reward);
}

TEST_F(WFJsonTest, TreeJsonNamesOnlyRegisteredSubclasses) {
    // Registration has to come before both the write and the read, since each maps between the
    // class and its stored name.
    WFJson::RegisterType<Square, Shape>("Square");
    Square square;
    square.edge = 2.5f;
    // The writer is handed a Shape, so it can only arrive at "Square" through the object's runtime
    // type.
    const Shape& declared = square;
    const std::string text = WFJson::ToTreeJson(declared);
    EXPECT_EQ(engine::Json::parse(text).at("$type"), "Square");

    std::unique_ptr<Shape> back = WFJson::FromTreeJson<Shape>(text);
    auto* asSquare = dynamic_cast<Square*>(back.get());
    ASSERT_NE(asSquare, nullptr);
    EXPECT_EQ(asSquare->edge, 2.5f);

    // Without a type name the declared class is made; an unknown name is refused, and so is
    // writing a subclass nobody registered.
    auto plain = WFJson::FromTreeJson<Shape>(R"({"sides": 3})");
    EXPECT_EQ(typeid(*plain), typeid(Shape));
    EXPECT_EQ(plain->sides, 3);
    // An unknown name does not fall back to Shape, even though the remaining fields would fit it.
    EXPECT_THROW(WFJson::FromTreeJson<Shape>(R"({"$type": "System.Diagnostics.Process", "sides": 1})"),
                 std::invalid_argument);
    Triangle triangle;
    EXPECT_THROW(WFJson::ToTreeJson(static_cast<const Shape&>(triangle)), std::logic_error);
}

TEST_F(WFJsonTest, DictionariesRebuildFromParallelArrays) {
    Serialization<int, Reward> stored;
    stored.target = {{4, {1, "a", 2}}, {9, {2, "b", 3}}};
    auto back = WFJson::FromEngineJson<Serialization<int, Reward>>(WFJson::ToEngineJson(stored));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->target, stored.target);

    // Surplus entries of the longer array are dropped.
    auto shorter = WFJson::FromEngineJson<Serialization<int, Reward>>(
        R"({"keys": [1, 2, 3], "values": [{"id": 10}, {"id": 20}]})");
    ASSERT_TRUE(shorter);
    // Keys 1 and 2 pair with ids 10 and 20; key 3 has no partner and is dropped without an error
    // line.
    ASSERT_EQ(shorter->target.size(), 2u);
    EXPECT_EQ(shorter->target.at(2).id, 20);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WFJsonTest, ARepeatedStoredKeyKeepsTheLastValueAndIsLogged) {
    auto groups =
        WFJson::FromEngineJson<GroupDictionary>(R"({"keys": ["a", "b", "a"], "values": [1, 2, 3, 4]})");
    ASSERT_TRUE(groups);
    // Pairs are taken in order: a=1, b=2, then a=3 replaces the first. The surplus 4 is ignored
    // and adds no second error.
    EXPECT_EQ(groups->size(), 2u);
    EXPECT_EQ(groups->at("a"), 3);
    EXPECT_EQ(groups->at("b"), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"a\""), std::string::npos);

    // The dictionary itself is written as the two arrays, not as an object of members.
    const auto json = engine::Json::parse(WFJson::ToEngineJson(*groups));
    EXPECT_EQ(json, engine::Json::parse(R"({"keys": ["a", "b"], "values": [3, 2]})"));
}

TEST_F(WFJsonTest, MatricesAreStoredRowMajor) {
    SerializationArray<int> matrix(2, 3);
    int n = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) matrix.target(i, j) = n++;
    // Cell (i, j) holds j + 3 * i, so (1, 0) is 3 and follows the whole first row in the stored
    // list.
    const auto json = engine::Json::parse(WFJson::ToEngineJson(matrix));
    EXPECT_EQ(json.at("values"), engine::Json::parse("[0, 1, 2, 3, 4, 5]"));
    EXPECT_EQ(json.at("row"), 2);
    EXPECT_FALSE(json.contains("target"));

    // The target is given its size beforehand because get_to fills an existing matrix.
    SerializationArray<int> back(2, 3);
    json.get_to(back);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(back.target(i, j), j + 3 * i);
    EXPECT_THROW(back.target(2, 0), std::out_of_range);
}

TEST_F(WFJsonTest, MatrixSizesThatDoNotFitAreReadAsFarAsTheyGo) {
    // Too few values for the stored size: a new matrix is not made from the stored size alone.
    auto huge =
        WFJson::FromEngineJson<SerializationArray<int>>(R"({"row": 100000, "col": 100000, "values": [1]})");
    ASSERT_TRUE(huge);
    // The stored size asks for 10,000,000,000 cells against one value, so the result stays empty.
    EXPECT_EQ(huge->target.GetLength(0), 0);
    EXPECT_EQ(huge->row, 0);

    // A stored size other than the target's fills the cells both hold and keeps the target's size.
    SerializationArray<int> target(2, 2);
    engine::Json::parse(R"({"row": 3, "col": 1, "values": [7, 8, 9]})").get_to(target);
    // The stored column is 7, 8, 9. Rows 0 and 1 fit the 2 by 2 target, 9 has no row, and column 1
    // keeps its zeros.
    EXPECT_EQ(target.target(0, 0), 7);
    EXPECT_EQ(target.target(1, 0), 8);
    EXPECT_EQ(target.target(1, 1), 0);
    EXPECT_EQ(target.row, 2);
    EXPECT_EQ(target.col, 2);
    // The count covers both mismatched reads above, the huge one included.
    EXPECT_EQ(errors.size(), 2u);

    // A size of 0 or less leaves everything as it was.
    SerializationArray<int> untouched(1, 1);
    untouched.target(0, 0) = 5;
    engine::Json::parse(R"({"row": 0, "col": 4, "values": [1, 2]})").get_to(untouched);
    EXPECT_EQ(untouched.target(0, 0), 5);
}

TEST_F(WFJsonTest, ListWrappersMakeAListTheRootOfAText) {
    SerializableList<std::string> keys;
    keys.data = {"x", "y"};
    EXPECT_EQ(WFJson::ToEngineJson(keys), R"({"data":["x","y"]})");
    // With one type argument Serialization wraps a list under "target"; with two, as in the
    // dictionary test, it stores keys and values.
    Serialization<int> ints;
    ints.target = {3, 1};
    EXPECT_EQ(WFJson::ToEngineJson(ints), R"({"target":[3,1]})");
    EXPECT_EQ(WFJson::FromEngineJson<Serialization<int>>(R"({"target":[5]})")->target, std::vector<int>{5});
}

TEST_F(WFJsonTest, StringCacheBuildsEachKeyOnce) {
    const std::string& first = StringCache<ClockKind>::Get("GetHeartTime", ClockKind::LocalUTC);
    EXPECT_EQ(first, "GetHeartTime_LocalUTC");
    // Comparing addresses proves that the second call returns the same stored string, not an equal
    // copy.
    EXPECT_EQ(&StringCache<ClockKind>::Get("GetHeartTime", ClockKind::LocalUTC), &first);
    EXPECT_EQ(StringCache<ClockKind>::Get("GetHeartTime", ClockKind::Local), "GetHeartTime_Local");
    EXPECT_EQ(StringCache<int>::Get("Slot", 12), "Slot_12");
}

}  // namespace
