#pragma once
// What the profile asks of the floors above it: whether a room is finished and whether a further
// room can unlock (the player's rooms, home/), and whether a social account is signed in (the
// account, account/). Each of those floors installs its own answers when its code is linked in
// (home/UserRoomManager.cpp, account/Account.cpp); a program without them (a model test, a
// tool) leaves them empty and every question is answered false.
//
// Plain function pointers, as in HudLink, so an installation made while statics are made is
// never undone by the order in which they are made.

class ProfileLink {
public:
    ProfileLink() = delete;

    // UserRoomManager::IsFinishedRoom of the rooms in play; false while there are none.
    static bool IsFinishedRoom(int roomIndex) { return s_isFinishedRoom ? s_isFinishedRoom(roomIndex) : false; }
    // UserRoomManager::CheckNewRoomUnlock of the rooms in play; false while there are none.
    static bool CheckNewRoomUnlock() { return s_checkNewRoomUnlock ? s_checkNewRoomUnlock() : false; }
    // SocialLoginManager::HasLogined.
    static bool HasLogined() { return s_hasLogined ? s_hasLogined() : false; }

    static void InstallRooms(bool (*isFinishedRoom)(int), bool (*checkNewRoomUnlock)()) {
        s_isFinishedRoom = isFinishedRoom;
        s_checkNewRoomUnlock = checkNewRoomUnlock;
    }
    static void InstallSocialLogin(bool (*hasLogined)()) { s_hasLogined = hasLogined; }

private:
    static inline bool (*s_isFinishedRoom)(int) = nullptr;
    static inline bool (*s_checkNewRoomUnlock)() = nullptr;
    static inline bool (*s_hasLogined)() = nullptr;
};
