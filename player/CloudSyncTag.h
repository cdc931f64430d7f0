#pragma once
// How one field of the profile is kept in step with the player's cloud record: the record key it
// is stored under and the merge mode of each direction. The profile lists its synced fields with
// these tags; the cloud sync manager (account/) reads them under its own names,
// CloudSyncManager::SyncTag and CloudSyncManager::SyncMode.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// The merge rule of a synced field in one direction.
enum class CloudSyncMode { UseBetter = 0, UseLower = 1, UseServer = 2, UseClient = 3, Customer = 4, Mix = 5 };

// The handle of a tagged field on one profile object: read and write access to it, and by the
// alternative held its value type. Empty until the object's fields are bound.
using CloudSyncField = std::variant<std::monostate, int*, std::int64_t*, float*, double*, bool*, std::uint32_t*,
                                    std::string*, std::vector<int>*>;

// One synced field: its record key and the merge modes to the server and to the client (a tag
// that names only its key uses UseBetter both ways), and the field it stands for once bound.
struct CloudSyncTag {
    std::string Key;
    CloudSyncMode ToServer = CloudSyncMode::UseBetter;
    CloudSyncMode ToClient = CloudSyncMode::UseBetter;
    CloudSyncField CacheField{};
    // Where the profile loads the value from when that differs from Key (empty: Key).
    std::string StoreKey{};
};
