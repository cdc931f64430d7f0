#include "presentation/agile/AgileManager.h"

#include "engine/render/Camera.h"

void AgileManager::SetAgileCamera(engine::Camera* camera) {
    agileCamera = camera;
    MeasureScreen();
}

void AgileManager::MeasureScreen() {
    if (!agileCamera) {
        screenWidth = 0;
        screenHeight = 0;
        return;
    }
    screenWidth = agileCamera->pixelWidth();
    screenHeight = agileCamera->pixelHeight();
}
