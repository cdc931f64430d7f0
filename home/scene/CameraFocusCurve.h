#pragma once
// The map camera's zoom timings: how long the zoom onto a furniture and back takes and the
// curves that ease them. Content on the map camera may override the defaults.

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"

class CameraFocusCurve : public engine::Component {
public:
    static constexpr const char* kClassName = "CameraFocusCurve";

    float focusDuration = 0.5f;
    engine::AnimationCurve focusCurve = engine::AnimationCurve::Linear();
    float backDuration = 0.5f;
    engine::AnimationCurve backCurve = engine::AnimationCurve::Linear();
};
