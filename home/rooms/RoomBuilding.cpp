// The furniture offer, building and variants, finishing a room with its rewards, unlocking the
// next room and switching the room shown on the map.

#include <algorithm>
#include <climits>

#include "economy/CommonWindowLink.h"
#include "economy/GameRewardManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/MapLink.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "home/rooms/RoomOrderAccess.h"
#include "player/LocalUser.h"
#include "services/Analytics.h"

namespace {

constexpr const char* kTag = UserRoomManager::TAG;
// The offer fills group by group until it holds this many ids.
constexpr std::size_t kOfferFill = 4;
constexpr int kFirstGroup = 1;
constexpr int kLastGroup = 10;
// How long the tip of a room still downloading shows.
constexpr float kPreLoadingTipSeconds = 2.0f;

}  // namespace

// ---- The offer's positions ----

void UserRoomManager::FurnitureOffer::Clear() {
    m_positions.clear();
    m_freed.clear();
    m_count = 0;
}

bool UserRoomManager::FurnitureOffer::Add(int furnitureId) {
    if (Contains(furnitureId)) return false;
    // The last freed position is filled first. From 5, 7, 9, removing 7 and then 5 leaves 0, 0, 9
    // with positions 1, 0 freed; adding 12 then gives 12, 0, 9, and the next id takes position 1.
    if (!m_freed.empty()) {
        m_positions[m_freed.back()] = furnitureId;
        m_freed.pop_back();
    } else {
        m_positions.push_back(furnitureId);
    }
    ++m_count;
    return true;
}

bool UserRoomManager::FurnitureOffer::Remove(int furnitureId) {
    const auto it = std::find(m_positions.begin(), m_positions.end(), furnitureId);
    // The id 0 is turned away because the search would find a freed position for it, and the count
    // would drop for an id that was never offered.
    if (furnitureId == kFreed || it == m_positions.end()) return false;
    if (--m_count == 0) {
        Clear();
        return true;
    }
    *it = kFreed;
    m_freed.push_back(static_cast<std::size_t>(it - m_positions.begin()));
    return true;
}

bool UserRoomManager::FurnitureOffer::Contains(int furnitureId) const {
    return furnitureId != kFreed && std::find(m_positions.begin(), m_positions.end(), furnitureId) != m_positions.end();
}

std::vector<int> UserRoomManager::FurnitureOffer::Ids() const {
    std::vector<int> ids;
    ids.reserve(m_count);
    for (int id : m_positions)
        if (id != kFreed) ids.push_back(id);
    return ids;
}

int UserRoomManager::FurnitureOffer::front() const {
    for (int id : m_positions)
        if (id != kFreed) return id;
    return 0;
}

// ---- The offer ----

void UserRoomManager::RefreshOffer(int roomIndex, const UserRoom* record) {
    // Before the first build of the run the offer is made afresh; afterwards only the furniture
    // built last leaves it and the rest keep their positions.
    if (m_CurrentUnlockFurniture == -1) m_canBuildFurnituresId.Clear();
    else m_canBuildFurnituresId.Remove(m_CurrentUnlockFurniture);
    // Without a configured room nothing is added, but the removal above has already taken effect.
    const RoomData* config = RoomManager::GetRoomByIndex(roomIndex);
    if (!config) return;
    std::vector<const FurnitureData*> candidates;
    int lowestPriority = INT_MAX;
    for (const FurnitureData& f : config->furnitures) {
        if (record && record->GetFurniture(f.id)) continue;
        candidates.push_back(&f);
        lowestPriority = std::min(lowestPriority, f.unlockPriority);
    }
    // Only the lowest priority still unbuilt may be offered. With priorities 1, 1 and 2, the third
    // furniture waits until both of the others are in the record, even when the offer has space.
    std::erase_if(candidates, [&](const FurnitureData* f) { return f->unlockPriority != lowestPriority; });
    for (int group = kFirstGroup; group <= kLastGroup; ++group) {
        // Within a group only the lowest unbuilt order enters: of orders 1, 2, 2 the first is
        // offered alone, and both others become eligible once it is built. A group without
        // candidates keeps INT_MAX and adds nothing.
        int lowestOrder = INT_MAX;
        for (const FurnitureData* f : candidates)
            if (f->unlockGroup == group) lowestOrder = std::min(lowestOrder, f->unlockOrder);
        for (const FurnitureData* f : candidates) {
            // Tested before each Add, so the fill stops at four ids even in the middle of a group.
            // Ids kept from an earlier refresh count towards the four, and Add refuses them, so a
            // repeated refresh makes no duplicates.
            if (m_canBuildFurnituresId.size() >= kOfferFill) return;
            if (f->unlockGroup == group && f->unlockOrder == lowestOrder) m_canBuildFurnituresId.Add(f->id);
        }
        if (m_canBuildFurnituresId.size() >= kOfferFill) return;
    }
}

void UserRoomManager::RefreshCanBuildList(int roomIndex) {
    const auto it = m_userRooms.find(roomIndex);
    // An index without a record passes null, which makes all of the room's furniture count as
    // unbuilt.
    RefreshOffer(roomIndex, it == m_userRooms.end() ? nullptr : &it->second);
}

std::vector<int> UserRoomManager::GetCanBuildFurnituresId(int roomIndex) {
    RefreshCanBuildList(roomIndex);
    return m_canBuildFurnituresId.Ids();
}

int UserRoomManager::GetCanBuildCount(int roomIndex) {
    RefreshCanBuildList(roomIndex);
    const RoomData* config = RoomManager::GetRoomByIndex(roomIndex);
    const LocalUser* user = LocalUser::Current();
    if (!config || !user) return 0;
    // Costs follow the level of the reached room (-1), whichever room index was asked for.
    const int level = RoomManager::GetRoomLevel(-1);
    long long coins = user->Coins;
    int count = 0;
    for (int id : m_canBuildFurnituresId.Ids()) {
        const FurnitureData* f = config->GetFurniture(id);
        if (!f) continue;
        const int cost = f->GetGold(level);
        // A furniture that is too dear is passed over, not the end of the walk. With 100 coins and
        // costs 60, 50, 40, the first leaves 40, the second is skipped and the third leaves 0, so
        // the answer is 2.
        if (coins < cost) continue;
        coins -= cost;
        ++count;
        if (coins < 1) break;
    }
    return count;
}

// ---- Building ----

void UserRoomManager::UnlockFurniture(int roomIndex, int furnitureId) {
    GameDebug::DebugTrace(kTag, "Build:Room:" + std::to_string(roomIndex) + " Furniture:" + std::to_string(furnitureId));
    UserRoom* record = GetUserRoom(roomIndex);
    if (!record) return;
    // The entry is appended without a search for an existing one, and IsFinish goes by the number
    // of entries, so the caller must pass a furniture that is not built yet.
    record->furnitures.push_back({furnitureId, 1});
    record->Save();
    // The next refresh takes this id out of the offer. From here on the offer is no longer cleared
    // on each refresh, so the remaining ids keep their positions.
    m_CurrentUnlockFurniture = furnitureId;
    GA::LogEvent("BuildFurniture");
}

void UserRoomManager::ChangeFurniture(int roomIndex, int furnitureId, int objId) {
    UserRoom* record = GetUserRoom(roomIndex);
    FurnitureInfo* entry = record ? record->GetFurniture(furnitureId) : nullptr;
    if (!entry) {
        // A missing record was already logged by GetUserRoom; this line is for a record that
        // exists but lacks the furniture.
        if (record)
            GameDebug::LogError(kTag, "furniture " + std::to_string(furnitureId) + " of room index " + std::to_string(roomIndex) +
                                          " is not built; its variant is not changed");
        return;
    }
    // The number is stored as given, so the caller must pass a variant the furniture configures
    // (FurnitureData::HasVariant).
    entry->currentObjId = objId;
    record->Save();
}

bool UserRoomManager::IsFinishedRoom(int roomIndex) const {
    // Looks in the map directly because GetUserRoom would log an error for an index without a
    // record; here that simply means not finished.
    const auto it = m_userRooms.find(roomIndex);
    return it != m_userRooms.end() && it->second.IsFinish();
}

// ---- Finishing ----

void UserRoomManager::FinishCurrentRoom(int roomIndex) {
    SendRoomReward(roomIndex);
    // Indexes start at 0, so with 20 released rooms the room at index 19 is the one that completes
    // them all. Its rewards are granted before the report.
    if (roomIndex + 1 == rooms_detail::MaxRoomCount())
        if (LocalUser* user = LocalUser::Current()) user->CompleteAllRoom();
}

void UserRoomManager::SendRoomReward(int roomIndex) {
    for (const CommonReward& reward : GetRoomReward(roomIndex)) Accept(reward, "FinishRoom");
}

std::vector<CommonReward> UserRoomManager::GetRoomReward(int roomIndex) const {
    const BuildProgressRewardSetting& setting = BuildProgressRewardSetting::InstanceOrDefault();
    const int roomId = rooms_detail::RoomIdOf(roomIndex);
    const BuildProgressRewardSetting::BuildProgressData* match = nullptr;
    // The loop runs to the end on purpose of the rule that a later entry for the same room
    // replaces an earlier one.
    for (const auto& data : setting.Datas)
        if (data.roomId == roomId) match = &data;
    // An entry that matches but lists no rewards also falls back to the default, so an empty list
    // in the settings does not mean a room without rewards.
    if (match && !match->targets.commonReward.empty()) return match->targets.commonReward;
    return setting.DefaultData.targets.commonReward;
}

void UserRoomManager::OnCompleteAllRoom() {
    if (LocalUser* user = LocalUser::Current()) user->CompleteAllRoom();
}

// ---- Unlocking and switching rooms ----

bool UserRoomManager::CheckNewRoomUnlock() const {
    const int reached = rooms_detail::ReachedIndex();
    // The last released room has no successor: with 20 released rooms, a reached index of 19 stops
    // here without an error line.
    if (!IsFinishedRoom(reached) || reached >= rooms_detail::MaxRoomCount() - 1) return false;
    // An index past the order would read the order's first room, which is configured.
    const int next = reached + 1;
    if (!rooms_detail::InOrder(next) || !RoomManager::GetRoomByIndex(next)) {
        GameDebug::LogError(kTag, "房间数据配置出错,Index:" + std::to_string(next));
        return false;
    }
    return true;
}

void UserRoomManager::UnlockNewRoom() {
    LocalUser* user = LocalUser::Current();
    if (!user) return;
    const int reached = user->AvailableRoomIndex;
    // Only the upper limit is checked here; whether the reached room is finished is for
    // CheckNewRoomUnlock to answer beforehand.
    if (reached >= rooms_detail::MaxRoomCount() - 1) return;
    const int next = reached + 1;
    user->SetAvailableRoomIndex(next, true);
    UserRoom record{rooms_detail::RoomIdOf(next), {}};
    // Stored before the move below, after which the local record must not be read. The assignment
    // replaces whatever record the map held at that index.
    record.Save();
    m_userRooms[next] = std::move(record);
    VerovArozizizAnalytics::Track_Unlock_room(next);
}

bool UserRoomManager::JumpToNewRoom(int roomIndex) {
    // A developer-panel operation: a release run never moves the player's rooms.
    if (!App::DevelopMode()) {
        GameDebug::LogError(kTag, "JumpToNewRoom is a develop-mode operation; ignored");
        return false;
    }
    LocalUser* user = LocalUser::Current();
    if (!user || roomIndex < 0 || roomIndex >= rooms_detail::MaxRoomCount()) return false;
    user->SetAvailableRoomIndex(roomIndex, true);
    // Must follow the change of the reached index, because the records are loaded for index 0 up
    // to that index.
    LoadUserRoomData();
    return true;
}

void UserRoomManager::OnRoomChange(int roomIndex) {
    const int index = roomIndex == -1 ? rooms_detail::ViewedIndex() : roomIndex;
    const int id = rooms_detail::RoomIdOf(index);
    // Either bundle still downloading refuses the switch, and returning here leaves both the fixed
    // room order and the map as they were.
    if (GameBundleManager::IsDownloadingBundle(RoomManager::RoomBundle(id)) ||
        GameBundleManager::IsDownloadingBundle(RoomManager::InitialBundle(id))) {
        CommonWindowLink::ShowTextTips("Tips_RoomPreLoading", kPreLoadingTipSeconds);
        return;
    }
    // Only a switch to the reached room sets the fixed order to -1; for another room it stays as
    // it is.
    if (index == rooms_detail::ReachedIndex())
        if (LocalUser* user = LocalUser::Current()) user->SetFixedRoomOrder(-1);
    // Reload gets the index as passed, since it reads -1 as the room last viewed itself; the
    // resolved index serves the checks above and the error line.
    if (!MapLink::Reload(roomIndex)) GameDebug::LogError(kTag, "no map to show room index " + std::to_string(index) + " on");
}
