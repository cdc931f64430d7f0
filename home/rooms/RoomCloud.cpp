// The compact cloud records of the player's rooms: groups of three rooms, written on every
// upload and merged into the local records on every download.

#include <algorithm>
#include <cctype>

#include "account/RoomSyncLink.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "home/rooms/RoomOrderAccess.h"

namespace {

constexpr const char* kTag = UserRoomManager::TAG;
// Rooms per cloud group; the merge maps entry i of group n to index i + 3(n - 1).
constexpr int kGroupSize = RoomSyncLink::kRoomsPerGroup;

// The number of groups the sync registers and applies in ascending order.
int RegisteredGroups() { return RoomSyncLink::RegisteredGroups(rooms_detail::MaxRoomCount()); }

}  // namespace

void to_json(engine::Json& j, const UserRoomManager::F& v) { j = engine::Json{{"i", v.i}, {"o", v.o}}; }

void from_json(const engine::Json& j, UserRoomManager::F& v) {
    const UserRoomManager::F defaults;
    UserRoomManager::F out;
    engine::json_detail::ReadMember(j, "i", out.i, defaults.i);
    engine::json_detail::ReadMember(j, "o", out.o, defaults.o);
    v = out;
}

void to_json(engine::Json& j, const UserRoomManager::R& v) { j = engine::Json{{"i", v.i}, {"f", v.f}}; }

void from_json(const engine::Json& j, UserRoomManager::R& v) {
    const UserRoomManager::R defaults;
    UserRoomManager::R out;
    engine::json_detail::ReadMember(j, "i", out.i, defaults.i);
    engine::json_detail::ReadMember(j, "f", out.f, defaults.f);
    v = std::move(out);
}

void to_json(engine::Json& j, const UserRoomManager::G& v) { j = engine::Json{{"r", v.r}}; }

void from_json(const engine::Json& j, UserRoomManager::G& v) {
    const UserRoomManager::G defaults;
    UserRoomManager::G out;
    engine::json_detail::ReadMember(j, "r", out.r, defaults.r);
    v = std::move(out);
}

UserRoomManager::G UserRoomManager::GetRoomGroupSyncData(int n) const {
    G group;
    const int reached = rooms_detail::ReachedIndex();
    const int maxRooms = rooms_detail::MaxRoomCount();
    for (int i = 0; i < kGroupSize; ++i) {
        const long long wide = static_cast<long long>(i) + static_cast<long long>(kGroupSize) * (static_cast<long long>(n) - 1);
        R entry;
        const auto it = wide >= 0 && wide <= reached && wide < maxRooms ? m_userRooms.find(static_cast<int>(wide)) : m_userRooms.end();
        if (it != m_userRooms.end()) {
            entry.i = it->second.roomId;
            for (const FurnitureInfo& f : it->second.furnitures) entry.f.push_back({f.furnitureId, f.currentObjId});
        }
        group.r.push_back(std::move(entry));
    }
    return group;
}

std::string UserRoomManager::GetRoomGroupSyncText(int n) const {
    // Written field by field, so the text keeps the record's field order: {"r":[{"i":..,"f":[..]}]}.
    engine::OrderedJson rooms = engine::OrderedJson::array();
    for (const R& r : GetRoomGroupSyncData(n).r) {
        engine::OrderedJson list = engine::OrderedJson::array();
        for (const F& f : r.f) list.push_back(engine::OrderedJson{{"i", f.i}, {"o", f.o}});
        rooms.push_back(engine::OrderedJson{{"i", r.i}, {"f", std::move(list)}});
    }
    return engine::OrderedJson{{"r", std::move(rooms)}}.dump();
}

void UserRoomManager::SyncCloudDataToRoom(int n, std::string_view text) {
    const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (!blank) {
        G group;
        std::string error;
        if (n < 1) {
            GameDebug::LogError(kTag, "cloud room group " + std::to_string(n) + " does not exist; ignored");
        } else if (!engine::ParseRecord(text, group, &error)) {
            GameDebug::LogError(kTag, "cloud RoomGroup" + std::to_string(n) + " does not parse (" + error + "); nothing changes");
        } else if (group.r.size() != static_cast<std::size_t>(kGroupSize)) {
            // Another length would map its entries onto other groups' rooms.
            GameDebug::LogError(kTag, "cloud RoomGroup" + std::to_string(n) + " holds " + std::to_string(group.r.size()) +
                                          " rooms instead of 3; nothing changes");
        } else {
            MergeGroup(n, group);
        }
    }
    if (n == RegisteredGroups()) FinishCloudMerge();
}

void UserRoomManager::MergeGroup(int n, const G& group) {
    const int reached = rooms_detail::ReachedIndex();
    const int maxRooms = rooms_detail::MaxRoomCount();
    for (std::size_t i = 0; i < group.r.size(); ++i) {
        const R& entry = group.r[i];
        if (entry.i == 0 || entry.f.empty()) continue;
        const long long wide = static_cast<long long>(i) + (static_cast<long long>(n) - 1) * static_cast<long long>(group.r.size());
        if (wide < 0 || wide > reached || wide >= maxRooms) continue;
        const int index = static_cast<int>(wide);
        const auto it = m_userRooms.find(index);
        if (it == m_userRooms.end()) continue;
        UserRoom& record = it->second;
        if (record.furnitures.size() < entry.f.size()) {
            record.furnitures.clear();
            for (const F& f : entry.f) {
                const FurnitureData* furniture = RoomManager::GetFurniture(index, f.i);
                if (!furniture) continue;
                record.furnitures.push_back({f.i, furniture->HasVariant(f.o) ? f.o : 1});
            }
            record.Save();
        }
        CheckUserRoom(index, record);
        if (std::find(m_cloudFilled.begin(), m_cloudFilled.end(), index) == m_cloudFilled.end()) m_cloudFilled.push_back(index);
    }
}

void UserRoomManager::FinishCloudMerge() {
    // Only a reload from the cloud empties the records; after the last group, every room the
    // cloud did not fill gets its stored record back, repaired, so the rooms before the reached
    // one come out complete.
    if (!m_cloudReloaded) return;
    m_cloudReloaded = false;
    const int reached = rooms_detail::ReachedIndex();
    for (int index = 0; index <= reached; ++index) {
        if (std::find(m_cloudFilled.begin(), m_cloudFilled.end(), index) != m_cloudFilled.end()) continue;
        UserRoom record{rooms_detail::RoomIdOf(index), {}};
        if (std::optional<UserRoom> stored = ReadStoredRoom(index)) record = std::move(*stored);
        UserRoom& placed = m_userRooms[index] = std::move(record);
        CheckUserRoom(index, placed);
    }
    m_cloudFilled.clear();
}
