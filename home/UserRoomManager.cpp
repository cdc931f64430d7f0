/*
 * Marks the reached room as accepted in the store, then shows the HUD and has the map state, when
 * there is one, load its tutorials.
 */
#include "home/UserRoomManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/MapLink.h"
#include "home/RoomManager.h"
#include "player/HudLink.h"
#include "presentation/effects/GameAudioManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"

void UIAcceptRoom::PlayAccept() {
    const int reached = LocalUser::Current()->AvailableRoomIndex;
    // The index is part of the key, so every reached room has its own mark: index 3 writes
    // "HasPopedAcceptRoom3".
    DB::SetInt("HasPopedAcceptRoom" + std::to_string(reached), 1);
    HudLink::Show();
    MapLink::LoadFtue();
}
