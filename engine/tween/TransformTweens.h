#pragma once
// Tweens of a transform's local placement (and one of its world position along a path). Each
// reads its start from the transform when it starts, after its delay, and stops quietly when the
// transform is destroyed. A null transform gives an empty handle.
//
// Rotations are local Euler angles in degrees. Shakes and punches move around the start value and
// end exactly on it; shakes draw their random numbers from engine::Random when they are made.

#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Path.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,           // each axis turns the short way (at most 180 degrees)
    FastBeyond360,  // each axis turns from the start angle to the target angle as given
};

namespace Tweens {

Tween LocalMove(Transform* transform, Vector3 to, float duration);
Tween LocalMoveX(Transform* transform, float to, float duration);
Tween LocalMoveY(Transform* transform, float to, float duration);

// Moves the local position along a path from where the transform is through `points` (local
// space), at constant speed; each segment is sampled `resolution` times.
Tween LocalPath(Transform* transform, std::vector<Vector3> points, float duration,
                PathType type = PathType::CatmullRom, int resolution = PathCurve::kDefaultResolution);
// The same in world space: the world position follows the path.
Tween Path(Transform* transform, std::vector<Vector3> worldPoints, float duration, PathType type = PathType::Linear,
           int resolution = PathCurve::kDefaultResolution);

Tween Scale(Transform* transform, Vector3 to, float duration);
Tween Scale(Transform* transform, float to, float duration);
Tween ScaleX(Transform* transform, float to, float duration);
Tween ScaleY(Transform* transform, float to, float duration);

Tween LocalRotate(Transform* transform, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);

// Shakes: `vibrato` offsets per second, `randomness` in degrees (0 to 180).
Tween ShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
Tween ShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                 float randomness = 90.0f, bool fadeOut = true);
Tween ShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

// Punches: `vibrato` swings, `elasticity` (0 to 1) for the swings past the start.
Tween PunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f, bool snapping = false);
Tween PunchScale(Transform* transform, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween PunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);

}  // namespace Tweens
}  // namespace engine
