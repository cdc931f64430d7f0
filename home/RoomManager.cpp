#include "home/RoomManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/State.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/MapLink.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

namespace {
constexpr const char* kTag = "RoomManager";

// The room id at a position of the player's order; the first room's id when there is no order.
int RoomIdOf(int roomIndex) {
    if (const RoomOrderConfig* order = RoomOrderConfig::Instance()) return order->GetRoomId(roomIndex);
    GameDebug::LogError(kTag, "no room order is loaded; room index " + std::to_string(roomIndex) + " reads as room 1");
    return 1;
}

}  // namespace

void RoomManager::Reset() {
    s_rooms.clear();
    s_ftueLayer = 0;
    s_ftueOrder = 0;
}

void RoomManager::PrepareLoadRoom(int roomIndex) {
    State* map = MapLink::Map();
    if (!map) {
        GameDebug::LogError(kTag, "no map state to subscribe room " + std::to_string(roomIndex) + " to");
        return;
    }
    const int id = RoomIdOf(roomIndex);
    map->SubscribeBundle(RoomBundle(id), false);
    if (HasInitialFurnitures(roomIndex)) map->SubscribeBundle(InitialBundle(id), false);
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
    if (HasInitialFurnitures(roomIndex)) GameBundleManager::LoadBundleSpriteAtlas(InitialBundle(id), RoomAtlas(id) + "_initial");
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
