// The player's room records: their stored form, loading, the repair against the configuration
// and the room order, and the progress figures.

#include <algorithm>
#include <cctype>
#include <climits>

#include "account/RoomSyncLink.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "home/rooms/RoomOrderAccess.h"
#include "player/LocalUser.h"
#include "player/ProfileLink.h"

namespace {

using UserRoom = UserRoomManager::UserRoom;
using FurnitureInfo = UserRoomManager::FurnitureInfo;

constexpr const char* kTag = UserRoomManager::TAG;

// An empty text counts as blank, since all_of holds for an empty range. The unsigned char
// parameter keeps bytes above 127 from reaching isspace as negative values, which is undefined.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The profile asks the rooms in play whether a room is finished and whether another can unlock,
// from the start of the run; with no rooms manager both answers are false.
[[maybe_unused]] const bool kRoomsLinked = [] {
    // Each callback looks the instance up when it is called, because this code runs during static
    // initialisation, before a manager need exist. The returned true only gives the constant its
    // value.
    ProfileLink::InstallRooms(
        [](int roomIndex) {
            const UserRoomManager* rooms = UserRoomManager::Instance();
            return rooms && rooms->IsFinishedRoom(roomIndex);
        },
        [] {
            const UserRoomManager* rooms = UserRoomManager::Instance();
            return rooms && rooms->CheckNewRoomUnlock();
        });
    return true;
}();

// The cloud sync reaches the rooms through the account's link, from the start of the run.
[[maybe_unused]] const bool kRoomSyncLinked = [] {
    RoomSyncLink::Install({
        [](int n) {
            const UserRoomManager* rooms = UserRoomManager::Instance();
            return rooms ? rooms->GetRoomGroupSyncText(n) : std::string();
        },
        [](int n, std::string_view text) {
            if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->SyncCloudDataToRoom(n, text);
        },
        [] {
            if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->ReloadUserRoomIndex();
        },
    });
    return true;
}();

// The last-to-first walk of the repair: an entry naming a furniture the room does not configure,
// or repeating one named before it, is removed; a variant the furniture does not configure
// becomes 1. Answers the number of entries removed and whether anything changed.
std::pair<int, bool> WalkEntries(const RoomData& config, UserRoom& record) {
    int removed = 0;
    bool changed = false;
    auto& list = record.furnitures;
    // Going backwards, an erase shifts only entries already checked, and of repeated entries the
    // first survives: ids 3, 5, 3, all configured, become 3, 5 with one removal. Testing k before
    // the decrement ends the loop at zero, so an empty list is skipped.
    for (std::size_t k = list.size(); k-- > 0;) {
        const FurnitureData* furniture = config.GetFurniture(list[k].furnitureId);
        const bool repeated = std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k),
                                          [&](const FurnitureInfo& e) { return e.furnitureId == list[k].furnitureId; });
        if (!furniture || repeated) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
            ++removed;
            changed = true;
        } else if (!furniture->HasVariant(list[k].currentObjId)) {
            // The entry itself stays, so this raises changed but not the removal count that
            // decides how many entries are refilled.
            list[k].currentObjId = 1;
            changed = true;
        }
    }
    return {removed, changed};
}

}  // namespace

// ---- Stored form ----

void to_json(engine::Json& j, const FurnitureInfo& v) {
    j = engine::Json{{"furnitureId", v.furnitureId}, {"currentObjId", v.currentObjId}};
}

void from_json(const engine::Json& j, FurnitureInfo& v) {
    const FurnitureInfo defaults;
    FurnitureInfo out;
    engine::json_detail::ReadMember(j, "furnitureId", out.furnitureId, defaults.furnitureId);
    engine::json_detail::ReadMember(j, "currentObjId", out.currentObjId, defaults.currentObjId);
    v = out;
}

void to_json(engine::Json& j, const UserRoom& v) { j = engine::Json{{"roomId", v.roomId}, {"furnitures", v.furnitures}}; }

void from_json(const engine::Json& j, UserRoom& v) {
    const UserRoom defaults;
    UserRoom out;
    engine::json_detail::ReadMember(j, "roomId", out.roomId, defaults.roomId);
    engine::json_detail::ReadMember(j, "furnitures", out.furnitures, defaults.furnitures);
    v = std::move(out);
}

namespace {

std::string RoomRecordText(const UserRoom& record) {
    // Written field by field, so the text keeps the record's field order.
    engine::OrderedJson list = engine::OrderedJson::array();
    for (const FurnitureInfo& f : record.furnitures)
        list.push_back(engine::OrderedJson{{"furnitureId", f.furnitureId}, {"currentObjId", f.currentObjId}});
    return engine::OrderedJson{{"roomId", record.roomId}, {"furnitures", std::move(list)}}.dump();
}

}  // namespace

// ---- UserRoom ----

FurnitureInfo* UserRoom::GetFurniture(int furnitureId) {
    // The pointer aims into the vector: adding or removing entries can invalidate it, so look the
    // furniture up again after changing the list.
    for (FurnitureInfo& f : furnitures)
        if (f.furnitureId == furnitureId) return &f;
    return nullptr;
}

const FurnitureInfo* UserRoom::GetFurniture(int furnitureId) const {
    for (const FurnitureInfo& f : furnitures)
        if (f.furnitureId == furnitureId) return &f;
    return nullptr;
}

void UserRoom::Save() const {
    const RoomOrderConfig* order = RoomOrderConfig::Instance();
    // The key is built from the room's place in the order, not its id: a room with id 7 at index 2
    // is stored under KEY_USER_ROOM followed by 2. Without an order the index is -1 and nothing is
    // written.
    const int index = order ? order->GetRoomIndex(roomId) : -1;
    // A room that is not in the order has no key of its own; writing it elsewhere would
    // overwrite another room's record.
    if (index < 0) {
        GameDebug::LogError(kTag, "room " + std::to_string(roomId) + " is not in the room order; its record is not stored");
        return;
    }
    DB::SetString(std::string(UserRoomManager::KEY_USER_ROOM) + std::to_string(index), RoomRecordText(*this));
}

// Only the counts are compared, so the answer relies on CheckUserRoom having removed unknown and
// repeated entries. A room id without configuration is not finished.
bool UserRoom::IsFinish() const {
    const RoomData* room = RoomManager::GetRoomById(roomId);
    return room && furnitures.size() == room->furnitures.size();
}

// ---- Loading ----

std::optional<UserRoom> UserRoomManager::ReadStoredRoom(int roomIndex) const {
    // A missing key, a blank text and a text that fails to parse all answer nullopt, so the caller
    // needs a single fallback.
    const std::string key = std::string(KEY_USER_ROOM) + std::to_string(roomIndex);
    if (!DB::HasKey(key)) return std::nullopt;
    const std::string text = DB::GetString(key, "");
    if (IsBlank(text)) return std::nullopt;
    UserRoom record;
    std::string error;
    if (!engine::ParseRecord(text, record, &error)) {
        // The text stays in the store until this record is next saved.
        GameDebug::LogError(kTag, key + " does not parse (" + error + "); it is read as no record");
        return std::nullopt;
    }
    return record;
}

void UserRoomManager::LoadUserRoomData() {
    m_userRooms.clear();
    m_cloudFilled.clear();
    m_cloudReloaded = false;
    const int reached = rooms_detail::ReachedIndex();
    for (int index = 0; index <= reached; ++index) {
        UserRoom record{rooms_detail::RoomIdOf(index), {}};
        if (std::optional<UserRoom> stored = ReadStoredRoom(index)) record = std::move(*stored);
        // The record goes into the map first and is repaired through the reference, so corrections
        // land in the record in play and not in a copy.
        UserRoom& placed = m_userRooms[index] = std::move(record);
        CheckUserRoom(index, placed);
    }
}

// Unlike LoadUserRoomData this reads nothing from the store and neither repairs nor saves: each
// index up to the reached one gets an empty record, and the stored texts stay as they were.
void UserRoomManager::ReloadUserRoomIndex() {
    m_userRooms.clear();
    m_cloudFilled.clear();
    m_cloudReloaded = true;
    const int reached = rooms_detail::ReachedIndex();
    for (int index = 0; index <= reached; ++index) m_userRooms[index] = UserRoom{rooms_detail::RoomIdOf(index), {}};
}

UserRoom* UserRoomManager::GetUserRoom(int roomIndex) {
    // Uses find because operator[] would insert an empty record for an unknown index. The pointer
    // answered is good until the map is cleared, which both loading methods do.
    const auto it = m_userRooms.find(roomIndex);
    if (it != m_userRooms.end()) return &it->second;
    GameDebug::LogError(kTag, "房间数据出错：" + std::to_string(roomIndex));
    return nullptr;
}

const UserRoom* UserRoomManager::GetUserRoom(int roomIndex) const {
    return const_cast<UserRoomManager*>(this)->GetUserRoom(roomIndex);
}

FurnitureInfo* UserRoomManager::GetFurniture(int roomIndex, int furnitureId) {
    // Searches the map directly instead of through GetUserRoom, so a room without a record gives
    // null without an error in the log.
    const auto it = m_userRooms.find(roomIndex);
    return it == m_userRooms.end() ? nullptr : it->second.GetFurniture(furnitureId);
}

void UserRoomManager::ConvertOldRoomData(int roomIndex, UserRoom* record) {
    (void)record;  // the old record is read from the store, not from the argument
    // Old records are keyed by room id, while Save writes under the order index, so a record
    // changes its key scheme here as well as its place.
    const std::string key = std::string(KEY_USER_ROOM_OLD) + std::to_string(rooms_detail::RoomIdOf(roomIndex));
    if (!DB::HasKey(key)) return;
    const std::string text = DB::GetString(key, "");
    if (!IsBlank(text)) {
        UserRoom old;
        std::string error;
        if (!engine::ParseRecord(text, old, &error)) {
            // Kept under its old key, so nothing is lost.
            GameDebug::LogError(kTag, key + " does not parse (" + error + "); it is left as it is");
            return;
        }
        old.Save();
    }
    DB::DeleteKey(key);
}

// ---- Repair ----

void UserRoomManager::CheckUserRoom(int roomIndex, UserRoom& record) {
    const int reached = rooms_detail::ReachedIndex();
    if (roomIndex < 0 || roomIndex > reached) {
        GameDebug::LogError(kTag, "检查房间时发生了索引越界，索引：" + std::to_string(roomIndex));
        return;
    }
    // An index past the room order would read the order's first room and store over its record.
    const RoomData* config = rooms_detail::InOrder(roomIndex) ? RoomManager::GetRoomByIndex(roomIndex) : nullptr;
    if (!config) {
        GameDebug::LogError(kTag, "获取房间配置数据出错，请检查房间配置，索引：" + std::to_string(roomIndex));
        return;
    }
    bool changed = false;
    auto& list = record.furnitures;
    if (roomIndex < reached) {
        // A room before the reached one is complete.
        for (const FurnitureData& f : config->furnitures) {
            if (!record.GetFurniture(f.id)) {
                list.push_back({f.id, 1});
                changed = true;
            }
        }
        // The walk stands left of the || so that it runs even when changed is already true; the
        // other way round it would be skipped. The entries added above are configured and not
        // repeated, so it removes none of them.
        changed = WalkEntries(*config, record).second || changed;
    } else if (!list.empty()) {
        if (list.size() > config->furnitures.size()) {
            // More entries than furniture: the room becomes complete, keeping valid variants.
            std::vector<FurnitureInfo> rebuilt;
            for (const FurnitureData& f : config->furnitures) {
                const FurnitureInfo* old = record.GetFurniture(f.id);
                // Searching the record by id collapses repeats into one entry and drops unknown
                // ids. Five entries against four configured furniture give exactly four, in
                // configuration order.
                rebuilt.push_back({f.id, old && f.HasVariant(old->currentObjId) ? old->currentObjId : 1});
            }
            list = std::move(rebuilt);
            changed = true;
        } else {
            // Each entry is a paid build: entries removed are replaced by offered furniture.
            const std::size_t length = list.size();
            const auto [removed, walked] = WalkEntries(*config, record);
            changed = walked;
            // Each pass refreshes the offer from the record as it now stands, with the entries
            // added so far. Five entries with two removed start at three and get at most two
            // passes; filling stops at five, and the pass limit ends the loop when the offer runs
            // short.
            for (int pass = 0; pass < removed && list.size() < length; ++pass) {
                RefreshOffer(roomIndex, &record);
                for (int id : m_canBuildFurnituresId.Ids()) {
                    if (list.size() >= length) break;
                    if (record.GetFurniture(id)) continue;
                    list.push_back({id, 1});
                }
            }
        }
    }
    // This must come before the save, because Save finds its key from roomId: a record read under
    // index 2 but carrying the id of the room at index 0 would otherwise overwrite that room's
    // record.
    const int orderId = rooms_detail::RoomIdOf(roomIndex);
    if (record.roomId != orderId) {
        record.roomId = orderId;
        changed = true;
    }
    if (changed) record.Save();
}

// ---- Progress figures ----

namespace {

struct Counts {
    int built = 0;
    int configured = 0;
};

Counts CountsOf(const std::map<int, UserRoom>& rooms, int roomIndex) {
    Counts c;
    if (const RoomData* config = RoomManager::GetRoomByIndex(roomIndex)) c.configured = static_cast<int>(config->furnitures.size());
    const auto it = rooms.find(roomIndex);
    if (it != rooms.end()) c.built = static_cast<int>(it->second.furnitures.size());
    return c;
}

}  // namespace

float UserRoomManager::GetCurrentBuildCountProgress(int roomIndex) const {
    const Counts c = CountsOf(m_userRooms, roomIndex);
    if (c.configured <= 0) return 0.0f;
    return static_cast<float>(c.built) / static_cast<float>(c.configured);
}

// The progress as it stood one build earlier: three built of four configured give 0.5, where
// GetCurrentBuildCountProgress gives 0.75. With none or one built it is 0.
float UserRoomManager::GetLastBuildCountProgress(int roomIndex) const {
    const Counts c = CountsOf(m_userRooms, roomIndex);
    if (c.configured <= 0 || c.built < 2) return 0.0f;
    return static_cast<float>(c.built - 1) / static_cast<float>(c.configured);
}

std::string UserRoomManager::GetCurrentBuildProgressStr(int roomIndex) const {
    const Counts c = CountsOf(m_userRooms, roomIndex);
    return std::to_string(c.built) + "/" + std::to_string(c.configured);
}

std::string UserRoomManager::GetLastBuildProgressStr(int roomIndex) const {
    const Counts c = CountsOf(m_userRooms, roomIndex);
    // Three built of four read "2/4"; with none built the text is "0/4" and not "-1/4".
    return std::to_string(c.built < 2 ? 0 : c.built - 1) + "/" + std::to_string(c.configured);
}

UserRoomManager::RoomCoinInfo UserRoomManager::GetRoomCoinInfo(int roomIndex) const {
    RoomCoinInfo info;
    const RoomData* config = RoomManager::GetRoomByIndex(roomIndex);
    if (!config) return info;
    const int level = RoomManager::GetRoomLevel(-1);
    const auto it = m_userRooms.find(roomIndex);
    const UserRoom* record = it == m_userRooms.end() ? nullptr : &it->second;
    // The sums are kept in long long so that large costs cannot overflow an int before the clamp
    // below. Costs of 100, 200 and 300 with the first two built give a total of 600 and 300 used.
    long long total = 0;
    long long used = 0;
    for (const FurnitureData& f : config->furnitures) {
        const int cost = f.GetGold(level);
        total += cost;
        if (record && record->GetFurniture(f.id)) used += cost;
    }
    const auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    info.total = clamp(total);
    info.used = clamp(used);
    return info;
}

// A fraction weighted by cost, not a value up to 100: 300 used of 600 gives 0.5, however many
// furniture that is. The test on total also keeps out a division by zero.
float UserRoomManager::GetCurrentBuildPercent(int roomIndex) const {
    const RoomCoinInfo info = GetRoomCoinInfo(roomIndex);
    if (info.used == 0 || info.total == 0) return 0.0f;
    return static_cast<float>(info.used) / static_cast<float>(info.total);
}
