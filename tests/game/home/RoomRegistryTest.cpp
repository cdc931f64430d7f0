// The room registry: what the loader keeps of a room list, the built-in room for a list that
// cannot be read, costs by room level, room levels, the score pickers and the room order's
// index look-ups.

#include <fstream>

#include "framework/settings/AssetLookup.h"
#include "engine/assets/Resources.h"
#include "tests/game/home/RoomTestSupport.h"
#include "tests/support/TempDir.h"

namespace roomtest {
namespace {

using RoomRegistryTest = RoomModelTest;

// Takes the JSON by value, so the caller's piece stays as it was and can be used again for the
// next case.
engine::Json WithField(engine::Json furniture, const char* key, engine::Json value) {
    furniture[key] = std::move(value);
    return furniture;
}

// One bad furniture costs only itself: the load still succeeds, furniture 1 stays, and one error
// line names the culprit. Ids and depths run from 1 to 30, and variant ids must be 1 to n without
// gaps. An entry that has no id to show is named by its place, counted from 1, hence #2.
TEST_F(RoomRegistryTest, TheLoaderDropsBadFurnitureNamingRoomAndFurniture) {
    const engine::Json good = PieceJson({1});
    struct Case {
        const char* name;
        engine::Json furniture;
        bool kept;
        std::string line;  // part of the error line, empty when none
    } cases[] = {
        {"valid", PieceJson({2}), true, ""},
        {"id 0", WithField(PieceJson({2}), "id", 0), false, "room 7 furniture 0"},
        {"id 31", WithField(PieceJson({2}), "id", 31), false, "room 7 furniture 31"},
        {"depth 0", WithField(PieceJson({2}), "depth", 0), false, "room 7 furniture 2"},
        {"depth 31", WithField(PieceJson({2}), "depth", 31), false, "room 7 furniture 2"},
        {"repeated id", PieceJson({1}), false, "room 7 furniture 1"},
        {"no variant", WithField(PieceJson({2}), "iconDatas", engine::Json::array()), false, "no variant"},
        {"variants 2 only", WithField(PieceJson({2}), "iconDatas", engine::Json::array({engine::Json{{"id", 2}}})), false,
         "not 1 to n"},
        {"variants 1, 3", WithField(PieceJson({2}), "iconDatas", engine::Json::array({engine::Json{{"id", 1}}, engine::Json{{"id", 3}}})),
         false, "not 1 to n"},
        {"depth of the wrong kind", WithField(PieceJson({2}), "depth", "deep"), false, "room 7 furniture 2"},
        {"not an object", engine::Json(5), false, "room 7 furniture #2"},
    };
    for (const Case& c : cases) {
        boardtest::CapturedLog log;
        ASSERT_TRUE(RoomManager::LoadRoomSettingText(
            RoomList({engine::Json{{"id", 7}, {"furnitures", engine::Json::array({good, c.furniture})}}}), "fixture"))
            << c.name;
        ASSERT_EQ(RoomManager::Rooms().size(), 1u) << c.name;
        const RoomData& room = RoomManager::Rooms()[0];
        EXPECT_EQ(room.furnitures.size(), c.kept ? 2u : 1u) << c.name;
        EXPECT_EQ(room.furnitures[0].id, 1) << c.name;
        EXPECT_EQ(log.Errors(), c.kept ? 0 : 1) << c.name;
        if (!c.line.empty()) {
            EXPECT_EQ(log.Count(c.line), 1) << c.name;
        }
    }
}

// A width of 0 and a height of -2 fall back to the defaults 1440 and 2340, the valid 900 stays,
// and the absent activeHeight gets its default 1920. Both bad sizes share one line, so the three
// kinds of repair make three errors.
TEST_F(RoomRegistryTest, RepeatedRoomsMoreThanThreeVariantsAndSmallSizesAreRepaired) {
    engine::Json first = RoomJson(5, {{1, 1, 1, 1, 4}}, 3);
    first["adaptation"] = engine::Json{{"realWidth", 0}, {"realHeight", -2}, {"activeWidth", 900}};
    boardtest::CapturedLog log;
    ASSERT_TRUE(RoomManager::LoadRoomSettingText(RoomList({first, RoomJson(5, {}, 9), RoomJson(6, {})}), "fixture"));
    ASSERT_EQ(RoomManager::Rooms().size(), 2u);
    const RoomData& room = RoomManager::Rooms()[0];
    EXPECT_EQ(room.roomScore, 3);  // the first room 5 stays
    EXPECT_EQ(RoomManager::Rooms()[1].id, 6);
    ASSERT_EQ(room.furnitures.size(), 1u);
    EXPECT_EQ(room.furnitures[0].iconDatas.size(), 3u);
    EXPECT_EQ(room.adaptation.realWidth, 1440);
    EXPECT_EQ(room.adaptation.realHeight, 2340);
    EXPECT_EQ(room.adaptation.activeWidth, 900);
    EXPECT_EQ(room.adaptation.activeHeight, 1920);
    EXPECT_EQ(log.Count("repeats"), 1);
    EXPECT_EQ(log.Count("the first three are kept"), 1);
    EXPECT_EQ(log.Count("adaptation size below 1"), 1);
    EXPECT_EQ(log.Errors(), 3);
}

TEST_F(RoomRegistryTest, VectorsReadAsObjectsOrTriplesAndTheRecordWritesBack) {
    engine::Json piece = PieceJson({1});
    piece["baseView"] = {{"resName", "p_base"},
                         {"pos", engine::Json::array({1.5, -2, 3})},
                         {"scale", engine::Json{{"x", 2}, {"y", 3}}},
                         {"useCustomDepth", true}};
    ASSERT_TRUE(RoomManager::LoadRoomSettingText(RoomList({engine::Json{{"id", 1}, {"furnitures", engine::Json::array({piece})}}}), "fixture"));
    const ViewData& view = RoomManager::Rooms()[0].furnitures[0].baseView;
    EXPECT_EQ(view.resName, "p_base");
    EXPECT_FLOAT_EQ(view.pos.x, 1.5f);
    EXPECT_FLOAT_EQ(view.pos.y, -2.0f);
    EXPECT_FLOAT_EQ(view.pos.z, 3.0f);
    EXPECT_FLOAT_EQ(view.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(view.scale.z, 1.0f);  // absent components keep the default scale
    EXPECT_TRUE(view.useCustomDepth);
    // The written form reads back to the same room.
    engine::Json written;
    to_json(written, RoomSetting{RoomManager::Rooms()});
    // The dump is a separate text, made before the load replaces the rooms. The reference taken
    // above belongs to the old list, so the checks below fetch the room again.
    ASSERT_TRUE(RoomManager::LoadRoomSettingText(written.dump(), "written"));
    EXPECT_FLOAT_EQ(RoomManager::Rooms()[0].furnitures[0].baseView.pos.x, 1.5f);
    EXPECT_EQ(RoomManager::Rooms()[0].furnitures[0].iconDatas.size(), 1u);
}

// The sources differ in size, so the result tells which one was read: the bundle's list has two
// rooms with three furniture in the first, the built-in file has one room with two.
TEST_F(RoomRegistryTest, AMissingOrMalformedRoomListLoadsTheBuiltInRoom) {
    test_support::TempDir dir("room-builtin");
    const auto oldRoot = engine::Resources::Root();
    {
        // The inner block closes the stream, so the text is written out before the loader opens
        // the file.
        std::ofstream out(dir.Path() / "RoomSetting.json");
        out << RoomList({RoomJson(1, Pieces(2))});
    }
    engine::Resources::SetRoot(dir.Path());
    struct Case {
        const char* name;
        std::optional<std::string> asset;
        std::size_t wantRooms;
        int wantFurniture;
    } cases[] = {
        {"valid asset", RoomList({RoomJson(4, Pieces(3)), RoomJson(5, Pieces(1))}), 2, 3},
        {"missing", std::nullopt, 1, 2},
        {"not json", std::string("{not json"), 1, 2},
        {"no room list", std::string(R"({"rooms": 3})"), 1, 2},
    };
    for (const Case& c : cases) {
        // The hook refers to this turn's case, so it is replaced on each turn and must be cleared
        // after the loop, just as the resource root is put back, or later tests would read from
        // here.
        AssetLookup::SetBundleText([&](std::string_view, std::string_view asset) -> std::optional<std::string> {
            return asset == "RoomSetting" ? c.asset : std::nullopt;
        });
        boardtest::CapturedLog log;
        RoomManager::LoadRoomSettingData();
        EXPECT_EQ(RoomManager::Rooms().size(), c.wantRooms) << c.name;
        ASSERT_FALSE(RoomManager::Rooms().empty()) << c.name;
        EXPECT_EQ(static_cast<int>(RoomManager::Rooms()[0].furnitures.size()), c.wantFurniture) << c.name;
        EXPECT_EQ(log.Errors(), c.asset && c.wantRooms == 2 ? 0 : 1) << c.name;
    }
    AssetLookup::SetBundleText({});
    engine::Resources::SetRoot(oldRoot);
}

// GetGold takes a level from 1 to 8, where level 1 reads the first entry. Levels 0 and 9 cost 0
// and log each time, while a valid level past the end of a short list costs its last entry, 20
// here.
TEST_F(RoomRegistryTest, CostsByLevelAndLevelsByRoomIndex) {
    engine::Json piece = PieceJson({1});
    piece["goldLevel"] = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    engine::Json shortList = WithField(PieceJson({2}), "goldLevel", std::vector<int>{10, 20});
    engine::Json empty = WithField(PieceJson({3}), "goldLevel", engine::Json::array());
    Configure({engine::Json{{"id", 1}, {"furnitures", engine::Json::array({piece, shortList, empty})}}});
    const RoomData& room = RoomManager::Rooms()[0];
    {
        boardtest::CapturedLog log;
        EXPECT_EQ(room.furnitures[0].GetGold(8), 8);
        EXPECT_EQ(room.furnitures[0].GetGold(1), 1);
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_EQ(room.furnitures[0].GetGold(0), 0);
        EXPECT_EQ(room.furnitures[0].GetGold(9), 0);
        EXPECT_EQ(log.Count("Error Furniture config ------p_f1_1"), 2);
    }
    {
        // A level past a short list reads its last entry, logged once per furniture.
        boardtest::CapturedLog log;
        EXPECT_EQ(room.furnitures[1].GetGold(2), 20);
        EXPECT_EQ(room.furnitures[1].GetGold(5), 20);
        EXPECT_EQ(room.furnitures[1].GetGold(7), 20);
        // An empty list has no last entry to fall back on, so the cost is 0. Its line and the
        // single one of the short list make the two errors.
        EXPECT_EQ(room.furnitures[2].GetGold(1), 0);
        EXPECT_EQ(log.Errors(), 2);
    }
    Settings().RoomLevelArray = {1, 2, 3, 4, 5};
    Reach(3);
    // Index 5 is past the five configured levels and gives 7; index 4 is the last entry, 5. An
    // index of -1 uses the position set by Reach: after Reach(3) the entry at index 3, which is 4,
    // and after Reach(9) again the 7 for past the end.
    EXPECT_EQ(RoomManager::GetRoomLevel(5), 7);
    EXPECT_EQ(RoomManager::GetRoomLevel(4), 5);
    EXPECT_EQ(RoomManager::GetRoomLevel(-1), 4);
    Reach(9);
    EXPECT_EQ(RoomManager::GetRoomLevel(-1), 7);
}

// A score of 0 keeps a room out of both pickers and makes it unavailable, so room 7 with 2 is the
// lowest, not room 6. Rooms 4 and 5 share the score 9, and room 4, listed first, wins until the
// argument excludes it.
TEST_F(RoomRegistryTest, ScorePickersAndAvailability) {
    Configure({RoomJson(3, {}, 5), RoomJson(4, {}, 9), RoomJson(5, {}, 9), RoomJson(6, {}, 0), RoomJson(7, {}, 2)});
    EXPECT_EQ(RoomManager::GetHighScoreRoom({}), 4);
    EXPECT_EQ(RoomManager::GetHighScoreRoom({4}), 5);
    EXPECT_EQ(RoomManager::GetLowScoreRoom({}), 7);
    EXPECT_EQ(RoomManager::GetLowScoreRoom({7, 3}), 4);
    EXPECT_TRUE(RoomManager::IsAvailableRoom(3));
    EXPECT_FALSE(RoomManager::IsAvailableRoom(6));
    EXPECT_FALSE(RoomManager::IsAvailableRoom(99));
    boardtest::CapturedLog log;
    // With the four scored rooms excluded only room 6 is left, and its score of 0 does not count,
    // so both pickers give 0 and log.
    EXPECT_EQ(RoomManager::GetHighScoreRoom({3, 4, 5, 7}), 0);
    EXPECT_EQ(RoomManager::GetLowScoreRoom({3, 4, 5, 7}), 0);
    EXPECT_EQ(log.Count("Can't find high score room!"), 1);
    EXPECT_EQ(log.Count("Can't find low score room!"), 1);
    EXPECT_EQ(RoomManager::GetRoomById(99), nullptr);
    EXPECT_EQ(log.Count("获取房间数据失败，ID：99"), 1);
}

// Two of the three rooms are released. GetRoomIndex searches the whole order, so room 30 is found
// at 2, but GetRoomId accepts just the released indexes and otherwise logs and gives the first
// room, 12.
TEST_F(RoomRegistryTest, RoomIndexesOfTheOrderKeepToTheReleasedRooms) {
    Configure({RoomJson(12, {}), RoomJson(7, {}), RoomJson(30, {})}, 2);
    const RoomOrderConfig& order = *RoomOrderConfig::Instance();
    boardtest::CapturedLog log;
    EXPECT_EQ(order.GetRoomIndex(7), 1);
    EXPECT_EQ(order.GetRoomIndex(30), 2);
    EXPECT_EQ(order.GetRoomId(1), 7);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(order.GetRoomIndex(99), -1);
    EXPECT_EQ(log.Count("房间不在索引中：99"), 1);
    // Index 2 is in the order but not released; -1 is in neither.
    EXPECT_EQ(order.GetRoomId(2), 12);
    EXPECT_EQ(order.GetRoomId(-1), 12);
    EXPECT_EQ(log.Count("房间索引越界，请检查房间开启顺序配置和最大房间数配置，房间索引："), 2);
    // An index past the end of the order also leads to the first room, so the caller gets a room
    // and not null.
    EXPECT_EQ(RoomManager::GetRoomByIndex(5)->id, 12);
}

}  // namespace
}  // namespace roomtest
