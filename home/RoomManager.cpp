/*
 * Turns a room index into a room id through the player's order, and builds the names of the room's
 * bundles and atlases from that id. Subscriptions go through the map state that MapLink hands out,
 * while atlases load directly through GameBundleManager. Loading takes in the base-form bundle and
 * atlas only while HasInitialFurnitures holds.
 */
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
    ResetScene();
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
    // Both bundles go without asking HasInitialFurnitures, whose answer turns false once the last
    // furniture with a base form is built, although the base-form bundle was subscribed earlier.
    for (const std::string& bundle : {RoomBundle(id), InitialBundle(id)}) {
        // Without a map state there is no subscription to end, so a bundle that is still loaded is
        // unloaded directly.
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
