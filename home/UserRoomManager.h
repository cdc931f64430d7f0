#pragma once
// The player's rooms as the shell meets them: the stored data of every room up to the reached
// one, and whether a room is finished. No furniture is built on this build, so no room is
// finished and none unlocks.

#include <string>
#include <vector>

#include "services/GameSingleton.h"

class UserRoomManager : public GameSingleton<UserRoomManager> {
public:
    static constexpr const char* kClassName = "UserRoomManager";
    // Reads "UserRoomData" + index for every room up to the profile's reached room.
    void LoadUserRoomData();
    bool IsFinishedRoom(int roomIndex) const;
    bool CheckNewRoomUnlock() const { return false; }
    // The stored room texts by room index, as loaded.
    const std::vector<std::string>& RoomData() const { return m_rooms; }

private:
    std::vector<std::string> m_rooms;
};
