#pragma once
// What the cloud sync asks of the player's rooms: the compact record of a room group for an
// upload, the merge of a downloaded one, and the reset of the records after the reached room was
// raised from the cloud. The rooms stand a floor above the account, so they install these
// operations themselves when their code is linked in (home/); a program without them leaves them
// empty: uploads carry no room group and downloads change no room.
//
// Plain function pointers, as in HudLink, so an installation can never be undone by the order in
// which statics are made.

#include <string>
#include <string_view>

class RoomSyncLink {
public:
    RoomSyncLink() = delete;

    // The profile declares the synced fields "RoomGroup1" to "RoomGroup11": the cloud carries at
    // most this many groups of three rooms.
    static constexpr int kMaxRoomGroups = 11;
    static constexpr int kRoomsPerGroup = 3;

    // The groups the sync registers for a released room count: one per three rooms, at most
    // kMaxRoomGroups.
    static int RegisteredGroups(int maxRoomCount) {
        if (maxRoomCount <= 0) return 0;
        const int groups = (maxRoomCount - 1) / kRoomsPerGroup + 1;
        return groups < kMaxRoomGroups ? groups : kMaxRoomGroups;
    }

    // UserRoomManager::GetRoomGroupSyncData(n) as compact JSON; empty without rooms.
    static std::string GetRoomGroupSyncText(int n) { return s_groupText ? s_groupText(n) : std::string(); }
    // UserRoomManager::SyncCloudDataToRoom(n, text).
    static void SyncCloudDataToRoom(int n, std::string_view text) {
        if (s_syncGroup) s_syncGroup(n, text);
    }
    // UserRoomManager::ReloadUserRoomIndex().
    static void ReloadUserRoomIndex() {
        if (s_reload) s_reload();
    }

    struct Operations {
        std::string (*groupText)(int) = nullptr;
        void (*syncGroup)(int, std::string_view) = nullptr;
        void (*reload)() = nullptr;
    };
    static void Install(const Operations& operations) {
        s_groupText = operations.groupText;
        s_syncGroup = operations.syncGroup;
        s_reload = operations.reload;
    }

private:
    static inline std::string (*s_groupText)(int) = nullptr;
    static inline void (*s_syncGroup)(int, std::string_view) = nullptr;
    static inline void (*s_reload)() = nullptr;
};
