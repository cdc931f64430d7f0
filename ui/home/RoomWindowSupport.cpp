/*
 * Gives the room windows null-tolerant helpers over the room order, bundles, map state and window
 * manager. They keep no state, so each call reads the current one.
 */
#include "ui/home/RoomWindowSupport.h"

#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/settings/records/OtherSettings.h"
#include "home/MapLink.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/common/UIGameTips.h"

namespace room_windows {

int RoomId(int roomIndex) {
    const RoomOrderConfig* order = RoomOrderConfig::Instance();
    return order ? order->GetRoomId(roomIndex) : 1;
}

bool IsRoomDownloading(int roomIndex) {
    // The index is turned into an id first: id 4 checks "room/room4" and "room/room4_initial", and
    // either one still loading is enough.
    const std::string bundle = "room/room" + std::to_string(RoomId(roomIndex));
    return GameBundleManager::IsDownloadingBundle(bundle) || GameBundleManager::IsDownloadingBundle(bundle + "_initial");
}

int MapRoomIndex() {
    App* app = App::Instance();
    State* map = MapLink::Map();
    // The map is tested for null on its own, since a null current state would otherwise equal a
    // null map and pass as the map being shown.
    if (!app || !map || app->CurentState() != map) return -1;
    // The map state makes the room it shows the viewed room when it loads.
    return LocalUser::Current()->CurrentViewRoomIndex;
}

void ShowTip(const std::string& key) {
    if (!UIWindowManager::Instance()) return;
    if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowTextTips(LocalizationManager::GetLocalizationStr(key), 2.0f);
}

void PopBuildWindow() {
    UIWindowManager* manager = UIWindowManager::Instance();
    // This looks up an existing window and does not create one, so the build window must have been
    // made earlier.
    UIWindowManager::UIWindow* build = manager ? manager->TryGetWindow("UIBuild") : nullptr;
    if (!build) {
        GameDebug::LogError("UIRoomList", "the build window is not made; nothing is popped");
        return;
    }
    UIWindowManager::Pop<UIWindowManager::UIWindow>(build);
}

void RefreshBuildButton() { HudLink::RefreshData(); }

}  // namespace room_windows
