#pragma once
// What the room model reads of the player's progress and the room order, in one place: the
// reached and viewed room, the released room count and the room id at an index.

#include <string>

#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"

namespace rooms_detail {

inline int ReachedIndex() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->AvailableRoomIndex : 0;
}

inline int ViewedIndex() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->CurrentViewRoomIndex : 0;
}

inline int MaxRoomCount() { return HollowtopSettingData::InstanceOrDefault().maxRoomCount(); }

// The room id at a room index; the order's first room (logged) outside it, room 1 without an
// order.
inline int RoomIdOf(int roomIndex) {
    if (const RoomOrderConfig* order = RoomOrderConfig::Instance()) return order->GetRoomId(roomIndex);
    GameDebug::LogError("UserRoomManager", "no room order is loaded; room index " + std::to_string(roomIndex) + " reads as room 1");
    return 1;
}

// The index has a room of its own in the order: inside the order and the released rooms.
inline bool InOrder(int roomIndex) {
    const RoomOrderConfig* order = RoomOrderConfig::Instance();
    return order && order->HasRoomIndex(roomIndex);
}

}  // namespace rooms_detail
