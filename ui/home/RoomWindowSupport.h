#pragma once
// What the room windows share: the room id at an index of the player's order, whether a room's
// bundles are still downloading (a room cannot be shown then), the room the map shows and the
// short toast.

#include <string>

namespace room_windows {

// The room id at a room index (RoomOrderConfig::GetRoomId; 1 without an order).
int RoomId(int roomIndex);
// The bundle "room/room" + id or "room/room" + id + "_initial" of the room at the index is
// still downloading.
bool IsRoomDownloading(int roomIndex);
// The room index the map state shows while the map is the current state; -1 otherwise.
int MapRoomIndex();
// The toast with the localised text of the key, for two seconds.
void ShowTip(const std::string& key);
// Pops the build window in place of the current pop window (logged when it cannot be made).
void PopBuildWindow();
// Redraws the HUD's buttons, its build button among them, for the viewed room.
void RefreshBuildButton();

}  // namespace room_windows
