#pragma once
// The room registry: every room the game can show, read once at start from the configuration
// asset "RoomSetting" ({"rooms": [...]}, JSON with the field names below), and the look-ups by
// room id and by room index (a position of the player's room order). The registry also owns the
// room scene's depth layers, furniture slots and room bundles (the scene side, at the end of the
// class).
//
// In the JSON form a vector ("pos", "scale", "particleShapeScale", "particleOffset", "buildPos")
// is written as {"x": 0, "y": 0, "z": 0}; an array of three numbers reads the same.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// How one object of a room is placed: the object template, its local position and scale under
// its layer, and whether it goes on the custom depth layer "DepthCustom".
struct ViewData {
    std::string resName;
    engine::Vector3 pos;
    engine::Vector3 scale{1.0f, 1.0f, 1.0f};
    bool useCustomDepth = false;
    // Carried in the asset; the game reads neither clip name.
    std::string IdleAnimName;
    std::string growAnimName;
};

// The design sizes the room is fitted to the screen with: the full art and the part that must
// stay visible. A size below 1 in the asset reads the default.
struct RoomAdaptation {
    int realWidth = 1440;
    int realHeight = 2340;
    int activeWidth = 1080;
    int activeHeight = 1920;
};

// One piece of furniture of a room.
struct FurnitureData {
    // One variant of the furniture: its number (1 to n, as the list's positions) and its view.
    struct Item {
        int id = 0;
        ViewData view;
    };

    // Carried in the asset; costs come from goldLevel.
    int gold = 0;
    // The build cost in coins per room level: entry k - 1 holds the cost at level k.
    std::vector<int> goldLevel = std::vector<int>(7, 0);
    std::string buildAnim;
    // The sprite of the furniture's icon in the build window.
    std::string iconResName;
    engine::Vector3 particleShapeScale;
    engine::Vector3 particleOffset;
    // The furniture has a base form, drawn while it is not built.
    bool baseObj = false;
    // The build window keeps the base form visible until the build animation starts.
    bool keepBaseBeforeAgile = false;
    ViewData baseView;
    // 1 to 30, unique in its room; the room scene's slot id - 1.
    int id = 0;
    // The localisation key of the furniture's name.
    std::string nickName;
    // The offer's rank, group (1 to 10) and order inside the group.
    int unlockPriority = 0;
    int unlockGroup = 0;
    int unlockOrder = 0;
    // The numbered depth layer, 1 to 30, that holds the furniture's object.
    int depth = 0;
    // Where the build window puts the furniture's icon; zero means the base view's position.
    engine::Vector3 buildPos;
    // The variants; the loader keeps at most three, numbered 1 to n.
    std::vector<Item> iconDatas;

    // The build cost at a room level 1 to 8. Any other level logs "Error Furniture config ------"
    // with the first variant's template name and answers 0. A level past the end of goldLevel
    // (content the loader let through) reads the last entry, 0 for an empty list.
    int GetGold(int roomLevel) const;
    // The variant with that number, or null.
    const Item* GetItem(int variantId) const;
    // Whether the furniture configures a variant of that number.
    bool HasVariant(int variantId) const { return GetItem(variantId) != nullptr; }
};

// One configured room.
struct RoomData {
    // Ranking weight: a room with 1 or more may be appended to a player's order; a room counts as
    // available only above 0.
    int roomScore = 0;
    RoomAdaptation adaptation;
    // The build window highlights affordable icons of this room with the circle effect.
    bool useCircleParticle = false;
    // The localisation key of the room's name.
    std::string roomName;
    int id = 0;
    // The room's map music; empty means "sound_inmap".
    std::string music;
    // The background; a blank resName means none.
    ViewData room_bg;
    // Ambient effects on the custom depth layer; blank entries are skipped.
    std::vector<ViewData> room_effect;
    // The room's furniture in configuration order.
    std::vector<FurnitureData> furnitures;

    // The first furniture with that id, or null.
    const FurnitureData* GetFurniture(int furnitureId) const;
    // Plays the room's music (or "sound_inmap") while the game runs; a content-checking facility.
    void Listen() const;
};

// The configuration asset as a record.
struct RoomSetting {
    std::vector<RoomData> rooms;
};

void to_json(engine::Json& j, const ViewData& v);
void from_json(const engine::Json& j, ViewData& v);
void to_json(engine::Json& j, const RoomAdaptation& v);
void from_json(const engine::Json& j, RoomAdaptation& v);
void to_json(engine::Json& j, const FurnitureData::Item& v);
void from_json(const engine::Json& j, FurnitureData::Item& v);
void to_json(engine::Json& j, const FurnitureData& v);
void from_json(const engine::Json& j, FurnitureData& v);
void to_json(engine::Json& j, const RoomData& v);
void from_json(const engine::Json& j, RoomData& v);
void to_json(engine::Json& j, const RoomSetting& v);
void from_json(const engine::Json& j, RoomSetting& v);

class RoomManager {
public:
    using RoomData = ::RoomData;
    static constexpr const char* kClassName = "RoomManager";
    // The built-in copy of the first room, read when "RoomSetting" cannot be.
    static constexpr const char* kBuiltInRoomSetting = "RoomSetting";

    // ---- Configuration and registry ----

    // Empties the table and fills it from "RoomSetting" of the loaded game data, one room per
    // id in list order. A missing or malformed asset loads the built-in room with one error
    // line; the content checks (repeated ids, bad furniture, too many variants, sizes below 1)
    // are logged and repaired as the loader's comments tell.
    static void LoadRoomSettingData();
    // Fills the table from a "RoomSetting" text with the same checks; false (nothing loaded,
    // one error line naming `source`) when the text is not a room list.
    static bool LoadRoomSettingText(const std::string& text, const std::string& source);
    // Every configured room, in configuration order.
    static const std::vector<RoomData>& Rooms() { return s_rooms; }
    // Empties the table and the scene's slots and layers (tests, a new run).
    static void Reset();

    // The room of that id, or null with the error "获取房间数据失败，ID：" + id.
    static const RoomData* GetRoomById(int roomId);
    // The room at a room index (RoomOrderConfig::GetRoomId); an index outside the order reads the
    // order's first room.
    static const RoomData* GetRoomByIndex(int roomIndex);
    // The same room for the few callers that sort its furniture in place (the completion sequence
    // and the viewer); the new order holds for the rest of the run.
    static RoomData* GetEditableRoomByIndex(int roomIndex);
    // The first furniture with that id in the room at the index, or null.
    static const FurnitureData* GetFurniture(int roomIndex, int furnitureId);
    // The room level: RoomLevelArray[index], 7 at or past its end; -1 is the reached room.
    static int GetRoomLevel(int roomIndex);
    // The room is configured and its roomScore is above 0.
    static bool IsAvailableRoom(int roomId);
    // The id of the room of highest (lowest) roomScore above 0 not in `expect`, the first
    // configured winning a tie; 0 with an error line when none qualifies.
    static int GetHighScoreRoom(const std::vector<int>& expect);
    static int GetLowScoreRoom(const std::vector<int>& expect);
    // The room at the index has a furniture with a base form that the player's record of that
    // index does not hold; true (logged "Null room data! " + index) when no room is configured.
    static bool HasInitialFurnitures(int roomIndex);

    // The bundle of a room's pictures and that of its base forms.
    static std::string RoomBundle(int roomId) { return "room/room" + std::to_string(roomId); }
    static std::string InitialBundle(int roomId) { return RoomBundle(roomId) + "_initial"; }
    // The sprite atlases of a room's bundle.
    static std::string RoomAtlas(int roomId) { return "room" + std::to_string(roomId) + "_atlas"; }

    // ---- Room scene (bundles, layers, tutorial light) ----

    // Subscribes the map state to the room's bundles (no atlases): the room's own and, while
    // HasInitialFurnitures, that of the base forms.
    static void PrepareLoadRoom(int roomIndex);
    // Unloads and unsubscribes both bundles of that room.
    static void PrepareUnLoadRoom(int roomIndex);
    // Loads the room's atlases "room" + id + "_atlas" and "_atlas_ui" and, while
    // HasInitialFurnitures, "_atlas_initial".
    static void LoadRoomAtlas(int roomIndex);
    // The layer for a furniture's object: "DepthCustom" when isCustomDepth, else "Depth" + depth.
    // A depth outside 1 to 30 is logged and gets the custom layer. Null, logged, when the scene
    // lacks the layer.
    static engine::Transform* GetDepthLayer(int depth, bool isCustomDepth);
    // The tutorial's room highlight: ends the one in force, then raises layer "Depth" + layer
    // (1 to 30) to sorting order 30, remembering its order; that layer's object, or null (logged)
    // for a layer outside 1 to 30 or missing.
    static engine::GameObject* ShowFTUELight(int layer);
    // Gives the raised layer its order back; nothing when none is raised.
    static void HideFTUELight();

    // ---- Room scene: layers, slots and screen fit ----
    //
    // The scene's "Room" holds the numbered layers "Depth1" to "Depth30" (each with a sorting
    // group), "DepthCustom" (objects with a custom depth and the ambient effects), "DepthEffect"
    // (build and completion effects), "DepthIcon" and "DepthBg" (the background). Bindings are
    // made on first use and again whenever the bound object is gone.

    // The bound "Room" (bound now when none is); null, logged, when the scene has none.
    static engine::GameObject* GetRoom();
    // "DepthEffect" and "DepthIcon" below "Room"; null, logged, when missing.
    static engine::Transform* GetEffectDepthLayer();
    static engine::Transform* GetIconDepthLayer();
    // The layer raised for the tutorial, -1 when none.
    static int LastChangeLayer();
    // Hands the room's sizes to the AdaptationRoom of "Room", which fits it to the screen.
    static void AdaptationRoom(const RoomData& room);
    // The furniture object in slot index (furniture id - 1); null when empty or out of range.
    static engine::GameObject* GetSlot(int index);
    // Empties the slots without destroying their objects, and forgets the layer bindings and the
    // tutorial light (a new scene, tests).
    static void ClearSlots();
    static void ResetScene();

private:
    // The room of that id, or null without a line.
    static const RoomData* GetRoomByIdQuiet(int roomId);

    static inline std::vector<RoomData> s_rooms;
};
