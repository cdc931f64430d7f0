#pragma once
// The player's rooms as the shell meets them: the stored data of every room up to the reached
// one, whether a room is finished, and the room on screen. Entering a room puts the room's
// picture under the scene's "Room", turns the map camera on it and shows the map HUD. No
// furniture is built on this build, so no room is finished, none unlocks and nothing can be
// built yet.

#include <string>
#include <vector>

#include "framework/kernel/GameSingleton.h"

namespace engine {
class GameObject;
}

class UserRoomManager : public GameSingleton<UserRoomManager> {
public:
    static constexpr const char* kClassName = "UserRoomManager";
    // The object layer the room is drawn on; the map camera draws this layer.
    static constexpr int kRoomLayer = 9;
    // The picture's object under "Scene/Room".
    static constexpr const char* kPictureName = "RoomPicture";

    // Reads "UserRoomData" + index for every room up to the profile's reached room.
    void LoadUserRoomData();
    bool IsFinishedRoom(int roomIndex) const;
    bool CheckNewRoomUnlock() const { return false; }
    // The stored room texts by room index, as loaded.
    const std::vector<std::string>& RoomData() const { return m_rooms; }

    // Shows the room: with RefreshRoom its picture is rebuilt under "Scene/Room"; the map
    // camera is turned on and draws the room; the HUD shows unless blockHUD; the music resumes.
    void EnterAvaliableRoom(int roomIndex, bool RefreshRoom, bool blockHUD);
    // The built share of the room's furniture, 0 to 1.
    float GetCurrentBuildCountProgress(int roomIndex) const;
    // Removes the room's objects from the scene.
    void ClearFurnitures();
    // Rebuilds m_canBuildFurnituresId, the furniture the player may build next in that room.
    void RefreshCanBuildList(int roomIndex);
    int GetCanBuildCount(int roomIndex) const;
    std::vector<int> m_canBuildFurnituresId;

    // The room shown last (-1 for none) and its picture's object (null while none is shown).
    int EnteredRoom() const { return m_enteredRoom; }
    engine::GameObject* Picture() const;

private:
    std::vector<std::string> m_rooms;
    int m_enteredRoom = -1;
};

// The map camera's focus: the limits its drag and zoom keep to. The room fills the screen on
// this build, so the focus is the room's centre.
class FocusBuildingCamera {
public:
    static inline bool HasInit = false;
    static void Init();
    static void RefreshFocusData();
    static void Reset() { HasInit = false; }
};

// The room-unlock window. It has no screen on this build: its accept sequence completes at
// once, with what the window does when it shows and hides.
class UIAcceptRoom {
public:
    static constexpr const char* kClassName = "UIAcceptRoom";
    // Stores "HasPopedAcceptRoom" + the reached room index as 1, shows the HUD and prepares the
    // map tutorials (MapState::LoadFtue).
    static void PlayAccept();
};
