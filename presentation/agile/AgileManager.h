#pragma once
// What the animation system shares across every animated object: the camera through which
// animated objects see the screen, and the screen's size in pixels as that camera sees it.

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

class AgileManager {
public:
    // The camera of the scene object "AgileCamera"; null until the game sets it.
    static inline engine::Ref<engine::Camera> agileCamera;
    // The screen size in pixels as the agile camera sees it; 0 while no camera is set.
    static inline int screenWidth = 0;
    static inline int screenHeight = 0;

    // Sets the agile camera and measures the screen through it.
    static void SetAgileCamera(engine::Camera* camera);
    // Measures the screen again through the agile camera (the screen's size may have changed).
    static void MeasureScreen();
};
