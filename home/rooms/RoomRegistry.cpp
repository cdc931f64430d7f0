// The room registry's configuration side: reading "RoomSetting" with its content checks, and the
// look-ups by room id and room index.

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "framework/kernel/App.h"
#include "framework/settings/AssetLookup.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/LocalUser.h"
#include "presentation/effects/GameAudioManager.h"

namespace {

constexpr const char* kTag = "RoomManager";
// Furniture ids and depths index the scene's 30 slots and 30 layers.
constexpr int kMaxFurnitureId = 30;
constexpr int kMaxDepth = 30;
// The build window draws at most three variants.
constexpr std::size_t kMaxVariants = 3;
// The level of a room past the end of RoomLevelArray.
constexpr int kLevelPastArray = 7;

// Furniture whose goldLevel was found too short for a level, so that the fault is logged once
// per furniture. Keyed by the furniture record's address: records live in the table, which is
// rebuilt (and this set emptied) only by a new load.
std::set<const FurnitureData*>& ShortGoldLevelLogged() {
    // The set is created on first use, and callers get a reference to that one object, so
    // GetGold's insert and the loaders' clear act on the same entries. It has to be emptied
    // whenever the table is: a new record may land at an old address, and its first warning would
    // then be swallowed.
    static std::set<const FurnitureData*> logged;
    return logged;
}

// Reads a vector written either as a list of three numbers or as an object. The object form may be
// partial: with a fallback of (1, 1, 1), {"y": 2} gives (1, 2, 1). The list form has no such
// latitude, since a missing entry would leave it unclear which axis was meant. Wrong kinds throw,
// which ReadRoom turns into a skipped room or a dropped furniture.
engine::Vector3 ReadVector(const engine::Json& j, const engine::Vector3& fallback) {
    const auto number = [](const engine::Json& v) {
        // Checked before the conversion so that a string or a boolean is refused with a message
        // that fits the log line.
        if (!v.is_number()) throw std::invalid_argument("a vector component is not a number");
        return v.get<float>();
    };
    if (j.is_array()) {
        if (j.size() != 3) throw std::invalid_argument("a vector needs three numbers");
        return {number(j[0]), number(j[1]), number(j[2])};
    }
    if (!j.is_object()) throw std::invalid_argument("a vector must be an object {x, y, z}");
    engine::Vector3 v = fallback;
    if (auto it = j.find("x"); it != j.end()) v.x = number(*it);
    if (auto it = j.find("y"); it != j.end()) v.y = number(*it);
    if (auto it = j.find("z"); it != j.end()) v.z = number(*it);
    return v;
}

engine::Json WriteVector(const engine::Vector3& v) { return engine::Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// An absent key leaves the target untouched, so the default set by the record's own constructor
// stands. Every from_json below relies on this by starting from a fresh record.
template <class T>
void ReadField(const engine::Json& j, const char* key, T& out) {
    if (auto it = j.find(key); it != j.end()) out = engine::json_detail::ReadValue<T>(*it);
}

void ReadVectorField(const engine::Json& j, const char* key, engine::Vector3& out) {
    // The current value doubles as the fallback, so axes missing from the object keep the record's
    // defaults.
    if (auto it = j.find(key); it != j.end()) out = ReadVector(*it, out);
}

// Comes first in each reader, so that a list, number or null is refused instead of passing as a
// record with every field absent.
void RequireObject(const engine::Json& j) {
    if (!j.is_object()) throw std::invalid_argument("a record must be a JSON object");
}

// Builds the name for a log line from the raw JSON, because the parsed record may hold only
// defaults when reading failed. Without an integer id it falls back to the position counted from
// 1, so the first entry of room 4 is "room 4 furniture #1".
std::string FurnitureName(const RoomData& room, const engine::Json& furniture, std::size_t position) {
    std::string name = "room " + std::to_string(room.id) + " furniture ";
    const auto id = furniture.is_object() ? furniture.find("id") : furniture.end();
    // Read as long long, so an id too large for an int is still logged as it stands in the data.
    if (id != furniture.end() && id->is_number_integer()) return name + std::to_string(id->get<long long>());
    return name + "#" + std::to_string(position + 1);
}

// The reason a furniture cannot be kept, or empty when it can.
std::string FurnitureFault(const FurnitureData& f, const std::vector<int>& idsSoFar) {
    if (f.id < 1 || f.id > kMaxFurnitureId) return "its id is outside 1 to 30";
    if (f.depth < 1 || f.depth > kMaxDepth) return "its depth " + std::to_string(f.depth) + " is outside 1 to 30";
    // The list holds only the ids of furniture already kept. If a first furniture 5 is dropped for
    // depth 0, a later valid furniture 5 is still accepted.
    if (std::find(idsSoFar.begin(), idsSoFar.end(), f.id) != idsSoFar.end()) return "its id repeats in the room";
    if (f.iconDatas.empty()) return "it has no variant";
    // Ids have to run 1, 2, 3 without gaps: 1, 3 fails at k = 1, where 2 is expected. The cloud
    // merge falls back to variant 1 when a saved choice does not exist, so a kept furniture must
    // have that variant.
    for (std::size_t k = 0; k < f.iconDatas.size(); ++k)
        if (f.iconDatas[k].id != static_cast<int>(k) + 1) return "its variant ids are not 1 to n in order";
    return {};
}

// Replaces each size below 1 by its default on its own and leaves the valid ones as configured.
// With a realWidth of 0 and a realHeight of 900, only the width changes. However many sizes are
// replaced, one line is logged for the room.
void RepairAdaptation(RoomAdaptation& a, int roomId) {
    const RoomAdaptation defaults;
    bool repaired = false;
    // The pairs are copies, but each holds a pointer into the record, so the assignment below
    // reaches the room itself.
    for (auto [value, fallback] : {std::pair{&a.realWidth, defaults.realWidth}, std::pair{&a.realHeight, defaults.realHeight},
                                   std::pair{&a.activeWidth, defaults.activeWidth},
                                   std::pair{&a.activeHeight, defaults.activeHeight}}) {
        if (*value < 1) {
            *value = fallback;
            repaired = true;
        }
    }
    if (repaired)
        GameDebug::LogError(kTag, "RoomSetting: room " + std::to_string(roomId) +
                                      " has an adaptation size below 1; the default sizes are read for it");
}

// Reads one room entry: its own fields whole (a wrong kind refuses the room), then each
// furniture alone, so a bad furniture costs only itself.
std::optional<RoomData> ReadRoom(const engine::Json& entry, std::size_t position) {
    if (!entry.is_object()) {
        GameDebug::LogError(kTag, "RoomSetting: room entry #" + std::to_string(position + 1) + " is not an object; skipped");
        return std::nullopt;
    }
    const auto idField = entry.find("id");
    // Tested before the record is read, because the reader accepts a missing id and would leave
    // the default one in place, giving the room an identity the data does not state.
    if (idField == entry.end() || !idField->is_number_integer()) {
        GameDebug::LogError(kTag, "RoomSetting: room entry #" + std::to_string(position + 1) + " has no id; skipped");
        return std::nullopt;
    }
    RoomData room;
    try {
        // The list is cut from a copy because the RoomData reader throws on the first unreadable
        // furniture, which would cost the whole room. The original entry keeps its list for the
        // loop further down.
        engine::Json own = entry;
        own.erase("furnitures");
        from_json(own, room);
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, "RoomSetting: room entry #" + std::to_string(position + 1) + " does not read (" + e.what() +
                                      "); skipped");
        return std::nullopt;
    }
    RepairAdaptation(room.adaptation, room.id);
    const auto list = entry.find("furnitures");
    // Only a list of the wrong kind is logged; an absent one passes silently. In both cases the
    // room is kept with no furniture.
    if (list != entry.end() && !list->is_array())
        GameDebug::LogError(kTag, "RoomSetting: room " + std::to_string(room.id) + " has no furniture list");
    if (list == entry.end() || !list->is_array()) return room;
    std::vector<int> ids;
    for (std::size_t k = 0; k < list->size(); ++k) {
        const engine::Json& item = (*list)[k];
        FurnitureData furniture;
        std::string fault;
        try {
            // Both ways to fail end in the same string: a thrown read error is caught and worded
            // below, while a record that reads but breaks a rule gets its reason from
            // FurnitureFault. An empty string means the furniture is kept.
            from_json(item, furniture);
            fault = FurnitureFault(furniture, ids);
        } catch (const std::exception& e) {
            fault = std::string("it does not read (") + e.what() + ")";
        }
        if (!fault.empty()) {
            GameDebug::LogError(kTag, "RoomSetting: " + FurnitureName(room, item, k) + " is dropped: " + fault);
            continue;
        }
        // Runs after the fault check, so the ids of surplus variants count too: ids 1, 2, 3, 4 are
        // cut to three, while 1, 2, 3, 5 drop the furniture altogether.
        if (furniture.iconDatas.size() > kMaxVariants) {
            GameDebug::LogError(kTag, "RoomSetting: room " + std::to_string(room.id) + " furniture " + std::to_string(furniture.id) +
                                          " has " + std::to_string(furniture.iconDatas.size()) +
                                          " variants; the first three are kept");
            furniture.iconDatas.resize(kMaxVariants);
        }
        // Recorded only once the furniture is accepted, which is what lets a dropped one leave its
        // id free.
        ids.push_back(furniture.id);
        room.furnitures.push_back(std::move(furniture));
    }
    return room;
}

int RoomIdOf(int roomIndex) {
    if (const RoomOrderConfig* order = RoomOrderConfig::Instance()) return order->GetRoomId(roomIndex);
    GameDebug::LogError(kTag, "no room order is loaded; room index " + std::to_string(roomIndex) + " reads as room 1");
    return 1;
}

}  // namespace

// ---- JSON forms ----

void to_json(engine::Json& j, const ViewData& v) {
    // The keys here must match the reader's letter for letter, including the capital in
    // IdleAnimName. A key renamed on one side only would raise no error; the field would read back
    // as its default.
    j = engine::Json{{"resName", v.resName},           {"pos", WriteVector(v.pos)},
                     {"scale", WriteVector(v.scale)}, {"useCustomDepth", v.useCustomDepth},
                     {"IdleAnimName", v.IdleAnimName}, {"growAnimName", v.growAnimName}};
}

void from_json(const engine::Json& j, ViewData& v) {
    RequireObject(j);
    // Fills a local record and assigns it at the end, so a throw halfway leaves the caller's value
    // as it was. The other readers below work the same way.
    ViewData out;
    ReadField(j, "resName", out.resName);
    ReadVectorField(j, "pos", out.pos);
    ReadVectorField(j, "scale", out.scale);
    ReadField(j, "useCustomDepth", out.useCustomDepth);
    ReadField(j, "IdleAnimName", out.IdleAnimName);
    ReadField(j, "growAnimName", out.growAnimName);
    v = std::move(out);
}

void to_json(engine::Json& j, const RoomAdaptation& v) {
    j = engine::Json{{"realWidth", v.realWidth},
                     {"realHeight", v.realHeight},
                     {"activeWidth", v.activeWidth},
                     {"activeHeight", v.activeHeight}};
}

void from_json(const engine::Json& j, RoomAdaptation& v) {
    RequireObject(j);
    RoomAdaptation out;
    ReadField(j, "realWidth", out.realWidth);
    ReadField(j, "realHeight", out.realHeight);
    ReadField(j, "activeWidth", out.activeWidth);
    ReadField(j, "activeHeight", out.activeHeight);
    v = out;
}

void to_json(engine::Json& j, const FurnitureData::Item& v) { j = engine::Json{{"id", v.id}, {"view", v.view}}; }

void from_json(const engine::Json& j, FurnitureData::Item& v) {
    RequireObject(j);
    FurnitureData::Item out;
    ReadField(j, "id", out.id);
    if (auto it = j.find("view"); it != j.end()) from_json(*it, out.view);
    v = std::move(out);
}

void to_json(engine::Json& j, const FurnitureData& v) {
    j = engine::Json{{"gold", v.gold},
                     {"goldLevel", v.goldLevel},
                     {"buildAnim", v.buildAnim},
                     {"iconResName", v.iconResName},
                     {"particleShapeScale", WriteVector(v.particleShapeScale)},
                     {"particleOffset", WriteVector(v.particleOffset)},
                     {"baseObj", v.baseObj},
                     {"keepBaseBeforeAgile", v.keepBaseBeforeAgile},
                     {"baseView", v.baseView},
                     {"id", v.id},
                     {"nickName", v.nickName},
                     {"unlockPriority", v.unlockPriority},
                     {"unlockGroup", v.unlockGroup},
                     {"unlockOrder", v.unlockOrder},
                     {"depth", v.depth},
                     {"buildPos", WriteVector(v.buildPos)},
                     {"iconDatas", v.iconDatas}};
}

// Checks the kind of the data but not its ranges: an id of 99 or an empty variant list reads
// without complaint here. Those rules are applied by FurnitureFault, so a record read by this
// function alone has not been through them.
void from_json(const engine::Json& j, FurnitureData& v) {
    RequireObject(j);
    FurnitureData out;
    ReadField(j, "gold", out.gold);
    ReadField(j, "goldLevel", out.goldLevel);
    ReadField(j, "buildAnim", out.buildAnim);
    ReadField(j, "iconResName", out.iconResName);
    ReadVectorField(j, "particleShapeScale", out.particleShapeScale);
    ReadVectorField(j, "particleOffset", out.particleOffset);
    ReadField(j, "baseObj", out.baseObj);
    ReadField(j, "keepBaseBeforeAgile", out.keepBaseBeforeAgile);
    if (auto it = j.find("baseView"); it != j.end()) from_json(*it, out.baseView);
    ReadField(j, "id", out.id);
    ReadField(j, "nickName", out.nickName);
    ReadField(j, "unlockPriority", out.unlockPriority);
    ReadField(j, "unlockGroup", out.unlockGroup);
    ReadField(j, "unlockOrder", out.unlockOrder);
    ReadField(j, "depth", out.depth);
    ReadVectorField(j, "buildPos", out.buildPos);
    // An absent list gives a furniture without variants, which ReadRoom then drops. One unreadable
    // variant throws and refuses the whole furniture, since leaving it out would break the run of
    // ids.
    if (auto it = j.find("iconDatas"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("iconDatas is not a list");
        for (const engine::Json& item : *it) {
            FurnitureData::Item variant;
            from_json(item, variant);
            out.iconDatas.push_back(std::move(variant));
        }
    }
    v = std::move(out);
}

void to_json(engine::Json& j, const RoomData& v) {
    j = engine::Json{{"roomScore", v.roomScore}, {"adaptation", v.adaptation}, {"useCircleParticle", v.useCircleParticle},
                     {"roomName", v.roomName},   {"id", v.id},                 {"music", v.music},
                     {"room_bg", v.room_bg},     {"room_effect", v.room_effect}, {"furnitures", v.furnitures}};
}

// Strict as a whole: one bad effect or furniture throws and refuses the room. ReadRoom avoids this
// for furniture by removing that list first, but an unreadable room_effect still costs the room.
void from_json(const engine::Json& j, RoomData& v) {
    RequireObject(j);
    RoomData out;
    ReadField(j, "roomScore", out.roomScore);
    if (auto it = j.find("adaptation"); it != j.end()) from_json(*it, out.adaptation);
    ReadField(j, "useCircleParticle", out.useCircleParticle);
    ReadField(j, "roomName", out.roomName);
    ReadField(j, "id", out.id);
    ReadField(j, "music", out.music);
    if (auto it = j.find("room_bg"); it != j.end()) from_json(*it, out.room_bg);
    if (auto it = j.find("room_effect"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("room_effect is not a list");
        for (const engine::Json& e : *it) {
            ViewData view;
            from_json(e, view);
            out.room_effect.push_back(std::move(view));
        }
    }
    if (auto it = j.find("furnitures"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("furnitures is not a list");
        for (const engine::Json& e : *it) {
            FurnitureData f;
            from_json(e, f);
            out.furnitures.push_back(std::move(f));
        }
    }
    v = std::move(out);
}

void to_json(engine::Json& j, const RoomSetting& v) { j = engine::Json{{"rooms", v.rooms}}; }

// Reads all rooms or none, with no repairs and no check for repeated ids. LoadRoomSettingText does
// not go through it; it passes each entry to ReadRoom, so that one bad room does not take the
// others with it.
void from_json(const engine::Json& j, RoomSetting& v) {
    RequireObject(j);
    RoomSetting out;
    if (auto it = j.find("rooms"); it != j.end()) {
        if (!it->is_array()) throw std::invalid_argument("rooms is not a list");
        for (const engine::Json& e : *it) {
            RoomData room;
            from_json(e, room);
            out.rooms.push_back(std::move(room));
        }
    }
    v = std::move(out);
}

// ---- Records ----

int FurnitureData::GetGold(int roomLevel) const {
    // Room levels count from 1 and are turned into a zero-based position below, so level 0 has to
    // be stopped here before the subtraction. A level outside 1 to 8 costs 0 and is logged on each
    // call, naming the first variant's resource if there is one.
    if (roomLevel < 1 || roomLevel > 8) {
        const std::string resName = iconDatas.empty() ? std::string() : iconDatas.front().view.resName;
        GameDebug::LogError("RoomData", "Error Furniture config ------" + resName);
        return 0;
    }
    const auto k = static_cast<std::size_t>(roomLevel - 1);
    // With costs {10, 20, 30}, level 2 reads position 1 and gives 20, while level 5 runs past the
    // end and gives the last cost, 30. An empty list gives 0.
    if (k < goldLevel.size()) return goldLevel[k];
    // The insert reports true only the first time this record is added, which limits the log to
    // one line however often the cost is asked.
    if (ShortGoldLevelLogged().insert(this).second)
        GameDebug::LogError("RoomData", "furniture " + std::to_string(id) + " has no cost at room level " +
                                            std::to_string(roomLevel) + "; its last configured cost is used");
    return goldLevel.empty() ? 0 : goldLevel.back();
}

// Searches by id instead of indexing, so an unknown variant gives null and callers must test for
// it. The pointer leads into this record's own list and ends with it.
const FurnitureData::Item* FurnitureData::GetItem(int variantId) const {
    for (const Item& item : iconDatas)
        if (item.id == variantId) return &item;
    return nullptr;
}

const FurnitureData* RoomData::GetFurniture(int furnitureId) const {
    for (const FurnitureData& f : furnitures)
        if (f.id == furnitureId) return &f;
    return nullptr;
}

void RoomData::Listen() const {
    // Without a running App the call does nothing and logs nothing.
    if (!App::Instance()) return;
    GameAudioManager::PlayMusic(music.empty() ? std::string("sound_inmap") : music);
}

// ---- Registry ----

bool RoomManager::LoadRoomSettingText(const std::string& text, const std::string& source) {
    // Returns false before anything is cleared when the text is not an object with a "rooms" list,
    // so the present table survives. Once the list is accepted the result is true even if every
    // entry is skipped; true means the text had the right shape, not that a room was loaded.
    std::string error;
    const auto json = engine::ParseJson(text, &error);
    const auto rooms = json && json->is_object() ? json->find("rooms") : engine::Json::const_iterator{};
    if (!json || !json->is_object() || rooms == json->end() || !rooms->is_array()) {
        GameDebug::LogError(kTag, source + " is not a room list" + (error.empty() ? std::string() : " (" + error + ")"));
        return false;
    }
    // Destroys the records, so every RoomData or FurnitureData pointer handed out earlier dangles
    // from here on. Look rooms up again after a load instead of holding pointers across it.
    s_rooms.clear();
    ShortGoldLevelLogged().clear();
    for (std::size_t k = 0; k < rooms->size(); ++k) {
        std::optional<RoomData> room = ReadRoom((*rooms)[k], k);
        if (!room) continue;
        // Compares with the rooms accepted so far. The quiet look-up is used because finding
        // nothing is the normal case here and should not be logged as an error.
        if (GetRoomByIdQuiet(room->id)) {
            GameDebug::LogError(kTag, source + ": room id " + std::to_string(room->id) + " repeats; the first is kept");
            continue;
        }
        s_rooms.push_back(std::move(*room));
    }
    return true;
}

void RoomManager::LoadRoomSettingData() {
    // Cleared up front, because a failed LoadRoomSettingText leaves the table alone: if neither
    // text can be used, the registry ends up empty rather than holding the previous rooms.
    s_rooms.clear();
    ShortGoldLevelLogged().clear();
    const auto text = AssetLookup::GetBundleText(AssetLookup::kGameDataBundle, "RoomSetting");
    // A text that is present but malformed has already been logged inside the call, so the line
    // below reports only the missing asset. Either way the built-in text is tried next.
    if (text && LoadRoomSettingText(*text, "RoomSetting")) return;
    if (!text) GameDebug::LogError(kTag, "the asset RoomSetting is missing; the built-in first room is loaded");
    const auto builtIn = AssetLookup::GetBuiltInText(kBuiltInRoomSetting);
    if (!builtIn) {
        GameDebug::LogError(kTag, "the built-in RoomSetting is missing; no room is configured");
        return;
    }
    LoadRoomSettingText(*builtIn, "the built-in RoomSetting");
}

const RoomData* RoomManager::GetRoomByIdQuiet(int roomId) {
    for (const RoomData& room : s_rooms)
        if (room.id == roomId) return &room;
    return nullptr;
}

const RoomData* RoomManager::GetRoomById(int roomId) {
    const RoomData* room = GetRoomByIdQuiet(roomId);
    if (!room) GameDebug::LogError(kTag, "获取房间数据失败，ID：" + std::to_string(roomId));
    return room;
}

// Goes from position to id through the room order, then from id to record. The two numbers are not
// interchangeable: the player's records are keyed by index, the table by id.
const RoomData* RoomManager::GetRoomByIndex(int roomIndex) { return GetRoomById(RoomIdOf(roomIndex)); }

// Hands out the shared table entry, not a copy, so an edit is seen at once by every later look-up
// and lasts until the next load. Null when the room is not configured.
RoomData* RoomManager::GetEditableRoomByIndex(int roomIndex) { return const_cast<RoomData*>(GetRoomByIndex(roomIndex)); }

const FurnitureData* RoomManager::GetFurniture(int roomIndex, int furnitureId) {
    const RoomData* room = GetRoomByIndex(roomIndex);
    return room ? room->GetFurniture(furnitureId) : nullptr;
}

int RoomManager::GetRoomLevel(int roomIndex) {
    // -1 stands for the room the player has reached, or index 0 without a user. The negative check
    // has to follow this step, or -1 itself would be rejected.
    if (roomIndex == -1) {
        const LocalUser* user = LocalUser::Current();
        roomIndex = user ? user->AvailableRoomIndex : 0;
    }
    if (roomIndex < 0) {
        GameDebug::LogError(kTag, "room level of index " + std::to_string(roomIndex) + " asked; level 7 is used");
        return kLevelPastArray;
    }
    const std::vector<int>& levels = HollowtopSettingData::InstanceOrDefault().RoomLevelArray;
    // With five levels configured, index 4 reads the last one and index 5 gives 7.
    return static_cast<std::size_t>(roomIndex) < levels.size() ? levels[static_cast<std::size_t>(roomIndex)] : kLevelPastArray;
}

// A score of 0 or less takes a room out of use: it counts as unavailable here and is passed over
// by both score searches below. An unknown id is simply false, without a log line.
bool RoomManager::IsAvailableRoom(int roomId) {
    const RoomData* room = GetRoomByIdQuiet(roomId);
    return room && room->roomScore > 0;
}

// The ids in the argument are left out of the search. On equal scores the earlier room in the
// table wins, because only a strictly higher one replaces it: scores 5, 8, 8 pick the second room.
// With no candidate the result is 0, after an error is logged.
int RoomManager::GetHighScoreRoom(const std::vector<int>& expect) {
    int pick = 0;
    bool found = false;
    int best = INT_MIN;
    for (const RoomData& room : s_rooms) {
        if (room.roomScore <= 0 || std::find(expect.begin(), expect.end(), room.id) != expect.end()) continue;
        if (!found || room.roomScore > best) {
            pick = room.id;
            best = room.roomScore;
            found = true;
        }
    }
    if (!found) GameDebug::LogError(kTag, "Can't find high score room!");
    return pick;
}

int RoomManager::GetLowScoreRoom(const std::vector<int>& expect) {
    int pick = 0;
    bool found = false;
    int best = INT_MAX;
    for (const RoomData& room : s_rooms) {
        if (room.roomScore <= 0 || std::find(expect.begin(), expect.end(), room.id) != expect.end()) continue;
        // Mirrors the search above with the comparison reversed, so ties again go to the earlier
        // room: scores 5, 3, 3 pick the second.
        if (!found || room.roomScore < best) {
            pick = room.id;
            best = room.roomScore;
            found = true;
        }
    }
    if (!found) GameDebug::LogError(kTag, "Can't find low score room!");
    return pick;
}

// Tells whether some furniture with a base object has no entry yet in the player's record of the
// room. An unconfigured room answers true after logging, so true alone does not prove that the
// room exists.
bool RoomManager::HasInitialFurnitures(int roomIndex) {
    const RoomData* room = GetRoomByIndex(roomIndex);
    if (!room) {
        GameDebug::LogError("ChapterManager", "Null room data! " + std::to_string(roomIndex));
        return true;
    }
    const UserRoomManager* rooms = UserRoomManager::Instance();
    const UserRoomManager::UserRoom* record = nullptr;
    if (rooms) {
        // Looked up by room index, the key of the player's records, not by the id of the
        // configured room.
        const auto it = rooms->UserRooms().find(roomIndex);
        if (it != rooms->UserRooms().end()) record = &it->second;
    }
    // Without a manager or a record nothing counts as placed, so a single furniture with baseObj
    // set is enough for true. Furniture without a base object does not affect the answer.
    for (const FurnitureData& f : room->furnitures)
        if (f.baseObj && (!record || !record->GetFurniture(f.id))) return true;
    return false;
}
