#include "home/RoomManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/render/Renderer.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/State.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/MapLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {
constexpr const char* kTag = "RoomManager";

std::vector<FurnitureData> ReadFurnitures(const engine::Json& room, const char* field) {
    std::vector<FurnitureData> out;
    const auto list = room.find(field);
    if (list == room.end() || !list->is_array()) return out;
    for (const engine::Json& f : *list) {
        const auto id = f.is_object() ? f.find("id") : f.end();
        if (!f.is_object() || id == f.end() || !id->is_number_integer()) {
            GameDebug::LogError(kTag, std::string("RoomSetting: a piece of furniture without an id in \"") + field +
                                          "\" is skipped");
            continue;
        }
        FurnitureData data;
        data.id = id->get<int>();
        if (auto g = f.find("gold"); g != f.end() && g->is_array()) {
            for (const engine::Json& price : *g) data.gold.push_back(price.is_number_integer() ? price.get<int>() : 0);
        }
        out.push_back(std::move(data));
    }
    return out;
}

// The room id at a position of the player's order; the first room's id when there is no order.
int RoomIdOf(int roomIndex) {
    if (const RoomOrderConfig* order = RoomOrderConfig::Instance()) return order->GetRoomId(roomIndex);
    GameDebug::LogError(kTag, "no room order is loaded; room index " + std::to_string(roomIndex) + " reads as room 1");
    return 1;
}

}  // namespace

int FurnitureData::GetGold(int roomLevel) const {
    if (roomLevel < 1 || roomLevel > 8 || static_cast<std::size_t>(roomLevel) > gold.size()) {
        GameDebug::LogError(kTag, "furniture " + std::to_string(id) + " has no price at room level " +
                                      std::to_string(roomLevel));
        return 0;
    }
    return gold[static_cast<std::size_t>(roomLevel - 1)];
}

void RoomManager::Reset() {
    s_rooms.clear();
    s_ftueLayer = 0;
    s_ftueOrder = 0;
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
        data.furnitures = ReadFurnitures(room, "furnitures");
        data.initialFurnitures = ReadFurnitures(room, "initialFurnitures");
        s_rooms.push_back(std::move(data));
    }
}

const RoomManager::RoomData* RoomManager::GetRoomByIndex(int roomIndex) {
    const int id = RoomIdOf(roomIndex);
    for (const RoomData& room : s_rooms)
        if (room.id == id) return &room;
    GameDebug::LogError(kTag, "the room table has no room " + std::to_string(id) + " (index " + std::to_string(roomIndex) + ")");
    return nullptr;
}

int RoomManager::GetRoomLevel(int roomIndex) {
    // Nothing is built on this build, so every room stands at its first level.
    (void)roomIndex;
    return 1;
}

void RoomManager::PrepareLoadRoom(int roomIndex) {
    State* map = MapLink::Map();
    if (!map) {
        GameDebug::LogError(kTag, "no map state to subscribe room " + std::to_string(roomIndex) + " to");
        return;
    }
    const int id = RoomIdOf(roomIndex);
    map->SubscribeBundle(RoomBundle(id), false);
    const RoomData* room = GetRoomByIndex(roomIndex);
    if (room && room->HasInitialFurniture()) map->SubscribeBundle(InitialBundle(id), false);
}

void RoomManager::PrepareUnLoadRoom(int roomIndex) {
    State* map = MapLink::Map();
    const int id = RoomIdOf(roomIndex);
    for (const std::string& bundle : {RoomBundle(id), InitialBundle(id)}) {
        if (map) map->UnLoadSubscribeBundle(bundle, true);
        else if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::UnLoad(bundle);
    }
}

void RoomManager::LoadRoomAtlas(int roomIndex) {
    const int id = RoomIdOf(roomIndex);
    GameBundleManager::LoadBundleSpriteAtlas(RoomBundle(id), RoomAtlas(id));
    GameBundleManager::LoadBundleSpriteAtlas(RoomBundle(id), RoomAtlas(id) + "_ui");
    const RoomData* room = GetRoomByIndex(roomIndex);
    if (room && room->HasInitialFurniture()) GameBundleManager::LoadBundleSpriteAtlas(InitialBundle(id), RoomAtlas(id) + "_initial");
}

engine::Transform* RoomManager::GetDepthLayer(int depth, bool isCustomDepth) {
    (void)isCustomDepth;
    engine::Transform* roomRoot = GlobalVars::sceneRoot ? GlobalVars::sceneRoot->transform()->Find("Room") : nullptr;
    engine::Transform* layer = roomRoot ? roomRoot->Find("Depth" + std::to_string(depth)) : nullptr;
    if (!layer) GameDebug::LogError(kTag, "the scene has no room depth layer Depth" + std::to_string(depth));
    return layer;
}

namespace {

// The sorting group that orders a depth layer's furniture; made when the layer has none.
engine::SortingGroup* LayerSorting(engine::Transform* layer) {
    if (!layer) return nullptr;
    auto* group = layer->gameObject()->GetComponent<engine::SortingGroup>();
    return group ? group : layer->gameObject()->AddComponent<engine::SortingGroup>();
}

constexpr int kFtueLayerOrder = 30;

}  // namespace

engine::GameObject* RoomManager::ShowFTUELight(int layer) {
    HideFTUELight();
    if (layer < 1 || layer > 20) {
        GameDebug::LogError(kTag, "the tutorial names furniture layer " + std::to_string(layer) + ", outside 1 to 20");
        return nullptr;
    }
    engine::Transform* depth = GetDepthLayer(layer, false);
    engine::SortingGroup* group = LayerSorting(depth);
    if (!group) return nullptr;
    s_ftueLayer = layer;
    s_ftueOrder = group->sortingOrder;
    group->sortingOrder = kFtueLayerOrder;
    return depth->gameObject();
}

void RoomManager::HideFTUELight() {
    if (s_ftueLayer == 0) return;
    const int layer = s_ftueLayer;
    s_ftueLayer = 0;
    if (engine::SortingGroup* group = LayerSorting(GetDepthLayer(layer, false))) group->sortingOrder = s_ftueOrder;
}
