#pragma once
// The merge table between the player profile and the player's cloud record: every synced field
// of the profile under its record key, with the merge mode of each direction.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/kernel/GameSingleton.h"
#include "player/CloudSyncTag.h"

class CloudSyncManager : public GameSingleton<CloudSyncManager> {
public:
    static constexpr const char* kClassName = "CloudSyncManager";
    // The merge modes and the tag of one synced field; the profile declares them on its own
    // floor, so that it can list its synced fields without reaching up to this manager.
    using SyncMode = CloudSyncMode;
    using SyncTag = CloudSyncTag;

    // The one manager, made on first use.
    static CloudSyncManager* GetOrCreate();

    // Takes the synced fields of the object (anything with a SyncTags() table).
    template <class T>
    void SetSyncLocalObject(const T& object) {
        m_fields.clear();
        for (const SyncTag& tag : object.SyncTags()) m_fields[tag.Key] = tag;
    }
    const std::map<std::string, SyncTag>& Fields() const { return m_fields; }

private:
    std::map<std::string, SyncTag> m_fields;
};

// The game's converters of the profile's Customer fields (stage, room, name, portrait, frame,
// team, items, tutorial, battle pass, room groups, ads removal).
class HollowtopSyncAdapter : public GameSingleton<HollowtopSyncAdapter> {
public:
    static constexpr const char* kClassName = "HollowtopSyncAdapter";
    HollowtopSyncAdapter();
    // The record keys that have a converter.
    const std::vector<std::string>& Converters() const { return m_converters; }

    // The "UserItemData" field. To the cloud: the compact form of the local record, empty when
    // the device has none. To the client: only while the local record is empty, the cloud's
    // text is converted, stored and reloaded into the item manager.
    std::string UserItemDataToCloud() const;
    void UserItemDataToClient(std::string_view cloudText);

    // The "AvailableRoomIndex" field. To the cloud: the larger of the cloud's and the local
    // reached index. To the client: a cloud index above the local one and inside the released
    // rooms becomes the reached room (with upload) and the room records start empty for the
    // room groups to fill.
    int AvailableRoomIndexToCloud(int cloudValue) const;
    void AvailableRoomIndexToClient(int cloudValue);
    // The "RoomGroup" + n fields: to the cloud the compact record of group n, to the client the
    // merge of the cloud's text into the player's rooms.
    std::string RoomGroupToCloud(std::string_view key) const;
    void RoomGroupToClient(std::string_view key, std::string_view cloudText);
    // n of a "RoomGroup" + n key; 0 (logged) for any other key.
    static int RoomGroupNumber(std::string_view key);

private:
    std::vector<std::string> m_converters;
};
