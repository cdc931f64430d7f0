#pragma once
// Moves the map camera while a furniture is built or changed: zooms in on the furniture and back
// out to the room's centre. The pan limits keep the zoomed view inside the fitted room picture;
// they follow every map load and every change of the screen's size.
//
// Every request calls its completion: one that has nothing to do (no timing component on the
// camera, a zoom in while zoomed, a zoom back with nothing to undo) calls it at once, since the
// build and change sequences wait for it.

#include <functional>

#include "engine/core/Math.h"

namespace engine {
class Camera;
}
struct FurnitureData;
class CameraFocusCurve;

class FocusBuildingCamera {
public:
    FocusBuildingCamera() = delete;

    // The room's sizes are design units; the camera's are world units, 100 design units each.
    static constexpr float kDesignUnitsPerWorldUnit = 100.0f;

    // The map camera and its timing component as the last refresh bound them; null when gone.
    static engine::Camera* camera();
    static CameraFocusCurve* cameraFocusCurve();
    static inline float defaultCameraSize = 0.0f;
    static inline const engine::Vector3 defaultCameraPosition{0.0f, 0.0f, -10.0f};
    static inline float focusZoom = 0.8f;
    static inline float cameraLimitTop = 0.0f;
    static inline float cameraLimitBottom = 0.0f;
    static inline float cameraLimitLeft = 0.0f;
    static inline float cameraLimitRight = 0.0f;
    static inline bool isFocusing = false;
    static inline bool HasInit = false;

    // Once: recomputes the focus data on every screen size change from now on.
    static void Init();
    // Rebinds the map camera and recomputes the default size and the pan limits. While zoomed
    // the unfocused size is kept, so the zoom back still returns to it.
    static void RefreshFocusData();
    // Zooms in on the furniture (its first variant's place, else its base form's) after `delay`
    // seconds; onFinish when the zoom ends.
    static void FocusFurniture(const FurnitureData& furniture, float delay, std::function<void()> onFinish);
    // Zooms back to the default view; onFinish when it ends.
    static void FocusRoomCenter(std::function<void()> onFinish);
    // The framed point for a target, clamped to the limits (the right and bottom ones winning
    // when they cross).
    static engine::Vector2 Clamp(engine::Vector2 target);
    // Forgets everything (a new run, whose screen adaptation starts without listeners).
    static void Reset();
};
