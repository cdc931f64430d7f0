// The sync adapter's converters of the player's rooms: the reached room index, where the larger
// index always wins, and the compact room groups "RoomGroup" + n, handed to the rooms through
// RoomSyncLink.

#include <charconv>
#include <string>

#include "account/CloudSyncManager.h"
#include "account/RoomSyncLink.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"

namespace {

constexpr std::string_view kRoomGroupKey = "RoomGroup";

// Gives 0 when there is no current user, so an upload made then keeps a cloud value of 0 or more
// as it is.
int LocalReachedIndex() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->AvailableRoomIndex : 0;
}

}  // namespace

// The whole rest of the key must be a number of at least 1: "RoomGroup7" gives 7, while
// "RoomGroup", "RoomGroup0" and "RoomGroup7a" are logged and give 0. Both group converters take 0
// as "no group" and leave the rooms alone. No upper limit is checked here.
int HollowtopSyncAdapter::RoomGroupNumber(std::string_view key) {
    int n = 0;
    const bool prefixed = key.substr(0, kRoomGroupKey.size()) == kRoomGroupKey;
    const std::string_view digits = prefixed ? key.substr(kRoomGroupKey.size()) : std::string_view();
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (!prefixed || digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < 1) {
        GameDebug::LogError(kClassName, "\"" + std::string(key) + "\" is not a room group key");
        return 0;
    }
    return n;
}

// The upload can never lower the cloud: local 12 against cloud 9 sends 12, local 9 against cloud
// 12 sends 12.
int HollowtopSyncAdapter::AvailableRoomIndexToCloud(int cloudValue) const {
    const int local = LocalReachedIndex();
    return cloudValue < local ? local : cloudValue;
}

void HollowtopSyncAdapter::AvailableRoomIndexToClient(int cloudValue) {
    LocalUser* user = LocalUser::Current();
    if (!user) return;
    // An equal index changes nothing and causes no reload. With a room count of 30 the highest
    // index taken from the cloud is 29.
    if (cloudValue <= user->AvailableRoomIndex || cloudValue >= HollowtopSettingData::InstanceOrDefault().maxRoomCount()) return;
    user->SetAvailableRoomIndex(cloudValue, true);
    RoomSyncLink::ReloadUserRoomIndex();
}

std::string HollowtopSyncAdapter::RoomGroupToCloud(std::string_view key) const {
    const int n = RoomGroupNumber(key);
    return n > 0 ? RoomSyncLink::GetRoomGroupSyncText(n) : std::string();
}

void HollowtopSyncAdapter::RoomGroupToClient(std::string_view key, std::string_view cloudText) {
    if (const int n = RoomGroupNumber(key); n > 0) RoomSyncLink::SyncCloudDataToRoom(n, cloudText);
}
