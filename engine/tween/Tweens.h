#pragma once
// The tween library's entry points: each makes a tween, hands it to the TweenManager and returns
// its handle. The tween starts on the next frame pass unless it is paused or delayed; settings are
// chained on the handle (Tween.h). Transform tweens are in TransformTweens.h.

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine::Tweens {

// A tween of a value reached through a getter and a setter: the getter is read once when the
// tween starts, the setter is called with every new value.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);

// An empty sequence; add tweens with Append and Join.
Sequence MakeSequence();

}  // namespace engine::Tweens
