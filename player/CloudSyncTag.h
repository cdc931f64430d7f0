#pragma once
// How one field of the profile is kept in step with the player's cloud record: the record key it
// is stored under and the merge mode of each direction. The profile lists its synced fields with
// these tags; the cloud sync manager (account/) reads them under its own names,
// CloudSyncManager::SyncTag and CloudSyncManager::SyncMode.

#include <string>

// The merge rule of a synced field in one direction.
enum class CloudSyncMode { UseBetter = 0, UseLower = 1, UseServer = 2, UseClient = 3, Customer = 4, Mix = 5 };

// One synced field: its record key and the merge modes to the server and to the client (a tag
// that names only its key uses UseBetter both ways).
struct CloudSyncTag {
    std::string Key;
    CloudSyncMode ToServer = CloudSyncMode::UseBetter;
    CloudSyncMode ToClient = CloudSyncMode::UseBetter;
};
