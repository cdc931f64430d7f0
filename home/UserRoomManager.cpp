#include "home/UserRoomManager.h"

#include "framework/data/DB.h"
#include "shell/LocalUser.h"

void UserRoomManager::LoadUserRoomData() {
    m_rooms.clear();
    const int reached = LocalUser::Current()->AvailableRoomIndex;
    for (int i = 0; i <= reached; ++i) m_rooms.push_back(DB::GetString("UserRoomData" + std::to_string(i), ""));
}

bool UserRoomManager::IsFinishedRoom(int roomIndex) const {
    // No furniture is built on this build, so no room is ever finished.
    (void)roomIndex;
    return false;
}
