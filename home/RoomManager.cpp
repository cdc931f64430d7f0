#include "home/RoomManager.h"

#include "engine/json/Json.h"
#include "framework/settings/AssetLookup.h"
#include "framework/tools/logging/GameDebug.h"

namespace {
constexpr const char* kTag = "RoomManager";
}

void RoomManager::LoadRoomSettingData() {
    s_rooms.clear();
    const auto text = AssetLookup::GetBundleText(AssetLookup::kGameDataBundle, "RoomSetting");
    if (!text) {
        GameDebug::LogError(kTag, "the asset RoomSetting is missing; no room is configured");
        return;
    }
    const engine::Json json = engine::Json::parse(*text, nullptr, false);
    const auto rooms = json.is_object() ? json.find("rooms") : json.end();
    if (!json.is_object() || rooms == json.end() || !rooms->is_array()) {
        GameDebug::LogError(kTag, "RoomSetting has no list of rooms; no room is configured");
        return;
    }
    for (const engine::Json& room : *rooms) {
        const auto id = room.is_object() ? room.find("id") : room.end();
        if (!room.is_object() || id == room.end() || !id->is_number_integer()) {
            GameDebug::LogError(kTag, "RoomSetting: a room without an id is skipped");
            continue;
        }
        RoomData data;
        data.id = id->get<int>();
        if (auto f = room.find("roomScore"); f != room.end() && f->is_number_integer()) data.roomScore = f->get<int>();
        if (auto f = room.find("roomName"); f != room.end() && f->is_string()) data.roomName = f->get<std::string>();
        if (auto f = room.find("music"); f != room.end() && f->is_string()) data.music = f->get<std::string>();
        s_rooms.push_back(std::move(data));
    }
}
