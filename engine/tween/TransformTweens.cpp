/*
 * Builds the tweens that move, scale, rotate, shake and punch a transform. Apart from the paths
 * and LocalRotate, the public functions pick a getter and setter for one channel and pass them
 * through small templates down to MakeTransformTween, which registers the tween with TweenManager.
 * The transform's values are not read at creation: a capture callback stores the start value when
 * the tween starts, and an apply callback writes the channel from that value and the progress. The
 * two share their data through a shared_ptr, so apply depends on capture having run first.
 */
#include "engine/tween/TransformTweens.h"

#include <cmath>
#include <memory>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shake.h"
#include "engine/tween/TweenManager.h"

namespace engine::Tweens {
namespace {

// Rounds each axis to a whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Builds a tween on a transform: `capture` runs at the start with the live transform, `apply`
// with the live transform and the progress. Both are skipped once the transform is gone, and the
// tween then ends quietly.
template <class Capture, class Apply>
Tween MakeTransformTween(Transform* transform, float duration, Capture capture, Apply apply) {
    if (transform == nullptr) {
        return Tween();
    }
    auto state = std::make_shared<tween_detail::Tweener>();
    // Negative and NaN durations become 0, which RenderAtTime treats as a tween that sits at its
    // end, so it never divides by them.
    state->duration = duration > 0.0f ? duration : 0.0f;
    // One handle shared by the three callbacks, so the handle itself is made and dropped once.
    const auto ref = std::make_shared<const Ref<Transform>>(transform);
    // Advance, CompleteNow and the nested calls ask this before they run anything, which is how
    // the tween ends without callbacks.
    state->alive = [ref] { return ref->get() != nullptr; };
    state->capture = [ref, capture = std::move(capture)]() mutable {
        if (Transform* t = ref->get()) {
            capture(*t);
        }
    };
    state->apply = [ref, apply = std::move(apply)](float progress) mutable {
        // Tested again although `alive` has just passed: an onStart callback runs between that
        // test and this write and may destroy the transform.
        if (Transform* t = ref->get()) {
            apply(*t, progress);
        }
    };
    // Adding only queues the tween and captures nothing yet, so settings chained onto the returned
    // handle are in place before it starts.
    TweenManager::Add(state);
    return Tween(state);
}

// A tween of one Vector3 channel of a transform, read and written through `get` and `set`.
template <class Get, class Set>
Tween ChannelTween(Transform* transform, float duration, Vector3 to, Get get, Set set) {
    // Capture and apply are stored as separate function objects, so the start value lives on the
    // heap where both reach it. With start x 2 and target 10, progress 0.25 writes 4; progress 1.1
    // from an overshooting ease writes 10.8, because the lerp is not clamped.
    auto start = std::make_shared<Vector3>();
    return MakeTransformTween(
        transform, duration, [start, get](Transform& t) { *start = get(t); },
        [start, to, set](Transform& t, float p) { set(t, Vector3::LerpUnclamped(*start, to, p)); });
}

// One axis (0 x, 1 y) of a Vector3 channel.
template <class Get, class Set>
Tween AxisTween(Transform* transform, float duration, int axis, float to, Get get, Set set) {
    // Only the chosen component of the start is kept; any axis value other than 0 selects y.
    auto start = std::make_shared<float>();
    return MakeTransformTween(
        transform, duration, [start, axis, get](Transform& t) { *start = axis == 0 ? get(t).x : get(t).y; },
        [start, axis, to, get, set](Transform& t, float p) {
            // The channel is read afresh on each step and only one component is replaced, so a
            // LocalMoveX and a LocalMoveY can run on the same transform together. Writing back a
            // captured vector would undo the other tween's axis.
            Vector3 v = get(t);
            (axis == 0 ? v.x : v.y) = Mathf::LerpUnclamped(*start, to, p);
            set(t, v);
        });
}

Vector3 GetLocalPosition(const Transform& t) { return t.localPosition; }
void SetLocalPosition(Transform& t, Vector3 v) { t.localPosition = v; }
Vector3 GetLocalScale(const Transform& t) { return t.localScale; }
void SetLocalScale(Transform& t, Vector3 v) { t.localScale = v; }
// Rotation goes through the transform's Euler conversion, while position and scale are plain
// fields; the templates need only a matching getter and setter.
Vector3 GetLocalEuler(const Transform& t) { return t.localEulerAngles(); }
void SetLocalEuler(Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); }

// Offsets around the start value of a channel: `offset(progress)` is added to the start.
template <class Get, class Set, class Offset>
Tween OffsetTween(Transform* transform, float duration, Get get, Set set, Offset offset) {
    // Each step writes start plus offset instead of adding to the current value, so offsets don't
    // pile up over the frames. Whatever else writes this channel meanwhile is overwritten at the
    // next step.
    auto start = std::make_shared<Vector3>();
    return MakeTransformTween(
        transform, duration, [start, get](Transform& t) { *start = get(t); },
        [start, set, offset](Transform& t, float p) { set(t, *start + offset(p)); });
}

template <class Get, class Set>
Tween ShakeTween(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut, bool snapping, Get get, Set set) {
    // Tested before the points are drawn, so a null transform uses up no random numbers.
    if (transform == nullptr) {
        return Tween();
    }
    // Drawn now, so the generator's state when the shake is made decides its motion.
    auto points = std::make_shared<const std::vector<Vector3>>(
        MakeShakePoints(duration, strength, vibrato, randomness, fadeOut, [] { return Random::value(); }));
    return OffsetTween(transform, duration, get, set, [points, snapping](float p) {
        // Rounds the offset and not the resulting value: a start of 0.5 with an offset of 1.4
        // gives 1.5, so the start's fraction is kept.
        const Vector3 o = EvaluateShake(*points, p);
        return snapping ? Snap(o) : o;
    });
}

template <class Get, class Set>
Tween PunchTween(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity, bool snapping,
                 Get get, Set set) {
    // A punch draws nothing at random, so its offset is worked out from the progress on each step.
    // The lambda copies its inputs because it outlives this call.
    return OffsetTween(transform, duration, get, set, [=](float p) {
        const Vector3 o = EvaluatePunch(punch, vibrato, elasticity, p);
        return snapping ? Snap(o) : o;
    });
}

Tween PathTween(Transform* transform, std::vector<Vector3> points, float duration, PathType type, int resolution,
                bool world) {
    // Stays a default curve until capture fills it, since the first point is not known before the
    // tween starts.
    auto curve = std::make_shared<PathCurve>();
    return MakeTransformTween(
        transform, duration,
        [curve, points = std::move(points), type, resolution, world](Transform& t) {
            // The path starts where the transform stands when the tween starts.
            std::vector<Vector3> all;
            all.reserve(points.size() + 1);
            // The start point must be in the same space as the given points. Three given points
            // make a curve through four.
            all.push_back(world ? t.position() : t.localPosition);
            all.insert(all.end(), points.begin(), points.end());
            *curve = PathCurve(std::move(all), type, resolution);
        },
        [curve, world](Transform& t, float p) {
            // Progress has already been eased, so the ease decides how fast the transform runs
            // along the curve.
            const Vector3 at = curve->Evaluate(p);
            if (world) {
                t.SetPosition(at);
            } else {
                t.localPosition = at;
            }
        });
}

}  // namespace

Tween LocalMove(Transform* transform, Vector3 to, float duration) {
    // The target is an absolute local position, not a distance from the start.
    return ChannelTween(transform, duration, to, GetLocalPosition, SetLocalPosition);
}

Tween LocalMoveX(Transform* transform, float to, float duration) {
    return AxisTween(transform, duration, 0, to, GetLocalPosition, SetLocalPosition);
}

Tween LocalMoveY(Transform* transform, float to, float duration) {
    return AxisTween(transform, duration, 1, to, GetLocalPosition, SetLocalPosition);
}

Tween LocalPath(Transform* transform, std::vector<Vector3> points, float duration, PathType type, int resolution) {
    return PathTween(transform, std::move(points), duration, type, resolution, false);
}

// Differs from LocalPath only in the last flag, which makes both the start point and the writes
// use the world position.
Tween Path(Transform* transform, std::vector<Vector3> worldPoints, float duration, PathType type, int resolution) {
    return PathTween(transform, std::move(worldPoints), duration, type, resolution, true);
}

Tween Scale(Transform* transform, Vector3 to, float duration) {
    return ChannelTween(transform, duration, to, GetLocalScale, SetLocalScale);
}

Tween Scale(Transform* transform, float to, float duration) { return Scale(transform, Vector3{to, to, to}, duration); }

Tween ScaleX(Transform* transform, float to, float duration) {
    return AxisTween(transform, duration, 0, to, GetLocalScale, SetLocalScale);
}

Tween ScaleY(Transform* transform, float to, float duration) {
    return AxisTween(transform, duration, 1, to, GetLocalScale, SetLocalScale);
}

Tween LocalRotate(Transform* transform, Vector3 eulerTo, float duration, RotateMode mode) {
    auto start = std::make_shared<Vector3>();
    // Holds the target as given, which is what FastBeyond360 uses; Fast replaces it at capture,
    // because the short way depends on the start angle.
    auto end = std::make_shared<Vector3>(eulerTo);
    return MakeTransformTween(
        transform, duration,
        [start, end, eulerTo, mode](Transform& t) {
            *start = t.localEulerAngles();
            // From 350 to 10 degrees the difference is 20, so the end becomes 370 and halfway is
            // 360. Without this step the lerp would run from 350 down to 10 and pass 180 halfway.
            if (mode == RotateMode::Fast) {
                *end = Vector3{start->x + Mathf::DeltaAngle(start->x, eulerTo.x),
                               start->y + Mathf::DeltaAngle(start->y, eulerTo.y),
                               start->z + Mathf::DeltaAngle(start->z, eulerTo.z)};
            }
        },
        [start, end](Transform& t, float p) { t.SetLocalEulerAngles(Vector3::LerpUnclamped(*start, *end, p)); });
}

Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    // ShakeTween takes fadeOut before snapping, the reverse of this function's order. Both are
    // bool, so the compiler would not notice a swap.
    return ShakeTween(transform, duration, strength, vibrato, randomness, fadeOut, snapping, GetLocalPosition,
                      SetLocalPosition);
}

Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    // The false is snapping: whole-number rounding would turn a scale offset of 0.3 into nothing.
    return ShakeTween(transform, duration, strength, vibrato, randomness, fadeOut, false, GetLocalScale,
                      SetLocalScale);
}

Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeTween(transform, duration, strength, vibrato, randomness, fadeOut, false, GetLocalEuler,
                      SetLocalEuler);
}

Tween PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity,
                    bool snapping) {
    // Here the punch comes before the duration, unlike the shakes, where the duration comes first.
    return PunchTween(transform, punch, duration, vibrato, elasticity, snapping, GetLocalPosition, SetLocalPosition);
}

Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchTween(transform, punch, duration, vibrato, elasticity, false, GetLocalScale, SetLocalScale);
}

Tween PunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    // The punch is in degrees per axis and is added to the Euler angles captured at the start.
    return PunchTween(transform, punch, duration, vibrato, elasticity, false, GetLocalEuler, SetLocalEuler);
}

}  // namespace engine::Tweens
