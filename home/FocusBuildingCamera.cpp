/*
 * Zooms and pans the map camera onto a furniture and back, using paired tweens for its size and
 * position. RefreshFocusData must run first: it binds the camera and its timing curve and derives
 * the default size and pan limits that both moves use. FocusFurniture then sets isFocusing and
 * FocusRoomCenter clears it, so the two calls alternate and a request out of turn only reports
 * completion. All state is static and shared by every caller.
 */
#include "home/FocusBuildingCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "home/RoomManager.h"
#include "home/scene/AdaptationRoom.h"
#include "home/scene/CameraFocusCurve.h"
#include "player/GlobalVars.h"

namespace {

constexpr const char* kTag = "FocusBuildingCamera";

// The bindings are function-local statics, created on first use, and are reached only through
// these two accessors and the public getters.
engine::Ref<engine::Camera>& BoundCamera() {
    static engine::Ref<engine::Camera> camera;
    return camera;
}

engine::Ref<CameraFocusCurve>& BoundCurve() {
    static engine::Ref<CameraFocusCurve> curve;
    return curve;
}

// An empty completion is allowed and simply skipped.
void Finish(const std::function<void()>& onFinish) {
    if (onFinish) onFinish();
}

}  // namespace

engine::Camera* FocusBuildingCamera::camera() { return BoundCamera().get(); }

CameraFocusCurve* FocusBuildingCamera::cameraFocusCurve() { return BoundCurve().get(); }

void FocusBuildingCamera::Init() {
    // The guard keeps repeated calls from adding a second listener, which would refresh the data
    // twice per size change.
    if (HasInit) return;
    HasInit = true;
    ScreenAdaption::Instance()->AddListener([] { RefreshFocusData(); });
}

void FocusBuildingCamera::Reset() {
    BoundCamera() = nullptr;
    BoundCurve() = nullptr;
    defaultCameraSize = 0.0f;
    focusZoom = 0.8f;
    cameraLimitTop = cameraLimitBottom = cameraLimitLeft = cameraLimitRight = 0.0f;
    isFocusing = false;
    // Lets the next Init register its listener again, so this belongs with a screen adaptation
    // that has lost the earlier one.
    HasInit = false;
}

void FocusBuildingCamera::RefreshFocusData() {
    BoundCamera() = GlobalVars::cameraMap;
    engine::Camera* cam = camera();
    // The timing component sits on the camera's own object. Without a camera the old curve is
    // dropped as well, so later requests complete at once.
    BoundCurve() = cam ? cam->gameObject()->GetComponent<CameraFocusCurve>() : nullptr;
    if (!cam) {
        GameDebug::LogError(kTag, "no map camera to focus");
        return;
    }
    // While zoomed in the camera shows the zoomed size; taking it as the default would make the
    // zoom back a no-op and leave the camera zoomed for good.
    if (!isFocusing || defaultCameraSize <= 0.0f) defaultCameraSize = cam->orthographicSize;
    float width = 0.0f;
    float height = 0.0f;
    engine::GameObject* room = RoomManager::GetRoom();
    const AdaptationRoom* fit = room ? room->GetComponent<AdaptationRoom>() : nullptr;
    if (fit) {
        width = fit->GetRoomWidth() / kDesignUnitsPerWorldUnit;
        height = fit->GetRoomHeight() / kDesignUnitsPerWorldUnit;
    } else {
        GameDebug::LogError(kTag, "the scene's \"Room\" has no AdaptationRoom; the camera keeps to the room's centre");
    }
    const float s = defaultCameraSize;
    // An orthographic size is half the visible height, hence the factor 2; the aspect then gives
    // the width. The zoomed size is used because the limits apply to the zoomed view.
    const float h = 2.0f * s * focusZoom;
    const float w = 2.0f * s * cam->aspect() * focusZoom;
    // The limits are how far the view's centre may move from 0 before an edge leaves the room.
    // With a room height of 20, size 5 and zoom 0.8, the view is 8 high and the limits are 6 and
    // -6.
    cameraLimitTop = (height - h) * 0.5f;
    cameraLimitBottom = (h - height) * 0.5f;
    cameraLimitLeft = (w - width) * 0.5f;
    cameraLimitRight = (width - w) * 0.5f;
}

// The order of the tests matters when the view is larger than the room and the limits cross: the
// later test decides.
engine::Vector2 FocusBuildingCamera::Clamp(engine::Vector2 p) {
    if (p.x < cameraLimitLeft) p.x = cameraLimitLeft;
    if (p.x > cameraLimitRight) p.x = cameraLimitRight;
    if (p.y > cameraLimitTop) p.y = cameraLimitTop;
    if (p.y < cameraLimitBottom) p.y = cameraLimitBottom;
    return p;
}

void FocusBuildingCamera::FocusFurniture(const FurnitureData& furniture, float delay, std::function<void()> onFinish) {
    CameraFocusCurve* curve = cameraFocusCurve();
    engine::Camera* cam = camera();
    // A zoom already under way or finished counts as focused, so a second request neither restarts
    // nor redirects it.
    if (!curve || !cam || isFocusing) {
        Finish(onFinish);
        return;
    }
    // Set before the delay runs out, so requests made while waiting are turned away too.
    isFocusing = true;
    engine::Vector3 target = furniture.iconDatas.empty() ? engine::Vector3::zero() : furniture.iconDatas.front().view.pos;
    // A position within about 0.00001 of the origin counts as not set, and the base form's place
    // is used instead.
    if (target.x * target.x + target.y * target.y + target.z * target.z < 1e-10f) target = furniture.baseView.pos;
    // The room's positions are design units inside the fitted "Room"; the camera moves in the
    // world, so the target is taken through the room's transform.
    if (engine::GameObject* room = RoomManager::GetRoom()) target = room->transform()->TransformPoint(target);
    // Clamping comes after the transform because the limits are in world units. Depth is dropped
    // here and fixed at -10 in the move below.
    const engine::Vector2 framed = Clamp({target.x, target.y});
    engine::Ref<engine::Camera> ref(cam);
    // The tween's functions hold a Ref rather than a raw pointer, so they test for a camera that
    // is gone before touching it.
    engine::Tweens::To([ref] { return ref ? ref->orthographicSize : 0.0f; },
                       [ref](float v) {
                           if (ref) ref->orthographicSize = v;
                       },
                       defaultCameraSize * focusZoom, curve->focusDuration)
        .SetDelay(delay)
        .SetEase(curve->focusCurve)
        .SetLink(cam)
        .OnComplete(std::move(onFinish));
    // The move shares the zoom's delay, duration and curve, so both end together. Only the zoom
    // carries onFinish, which would otherwise be called twice.
    engine::Transform* t = cam->transform();
    engine::Ref<engine::Transform> tref(t);
    engine::Tweens::To([tref] { return tref ? tref->localPosition : engine::Vector3::zero(); },
                       [tref](engine::Vector3 v) {
                           if (tref) tref->localPosition = v;
                       },
                       engine::Vector3{framed.x, framed.y, -10.0f}, curve->focusDuration)
        .SetDelay(delay)
        .SetEase(curve->focusCurve)
        .SetLink(t);
}

void FocusBuildingCamera::FocusRoomCenter(std::function<void()> onFinish) {
    CameraFocusCurve* curve = cameraFocusCurve();
    engine::Camera* cam = camera();
    // A default size of 0 means no refresh has succeeded yet, so there is no view to return to. A
    // camera already at the default size has nothing to undo.
    if (!curve || !cam || defaultCameraSize == 0.0f || cam->orthographicSize == defaultCameraSize || !isFocusing) {
        Finish(onFinish);
        return;
    }
    // Cleared when the way back starts, not when it ends, so a new focus request is accepted from
    // here on.
    isFocusing = false;
    engine::Ref<engine::Camera> ref(cam);
    engine::Tweens::To([ref] { return ref ? ref->orthographicSize : 0.0f; },
                       [ref](float v) {
                           if (ref) ref->orthographicSize = v;
                       },
                       defaultCameraSize, curve->backDuration)
        .SetEase(curve->backCurve)
        .SetLink(cam)
        .OnComplete(std::move(onFinish));
    // The position returns to the fixed default rather than to where the camera stood before the
    // zoom. As on the way in, completion is reported by the size tween alone.
    engine::Transform* t = cam->transform();
    engine::Ref<engine::Transform> tref(t);
    engine::Tweens::To([tref] { return tref ? tref->localPosition : engine::Vector3::zero(); },
                       [tref](engine::Vector3 v) {
                           if (tref) tref->localPosition = v;
                       },
                       defaultCameraPosition, curve->backDuration)
        .SetEase(curve->backCurve)
        .SetLink(t);
}
