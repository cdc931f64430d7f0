#pragma once
// The room table as the start state loads it: every configured room from the asset
// "RoomSetting" of the game data, with the fields the shell reads (id, ranking weight, name
// key and map music).

#include <string>
#include <vector>

class RoomManager {
public:
    struct RoomData {
        int roomScore = 0;
        std::string roomName;
        int id = 0;
        std::string music;
    };
    // Reads "RoomSetting" into the table; a missing or broken asset leaves the table empty
    // with one error line, and a room without an id is skipped with one.
    static void LoadRoomSettingData();
    static const std::vector<RoomData>& Rooms() { return s_rooms; }
    static void Reset() { s_rooms.clear(); }

private:
    static inline std::vector<RoomData> s_rooms;
};
