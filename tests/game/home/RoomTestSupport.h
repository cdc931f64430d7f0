#pragma once
// A fresh run for the room model's tests: the profile's fixture, a room order, a released room
// count, a small room table written here (never the shipped content) and the player's rooms.

#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "tests/game/support/ProfileTestSupport.h"
#include "tests/game/support/ShellFixture.h"

namespace roomtest {

// One furniture of a fixture room: id, offer rank, group and order, variant count, cost at
// every level, and whether it has a base form.
struct Piece {
    int id = 1;
    int priority = 1;
    int group = 1;
    int order = 1;
    int variants = 1;
    int cost = 0;
    bool baseObj = false;
};

inline engine::Json PieceJson(const Piece& p) {
    engine::Json variants = engine::Json::array();
    for (int v = 1; v <= p.variants; ++v)
        variants.push_back(engine::Json{{"id", v}, {"view", engine::Json{{"resName", "p_f" + std::to_string(p.id) + "_" + std::to_string(v)}}}});
    return engine::Json{{"id", p.id},
            {"depth", p.id},
            {"unlockPriority", p.priority},
            {"unlockGroup", p.group},
            {"unlockOrder", p.order},
            {"baseObj", p.baseObj},
            {"goldLevel", std::vector<int>(8, p.cost)},
            {"iconDatas", variants}};
}

inline engine::Json RoomJson(int id, const std::vector<Piece>& pieces, int score = 1) {
    engine::Json list = engine::Json::array();
    for (const Piece& p : pieces) list.push_back(PieceJson(p));
    return engine::Json{{"id", id}, {"roomScore", score}, {"furnitures", list}};
}

// The text of a room list {"rooms": [...]}.
inline std::string RoomList(const std::vector<engine::Json>& rooms) {
    engine::Json list = engine::Json::array();
    for (const engine::Json& r : rooms) list.push_back(r);
    return engine::Json{{"rooms", list}}.dump();
}

// `count` furniture 1..count, each alone in its own order of group 1.
inline std::vector<Piece> Pieces(int count, int variants = 1) {
    std::vector<Piece> out;
    for (int i = 1; i <= count; ++i) out.push_back({i, 1, 1, i, variants, 0, false});
    return out;
}

class RoomModelTest : public profiletest::ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        RoomManager::Reset();
        RoomOrderConfig::SetInstance(std::make_unique<RoomOrderConfig>());
        BuildProgressRewardSetting::SetInstance(std::make_unique<BuildProgressRewardSetting>());
    }
    void TearDown() override {
        rooms.reset();
        RoomManager::Reset();
        RoomOrderConfig::SetInstance(nullptr);
        BuildProgressRewardSetting::SetInstance(nullptr);
        ProfileTest::TearDown();
    }

    // The room table from rooms given as JSON, the order of their ids, `released` rooms.
    void Configure(const std::vector<engine::Json>& roomList, int released = -1) {
        std::vector<int> ids;
        for (const engine::Json& r : roomList) ids.push_back(r["id"].get<int>());
        ASSERT_TRUE(RoomManager::LoadRoomSettingText(RoomList(roomList), "fixture"));
        RoomOrderConfig::Instance()->localRoomOrder.orders = ids;
        Release(48, released < 0 ? static_cast<int>(ids.size()) : released);
    }
    // The reached (and viewed) room index, as a loaded profile holds it.
    static void Reach(int index) {
        LocalUser::Current()->AvailableRoomIndex = index;
        LocalUser::Current()->CurrentViewRoomIndex = index;
    }
    UserRoomManager& Rooms() {
        if (!rooms) rooms = std::make_unique<UserRoomManager>();
        return *rooms;
    }
    // The stored record of a room index, "" when none.
    static std::string Stored(int index) { return DB::GetString("UserRoomData" + std::to_string(index), ""); }
    static void Store(int index, const std::string& text) { DB::SetString("UserRoomData" + std::to_string(index), text); }
    // The furniture ids (and variants) of a record, in record order.
    std::vector<int> Ids(int index) {
        std::vector<int> out;
        if (const UserRoomManager::UserRoom* r = Rooms().GetUserRoom(index))
            for (const auto& f : r->furnitures) out.push_back(f.furnitureId);
        return out;
    }
    std::vector<int> Variants(int index) {
        std::vector<int> out;
        if (const UserRoomManager::UserRoom* r = Rooms().GetUserRoom(index))
            for (const auto& f : r->furnitures) out.push_back(f.currentObjId);
        return out;
    }

    std::unique_ptr<UserRoomManager> rooms;
};

}  // namespace roomtest
