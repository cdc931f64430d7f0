#pragma once
// The room table as the start state loads it: every configured room from the asset
// "RoomSetting" of the game data, with the fields the shell reads (id, ranking weight, name
// key, map music and the room's furniture with its prices). It also names each room's bundles
// and atlases, subscribes the map state to them and unloads them again, and finds the room's
// depth layers in the scene.

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}

// One piece of furniture of a room, as the room table gives it.
struct FurnitureData {
    int id = 0;
    // The price in coins at room levels 1 to 8, in that order.
    std::vector<int> gold;
    // The price at a room level 1 to 8; 0 with an error line for any other level or a price the
    // table does not give.
    int GetGold(int roomLevel) const;
};

class RoomManager {
public:
    struct RoomData {
        int roomScore = 0;
        std::string roomName;
        int id = 0;
        std::string music;
        std::vector<FurnitureData> furnitures;
        // Furniture that stands in the room before the player builds anything; its pictures
        // come in a bundle of their own.
        std::vector<FurnitureData> initialFurnitures;
        bool HasInitialFurniture() const { return !initialFurnitures.empty(); }
    };
    // Reads "RoomSetting" into the table; a missing or broken asset leaves the table empty
    // with one error line, and a room without an id is skipped with one.
    static void LoadRoomSettingData();
    static const std::vector<RoomData>& Rooms() { return s_rooms; }
    static void Reset();

    // The bundle of a room's pictures and that of its initial furniture.
    static std::string RoomBundle(int roomId) { return "room/room" + std::to_string(roomId); }
    static std::string InitialBundle(int roomId) { return RoomBundle(roomId) + "_initial"; }
    // The sprite atlases of a room's bundle.
    static std::string RoomAtlas(int roomId) { return "room" + std::to_string(roomId) + "_atlas"; }

    // The room at a position of the player's room order; null (logged) when the table has no
    // room of that id.
    static const RoomData* GetRoomByIndex(int roomIndex);
    // A room's level 1 to 8 by the share of its furniture built; -1 asks for the reached room.
    static int GetRoomLevel(int roomIndex);
    // Subscribes the map state to the room's bundles (no atlases): the room's own and, when
    // the room has initial furniture, that of the initial furniture.
    static void PrepareLoadRoom(int roomIndex);
    // Unloads and unsubscribes both bundles of that room.
    static void PrepareUnLoadRoom(int roomIndex);
    // Loads the room's atlases "room" + id + "_atlas" and "_atlas_ui" and, with initial
    // furniture, "_atlas_initial".
    static void LoadRoomAtlas(int roomIndex);
    // The depth layer "Depth" + depth (1 to 30) below the scene's "Room"; null (logged) when
    // the scene has none.
    static engine::Transform* GetDepthLayer(int depth, bool isCustomDepth);

    // The tutorial's room highlight: ends the one in force, then raises furniture depth layer
    // `layer` (1 to 20) to sorting order 30, remembering its order; that layer's object, or null
    // (logged) for a layer out of range or missing.
    static engine::GameObject* ShowFTUELight(int layer);
    // Gives the raised layer its order back; nothing when none is raised.
    static void HideFTUELight();

private:
    static inline std::vector<RoomData> s_rooms;
    static inline int s_ftueLayer = 0;
    static inline int s_ftueOrder = 0;
};
