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

namespace {

constexpr const char* kTag = "UserRoomManager";

engine::Transform* RoomRoot() {
    engine::Transform* room = GlobalVars::sceneRoot ? GlobalVars::sceneRoot->transform()->Find("Room") : nullptr;
    if (!room) GameDebug::LogError(kTag, "the scene has no \"Scene/Room\"");
    return room;
}

}  // namespace

engine::GameObject* UserRoomManager::Picture() const {
    engine::Transform* room = GlobalVars::sceneRoot ? GlobalVars::sceneRoot->transform()->Find("Room") : nullptr;
    engine::Transform* picture = room ? room->Find(kPictureName) : nullptr;
    return picture ? picture->gameObject() : nullptr;
}

void UserRoomManager::ClearFurnitures() {
    if (engine::GameObject* picture = Picture()) {
        // Renamed first: the destruction is deferred to the end of the frame, and a room entered
        // in the same frame must not find the old picture.
        picture->SetName("");
        engine::Object::Destroy(picture);
    }
    m_enteredRoom = -1;
}

void UserRoomManager::EnterAvaliableRoom(int roomIndex, bool RefreshRoom, bool blockHUD) {
    if (RefreshRoom) {
        ClearFurnitures();
        const RoomOrderConfig* order = RoomOrderConfig::Instance();
        const int id = order ? order->GetRoomId(roomIndex) : 1;
        const std::string spriteName = "room" + std::to_string(id) + "_bg";
        std::shared_ptr<engine::Sprite> sprite = GameBundleManager::GetSprite(spriteName);
        if (!sprite) GameDebug::LogError(kTag, "room " + std::to_string(id) + " has no picture \"" + spriteName + "\"");
        if (engine::Transform* root = RoomRoot()) {
            engine::GameObject* picture = engine::GameObject::Create(kPictureName, root);
            picture->layer = kRoomLayer;
            auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
            renderer->sprite = std::move(sprite);
            m_enteredRoom = roomIndex;
        }
    }
    if (engine::Camera* camera = GlobalVars::cameraMap) {
        camera->gameObject()->SetActive(true);
        camera->cullingMask |= 1 << kRoomLayer;
    } else {
        GameDebug::LogError(kTag, "no map camera to show the room with");
    }
    if (!blockHUD) HudLink::Show();
    GameAudioManager::UnPause(0.5f);
}

void FocusBuildingCamera::Init() {
    if (HasInit) return;
    HasInit = true;
    // The focus follows the screen: a new size or orientation recomputes it.
    ScreenAdaption::Instance()->AddListener([] { RefreshFocusData(); });
}

void FocusBuildingCamera::RefreshFocusData() {
    // The room's picture is the screen's size: the camera stays on its centre.
    if (engine::Camera* camera = GlobalVars::cameraMap) {
        engine::Transform* t = camera->transform();
        t->localPosition = {0.0f, 0.0f, t->localPosition.z};
    }
}

void UIAcceptRoom::PlayAccept() {
    const int reached = LocalUser::Current()->AvailableRoomIndex;
    DB::SetInt("HasPopedAcceptRoom" + std::to_string(reached), 1);
    HudLink::Show();
    MapLink::LoadFtue();
}
