/*
 * Previews the room after the reached one and, when the player confirms, unlocks it through the
 * room manager and closes the window. The current user's reached room index drives both the
 * picture and the unlock. The map is then switched to the reached room if it was showing another.
 */
#include "ui/home/UINextRoom.h"

#include <string>

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/scene/AppExtensions.h"
#include "home/UserRoomManager.h"
#include "player/LocalUser.h"
#include "ui/common/UIGameTips.h"
#include "ui/home/RoomWindowSupport.h"

void UINextRoom::OnCreate() {
    UIWindow::OnCreate();
    buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    btnNext = GetChildComponent<engine::Button>("NextBtn");
    roomImg = GetChildComponent<engine::Image>("RoomImg");
    if (buttonClose) AddClickEvent(buttonClose, [this] { OnBackKey(); });
    if (btnNext) AddClickEvent(btnNext, [this] { UnlockNewRoom(); });
}

void UINextRoom::OnPreShow() {
    UIWindow::OnPreShow();
    GameBundleManager::LoadBundleSpriteAtlas(kPictureBundle);
    const int reached = LocalUser::Current()->AvailableRoomIndex;
    // Room indices start at 0, so with 5 released rooms a reached index of 3 shows room 4, while 4
    // is the last and shows itself.
    const int released = HollowtopSettingData::InstanceOrDefault().maxRoomCount();
    // The next room's picture; on the last released room, the reached room's own.
    const int shown = reached < released - 1 ? reached + 1 : reached;
    if (roomImg) AppExtensions::SetSprite(roomImg, "m_room" + std::to_string(room_windows::RoomId(shown)));
}

void UINextRoom::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UINextRoom::UnlockNewRoom() {
    const int next = LocalUser::Current()->AvailableRoomIndex + 1;
    // While the next room is still downloading the player gets a tip and the window stays open,
    // with nothing unlocked.
    if (room_windows::IsRoomDownloading(next)) {
        room_windows::ShowTip("Tips_RoomPreLoading");
        return;
    }
    // The room the map shows, read before the unlock makes the new room the viewed one.
    const int shown = room_windows::MapRoomIndex();
    UserRoomManager* rooms = UserRoomManager::Instance();
    if (rooms) rooms->UnlockNewRoom();
    UIWindowManager::ClosePop();
    // Read again because the unlock may have moved the index. Without a room manager, or with a
    // negative shown index, the window has closed and the map stays as it is.
    const int reached = LocalUser::Current()->AvailableRoomIndex;
    if (rooms && shown >= 0 && shown != reached) rooms->OnRoomChange(reached);
}
