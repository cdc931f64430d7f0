/*
 * Turns plain getter and setter functions into tweens and registers them with the TweenManager.
 * The To overloads share one template, which fills a tweener with two closures: one captures the
 * start value, the other applies progress. The manager and the returned handle are given the same
 * state object.
 */
#include "engine/tween/Tweens.h"

#include <memory>

#include "engine/tween/TweenManager.h"

namespace engine::Tweens {
namespace {

// One overloaded name lets the template serve four value types. Progress is not clamped, so values
// beyond 1 overshoot: from 10 to 20 at 1.1 gives 21.
float LerpValue(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
Vector2 LerpValue(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 LerpValue(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color LerpValue(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }

template <class T>
Tween MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    auto state = std::make_shared<tween_detail::Tweener>();
    // A negative or NaN duration fails the comparison and becomes 0.
    state->duration = duration > 0.0f ? duration : 0.0f;
    // The start value lives beside the tween; the getter is read when the tween starts.
    auto start = std::make_shared<T>(endValue);
    // Capture writes the shared start value that apply reads, so it has to run first. Without a
    // getter, start keeps its initial endValue and the setter receives the end value throughout.
    state->capture = [start, getter = std::move(getter)] {
        if (getter) {
            *start = getter();
        }
    };
    state->apply = [start, endValue, setter = std::move(setter)](float progress) {
        if (setter) {
            setter(LerpValue(*start, endValue, progress));
        }
    };
    TweenManager::Add(state);
    return Tween(state);
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return MakeValueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration) {
    return MakeValueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
    return MakeValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return MakeValueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Sequence MakeSequence() {
    auto state = std::make_shared<tween_detail::SequenceState>();
    TweenManager::Add(state);
    return Sequence(state);
}

}  // namespace engine::Tweens
